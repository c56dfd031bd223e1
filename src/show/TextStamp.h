#pragma once
// The text stamp's handover from the Add Text dialog to the canvas.
//
// The dialog renders its text into a picture of the sign's size (W x H pixels): white background,
// the text in pure red ($000000FF, nothing else counts as text). On OK it stores that picture in
// SharedState::addTextStream as the byte image of a 24-bit BMP file (encodeTextStampStream); the
// canvas reads it back with prepareTextStamp. Cancel leaves the stream as it was.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Picture.h"
#include "show/Color.h"

namespace ledshow {

constexpr TColor kTextInk = kRed;             // the only colour that counts as text
constexpr uint32_t kTextPaper = 0x00FFFFFF;  // white

inline std::vector<uint8_t> encodeTextStampStream(const Picture& rendered) { return encodeBmp24(rendered); }

// The stamp cut from the picture's top-left corner to its last non-white column and row (at least
// 1 x 1), cells row by row: exactly-red pixels become `ink`, all others `paper`.
struct TextStamp {
    int width = 0;
    int height = 0;
    std::vector<TColor> cells;  // (c, r) at r * width + c
    bool empty() const { return width == 0 || height == 0; }
};

// An unreadable stream gives an empty stamp.
TextStamp prepareTextStamp(std::span<const uint8_t> stream, TColor ink, TColor paper);

}  // namespace ledshow
