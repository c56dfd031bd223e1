#pragma once
// The 16-row player's graphic effects (codes 71..79) and BMP Scroll (code 80), over the player's
// display planes. Display and layout columns are counted from the sign's right edge, as the
// message is laid out: column 0 is the right-most LED column, column W - 1 the left-most. An LED
// column is a 16-bit word, bit r = row r, bit 0 the top row.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "message/LedGraphics.h"
#include "message/LedTables.h"

namespace ledshow {

// Two planes of LED columns; a one-colour sign uses Color1 alone.
struct EffectPlanes16 {
    std::vector<uint16_t> color1, color2;
    EffectPlanes16() = default;
    explicit EffectPlanes16(int width) : color1(size_t(std::max(width, 0))), color2(size_t(std::max(width, 0))) {}
    int width() const { return static_cast<int>(color1.size()); }
    bool operator==(const EffectPlanes16&) const = default;
};

// What an effect plays on: the display planes it changes (W columns each), the laid-out message
// (L columns each), the sign's colour mode, and the frame hand-over. showFrame shows the display
// (ShowFrame16) and pauses the given units (Simulate waits 2 x units + 1 ms); it returns false
// when the player was asked to stop.
struct EffectStage16 {
    std::span<uint16_t> color1, color2;
    std::span<const uint16_t> layout1, layout2;
    bool colour = true;
    std::function<bool(int pauseUnits)> showFrame;

    EffectStage16(std::span<uint16_t> d1, std::span<uint16_t> d2, std::span<const uint16_t> l1,
                  std::span<const uint16_t> l2, bool colourSign, std::function<bool(int)> show = {})
        : color1(d1), color2(d2), layout1(l1), layout2(l2), colour(colourSign), showFrame(std::move(show)) {}
    EffectStage16(EffectPlanes16& display, const EffectPlanes16& layout, bool colourSign, std::function<bool(int)> show = {})
        : EffectStage16(display.color1, display.color2, layout.color1, layout.color2, colourSign, std::move(show)) {}
    int width() const { return static_cast<int>(std::min(color1.size(), color2.size())); }
    int layoutWidth() const { return static_cast<int>(std::min(layout1.size(), layout2.size())); }
};

// The player's graphic buffer: the expanded frames of graphic n - 1 of the sign's table (colour on
// a colour sign, mono otherwise), n from the item parameter byte's bits 0..6.
GraphicFrames graphicForItem16(const LedTables16& t, uint8_t parameter, bool colour);

// Runs graphic effect `code` (71..79) with the item parameter byte: variant code - 71, a pause of
// 15 units per frame with bit 7 set and 5 without (Graph Center 60 and 25), the frame advancing
// every third step. A graphic outside the table plays nothing. Returns false when stopped.
bool PlayGraphicItem16(EffectStage16& stage, const LedTables16& t, int code, uint8_t parameter);
// The same over an expanded graphic, for tests and fixtures.
bool PlayGraphicFrames16(EffectStage16& stage, const GraphicFrames& g, int variant, uint8_t parameter);

// BMP Scroll: the slot named by bits 0..2 of the parameter byte, found through the picture
// directory whose offset stands in bytes 2..3 of the 16-row message block, scrolls up through the
// sign at (parameter >> 6) x 20 + 5 units per frame. A slot the block does not hold, or whose
// record does not fit it, plays nothing. Returns false when stopped.
bool BmpScrollEffect16(EffectStage16& stage, std::span<const uint8_t> block, uint8_t parameter);

// A picture slot record (width, height, planes, data) inside a block, or an empty span.
std::span<const uint8_t> slotRecordInBlock16(std::span<const uint8_t> block, int slot);

}  // namespace ledshow
