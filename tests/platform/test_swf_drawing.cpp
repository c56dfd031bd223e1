// How the renderer draws what a shape holds, checked at pixels whose colour the file format fixes:
// hard steps in gradients, the stacking of style arrays, colour transforms on gradients clamped
// per pixel, the two caps of a line, and edges that two fills of one shape share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/SwfMovie.h"
#include "platform/qt/SwfRenderer.h"
#include "support/QtApp.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;
using swf::Cap;
using swf::FillKind;
using swf::Rgba;

// Every movie is 100 x 50 pixels on white, one character at depth 1.
Bytes oneCharacter(const std::function<void(SwfWriter&)>& define, std::optional<swf::ColorTransform> cx = {}) {
    SwfWriter m(100, 50, 12);
    m.setBackgroundColor({255, 255, 255});
    define(m);
    Place p = placeAt(1, 1);
    p.cx = cx;
    m.placeObject2(p);
    m.showFrame();
    return m.finish();
}

Bytes shapeMovie(const ShapeBuilder& s, int version, std::optional<swf::ColorTransform> cx = {}) {
    return oneCharacter([&](SwfWriter& m) { m.defineShape(1, s, version); }, cx);
}

// --- hard steps: red up to ratio 128, blue from there, over x = 0..100 ---

const std::vector<swf::GradientStop> kHardStep = {{0, {255, 0, 0, 255}}, {128, {255, 0, 0, 255}},
                                                   {128, {0, 0, 255, 255}}, {255, {0, 0, 255, 255}}};

Bytes hardStepFill() { return shapeMovie(rectShape(0, 0, 100, 50, gradient(FillKind::Linear, 0, 0, 100, 50, kHardStep)), 3); }

Bytes hardStepStroke() {
    swf::Line l;
    l.width = 20 * kTw;
    l.startCap = l.endCap = Cap::None;
    l.hasFill = true;
    l.fill = gradient(FillKind::Linear, 0, 0, 100, 50, kHardStep);
    ShapeBuilder s;
    s.moveTo(0, 25 * kTw, -1, -1, s.addLine(l)).lineTo(100 * kTw, 25 * kTw);
    return shapeMovie(s, 4);
}

Bytes hardStepMorph() {
    const ShapeBuilder r = rectShape(0, 0, 100, 50, gradient(FillKind::Linear, 0, 0, 100, 50, kHardStep));
    return oneCharacter([&](SwfWriter& m) { m.defineMorphShape(1, r, r); });
}

// --- style arrays: a black line in the first array, a yellow square of the second over it ---

Bytes laterArrayOnTop() {
    ShapeBuilder s;
    swf::Line black;
    black.width = 6 * kTw;
    s.moveTo(10 * kTw, 25 * kTw, -1, -1, s.addLine(black)).lineTo(90 * kTw, 25 * kTw);
    s.newStyles();
    s.rect(30 * kTw, 10 * kTw, 40 * kTw, 30 * kTw, s.addFill(solid(255, 255, 0)));
    return shapeMovie(s, 2);
}

// --- colour transforms on a black-to-white ramp ---

swf::ColorTransform times(double mult, double add = 0) {
    swf::ColorTransform cx;
    cx.rm = cx.gm = cx.bm = mult;
    cx.ra = cx.ga = cx.ba = add;
    return cx;
}

// The ramp over x = 0..width, spread beyond it as asked.
Bytes ramp(swf::ColorTransform cx, int width = 100, swf::Spread spread = swf::Spread::Pad, bool linearRgb = false) {
    swf::Fill f = gradient(FillKind::Linear, 0, 0, width, 50, {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}});
    f.spread = spread;
    f.linearRgb = linearRgb;
    return shapeMovie(rectShape(0, 0, 100, 50, f), 4, cx);
}
// White from the middle on: 2 x level reaches 255 at x = 50.
Bytes rampDoubled() { return ramp(times(2)); }
// Black up to the middle: 2 x level - 255 stays below 0 there.
Bytes rampDoubledDown() { return ramp(times(2, -255)); }
// Over x = 0..40, then mirrored back over 40..80.
Bytes rampReflected() { return ramp(times(2), 40, swf::Spread::Reflect); }
// Blended in linear light, then doubled: white from x = 22 on (linear 0.219 is level 128).
Bytes rampLinearLight() { return ramp(times(2), 100, swf::Spread::Pad, true); }

// --- caps: 8-pixel lines from x = 30 to 70 at y = 8, 25 and 42, each end with its own cap ---

Bytes mixedCaps() {
    ShapeBuilder s;
    const std::pair<Cap, Cap> caps[] = {{Cap::None, Cap::Square}, {Cap::Square, Cap::Round}, {Cap::Round, Cap::None}};
    int y = 8;
    for (auto [start, end] : caps) {
        swf::Line l;
        l.width = 8 * kTw;
        l.color = {0, 0, 160, 255};
        l.startCap = start, l.endCap = end;
        s.moveTo(30 * kTw, y * kTw, -1, -1, s.addLine(l)).lineTo(70 * kTw, y * kTw);
        y += 17;
    }
    return shapeMovie(s, 4);
}

// Two closed squares outlined 8 pixels wide with square caps and bevelled joins, starting at their
// top-left corners (10, 15) and (60, 15); the right one does not close its outline.
Bytes closedOutlines() {
    ShapeBuilder s;
    for (bool noClose : {false, true}) {
        swf::Line l;
        l.width = 8 * kTw;
        l.color = {0, 0, 160, 255};
        l.startCap = l.endCap = Cap::Square;
        l.join = swf::Join::Bevel;
        l.noClose = noClose;
        const int x = noClose ? 60 : 10;
        s.moveTo(x * kTw, 15 * kTw, -1, -1, s.addLine(l));
        s.lineTo((x + 30) * kTw, 15 * kTw).lineTo((x + 30) * kTw, 40 * kTw).lineTo(x * kTw, 40 * kTw).lineTo(x * kTw, 15 * kTw);
    }
    return shapeMovie(s, 4);
}

// --- shared edges: five strips of one colour, each its own rectangle, from x = 10.5 to 60.5 ---

Bytes strips() {
    ShapeBuilder s;
    for (int i = 0; i < 5; ++i) {
        const int f = s.addFill(solid(200, 0, 0));
        s.rect((21 + 20 * i) * kTw / 2, 5 * kTw, 10 * kTw, 40 * kTw, f);
    }
    return shapeMovie(s, 3);
}

struct Probe {
    const char* what;
    Bytes (*movie)();
    int x, y;
    Rgba expected;
    int tolerance = 3;
};

const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kLine{0, 0, 160, 255};
const Rgba kStrip{200, 0, 0, 255};

const Probe kProbes[] = {
    {"hard step: red just before", hardStepFill, 49, 25, kRed},
    {"hard step: blue just after", hardStepFill, 51, 25, kBlue},
    {"hard step in a line: red just before", hardStepStroke, 49, 25, kRed},
    {"hard step in a line: blue just after", hardStepStroke, 51, 25, kBlue},
    {"hard step in a morph: red just before", hardStepMorph, 49, 25, kRed},
    {"hard step in a morph: blue just after", hardStepMorph, 51, 25, kBlue},

    {"first array's line under the second array's square", laterArrayOnTop, 50, 25, {255, 255, 0, 255}},
    {"first array's line beside the square", laterArrayOnTop, 20, 25, {0, 0, 0, 255}},

    {"x 2: a quarter along", rampDoubled, 25, 25, {130, 130, 130, 255}, 4},
    {"x 2: clamped white past the middle", rampDoubled, 70, 25, kWhite},
    {"x 2 - 255: clamped black before the middle", rampDoubledDown, 30, 25, {0, 0, 0, 255}},
    {"x 2 - 255: three quarters along", rampDoubledDown, 75, 25, {130, 130, 130, 255}, 4},
    {"reflected x 2: white at the turn", rampReflected, 34, 25, kWhite},
    {"reflected x 2: a quarter along on the way back", rampReflected, 70, 25, {121, 121, 121, 255}, 4},
    {"linear light x 2: white from 22 on", rampLinearLight, 22, 25, kWhite},

    {"no cap before the start", mixedCaps, 27, 8, kWhite},
    {"square cap after the end", mixedCaps, 72, 8, kLine},
    {"square cap's corner after the end", mixedCaps, 73, 11, kLine},
    {"square cap's corner before the start", mixedCaps, 26, 28, kLine},
    {"round cap after the end", mixedCaps, 72, 25, kLine},
    {"round cap leaves the corner", mixedCaps, 73, 28, kWhite},
    {"round cap before the start", mixedCaps, 27, 42, kLine},
    {"no cap after the end", mixedCaps, 72, 42, kWhite},
    {"closed outline: a bevel where it began", closedOutlines, 6, 11, kWhite},
    {"outline left open: square caps where it began", closedOutlines, 56, 11, kLine},

    {"strips' shared edge", strips, 20, 25, kStrip},
    {"strips' shared edge further on", strips, 40, 25, kStrip},
    {"strips' outer edge half covered", strips, 60, 25, {228, 128, 128, 255}, 4},
};

Picture render(const Bytes& file) {
    SwfLoadResult r = SwfMovie::load(file);
    EXPECT_TRUE(r.ok()) << r.error;
    if (!r.ok()) return {};
    SwfRenderer renderer;
    return SwfRenderer::toPicture(renderer.render(*r.movie, {100, 50}));
}

bool near(uint32_t got, Rgba want, int tol) {
    return std::abs(int(got & 0xFF) - want.r) <= tol && std::abs(int((got >> 8) & 0xFF) - want.g) <= tol &&
           std::abs(int((got >> 16) & 0xFF) - want.b) <= tol;
}

std::string text(uint32_t c) {
    return "(" + std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF) + ")";
}

TEST(SwfDrawing, ProbeTable) {
    test::qtApp();
    for (const Probe& p : kProbes) {
        const Picture pic = render(p.movie());
        ASSERT_FALSE(pic.empty()) << p.what;
        const uint32_t got = pic.at(p.x, p.y);
        EXPECT_TRUE(near(got, p.expected, p.tolerance))
            << p.what << ": got " << text(got) << ", expected " << text(p.expected.r | p.expected.g << 8 | p.expected.b << 16);
    }
}

// Twelve wedges about (50, 25), red and blue in turn, whose spokes are single edges with a fill on
// either side, as drawing programs write them. No white may show along a spoke.
TEST(SwfDrawing, SpokesOfAWheelShowNoBackground) {
    test::qtApp();
    constexpr double kPi = std::numbers::pi;
    constexpr int n = 12;
    constexpr double radius = 22;
    ShapeBuilder s;
    const int red = s.addFill(solid(255, 0, 0)), blue = s.addFill(solid(0, 0, 255));
    const auto wedge = [&](int k) { return k % 2 ? blue : red; };
    const auto rim = [&](int k, double r) {
        const double a = 2 * kPi * k / n + 0.1;
        return std::pair{static_cast<int32_t>(std::lround((50 + r * std::cos(a)) * kTw)),
                         static_cast<int32_t>(std::lround((25 + r * std::sin(a)) * kTw))};
    };
    for (int k = 0; k < n; ++k) {
        const auto [x, y] = rim(k, radius);
        s.moveTo(50 * kTw, 25 * kTw, wedge(k + n - 1), wedge(k), 0).lineTo(x, y);
    }
    for (int k = 0; k < n; ++k) {
        const auto [x0, y0] = rim(k, radius);
        const auto [x1, y1] = rim((k + 1) % n, radius);
        s.moveTo(x0, y0, 0, wedge(k), 0).lineTo(x1, y1);
    }
    const Picture pic = render(shapeMovie(s, 3));
    ASSERT_FALSE(pic.empty());
    for (int k = 0; k < n; ++k) {
        for (double r = 3; r < radius - 2; r += 0.5) {
            const auto [x, y] = rim(k, r);
            const uint32_t got = pic.at(x / kTw, y / kTw);
            EXPECT_LE(int((got >> 8) & 0xFF), 3) << "spoke " << k << " at radius " << r << ": " << text(got);
            EXPECT_NEAR(int(got & 0xFF) + int((got >> 16) & 0xFF), 255, 4) << "spoke " << k << " at radius " << r;
        }
    }
}

// A crafted shape that holds one edge two thousand times over, between two fills in turn: the
// two fills share it once, not once per pair of copies (a million).
TEST(SwfDrawing, OneEdgeHeldOverAndOverIsSharedOnce) {
    ShapeBuilder s;
    const int red = s.addFill(solid(255, 0, 0)), blue = s.addFill(solid(0, 0, 255));
    for (int k = 0; k < 2000; ++k) s.moveTo(0, 0, k % 2 ? red : blue, k % 2 ? blue : red, 0).lineTo(40 * kTw, 40 * kTw);
    SwfLoadResult r = SwfMovie::load(shapeMovie(s, 3));
    ASSERT_TRUE(r.ok()) << r.error;
    const auto items = r.movie->drawList();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0].geometry);
    const swf::Seams seams = swf::findSeams(*items[0].geometry);
    ASSERT_EQ(seams.pairs.size(), 1u);
    EXPECT_EQ(seams.path(seams.pairs[0]).size(), 2u);  // a move to its start, the edge
}

}  // namespace
}  // namespace ledshow
