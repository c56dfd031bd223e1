// The SWF reader and renderer: a probe table over writer-made movies (what colour shows where, at
// which frame and zoom), the three compressions, frame order, and damaged files under the
// sanitizers.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "platform/Bytes.h"
#include "platform/SwfMovie.h"
#include "platform/qt/SwfRenderer.h"
#include "support/QtApp.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;
using swf::FillKind;

uint32_t rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }

std::unique_ptr<SwfMovie> open(const Bytes& bytes) {
    SwfLoadResult r = SwfMovie::load(bytes);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.warning, "");
    return std::move(r.movie);
}

Picture renderAt(SwfMovie& m, int frame, int zoom = 100, QSize size = {}) {
    if (size.isEmpty()) size = QSize(m.stage().width() / kTw, m.stage().height() / kTw);
    m.gotoFrame(frame);
    SwfRenderer r;
    return SwfRenderer::toPicture(r.render(m, size, zoom));
}

bool near(uint32_t a, uint32_t b, int tol) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
    return true;
}

std::string hex(uint32_t c) {
    char s[16];
    std::snprintf(s, sizeof s, "(%d,%d,%d)", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    return s;
}

// --- the probe movies: 100 x 50 pixels on white unless said ---

SwfWriter base(int w = 100, int h = 50) {
    SwfWriter m(w, h, 12);
    m.setBackgroundColor({255, 255, 255});
    return m;
}

Bytes oneShape(const ShapeBuilder& s, int version = 3, std::optional<swf::ColorTransform> cx = {},
               swf::Matrix matrix = {}) {
    SwfWriter m = base();
    m.defineShape(1, s, version);
    Place p;
    p.character = 1;
    p.matrix = matrix;
    p.cx = cx;
    m.placeObject2(p);
    m.showFrame();
    return m.finish();
}

Bytes solidRect() { return oneShape(rectShape(20, 10, 40, 30, solid(255, 0, 0)), 1); }

// Two squares sharing the edge x = 50: the left one lies on the edge's fill1 side (right of the
// downward edge), the right one on its fill0 side.
Bytes fill0AgainstFill1() {
    ShapeBuilder s;
    const int left = s.addFill(solid(0, 200, 0)), right = s.addFill(solid(0, 0, 200));
    s.moveTo(50 * kTw, 0, right, left, 0).lineTo(50 * kTw, 50 * kTw);
    s.styles(0, left, -1).lineTo(0, 50 * kTw).lineTo(0, 0).lineTo(50 * kTw, 0);
    s.styles(0, right, -1).lineTo(100 * kTw, 0).lineTo(100 * kTw, 50 * kTw).lineTo(50 * kTw, 50 * kTw);
    return oneShape(s, 2);
}

Bytes hole() {
    ShapeBuilder s;
    const int f = s.addFill(solid(128, 0, 128));
    s.rect(10 * kTw, 5 * kTw, 80 * kTw, 40 * kTw, f);
    s.moveTo(30 * kTw, 15 * kTw, f, 0).lineTo(70 * kTw, 15 * kTw).lineTo(70 * kTw, 35 * kTw).lineTo(30 * kTw, 35 * kTw).lineTo(30 * kTw, 15 * kTw);
    return oneShape(s);
}

Bytes linearGradient() {
    return oneShape(rectShape(0, 0, 100, 50, gradient(FillKind::Linear, 0, 0, 100, 50, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}})));
}

// Red to blue over x = 0..40, spread past it by `spread`; or blended in linear light.
Bytes spreadGradient(swf::Spread spread, bool linearRgb = false) {
    swf::Fill f = gradient(FillKind::Linear, 0, 0, 40, 50, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}});
    f.spread = spread;
    f.linearRgb = linearRgb;
    return oneShape(rectShape(0, 0, 100, 50, f), 4);
}
Bytes padGradient() { return spreadGradient(swf::Spread::Pad); }
Bytes reflectGradient() { return spreadGradient(swf::Spread::Reflect); }
Bytes repeatGradient() { return spreadGradient(swf::Spread::Repeat); }
Bytes linearLightGradient() { return spreadGradient(swf::Spread::Pad, true); }

Bytes radialGradient() {
    return oneShape(rectShape(0, 0, 100, 50, gradient(FillKind::Radial, 25, 0, 50, 50, {{0, {255, 255, 0, 255}}, {255, {0, 0, 128, 255}}})));
}

Bytes focalGradient() {
    swf::Fill f = gradient(FillKind::Focal, 25, 0, 50, 50, {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}});
    f.focal = 0.5;
    return oneShape(rectShape(0, 0, 100, 50, f), 4);
}

// A 20 x 20 square about its own origin, turned 45 degrees and set at (50, 25).
Bytes rotated() {
    const double c = std::sqrt(0.5);
    return oneShape(rectShape(-10, -10, 20, 20, solid(0, 0, 0)), 3, {}, {c, c, -c, c, 50.0 * kTw, 25.0 * kTw});
}

// A bar to the right of its origin, mirrored about x = 50, so it lies left of it.
Bytes mirrored() { return oneShape(rectShape(5, 10, 30, 30, solid(0, 0, 0)), 3, {}, {-1, 0, 0, 1, 50.0 * kTw, 0}); }

Bytes halfAlpha() {
    swf::ColorTransform cx;
    cx.am = 0.5;
    return oneShape(rectShape(20, 10, 40, 30, solid(255, 0, 0)), 3, cx);
}

// Depth 1: red square at (10, 10), moved to (60, 10), removed, then a green one placed there.
Bytes moveRemoveReplace() {
    SwfWriter m = base();
    m.defineShape(1, rectShape(0, 0, 20, 20, solid(255, 0, 0)));
    m.defineShape(2, rectShape(0, 0, 20, 20, solid(0, 255, 0)));
    m.placeObject2(placeAt(1, 1, 10, 10));
    m.showFrame();
    Place move;
    move.move = true;
    move.matrix = swf::Matrix::translate(60 * kTw, 10 * kTw);
    m.placeObject2(move);
    m.showFrame();
    m.removeObject2(1);
    m.showFrame();
    m.placeObject2(placeAt(1, 2, 60, 10));
    m.showFrame();
    return m.finish();
}

// A sprite of three frames (red, green, blue) in a root of seven.
Bytes spriteInRoot() {
    SwfWriter m = base();
    m.defineShape(1, rectShape(0, 0, 100, 50, solid(255, 0, 0)));
    m.defineShape(2, rectShape(0, 0, 100, 50, solid(0, 255, 0)));
    m.defineShape(3, rectShape(0, 0, 100, 50, solid(0, 0, 255)));
    swfw::TimelineWriter s;
    for (uint16_t id = 1; id <= 3; ++id) {
        s.removeObject2(1);
        s.placeObject2(placeAt(1, id));
        s.showFrame();
    }
    m.defineSprite(9, s);
    m.placeObject2(placeAt(1, 9));
    for (int f = 0; f < 7; ++f) m.showFrame();
    return m.finish();
}

// A red square at the left morphing into a blue one at the right, shown at ratio 0, 32768, 65535.
Bytes morph() {
    SwfWriter m = base();
    m.defineMorphShape(1, rectShape(0, 10, 30, 30, solid(255, 0, 0)), rectShape(70, 10, 30, 30, solid(0, 0, 255)));
    for (uint16_t ratio : {0, 32768, 65535}) {
        Place p;
        p.ratio = ratio;
        if (ratio == 0) p.character = 1;
        else p.move = true;
        m.placeObject2(p);
        m.showFrame();
    }
    return m.finish();
}

// A clip layer over the left half clips depth 2 (a full green rectangle); depth 4 is above it.
Bytes clipped() {
    SwfWriter m = base();
    m.defineShape(1, rectShape(0, 0, 50, 50, solid(0, 0, 0)));
    m.defineShape(2, rectShape(0, 0, 100, 50, solid(0, 255, 0)));
    m.defineShape(3, rectShape(70, 20, 20, 20, solid(0, 0, 255)));
    Place clip = placeAt(1, 1);
    clip.clipDepth = 3;
    m.placeObject2(clip);
    m.placeObject2(placeAt(2, 2));
    m.placeObject2(placeAt(4, 3));
    m.showFrame();
    return m.finish();
}

// A 2 x 2 lossless bitmap (red, green / blue, yellow) filling the stage, 50 x 25 pixels a texel,
// placed with a colour transform when one is given.
Bytes bitmapFill(std::optional<swf::ColorTransform> cx) {
    SwfWriter m = base();
    m.defineBitsLossless(5, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00});
    swf::Fill f;
    f.kind = FillKind::Bitmap;
    f.bitmapId = 5;
    f.repeat = false;
    f.smooth = false;
    f.matrix = swf::Matrix::scale(50 * kTw, 25 * kTw);
    m.defineShape(1, rectShape(0, 0, 100, 50, f));
    Place p = placeAt(1, 1);
    p.cx = cx;
    m.placeObject2(p);
    m.showFrame();
    return m.finish();
}

Bytes bitmapFill() { return bitmapFill(std::nullopt); }

Bytes bitmapWithoutRed() {
    swf::ColorTransform noRed;
    noRed.rm = 0;
    return bitmapFill(noRed);
}

// One glyph, a square from (100, -800) to (700, 0) em units, drawn 1024 twips (51.2 px) high with
// its baseline at y = 45 px.
Bytes glyph() {
    SwfWriter m = base();
    ShapeBuilder g;
    g.moveTo(100, -800, -1, 1).lineTo(700, -800).lineTo(700, 0).lineTo(100, 0).lineTo(100, -800);
    m.tag(10, defineFont(7, {g}));
    m.tag(11, defineText(8, 7, {0, 0, 160}, 1024, 10 * kTw, 45 * kTw, {{0, 800}}));
    m.placeObject2(placeAt(1, 8));
    m.showFrame();
    return m.finish();
}

// The same square as glyph 1 of a DefineFont3, whose em square is 20 times finer; glyph 0 is a
// small square elsewhere.
Bytes glyphFont3() {
    SwfWriter m = base();
    ShapeBuilder small, square;
    small.moveTo(0, -2000, -1, 1).lineTo(1000, -2000).lineTo(1000, -1000).lineTo(0, -1000).lineTo(0, -2000);
    square.moveTo(2000, -16000, -1, 1).lineTo(14000, -16000).lineTo(14000, 0).lineTo(2000, 0).lineTo(2000, -16000);
    const Bytes shapes[2] = {SwfWriter::shapeRecords(small, 1, 0), SwfWriter::shapeRecords(square, 1, 0)};
    swfw::BitWriter f;
    f.u16(7), f.u8(0), f.u8(0), f.u8(1), f.u8('x'), f.u16(2);
    const uint16_t table = 2 * 2 + 2;  // two offsets and the code table offset
    f.u16(table), f.u16(uint16_t(table + shapes[0].size()));
    f.u16(uint16_t(table + shapes[0].size() + shapes[1].size()));
    f.append(shapes[0]), f.append(shapes[1]);
    f.u8('a'), f.u8('b');
    m.tag(75, f.bytes);
    m.tag(11, defineText(8, 7, {160, 0, 0}, 1024, 10 * kTw, 45 * kTw, {{1, 800}}));
    m.placeObject2(placeAt(1, 8));
    m.showFrame();
    return m.finish();
}

// The stage (100 x 50, all green) shown in a 100 x 100 picture; a 10 x 10 square at its centre.
Bytes letterbox() {
    SwfWriter m = base();
    m.defineShape(1, rectShape(0, 0, 100, 50, solid(0, 160, 0)));
    m.defineShape(2, rectShape(45, 20, 10, 10, solid(255, 0, 0)));
    m.placeObject2(placeAt(1, 1));
    m.placeObject2(placeAt(2, 2));
    m.showFrame();
    return m.finish();
}

// Two 10-pixel lines from x = 20 to 80 at y = 15 (square caps) and y = 35 (no caps), and a hairline
// at x = 90 (width 0, drawn one pixel wide).
Bytes lines() {
    ShapeBuilder s;
    swf::Line square, flat, hair;
    square.width = flat.width = 10 * kTw;
    square.color = flat.color = {0, 0, 0, 255};
    square.startCap = square.endCap = swf::Cap::Square;
    flat.startCap = flat.endCap = swf::Cap::None;
    square.join = flat.join = swf::Join::Miter;
    hair.width = 0;
    hair.color = {255, 0, 0, 255};
    const int a = s.addLine(square), b = s.addLine(flat), c = s.addLine(hair);
    s.moveTo(20 * kTw, 15 * kTw, -1, -1, a).lineTo(80 * kTw, 15 * kTw);
    s.moveTo(20 * kTw, 35 * kTw, -1, -1, b).lineTo(80 * kTw, 35 * kTw);
    s.moveTo(90 * kTw + 10, 5 * kTw, -1, -1, c).lineTo(90 * kTw + 10, 45 * kTw);
    return oneShape(s, 4);
}

// A button whose up state shows a green square and whose over state a red one.
Bytes button() {
    SwfWriter m = base();
    m.defineShape(1, rectShape(20, 10, 30, 30, solid(0, 200, 0)));
    m.defineShape(2, rectShape(50, 10, 30, 30, solid(200, 0, 0)));
    swfw::BitWriter b;
    b.u16(3), b.u8(0), b.u16(0);
    for (auto [state, id] : {std::pair{0x01, 1}, std::pair{0x02, 2}}) {
        b.u8(uint8_t(state)), b.u16(uint16_t(id)), b.u16(uint16_t(id)), b.matrix({}), b.cxform({}, true);
    }
    b.u8(0);
    m.tag(34, b.bytes);
    m.placeObject2(placeAt(1, 3));
    m.showFrame();
    return m.finish();
}

struct Probe {
    const char* what;
    Bytes (*movie)();
    int frame;
    int zoom;
    int x, y;
    uint32_t expected;
    int tolerance = 2;
    QSize size = {};
};

const uint32_t kWhite = rgb(255, 255, 255);

const Probe kProbes[] = {
    {"solid rectangle inside", solidRect, 0, 100, 40, 25, rgb(255, 0, 0)},
    {"solid rectangle outside", solidRect, 0, 100, 17, 25, kWhite},
    {"fill1 side of the shared edge", fill0AgainstFill1, 0, 100, 25, 25, rgb(0, 200, 0)},
    {"fill0 side of the shared edge", fill0AgainstFill1, 0, 100, 75, 25, rgb(0, 0, 200)},
    {"ring around the hole", hole, 0, 100, 20, 25, rgb(128, 0, 128)},
    {"hole", hole, 0, 100, 50, 25, kWhite},
    {"linear gradient start", linearGradient, 0, 100, 2, 25, rgb(255, 0, 0), 8},
    {"linear gradient midpoint", linearGradient, 0, 100, 50, 25, rgb(128, 0, 128), 4},
    {"linear gradient end", linearGradient, 0, 100, 97, 25, rgb(0, 0, 255), 8},
    {"pad past the gradient's end", padGradient, 0, 100, 50, 25, rgb(0, 0, 255), 2},
    {"reflect: a quarter back from blue", reflectGradient, 0, 100, 50, 25, rgb(64, 0, 191), 6},
    {"repeat: a quarter on from red", repeatGradient, 0, 100, 50, 25, rgb(191, 0, 64), 6},
    {"linear RGB midpoint is lighter", linearLightGradient, 0, 100, 20, 25, rgb(188, 0, 188), 8},
    {"radial centre", radialGradient, 0, 100, 50, 25, rgb(255, 255, 0), 8},
    {"radial rim and beyond", radialGradient, 0, 100, 10, 25, rgb(0, 0, 128), 2},
    {"focal point", focalGradient, 0, 100, 62, 25, rgb(255, 255, 255), 12},
    {"45 degrees: the diamond's tip", rotated, 0, 100, 50, 13, rgb(0, 0, 0)},
    {"45 degrees: the square's corner", rotated, 0, 100, 41, 16, kWhite},
    {"mirror: left of the axis", mirrored, 0, 100, 30, 25, rgb(0, 0, 0)},
    {"mirror: right of the axis", mirrored, 0, 100, 70, 25, kWhite},
    {"alpha over the background", halfAlpha, 0, 100, 40, 25, rgb(255, 128, 128), 2},
    {"placed", moveRemoveReplace, 0, 100, 20, 20, rgb(255, 0, 0)},
    {"moved away", moveRemoveReplace, 1, 100, 20, 20, kWhite},
    {"moved here", moveRemoveReplace, 1, 100, 70, 20, rgb(255, 0, 0)},
    {"removed", moveRemoveReplace, 2, 100, 70, 20, kWhite},
    {"replaced", moveRemoveReplace, 3, 100, 70, 20, rgb(0, 255, 0)},
    {"sprite frame 0", spriteInRoot, 0, 100, 50, 25, rgb(255, 0, 0)},
    {"sprite frame 1", spriteInRoot, 1, 100, 50, 25, rgb(0, 255, 0)},
    {"sprite frame 2", spriteInRoot, 2, 100, 50, 25, rgb(0, 0, 255)},
    {"sprite frame 0 again", spriteInRoot, 3, 100, 50, 25, rgb(255, 0, 0)},
    {"sprite frame 1 again", spriteInRoot, 4, 100, 50, 25, rgb(0, 255, 0)},
    {"sprite frame 2 again", spriteInRoot, 5, 100, 50, 25, rgb(0, 0, 255)},
    {"sprite wraps at root frame 6", spriteInRoot, 6, 100, 50, 25, rgb(255, 0, 0)},
    {"morph at 0", morph, 0, 100, 15, 25, rgb(255, 0, 0)},
    {"morph at 0, end place empty", morph, 0, 100, 85, 25, kWhite},
    {"morph halfway", morph, 1, 100, 50, 25, rgb(128, 0, 127), 3},
    {"morph halfway, start place empty", morph, 1, 100, 15, 25, kWhite},
    {"morph at 65535", morph, 2, 100, 85, 25, rgb(0, 0, 255)},
    {"clipped inside", clipped, 0, 100, 25, 25, rgb(0, 255, 0)},
    {"clipped outside", clipped, 0, 100, 60, 25, kWhite},
    {"above the clipped depths", clipped, 0, 100, 80, 30, rgb(0, 0, 255)},
    {"bitmap texel 0,0", bitmapFill, 0, 100, 25, 12, rgb(255, 0, 0)},
    {"bitmap texel 1,0", bitmapFill, 0, 100, 75, 12, rgb(0, 255, 0)},
    {"bitmap texel 0,1", bitmapFill, 0, 100, 25, 37, rgb(0, 0, 255)},
    {"bitmap texel 1,1", bitmapFill, 0, 100, 75, 37, rgb(255, 255, 0)},
    {"square cap beyond the line's end", lines, 0, 100, 83, 15, rgb(0, 0, 0)},
    {"no cap beyond the line's end", lines, 0, 100, 83, 35, kWhite},
    {"thick line's middle", lines, 0, 100, 50, 18, rgb(0, 0, 0)},
    {"hairline one pixel wide", lines, 0, 100, 90, 25, rgb(255, 0, 0), 0},
    {"button up state", button, 0, 100, 35, 25, rgb(0, 200, 0)},
    {"button over state not shown", button, 0, 100, 65, 25, kWhite},
    {"colour transform on a bitmap", bitmapWithoutRed, 0, 100, 75, 37, rgb(0, 255, 0)},
    {"colour transform on a bitmap, red gone", bitmapWithoutRed, 0, 100, 25, 12, rgb(0, 0, 0)},
    {"glyph", glyph, 0, 100, 25, 35, rgb(0, 0, 160)},
    {"beside the glyph", glyph, 0, 100, 12, 35, kWhite},
    {"DefineFont3 glyph", glyphFont3, 0, 100, 25, 35, rgb(160, 0, 0)},
    {"beside the DefineFont3 glyph", glyphFont3, 0, 100, 12, 35, kWhite},
    {"letterbox band", letterbox, 0, 100, 50, 10, kWhite, 0, {100, 100}},
    {"stage in the letterbox", letterbox, 0, 100, 20, 50, rgb(0, 160, 0), 0, {100, 100}},
    {"zoom 100: beside the centre square", letterbox, 0, 100, 42, 50, rgb(0, 160, 0), 0, {100, 100}},
    {"zoom 200: the centre square grown", letterbox, 0, 200, 42, 50, rgb(255, 0, 0), 0, {100, 100}},
    {"zoom 200: the stage fills the band", letterbox, 0, 200, 50, 10, rgb(0, 160, 0), 0, {100, 100}},
};

TEST(SwfRender, ProbeTable) {
    test::qtApp();
    for (const Probe& p : kProbes) {
        auto m = open(p.movie());
        ASSERT_TRUE(m) << p.what;
        const Picture pic = renderAt(*m, p.frame, p.zoom, p.size);
        const uint32_t got = pic.at(p.x, p.y);
        EXPECT_TRUE(near(got, p.expected, p.tolerance))
            << p.what << ": got " << hex(got) << ", expected " << hex(p.expected);
    }
}

TEST(SwfRender, FocalGradientIsNotCentred) {
    test::qtApp();
    auto focal = open(focalGradient());
    const Picture pic = renderAt(*focal, 0);
    // The light spot sits at the focal point, right of the centre, not at the centre.
    EXPECT_GT(pic.at(62, 25) & 0xFF, (pic.at(50, 25) & 0xFF) + 20);
    EXPECT_GT(pic.at(50, 25) & 0xFF, (pic.at(38, 25) & 0xFF) + 20);
}

TEST(SwfMovieRead, CompressionsGiveIdenticalPixels) {
    test::qtApp();
    const SwfWriter w = busyMovie();
    std::vector<Picture> frames[3];
    const swfw::Compression kinds[] = {swfw::Compression::None, swfw::Compression::Zlib, swfw::Compression::Lzma};
    for (int k = 0; k < 3; ++k) {
        const Bytes file = w.finish(kinds[k]);
        EXPECT_EQ(file[0], "FCZ"[k]);
        auto m = open(file);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->frameCount(), 12);
        for (int f = 0; f < m->frameCount(); ++f) frames[k].push_back(renderAt(*m, f));
    }
    for (int f = 0; f < 12; ++f) {
        EXPECT_EQ(frames[0][f].pixels, frames[1][f].pixels) << "CWS frame " << f;
        EXPECT_EQ(frames[0][f].pixels, frames[2][f].pixels) << "ZWS frame " << f;
    }
}

TEST(SwfMovieRead, AnyVisitingOrderGivesTheSamePictures) {
    test::qtApp();
    const Bytes file = busyMovie(40).finish();
    auto m = open(file);
    ASSERT_TRUE(m);
    std::vector<Picture> stepped;
    for (int f = 0; f < m->frameCount(); ++f) stepped.push_back(renderAt(*m, f));
    EXPECT_NE(stepped[0].pixels, stepped[1].pixels);  // the movie moves
    std::vector<int> order(m->frameCount());
    for (int i = 0; i < m->frameCount(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    auto fresh = open(file);
    for (int f : order) EXPECT_EQ(renderAt(*fresh, f).pixels, stepped[f].pixels) << "frame " << f;
    fresh->gotoFrame(9);
    EXPECT_EQ(renderAt(*fresh, 5).pixels, stepped[5].pixels);
    EXPECT_EQ(renderAt(*fresh, 37).pixels, stepped[37].pixels);
    EXPECT_EQ(renderAt(*fresh, 36).pixels, stepped[36].pixels);
}

TEST(SwfMovieRead, HeaderAndScripts) {
    SwfWriter w(64, 32, 0);
    w.setBackgroundColor({1, 2, 3});
    w.showFrame();
    w.tag(12, {0});  // DoAction with an empty action list
    w.showFrame();
    w.setDeclaredFrameCount(9);
    auto m = open(w.finish());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->frameCount(), 2);  // what the file holds, not what it claims
    EXPECT_EQ(m->declaredFrameCount(), 9);
    EXPECT_EQ(m->frameRate(), 0);
    EXPECT_EQ(m->stage().width(), 64 * kTw);
    EXPECT_EQ(m->background(), (swf::Rgba{1, 2, 3, 255}));
    EXPECT_TRUE(m->hasScripts());
    EXPECT_FALSE(open(solidRect())->hasScripts());
}

// --- damaged input: an error, or fewer frames, never a crash or a hang ---

void drawEveryFrame(SwfMovie& m) {
    for (int f = 0; f < m.frameCount(); ++f) {
        m.gotoFrame(f);
        (void)m.drawList();
    }
}

TEST(SwfDamaged, TruncationAtEveryOffset) {
    for (auto kind : {swfw::Compression::Zlib, swfw::Compression::Lzma}) {
        const Bytes whole = busyMovie(4).finish(kind);
        int loaded = 0;
        for (size_t n = 0; n < whole.size(); ++n) {
            SwfLoadResult r = SwfMovie::load(std::span(whole).first(n));
            if (!r.ok()) {
                EXPECT_FALSE(r.error.empty());
                continue;
            }
            // Fewer frames, and the load says the file is cut short; a cut in the compressed
            // stream's closing bytes alone may lose nothing.
            ++loaded;
            EXPECT_LE(r.movie->frameCount(), 4) << n;
            if (r.movie->frameCount() < 4) {
                EXPECT_FALSE(r.warning.empty()) << n;
            }
            drawEveryFrame(*r.movie);
        }
        EXPECT_GT(loaded, 0);  // the frames before a cut are kept
    }
}

TEST(SwfDamaged, BogusTagLengthEndsTheMovieAtTheLastWholeFrame) {
    SwfWriter w = base();
    w.defineShape(1, rectShape(0, 0, 10, 10, solid(1, 2, 3)));
    w.placeObject2(placeAt(1, 1));
    w.showFrame();
    w.showFrame();
    w.tag(26, {0x02, 0x02, 0x00, 0x01});  // a PlaceObject2 ...
    w.showFrame();
    Bytes file = w.finish();
    // ... whose length now claims far more than the file has.
    const size_t at = file.size() - 2 - 2 - 4 - 2;
    ASSERT_EQ(file[at] >> 6 | (file[at + 1] << 2), 26);
    file[at] = static_cast<uint8_t>((file[at] & 0xC0) | 0x3F);
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at) + 2, {0xFF, 0xFF, 0xFF, 0x7F});
    SwfLoadResult r = SwfMovie::load(file);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.movie->frameCount(), 2);
    EXPECT_NE(r.warning.find("damaged after frame 2"), std::string::npos) << r.warning;
}

TEST(SwfDamaged, SelfPlacingSpritesStopAtTheNestingLimit) {
    SwfWriter w = base();
    w.defineShape(1, rectShape(0, 0, 10, 10, solid(1, 2, 3)));
    swfw::TimelineWriter s;
    s.placeObject2(placeAt(1, 1));
    for (uint16_t d = 2; d < 6; ++d) s.placeObject2(placeAt(d, 9, 1, 1));  // itself, four times over
    s.showFrame();
    w.defineSprite(9, s);
    w.placeObject2(placeAt(1, 9));
    w.showFrame();
    auto m = open(w.finish());
    ASSERT_TRUE(m);
    const auto items = m->drawList();
    EXPECT_GE(items.size(), 16u);
    EXPECT_LE(items.size(), swf::kMaxCharacters);
}

TEST(SwfDamaged, OversizedClaimsAreRefused) {
    // A CWS file that says it inflates to 4 GB.
    Bytes cws = busyMovie(2).finish(swfw::Compression::Zlib);
    putLe32(&cws[4], 0xFFFFFFFF);
    SwfLoadResult r = SwfMovie::load(cws);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("MB"), std::string::npos) << r.error;

    // A 65535 x 65535 lossless bitmap in the second frame ends the movie after the first; in the
    // first, there is no movie.
    for (const int before : {1, 0}) {
        SwfWriter w = base();
        for (int f = 0; f < before; ++f) w.showFrame();
        swfw::BitWriter b;
        b.u16(3), b.u8(5), b.u16(65535), b.u16(65535), b.u8(0x78), b.u8(0x9C);
        w.tag(36, b.bytes);
        w.showFrame();
        r = SwfMovie::load(w.finish());
        if (before == 0) {
            EXPECT_EQ(r.error, "The movie cannot be read: a picture in it is larger than 16 million pixels.");
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.movie->frameCount(), 1);
        EXPECT_EQ(r.warning,
                  "The movie is cut after frame 1: a picture in it is larger than 16 million "
                  "pixels; the frames before it are shown.");
    }

    EXPECT_FALSE(SwfMovie::load(Bytes{'F', 'W', 'S', 10, 8, 0, 0, 0}).ok());  // no stage
    EXPECT_FALSE(SwfMovie::load(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}).ok());
    const SwfLoadResult missing = SwfMovie::loadFile("/nonexistent/movie.swf");
    EXPECT_NE(missing.error.find("/nonexistent/movie.swf"), std::string::npos);
}

}  // namespace
}  // namespace ledshow
