#pragma once
// Drawing shared by the lighting effects: the 75/25 colour blend and filled shapes on a Picture.
//
// Shapes are given as boxes (left, top, right, bottom) that are half-open: right and bottom lie
// just outside, as for a bitmap canvas's Rectangle and Ellipse. A pixel (x, y) is painted when its
// centre (x + 1/2, y + 1/2) lies inside the shape (for the ellipse: inside or on the ellipse
// inscribed in the box). Boxes may reach past the picture on any side; only pixels of the picture
// are written. An empty box paints nothing.
#include <cstdint>
#include <span>

#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow {

// Per channel (75 x a + 25 x b) div 100, which is (3 x a + b) div 4: three parts of a, one of b.
// The three channels are worked side by side in 16-bit lanes of one 64-bit word.
constexpr TColor blendColor(TColor a, TColor b) {
    auto spread = [](TColor c) {
        return uint64_t(c & 0xFF) | (uint64_t(c & 0xFF00) << 8) | (uint64_t(c & 0xFF0000) << 16);
    };
    const uint64_t s = ((3 * spread(a) + spread(b)) >> 2) & 0x000000FF00FF00FFull;
    return static_cast<TColor>((s & 0xFF) | ((s >> 8) & 0xFF00) | ((s >> 16) & 0xFF0000));
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

void fillRectangle(Picture& picture, Box box, uint32_t color);
void fillEllipse(Picture& picture, Box box, uint32_t color);

// A list of filled shapes painted in order, later ones over earlier ones: the same picture as
// filling each in turn, but every pixel is written once.
struct Shape {
    enum class Kind { Rectangle, Ellipse } kind = Kind::Rectangle;
    Box box;
    uint32_t color = 0;
};
void paintShapes(Picture& picture, std::span<const Shape> shapes);

}  // namespace ledshow
