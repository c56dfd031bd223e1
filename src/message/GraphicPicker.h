#pragma once
// The graphic pickers of both families: which entry is selected and which four are shown, the
// moving preview strips and their drawing, and the item bytes a pick writes.
//
// A preview strip holds 160 LED columns of two planes; strip column k is drawn at pixel column
// 159 - k of a 160 x 16 bitmap, LED row r at pixel row r.
#include <array>
#include <cstdint>
#include <span>

#include "message/EffectItems.h"
#include "message/LedGraphics.h"
#include "message/LedTables.h"
#include "platform/Picture.h"

namespace ledshow {

constexpr int kPickerBoxes = 4;
constexpr int kPreviewStripColumns = 160;
constexpr int kPreviewStripStart = 79;  // where every strip starts, and where a symbol stands

// Entry counts: 16 rows offer 102 colour or 99 mono graphics, or the 208 symbols; 32 to 96 rows
// 38 colour or 70 mono graphics.
int pickerGraphicCount16(bool colour);
int pickerGraphicCount32(bool colour);
constexpr int kPickerSymbolCount16 = 208;

// The selected entry and the first of the four shown.
struct PickerSelection {
    int count = 0;
    int top = 0;
    int selected = -1;  // none yet
};

// Selects entry a (clamped into the list) and moves the top so the selection is one of the four
// shown.
void SelectPickerEntry16(PickerSelection& s, int a);
// The same rule on 32 to 96 rows; unless forced, selecting the selected entry does nothing.
// Returns whether the selection was made.
bool SelectGraphic32(PickerSelection& s, int n, bool forced);

// One preview box: the entry's frames, where the strip starts and which frame shows.
struct PreviewStrip {
    GraphicFrames entry;
    int position = kPreviewStripStart;
    int frame = 0;
    std::array<uint16_t, kPreviewStripColumns> plane1{}, plane2{};
};

// The entry of a box: graphic n of the list, or symbol n as one frame.
GraphicFrames pickerGraphic(const GraphicListView& list, int n);
GraphicFrames pickerSymbol16(const LedTables16& t, int n);

// One tick: the strip is cleared and takes the current frame from its position on (strip columns
// 1..159 only); a moving strip then steps 2 columns and restarts at 159 once it has passed off the
// strip; the frame advances and wraps after the last one.
void stepPreviewStrip(PreviewStrip& s, bool moving);

// Draws a strip into the 160 x 16 preview bitmap: mono strips red on grey, colour strips red,
// (255, 205, 0), green or black.
void DrawMonoPreview32(const PreviewStrip& s, Picture& bitmap);
void DrawColourPreview32(const PreviewStrip& s, Picture& bitmap);
inline void drawPreviewStrip(const PreviewStrip& s, bool colour, Picture& bitmap) {
    colour ? DrawColourPreview32(s, bitmap) : DrawMonoPreview32(s, bitmap);
}

// 32 to 96 rows: the item record of a graphic effect: code, flags, X1, Y1, X2, Y2 (256 stored as
// 0), graphic + 1; byte 7 is left alone.
void writeGraphicItem32(std::span<uint8_t, 8> item, int code, const GraphicProps32& p, const WorkArea& area);

}  // namespace ledshow
