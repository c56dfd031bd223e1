// Outlines whose edges crowd the rows of the picture, drawn through our own coverage: fills under
// both fill rules, wide and hairline lines, and clip layers, checked at pixels the format fixes;
// lines that crowd the rows, checked against Qt's own stroke of them; which rasteriser an outline
// goes to; and the work a frame may ask for.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "platform/SwfMovie.h"
#include "platform/qt/SwfCoverage.h"
#include "platform/qt/SwfRenderer.h"
#include "platform/qt/SwfStyles.h"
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

// One line of `width` twips through `points` (twips), as the only shape of a 300 x 100 movie on
// white, and the same line stroked by Qt itself into a picture of `size`.
struct LineMovie {
    Bytes movie;
    swf::Line line;
    swf::Path run;
};

LineMovie lineMovie(const std::vector<QPoint>& points, double width) {
    LineMovie m;
    m.line.width = width;
    m.line.color = {0, 0, 255, 255};
    ShapeBuilder s;
    const int line = s.addLine(m.line);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) s.moveTo(points[i].x(), points[i].y(), 0, 0, line);
        else s.lineTo(points[i].x(), points[i].y());
        m.run.push_back({i == 0 ? swf::Segment::Move : swf::Segment::LineTo, float(points[i].x()), float(points[i].y()), 0, 0});
    }
    SwfWriter w(300, 100, 12);
    w.setBackgroundColor({255, 255, 255});
    w.defineShape(1, s, 3);
    w.placeObject2(placeAt(1, 1));
    w.showFrame();
    m.movie = w.finish();
    return m;
}

QImage qtStroke(const LineMovie& m, const QTransform& t, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(t);
    QPen pen(QColor(0, 0, 255), m.line.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(swf::toPath(m.run), pen);
    return img;
}

// A line whose outline crowds the picture's rows shows where Qt itself would stroke it, drawn by
// whichever rasteriser: the same pixels, at most a few levels apart where antialiasing differs.
TEST(SwfDense, CrowdedLinesAreDrawnWhereQtWouldStrokeThem) {
    test::qtApp();
    // A spiral of 20 turns out to the stage's edge, two pixels wide.
    std::vector<QPoint> spiral;
    for (int i = 0; i <= 20 * 64; ++i) {
        const double a = 2 * M_PI * i / 64, r = 48.0 * kTw * i / (20 * 64);
        spiral.push_back({int(150 * kTw + r * std::cos(a)), int(50 * kTw + r * std::sin(a))});
    }
    // A scribble of 20,000 points across the stage.
    std::vector<QPoint> scribble;
    uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        scribble.push_back({int(seed >> 8) % (300 * kTw), int(seed >> 4) % (100 * kTw)});
    }
    // A zigzag 60 pixels high of 240 points, a pixel apart.
    std::vector<QPoint> zigzag;
    for (int i = 0; i < 240; ++i) zigzag.push_back({(30 + i) * kTw, (i % 2 ? 80 : 20) * kTw});
    // Whichever rasteriser draws a spiral; the scribble and the zigzag crowd the rows so that ours
    // must.
    const struct {
        const char* what;
        std::vector<QPoint> points;
        QSize size;
        bool ours;
    } cases[] = {
        {"spiral, 300 x 100", spiral, {300, 100}, false},
        {"spiral, 768 x 256", spiral, {768, 256}, false},
        {"spiral, 1152 x 384", spiral, {1152, 384}, false},
        {"scribble", scribble, {300, 100}, true},
        {"zigzag", zigzag, {768, 256}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LineMovie m = lineMovie(c.points, 2 * kTw);
        SwfLoadResult loaded = SwfMovie::load(m.movie);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        const QTransform t = SwfRenderer::stageTransform(*loaded.movie, c.size, 100);
        const swf::Reach r = swf::strokeReach(m.line, m.run, t, t.m11() * m.line.width / 2, c.size);
        if (c.ours) ASSERT_FALSE(swf::qtDraws(r, c.size)) << "the line goes to Qt: the case tests nothing of ours";
        SwfRenderer renderer;
        loaded.movie->gotoFrame(0);
        const QImage ours = renderer.render(*loaded.movie, c.size), qt = qtStroke(m, t, c.size);
        ASSERT_FALSE(renderer.lastFrameCut());
        int far = 0;
        double oursInk = 0, qtInk = 0;
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) {
                const int a = 255 - qRed(ours.pixel(x, y)), b = 255 - qRed(qt.pixel(x, y));
                oursInk += a, qtInk += b;
                far += std::abs(a - b) > 64;
            }
        EXPECT_GT(qtInk, 0);
        EXPECT_NEAR(oursInk, qtInk, 0.02 * qtInk);
        EXPECT_LE(far, c.size.width() * c.size.height() / 1000) << "pixels far from Qt's";
    }
}

// Which rasteriser draws an outline: Qt, whose antialiasing the program has always shown, for an
// ordinary outline; our own coverage for one that Qt would walk far longer than it shows.
TEST(SwfDense, EachOutlineGoesToTheRasteriserThatDrawsItQuickly) {
    const QSize size(768, 256);
    const QTransform fit = QTransform::fromScale(768.0 / (300 * kTw), 768.0 / (300 * kTw));
    const auto path = [](const std::vector<QPointF>& points) {
        swf::Path p;
        for (size_t i = 0; i < points.size(); ++i)
            p.push_back({i ? swf::Segment::LineTo : swf::Segment::Move, float(points[i].x()), float(points[i].y()), 0, 0});
        return p;
    };
    std::vector<QPointF> circle, stairs, zigzag;
    for (int i = 0; i <= 64; ++i) circle.push_back({3000 + 1000 * std::cos(i * M_PI / 32), 1000 + 800 * std::sin(i * M_PI / 32)});
    // Each step runs the picture's width within a row.
    for (int k = 0; k < 100; ++k) stairs.push_back({k % 2 ? 6000.0 : 0.0, k * 20.0 + 10 * (k % 2)});
    for (int k = 0; k < 2000; ++k) zigzag.push_back({k * 7 % 6000 + 0.0, k % 2 ? 2000.0 : 0.0});
    const std::vector<QPointF> triangle{{0, 0}, {20, 2000}, {40, 0}, {0, 0}};
    const struct {
        const char* what;
        swf::Path outline;
        QTransform t;
        bool byQt;
    } cases[] = {
        {"an ellipse", path(circle), fit, true},
        {"stairs a picture wide, a row a step", path(stairs), fit, false},
        {"a zigzag crowding every row", path(zigzag), fit, false},
        {"a thin triangle skewed thousands of pictures wide",
         path(triangle), QTransform(0.983841, 7307.86, -3589.65, 0.951416, 5000, 1500) * fit, false},
        {"the same triangle unskewed", path(triangle), QTransform::fromTranslate(3000, 500) * fit, true},
    };
    for (const auto& c : cases) EXPECT_EQ(swf::qtDraws(swf::reach(c.outline, c.t, size), size), c.byQt) << c.what;
}

// A line is metered from its run only where its outline keeps close to it; a wide one, one whose
// miters reach far out, or one of curves far tighter than its width, from the outline stroking
// makes of it.
TEST(SwfDense, OnlyLinesThatKeepCloseToTheirRunAreMeteredFromIt) {
    const QTransform fit = QTransform::fromScale(768.0 / (300 * kTw), 768.0 / (300 * kTw));
    const auto line = [](double widthPx, swf::Join join, double miterLimit) {
        swf::Line l;
        l.width = widthPx * kTw;
        l.join = join;
        l.miterLimit = miterLimit;
        return l;
    };
    swf::Path stairs, tightCurves;
    for (int k = 0; k <= 100; ++k) stairs.push_back({k ? swf::Segment::LineTo : swf::Segment::Move, float(k % 2 * 2000), float(k * 40), 0, 0});
    tightCurves.push_back({swf::Segment::Move, 0, 0, 0, 0});
    for (int k = 1; k <= 100; ++k) tightCurves.push_back({swf::Segment::QuadTo, float(k * 40), 0, float(k * 40 - 20), float(k % 2 ? 30 : -30)});
    const struct {
        const char* what;
        swf::Line line;
        const swf::Path& run;
        QTransform t;
        bool plain;
    } cases[] = {
        {"stairs 6 px wide, round joins", line(6, swf::Join::Round, 3), stairs, fit, true},
        {"the same 40 times as large", line(6, swf::Join::Round, 3), stairs, QTransform::fromScale(40, 40) * fit, false},
        {"miter joins of limit 12", line(6, swf::Join::Miter, 12), stairs, fit, false},
        {"curves of 2 px stroked 40 px wide", line(40, swf::Join::Round, 3), tightCurves, fit, false},
        {"the same curves 1 px wide", line(1, swf::Join::Round, 3), tightCurves, fit, true},
    };
    for (const auto& c : cases) EXPECT_EQ(swf::plainLine(c.line, c.run, c.t), c.plain) << c.what;
}

}  // namespace
}  // namespace ledshow
