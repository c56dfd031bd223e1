// What crafted SWF movies may cost: each is built small in code and made to ask for far more than
// it shows; the reader and the renderer must stay within their budgets and still draw right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/SwfMovie.h"
#include "platform/qt/SwfRenderer.h"
#include "support/QtApp.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

std::unique_ptr<SwfMovie> open(const Bytes& bytes) {
    SwfLoadResult r = SwfMovie::load(bytes);
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.movie);
}

Picture renderAt(SwfMovie& m, int frame, SwfRenderer& r) {
    m.gotoFrame(frame);
    return SwfRenderer::toPicture(r.render(m, QSize(m.stage().width() / kTw, m.stage().height() / kTw)));
}

// Characters first .. first + count - 1 shown one a frame, each in place of the one before.
Bytes showEachInTurn(SwfWriter& w, int first, int count) {
    for (int k = 0; k < count; ++k) {
        if (k > 0) w.removeObject2(1);
        w.placeObject2(placeAt(1, static_cast<uint16_t>(first + k)));
        w.showFrame();
    }
    return w.finish(swfw::Compression::Zlib);
}

// Three sprites of 160 frames, each with 20 squares in a row; at frame 100 each turns its first
// square from red to blue.
Bytes longSprites() {
    SwfWriter w(80, 40, 12);
    w.setBackgroundColor({255, 255, 255});
    w.defineShape(1, rectShape(0, 0, 3, 3, solid(255, 0, 0)));
    w.defineShape(2, rectShape(0, 0, 3, 3, solid(0, 0, 255)));
    for (uint16_t k = 0; k < 3; ++k) {
        swfw::TimelineWriter s;
        for (uint16_t d = 1; d <= 20; ++d) s.placeObject2(placeAt(d, 1, 4 * (d - 1), 0));
        for (int f = 0; f < 160; ++f) {
            if (f == 100) {
                s.removeObject2(1);
                s.placeObject2(placeAt(1, 2));
            }
            s.showFrame();
        }
        w.defineSprite(static_cast<uint16_t>(10 + k), s);
        w.placeObject2(placeAt(static_cast<uint16_t>(1 + k), static_cast<uint16_t>(10 + k), 0, 10 * k));
    }
    for (int f = 0; f < 160; ++f) w.showFrame();
    return w.finish();
}

TEST(SwfBudget, KeptDisplayListsOfAllTimelinesShareOneBudget) {
    test::qtApp();
    const Bytes file = longSprites();
    auto plain = open(file), tight = open(file);
    ASSERT_TRUE(plain && tight);
    // Each sprite alone would keep ten states of 21 entries: the three must share 100.
    tight->setSavedStateCap(100);
    SwfRenderer r;
    const int frames[] = {159, 40, 120, 99, 100, 0, 158};
    std::vector<Picture> expected;
    for (int f : frames) expected.push_back(renderAt(*plain, f, r));
    for (size_t i = 0; i < std::size(frames); ++i)
        EXPECT_EQ(renderAt(*tight, frames[i], r).pixels, expected[i].pixels) << "frame " << frames[i];
    EXPECT_LE(tight->savedStateEntries(), 100u);
    EXPECT_GT(plain->savedStateEntries(), 300u);
}

// `count` frames, frame k showing its own 256 x 256 lossless bitmap in grey level 25 k over the
// whole stage.
Bytes bitmapPerFrame(int count) {
    SwfWriter w(64, 32, 12);
    for (int k = 0; k < count; ++k) {
        const uint32_t grey = 25u * k;
        w.defineBitsLossless(static_cast<uint16_t>(100 + k), 256, 256,
                             std::vector<uint32_t>(256 * 256, 0xFF000000u | grey << 16 | grey << 8 | grey));
        swf::Fill f;
        f.kind = swf::FillKind::Bitmap;
        f.bitmapId = static_cast<uint16_t>(100 + k);
        f.matrix = swf::Matrix::scale(kTw * 64 / 256.0, kTw * 32 / 256.0);
        ShapeBuilder s;
        s.rect(0, 0, 64 * kTw, 32 * kTw, s.addFill(f));
        w.defineShape(static_cast<uint16_t>(1 + k), s);
    }
    return showEachInTurn(w, 1, count);
}

// A staircase of `steps` steps down the left edge of the box, closed round the box: a shape of
// many records that still fills the box.
ShapeBuilder staircase(int x, int y, int w, int h, int steps, const swf::Fill& fill) {
    ShapeBuilder s;
    const int f = s.addFill(fill);
    s.moveTo(x, y, 0, f);
    for (int i = 1; i <= steps; ++i) s.lineTo(x + i % 2, y + static_cast<int>(int64_t{h} * i / steps));
    s.lineTo(x + w, y + h).lineTo(x + w, y).lineTo(x, y);
    return s;
}

// `count` frames, frame k showing its own shape of `edges` tiny steps, in grey level 25 k, that
// fills the left half of the stage.
Bytes outlinePerFrame(int count, int edges) {
    SwfWriter w(64, 32, 12);
    for (int k = 0; k < count; ++k) {
        const auto grey = static_cast<uint8_t>(25 * k);
        w.defineShape(static_cast<uint16_t>(1 + k),
                      staircase(0, 0, 32 * kTw, 32 * kTw, edges, solid(grey, grey, grey)));
    }
    return showEachInTurn(w, 1, count);
}

TEST(SwfBudget, RendererCachesStayWithinTheirBytes) {
    test::qtApp();
    constexpr size_t kBudget = 1 << 20;
    struct Case {
        const char* what;
        Bytes movie;
    } cases[] = {
        // 256 KB each: four fit.
        {"a bitmap per frame", bitmapPerFrame(10)},
        // About 240 KB of outline each.
        {"an outline per frame", outlinePerFrame(10, 10'000)},
        // Each outline alone passes the budget: drawn, not kept.
        {"outlines larger than the budget", outlinePerFrame(2, 50'000)},
    };
    for (const Case& c : cases) {
        auto m = open(c.movie);
        ASSERT_TRUE(m) << c.what;
        SwfRenderer r(kBudget);
        for (int pass = 0; pass < 2; ++pass) {
            for (int f = 0; f < m->frameCount(); ++f) {
                const Picture pic = renderAt(*m, f, r);
                const uint32_t grey = 25u * f;
                EXPECT_EQ(pic.at(10, 16), grey | grey << 8 | grey << 16) << c.what << ", frame " << f;
                EXPECT_LE(r.keptBytes(), 2 * kBudget) << c.what << ", frame " << f;  // two caches
            }
        }
    }
}

// A morph of a 5000-step staircase shown at a new ratio in each of 12 frames.
Bytes morphAtManyRatios() {
    SwfWriter w(64, 32, 12);
    w.defineMorphShape(1, staircase(0, 0, 20 * kTw, 32 * kTw, 5000, solid(200, 0, 0)),
                       staircase(0, 0, 40 * kTw, 32 * kTw, 5000, solid(0, 0, 200)));
    for (int f = 0; f < 12; ++f) {
        Place p;
        p.ratio = static_cast<uint16_t>(65535 * f / 11);
        if (f == 0)
            p.character = 1;
        else
            p.move = true;
        w.placeObject2(p);
        w.showFrame();
    }
    return w.finish(swfw::Compression::Zlib);
}

// A text of eight glyphs, each a 4000-step staircase, one frame each.
Bytes largeGlyphs() {
    SwfWriter w(64, 32, 12);
    std::vector<ShapeBuilder> glyphs;
    for (int g = 0; g < 8; ++g) {
        ShapeBuilder s;
        s.moveTo(0, -1000, -1, 1);
        for (int i = 1; i <= 4000; ++i) s.lineTo(i % 2 + g, -1000 + i / 4);
        s.lineTo(800, 0).lineTo(800, -1000).lineTo(0, -1000);
        glyphs.push_back(s);
    }
    w.tag(10, defineFont(7, glyphs));
    for (int g = 0; g < 8; ++g)
        w.tag(11,
              defineText(static_cast<uint16_t>(20 + g), 7, {0, 0, 160}, 400, 10 * kTw, 20 * kTw, {{g, 800}}));
    return showEachInTurn(w, 20, 8);
}

// The outlines a movie builds are kept within its budget, whether shapes, a morph at many ratios
// or glyphs; the frames come out as they do with room to spare.
TEST(SwfBudget, MovieKeepsOutlinesWithinItsBytes) {
    test::qtApp();
    constexpr size_t kBudget = 256 * 1024;
    const struct {
        const char* what;
        Bytes movie;
    } cases[] = {
        {"a 10000-step shape per frame", outlinePerFrame(10, 10'000)},
        {"a morph at twelve ratios", morphAtManyRatios()},
        {"eight large glyphs", largeGlyphs()},
    };
    for (const auto& c : cases) {
        auto plain = open(c.movie), tight = open(c.movie);
        ASSERT_TRUE(plain && tight) << c.what;
        tight->setKeptBudgets(swf::kMaxBitmapBytes, kBudget);
        SwfRenderer r;
        for (int f = 0; f < plain->frameCount(); ++f) {
            EXPECT_EQ(renderAt(*tight, f, r).pixels, renderAt(*plain, f, r).pixels)
                << c.what << ", frame " << f;
            EXPECT_LE(tight->keptBytes(), kBudget) << c.what << ", frame " << f;
        }
        EXPECT_GT(plain->keptBytes(), 2 * kBudget) << c.what;  // the movie does need more
    }
}

// How a frame shows one outline again and again: as shapes, as clip layers, or as the glyphs of
// texts of 200 glyphs each.
enum class Use { Shapes, ClipLayers, Glyphs };

// One frame showing a 1,000-segment outline `n` times (for glyphs a multiple of 200), then a morph
// of `morphSteps` steps at `ratios` more depths, each at a ratio of its own.
Bytes outlineTimes(Use use, int n, int morphSteps = 0, int ratios = 0) {
    SwfWriter w(64, 32, 12);
    // No two corners alike: one contour, the move and its 999 edges.
    const ShapeBuilder outline = staircase(0, 0, 400, 1000, 996, solid(0, 120, 0));
    w.defineShape(1, outline);
    w.tag(10, defineFont(2, {outline}));
    w.tag(11, defineText(3, 2, {0, 0, 160}, 1024, 0, 0, std::vector<std::pair<int, int>>(200, {0, 0})));
    const int places = use == Use::Glyphs ? n / 200 : n;
    for (int d = 1; d <= places; ++d) {
        Place p = placeAt(static_cast<uint16_t>(d), use == Use::Glyphs ? 3 : 1);
        if (use == Use::ClipLayers) p.clipDepth = static_cast<uint16_t>(d);
        w.placeObject2(p);
    }
    w.defineMorphShape(4, staircase(0, 0, 400, morphSteps, morphSteps, solid(200, 0, 0)),
                       staircase(0, 0, 800, morphSteps, morphSteps, solid(0, 0, 200)));
    for (int k = 0; k < ratios; ++k) {
        Place p = placeAt(static_cast<uint16_t>(places + 1 + k), 4);
        p.ratio = static_cast<uint16_t>(100 * k);
        w.placeObject2(p);
    }
    w.showFrame();
    return w.finish();
}

// The items of a frame that hold outlines, clip layers included, the segments they hold together
// and the bytes of their distinct outlines.
struct Held {
    size_t items = 0, segments = 0, bytes = 0;
};

Held held(const std::vector<swf::DrawItem>& list) {
    Held h;
    std::set<const swf::Geometry*> distinct;
    const auto add = [&](const swf::GeometryPtr& g) {
        h.segments += g->segments.size();
        if (distinct.insert(g.get()).second) h.bytes += swf::geometryBytes(*g);
    };
    for (const swf::DrawItem& item : list) {
        if (item.geometry) ++h.items, add(item.geometry);
        if (item.kind == swf::DrawItem::ClipBegin) ++h.items;
        for (const auto& [g, m] : item.clip) add(g);
    }
    return h;
}

// A frame's items hold at most kMaxFrameSegments outline segments, a repeated outline counted each
// time it is drawn: the item that would pass them is left out with every later one, the frame says
// it was cut, and the walk builds no outline it leaves out, however many ratios a morph is placed at.
TEST(SwfBudget, FrameHoldsAtMostItsOutlineSegments) {
    static_assert(swf::kMaxFrameSegments == 8000 * 1000);
    const struct {
        const char* what;
        Bytes movie;
        size_t drawn;
        bool cut;
    } cases[] = {
        {"8000 copies, the whole budget", outlineTimes(Use::Shapes, 8000), 8000, false},
        {"8001 copies", outlineTimes(Use::Shapes, 8001), 8000, true},
        {"8001 clip layers", outlineTimes(Use::ClipLayers, 8001), 8000, true},
        {"8200 glyphs", outlineTimes(Use::Glyphs, 8200), 8000, true},
        // Room for four of the morph's 2000 segments after the copies, not for a fifth.
        {"7991 copies, then a morph at 300 ratios", outlineTimes(Use::Shapes, 7991, 1996, 300), 7995, true},
    };
    for (const auto& c : cases) {
        auto m = open(c.movie);
        ASSERT_TRUE(m) << c.what;
        m->setKeptBudgets(swf::kMaxBitmapBytes, SIZE_MAX);  // keeps every outline built
        m->gotoFrame(0);
        bool cut = !c.cut;
        const Held h = held(m->drawList(&cut));
        EXPECT_EQ(h.items, c.drawn) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
        EXPECT_LE(h.segments, swf::kMaxFrameSegments) << c.what;
        EXPECT_EQ(m->keptBytes(), h.bytes) << c.what << ": outlines built and left out";
    }
}

// A camera zooming in on an outline's edge or its middle shows an ordinary frame: drawn whole, the
// border where it runs, the marker above it.
TEST(SwfBudget, AnOutlineZoomedFarInIsDrawnWhole) {
    test::qtApp();
    constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlack = 0, kGreen = 0x00FF00;
    for (const QSize size : {QSize(300, 100), QSize(768, 256)})
        for (const double zoom : {32.0, 64.0})
            for (const bool aboutTop : {true, false}) {
                SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", zoom " << zoom
                                                << (aboutTop ? " on the edge" : " on the middle"));
                auto m = open(zoomedCircleMovie(zoom, aboutTop));
                ASSERT_TRUE(m);
                SwfRenderer r;
                m->gotoFrame(0);
                const Picture pic = SwfRenderer::toPicture(r.render(*m, size));
                EXPECT_FALSE(r.lastFrameCut());
                const double px = size.width() / 300.0;  // pixels a stage pixel
                const int cx = size.width() / 2, cy = size.height() / 2;
                EXPECT_EQ(pic.at(cx, cy), kGreen);
                // Where each pixel lies from the circle's edge, in stage pixels after the zoom.
                const double radius = 400 * zoom, centreY = aboutTop ? 50 + radius : 50, half = zoom;
                for (int y = 0; y < size.height(); y += size.height() / 10)
                    for (int x = 0; x < size.width(); x += size.width() / 30) {
                        if (std::abs(x - cx) < 12 * px && std::abs(y - cy) < 12 * px) continue;  // the marker
                        const double off = std::hypot((x + 0.5) / px - 150, (y + 0.5) / px - centreY) - radius;
                        if (std::abs(std::abs(off) - half) < 2) continue;  // the border's soft edge
                        const uint32_t expected = std::abs(off) < half ? kBlack : off < 0 ? kRed : kWhite;
                        ASSERT_EQ(pic.at(x, y), expected) << "at " << x << ", " << y;
                    }
            }
}

// A thin triangle placed with a skew thousands of pictures wide covers the whole picture; with a
// line of a pixel, stretched as far, the line covers it. Either frame is drawn whole and charged
// what it shows, a small part of what a frame may take.
TEST(SwfBudget, AShapeSkewedFarPastThePictureCostsWhatItShows) {
    test::qtApp();
    for (const bool lined : {false, true}) {
        SwfWriter w(300, 100, 12);
        w.setBackgroundColor({255, 255, 255});
        ShapeBuilder s;
        swf::Line l;
        l.width = kTw;
        l.color = {0, 0, 0, 255};
        const int fill = s.addFill(solid(255, 0, 0)), line = lined ? s.addLine(l) : 0;
        s.moveTo(-10, -10, 0, fill, line).lineTo(10, -10).lineTo(0, 10).lineTo(-10, -10);
        w.defineShape(1, s, 3);
        Place p = placeAt(1, 1);
        p.matrix = swf::Matrix{0.983841, 7307.86, -3589.65, 0.951416, 150 * kTw, 50 * kTw};
        w.placeObject2(p);
        w.showFrame();
        auto m = open(w.finish());
        ASSERT_TRUE(m);
        for (const QSize size : {QSize(300, 100), QSize(768, 256), QSize(1152, 384)}) {
            SwfRenderer r;
            m->gotoFrame(0);
            const Picture pic = SwfRenderer::toPicture(r.render(*m, size));
            EXPECT_FALSE(r.lastFrameCut()) << size.width();
            const uint32_t colour = lined ? 0 : 0x0000FF;
            EXPECT_TRUE(std::all_of(pic.pixels.begin(), pic.pixels.end(), [&](uint32_t c) { return (c & 0xFFFFFF) == colour; }))
                << "line " << lined << ", " << size.width();
            const uint64_t budget = std::max(SwfRenderer::kLeastWork, SwfRenderer::kWorkPerPixel * uint64_t(size.width()) * size.height());
            EXPECT_LT(r.lastFrameWork(), budget / 20) << "line " << lined << ", " << size.width();
        }
    }
}

// A frame that nests sprites deeper than a frame may is drawn as far as it may go and says it is
// incomplete; one level less is whole.
TEST(SwfBudget, AFrameNestedTooDeepIsToldIncomplete) {
    test::qtApp();
    for (const int levels : {swf::kMaxNesting - 1, swf::kMaxNesting}) {
        SwfWriter w(64, 32, 12);
        w.setBackgroundColor({255, 255, 255});
        w.defineShape(1, rectShape(0, 0, 64, 32, solid(255, 0, 0)), 3);
        uint16_t inner = 1;
        for (int k = 0; k < levels; ++k) {
            swfw::TimelineWriter t;
            t.placeObject2(placeAt(1, inner));
            t.showFrame();
            w.defineSprite(static_cast<uint16_t>(10 + k), t);
            inner = static_cast<uint16_t>(10 + k);
        }
        w.placeObject2(placeAt(1, inner));
        w.showFrame();
        auto m = open(w.finish());
        ASSERT_TRUE(m);
        SwfRenderer r;
        const Picture pic = renderAt(*m, 0, r);
        const bool tooDeep = levels >= swf::kMaxNesting;
        EXPECT_EQ(r.lastFrameCut(), tooDeep) << levels;
        EXPECT_EQ(pic.at(10, 10), tooDeep ? 0xFFFFFFu : 0x0000FFu) << levels;
    }
}

}  // namespace
}  // namespace ledshow
