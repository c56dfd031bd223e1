#pragma once
// Colours are TColor values: red in bits 0..7, green in 8..15, blue in 16..23 ($00BBGGRR).
// Qt's QRgb keeps blue in the low byte: convert only through these helpers.
#include <cstdint>

namespace ledshow {

using TColor = uint32_t;

constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlack = 0x00000000;

constexpr uint8_t redOf(TColor c) { return static_cast<uint8_t>(c); }
constexpr uint8_t greenOf(TColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t blueOf(TColor c) { return static_cast<uint8_t>(c >> 16); }
constexpr TColor makeColor(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// TColor <-> 0xAARRGGBB (QRgb), alpha opaque.
constexpr uint32_t toArgb(TColor c) {
    return 0xFF000000u | (static_cast<uint32_t>(redOf(c)) << 16) | (static_cast<uint32_t>(greenOf(c)) << 8) |
           blueOf(c);
}
constexpr TColor fromArgb(uint32_t argb) {
    return makeColor(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
}

}  // namespace ledshow
