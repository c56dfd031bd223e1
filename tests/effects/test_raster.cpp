/*
 * Checks the raster helpers against reference rules: `blendColor`'s three-to-one mix per channel,
 * filled ellipses by the pixel-centre rule, rectangles that leave out their right and bottom
 * edges, clipping at the picture's edges, and `paintShapes` giving the same pixels as filling each
 * shape in turn. The randomised tests use fixed seeds, so a failing box or shape list can be
 * reproduced from the printed case.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "effects/Raster.h"

using namespace ledshow;

namespace {

// The rule itself, pixel by pixel in floating point: the pixel's centre inside or on the shape.
bool centreInEllipse(Box b, int x, int y) {
    // `a` and `c` are the half-width and half-height; a box with no width or height covers no
    // pixel centre.
    const double a = (b.right - b.left) / 2.0, c = (b.bottom - b.top) / 2.0;
    if (a <= 0 || c <= 0) return false;
    // The centre of pixel x lies at x + 0.5; the small tolerance lets centres that fall exactly on
    // the ellipse count as inside.
    const double dx = (x + 0.5 - (b.left + b.right) / 2.0) / a, dy = (y + 0.5 - (b.top + b.bottom) / 2.0) / c;
    return dx * dx + dy * dy <= 1.0 + 1e-12;
}

std::string rows(const Picture& p) {
    std::string s;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) s += p.at(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(BlendColor, ThreePartsOfTheFirstOnePartOfTheSecondPerChannel) {
    EXPECT_EQ(blendColor(makeColor(200, 0, 255), makeColor(0, 200, 255)), makeColor(150, 50, 255));
    // Worked: red (75 * 1 + 25 * 0) div 100 = 0, green 225 div 100 = 2, blue 7425 div 100 = 74.
    EXPECT_EQ(blendColor(makeColor(1, 3, 99), makeColor(0, 0, 0)), makeColor(0, 2, 74));
    EXPECT_EQ(blendColor(0x00ABCDEF, 0x00ABCDEF), 0x00ABCDEFu);  // a colour blended with itself stays
    // Every channel pair against the formula.
    for (uint32_t a = 0; a < 256; a += 3)
        for (uint32_t b = 0; b < 256; ++b)
            ASSERT_EQ(blendColor(makeColor(uint8_t(a), uint8_t(b), uint8_t(255 - a)), makeColor(uint8_t(b), uint8_t(a), uint8_t(b))),
                      makeColor(uint8_t((75 * a + 25 * b) / 100), uint8_t((75 * b + 25 * a) / 100),
                                uint8_t((75 * (255 - a) + 25 * b) / 100)));
}

TEST(Raster, SmallShapesByThePixelCentreRule) {
    Picture p(6, 5);
    // With box 0,0,6,5 the corner centre (0.5, 0.5) gives (-0.83)^2 + (-0.8)^2 = 1.33, outside;
    // centre (0.5, 1.5) gives 0.69 + 0.16 = 0.85, inside.
    fillEllipse(p, {0, 0, 6, 5}, 1);
    EXPECT_EQ(rows(p),
              ".####.\n"
              "######\n"
              "######\n"
              "######\n"
              ".####.\n");
    Picture r(5, 4);
    fillRectangle(r, {1, 1, 4, 3}, 1);  // right and bottom are outside
    EXPECT_EQ(rows(r),
              ".....\n"
              ".###.\n"
              ".###.\n"
              ".....\n");
    Picture e(4, 4);
    // Both boxes have right not above left, so neither paints anything.
    fillEllipse(e, {1, 1, 1, 4}, 1);  // empty box
    fillRectangle(e, {3, 3, 2, 4}, 1);
    EXPECT_EQ(rows(e), "....\n....\n....\n....\n");
}

TEST(Raster, EllipsesMatchTheRuleAndClipOnEverySide) {
    std::mt19937 rng(7);
    // The range runs past the 17 x 13 picture on every side and can give inverted boxes, so
    // clipping and empty shapes are both covered.
    std::uniform_int_distribution<int> coord(-12, 30);
    for (int n = 0; n < 400; ++n) {
        const Box b{coord(rng), coord(rng), coord(rng), coord(rng)};
        // Background 0xEE marks every pixel the fill must leave alone.
        Picture p(17, 13, 0xEE);
        fillEllipse(p, b, 5);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ASSERT_EQ(p.at(x, y), centreInEllipse(b, x, y) ? 5u : 0xEEu)
                    << "box " << b.left << "," << b.top << "," << b.right << "," << b.bottom << " at " << x << "," << y;
    }
}

TEST(Raster, ShapeListsPaintAsFillingEachInTurn) {
    // Rings, overlapping and disjoint shapes alike: the later shape wins wherever shapes overlap.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-6, 26), count(1, 12), kind(0, 1);
    for (int n = 0; n < 300; ++n) {
        std::vector<Shape> shapes;
        const int k = count(rng);
        for (int i = 0; i < k; ++i)
            shapes.push_back({kind(rng) ? Shape::Kind::Ellipse : Shape::Kind::Rectangle,
                              {coord(rng), coord(rng), coord(rng), coord(rng)}, uint32_t(i + 1)});
        if (n % 3 == 0)  // nested rings as the effects draw them
            for (int i = 0; i < 9; ++i) shapes.push_back({Shape::Kind::Ellipse, {i, i, 20 - i, 20 - i}, uint32_t(50 + i)});
        // Both pictures start from the same background, so comparing the whole pixel vectors also
        // catches writes outside any shape.
        Picture painted(19, 17, 0xEE), filled(19, 17, 0xEE);
        paintShapes(painted, shapes);
        for (const Shape& s : shapes)
            s.kind == Shape::Kind::Ellipse ? fillEllipse(filled, s.box, s.color) : fillRectangle(filled, s.box, s.color);
        ASSERT_EQ(painted.pixels, filled.pixels) << "list " << n;
    }
}

TEST(Raster, ClippedRectangleLeavesTheRestAlone) {
    Picture p(4, 3, 9);
    // The box is clipped to columns 0 and 1 of row 2; column 2 is its right edge and is left out.
    fillRectangle(p, {-5, 2, 2, 40}, 1);
    EXPECT_EQ(p.at(0, 2), 1u);
    EXPECT_EQ(p.at(1, 2), 1u);
    EXPECT_EQ(p.at(2, 2), 9u);
    EXPECT_EQ(p.at(0, 1), 9u);
}
