#pragma once
// Drawing shared by the lighting effects: the 75/25 colour blend and filled shapes on a Picture.
//
// Shapes are given as boxes (left, top, right, bottom) that are half-open: right and bottom lie
// just outside, as for a bitmap canvas's Rectangle and Ellipse. A pixel (x, y) is painted when its
// centre (x + 1/2, y + 1/2) lies inside the shape (for the ellipse: inside or on the ellipse
// inscribed in the box). Boxes may reach past the picture on any side; only pixels of the picture
// are written. An empty box paints nothing.
#include <cstdint>

#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow {

// Per channel (75 x a + 25 x b) div 100: three parts of a, one part of b.
constexpr TColor blendColor(TColor a, TColor b) {
    auto ch = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((75 * x + 25 * y) / 100); };
    return makeColor(ch(redOf(a), redOf(b)), ch(greenOf(a), greenOf(b)), ch(blueOf(a), blueOf(b)));
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

void fillRectangle(Picture& picture, Box box, uint32_t color);
void fillEllipse(Picture& picture, Box box, uint32_t color);

}  // namespace ledshow
