// Outlines whose edges crowd the rows of the picture, drawn through our own coverage: fills under
// both fill rules, wide and hairline lines, and clip layers, checked at pixels the format fixes;
// and the work a frame may ask for.
#include <gtest/gtest.h>

#include "platform/SwfMovie.h"
#include "platform/qt/SwfRenderer.h"
#include "support/QtApp.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000;

// Fifty bars a pixel wide down the whole 100 x 50 stage, at the even columns, each drawn `copies`
// times over: a hundred edges cross every row for each copy.
ShapeBuilder comb(int copies, const swf::Fill& fill) {
    ShapeBuilder s;
    const int f = s.addFill(fill);
    for (int c = 0; c < copies; ++c)
        for (int k = 0; k < 50; ++k) s.rect(2 * k * kTw, 0, kTw, 50 * kTw, f);
    return s;
}

// Thirty-four vertical lines of `width` twips through the stage and past it, centred on the
// columns 3 k.
ShapeBuilder lines(double width) {
    ShapeBuilder s;
    swf::Line l;
    l.width = width;
    l.color = {0, 0, 255, 255};
    const int line = s.addLine(l);
    for (int k = 0; k < 34; ++k) s.moveTo(3 * k * kTw + kTw / 2, -10 * kTw, 0, 0, line).lineTo(3 * k * kTw + kTw / 2, 60 * kTw);
    return s;
}

Bytes movie(const std::function<void(SwfWriter&)>& frame) {
    SwfWriter m(100, 50, 12);
    m.setBackgroundColor({255, 255, 255});
    frame(m);
    m.showFrame();
    return m.finish();
}

Picture render(const Bytes& bytes, SwfRenderer& r) {
    SwfLoadResult loaded = SwfMovie::load(bytes);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    if (!loaded.ok()) return Picture(1, 1);
    loaded.movie->gotoFrame(0);
    return SwfRenderer::toPicture(r.render(*loaded.movie, QSize(100, 50)));
}

TEST(SwfDense, CrowdedOutlinesAreDrawnWhereTheFormatPutsThem) {
    test::qtApp();
    struct Case {
        const char* what;
        Bytes movie;
        uint32_t even, odd;  // the colours of the even and the odd columns
    };
    const auto shape = [](ShapeBuilder s, int version) {
        return movie([&](SwfWriter& m) {
            m.defineShape(1, s, version);
            m.placeObject2(placeAt(1, 1));
        });
    };
    ShapeBuilder windingTwice = comb(2, solid(255, 0, 0));
    windingTwice.winding = true;
    const Case cases[] = {
        {"one copy", shape(comb(1, solid(255, 0, 0)), 3), kRed, kWhite},
        {"two copies, even-odd: nothing", shape(comb(2, solid(255, 0, 0)), 3), kWhite, kWhite},
        {"three copies, even-odd", shape(comb(3, solid(255, 0, 0)), 3), kRed, kWhite},
        {"two copies, non-zero", shape(windingTwice, 4), kRed, kWhite},
        {"a gradient", shape(comb(1, gradient(swf::FillKind::Linear, 0, 0, 100, 50, {{0, {255, 0, 0, 255}}, {255, {255, 0, 0, 255}}})), 3),
         kRed, kWhite},
        {"clipped to the comb",
         movie([&](SwfWriter& m) {
             m.defineShape(1, comb(1, solid(0, 0, 0)), 3);
             m.defineShape(2, rectShape(-10, -10, 120, 70, solid(0, 0, 255)), 3);
             Place clip = placeAt(1, 1);
             clip.clipDepth = 2;
             m.placeObject2(clip);
             m.placeObject2(placeAt(2, 2));
         }),
         kBlue, kWhite},
    };
    for (const Case& c : cases) {
        SwfRenderer r;
        const Picture pic = render(c.movie, r);
        for (int x = 0; x < 100; ++x)
            for (const int y : {0, 25, 49}) ASSERT_EQ(pic.at(x, y), x % 2 ? c.odd : c.even) << c.what << " at " << x << "," << y;
        EXPECT_FALSE(r.lastFrameCut()) << c.what;
    }
    // Lines a pixel wide and hairlines both cover the column they are centred on.
    for (const double width : {20.0, 1.0}) {
        SwfRenderer r;
        const Picture pic = render(movie([&](SwfWriter& m) {
                                       m.defineShape(1, lines(width), 3);
                                       m.placeObject2(placeAt(1, 1));
                                   }),
                                   r);
        for (int x = 0; x < 100; ++x) ASSERT_EQ(pic.at(x, 25), x % 3 ? kWhite : kBlue) << "width " << width << " at " << x;
    }
}

// A frame that places one crowded shape hundreds of times asks for far more drawing than its
// picture can show: it is drawn until its work runs out and the rest is left out, at once.
TEST(SwfDense, AFrameGetsWorkInProportionToItsPicture) {
    test::qtApp();
    const auto copies = [](int n) {
        return movie([&](SwfWriter& m) {
            m.defineShape(1, comb(1, solid(255, 0, 0)), 3);
            m.defineShape(2, rectShape(0, 0, 100, 50, solid(0, 0, 255)), 3);
            for (int k = 0; k < n; ++k) m.placeObject2(placeAt(static_cast<uint16_t>(1 + k), 1));
            m.placeObject2(placeAt(static_cast<uint16_t>(1 + n), 2));  // last: blue over everything
        });
    };
    struct Case {
        int copies;
        bool cut;
    };
    for (const Case c : {Case{10, false}, Case{5000, true}}) {
        SwfRenderer r;
        const Picture pic = render(copies(c.copies), r);
        EXPECT_EQ(r.lastFrameCut(), c.cut) << c.copies;
        // The blue square on top is drawn only when the work lasts to it.
        EXPECT_EQ(pic.at(1, 25), c.cut ? kWhite : kBlue) << c.copies;
        EXPECT_EQ(pic.at(0, 25), c.cut ? kRed : kBlue) << c.copies;
    }
}

// A colour transform recolours a whole bitmap each time it is drawn, however small: a 512 x 512
// bitmap drawn a pixel wide and recoloured hundreds of times over costs what its pixels cost.
TEST(SwfDense, RecolouredBitmapsCostTheirPixels) {
    test::qtApp();
    const auto copies = [](int n) {
        return movie([&](SwfWriter& m) {
            m.defineBitsLossless(100, 512, 512, std::vector<uint32_t>(512 * 512, 0xFFFF0000u));
            swf::Fill f;
            f.kind = swf::FillKind::Bitmap;
            f.bitmapId = 100;
            f.matrix = swf::Matrix::scale(kTw / 512.0, kTw / 512.0);
            ShapeBuilder s;
            s.rect(0, 0, kTw, kTw, s.addFill(f));
            m.defineShape(1, s, 3);
            swf::ColorTransform darker;
            darker.rm = darker.gm = darker.bm = 0.5;
            for (int k = 0; k < n; ++k) {
                Place p = placeAt(static_cast<uint16_t>(1 + k), 1, k % 100, k / 100 % 50);
                p.cx = darker;
                m.placeObject2(p);
            }
        });
    };
    for (const auto& [n, cut] : {std::pair{2, false}, std::pair{300, true}}) {
        SwfRenderer r;
        const Picture pic = render(copies(n), r);
        EXPECT_EQ(r.lastFrameCut(), cut) << n;
        EXPECT_EQ(pic.at(0, 0), 0x80u) << n;  // the first is drawn, half as red
    }
}

}  // namespace
}  // namespace ledshow
