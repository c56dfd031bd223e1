#pragma once
// The built-in graphics of both message families: records of two header words and their frames.
//
// Word 0: high byte 0x08 (colour) or 0x30 (mono), low byte the bit-reversed 2 x C, C = LED columns
// per frame. Word 1: high byte 0x80 (one plane per frame) or 0xC0 (two planes), low byte the
// bit-reversed frame count F. Then F frames of C columns, or of C Color1 columns followed by C
// Color2 columns. A one-plane colour record serves both planes (it shows in Color3).
#include <cstdint>
#include <span>
#include <vector>

#include "message/LedTables.h"

namespace ledshow {

constexpr uint8_t ReverseBits8(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

constexpr uint16_t kColourRecordTag = 0x08, kMonoRecordTag = 0x30;
constexpr uint16_t kOnePlaneFlag = 0x80, kTwoPlaneFlag = 0xC0;

struct GraphicHeader {
    int columns = 0;  // C, at most 127
    int frames = 0;   // F
    bool twoPlanes = false;
    // Words the record takes: 2 + F x C, or 2 + 2 x F x C.
    size_t words() const { return 2 + static_cast<size_t>(twoPlanes ? 2 : 1) * frames * columns; }
};

GraphicHeader decodeGraphicHeader(uint16_t word0, uint16_t word1);
// The header words for a record (what the generator writes).
std::array<uint16_t, 2> encodeGraphicHeader(const GraphicHeader& h, bool colour);

// Record n of a list (0-based), or an empty span when n lies outside the list or its offsets do.
std::span<const uint16_t> graphicRecord(const GraphicListView& list, int n);
// The 16-row family numbers its graphics from 0, the 32..96-row family from 1.
inline std::span<const uint16_t> graphicRecord16(const GraphicListView& list, int n) { return graphicRecord(list, n); }
inline std::span<const uint16_t> graphicRecord32(const GraphicListView& list, int n) { return graphicRecord(list, n - 1); }

// A record's frames taken apart: frame f's Color1 columns are color1[f x C .. f x C + C), its
// Color2 columns likewise in color2 (empty for mono records). A one-plane colour record gives
// both planes the same columns.
struct GraphicFrames {
    int columns = 0, frames = 0;
    bool colour = false;
    std::vector<uint16_t> color1, color2;
    std::span<const uint16_t> plane1(int f) const { return {color1.data() + f * columns, size_t(columns)}; }
    std::span<const uint16_t> plane2(int f) const { return {color2.data() + f * columns, size_t(columns)}; }
    bool empty() const { return frames == 0 || columns == 0; }
};

// Decodes and expands a record; a record shorter than its header says gives no frames.
GraphicFrames expandGraphic(std::span<const uint16_t> record, bool colour);

}  // namespace ledshow
