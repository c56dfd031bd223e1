#pragma once
// The sign: W columns x H rows in one of six colour modes. Modes 0..2 hold on/off values for
// red; red and green; red, green and blue. Modes 3..5 hold 8-bit levels of the same channels.
#include <cstdint>

namespace ledshow {

constexpr int kMapSide = 1024;            // per-pixel maps are 1024 x 1024, position x + y * 1024
constexpr uint32_t kMaxFramePixelBytes = 150000;  // the frame clipboard's size
constexpr int kMaxSignHeight = 128;       // the thumbnails hold 128 rows
constexpr int kMaxSignWidth = kMapSide - 1;

struct SignGeometry {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t colorMode = 0;

    int planeCount() const { return colorMode % 3 + 1; }
    uint32_t planeBytes() const { return static_cast<uint32_t>(width) * height; }
    uint32_t framePixelBytes() const { return planeCount() * planeBytes(); }
    uint32_t recordSize() const { return framePixelBytes() + 2; }
    bool valid() const { return width > 0 && height > 0; }
    // Byte of pixel (x, y) inside one plane.
    uint32_t pixelIndex(int x, int y) const { return static_cast<uint32_t>(x) * height + y; }
};

}  // namespace ledshow

namespace ledshow {
// The message editors are offered for signs whose height is a multiple of 16 and whose width is at
// least 48 and a multiple of 8.
inline bool messageModuleFits(const SignGeometry& g) {
    return g.height > 0 && g.height % 16 == 0 && g.width >= 48 && g.width % 8 == 0;
}
}  // namespace ledshow
