// Crafted SWF frames at the movie's limits, rendered at 768 x 256 (a 384-column sign sampled at 2):
// shapes of up to a million edges that each cross the whole picture, up to eight of them (the
// movie's 8 M records), one such shape placed a thousand times, a clip layer of ten thousand fill
// styles, and eight shapes of a million edges that stay within a row: straight edges across the
// picture a two-hundredth of a row high, and curves, alone or separate with two fills and a line
// each, that run twenty picture widths to the right and back (a curve that far is cut into a
// thousand pieces). Each counts the wall time of drawing the first
// frame (the walk that builds the outlines included), the time the movie took to load, the
// process's peak memory (run a case alone to see its own), whether the frame ran out of work, and
// the ratio against a frame of as many edges laid as a staircase of tiny steps (each crossing one
// row), drawn in the same run.
//
// Then the guards of the drawing's cost model (BM_Guard), at 768 x 256 and 1152 x 384: each frame
// is one that a term of the model keeps from holding the window, drawn as the renderer draws it,
// against an ordinary busy frame (six rings of wide lines over sixteen wedges) drawn in the same
// run. Each reports the wall time, what the model charged (model_ms, in the model's nanoseconds),
// whether the frame was cut, the ratio against the ordinary frame, and, where it is short enough to
// wait for, what Qt alone takes to draw the same outlines as they are (qt_alone_ms) and how many
// times the renderer's time that is:
// - a spiral line of 20 turns, a scribble of 20,000 points and a zigzag line of 240 points (dense
//   lines, our coverage's rows and cells);
// - an outline of 3,000 smooth curves with a border, zoomed 32 and 64 times on its edge and about
//   its middle (only what lies in the picture is charged: a turn of the border far away costs
//   nothing);
// - sixteen thin triangles in two fills placed with a skew thousands of pictures wide, of both
//   signs and three magnitudes, in a rotated sprite, with and without lines (Qt walks every edge
//   that meets the picture's rows all along);
// - a zigzag of 2,000 edges across the rows (each band of rows Qt draws walks every edge again);
// - stairs a picture wide, a row a step, placed ten times (Qt finds each cell in its row's list,
//   and a row that overflows its pool starts the outline over);
// - a non-dense outline whose 400 edges crowd a box 12 pixels square (the same list walks in a
//   small box);
// - a clip layer of 300 crossing rings (several outlines joined: our coverage);
// - a line 100 pixels wide round 2,000 points (every join reaches the half width);
// - a bitmap placed with a skew thousands of pictures wide (Qt walks the picture's rectangle);
// - stairs as a line 70 px wide with miter joins of limit 1, skewed just above the picture (Qt's
//   miters reach twice the width out: the line is metered from the outline stroking makes);
// - 20,000 tiny curves stroked 40 px wide, twelve times (stroking cuts each curve's sides into
//   many);
// - 62,500 small fills with a gradient blended in linear light (each works out its ramp);
// - a rectangle skewed so that its sides cross the picture within a hundred rows, 40 times (their
//   cells crowd a few of Qt's bands, which are halved and walked again);
// - a morph of a million edges at seven ratios (the walk builds an outline for each);
// - eight bitmaps of 4000 x 4000 (each decoded when first drawn).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <functional>
#include <set>

#include "Median.h"
#include "platform/SwfMovie.h"
#include "platform/qt/SwfStyles.h"
#include "platform/qt/SwfRenderer.h"
#include "support/SwfFixtures.h"

using namespace ledshow;
using namespace ledshow::test;

namespace {

constexpr int W = 768, H = 256;
enum Kind {
    Zigzag,
    Curves,
    SeparateCurvesTwoFillsAndLine,
    Staircase,
    ClipOfManyFills,
    FlatZigzag,
    FarCurves,
    FarSeparateCurves
};

// Where the shapes that stay within a row run: in a band of a row's height at row 100, and a curve
// out to its control point as far as a shape record reaches.
constexpr int kRow = 100 * kTw, kReach = 65000;

std::vector<uint8_t> crafted(Kind kind, int shapes, int edges, int copies) {
    SwfWriter m(W, H, 12);
    for (int s = 0; s < shapes; ++s) {
        ShapeBuilder b;
        const int f = b.addFill(solid(255, 0, 0)), g = b.addFill(solid(0, 0, 255));
        swf::Line l;
        l.width = 40;
        l.color = {0, 255, 0, 255};
        const int line = b.addLine(l);
        if (kind == Zigzag) {
            b.moveTo(0, 0, 0, f, 0);
            for (int k = 0; k < edges; ++k) b.lineTo((k * 7) % (W * kTw), k % 2 ? H * kTw : 0);
        } else if (kind == Curves) {
            b.moveTo(0, 0, 0, f, 0);
            for (int k = 0; k < edges; ++k) b.curveTo((k * 13) % (W * kTw), H * kTw / 2, (k * 7) % (W * kTw), k % 2 ? H * kTw : 0);
        } else if (kind == SeparateCurvesTwoFillsAndLine) {
            for (int k = 0; k < edges / 2; ++k) {
                b.moveTo((k * 7) % (W * kTw), 0, f, g, line);
                b.curveTo((k * 13) % (W * kTw), H * kTw / 2, (k * 11) % (W * kTw), H * kTw);
            }
        } else if (kind == FlatZigzag) {
            // Each shape a fifth of a row below the one before.
            const int row = kRow + 2 * kTw * s;
            b.moveTo(0, row, 0, f, 0);
            for (int k = 0; k < edges; ++k) b.lineTo(k % 2 ? W * kTw : 0, row + k % 2);
        } else if (kind == FarCurves) {
            b.moveTo(0, kRow, 0, f, 0);
            for (int k = 0; k < edges; ++k) b.curveTo(kReach, kRow + (k % 2 ? 0 : 2), 0, kRow + k % 2);
        } else if (kind == FarSeparateCurves) {
            for (int k = 0; k < edges / 2; ++k) {
                b.moveTo(0, kRow + k % 3, f, g, line);
                b.curveTo(kReach, kRow + 2, 0, kRow + (k + 1) % 3);
            }
        } else if (kind == ClipOfManyFills) {
            // A square a pixel wide in a fill style of its own for every four edges.
            for (int k = 0; k < edges / 4; ++k) {
                const int own = b.addFill(solid(0, 0, 0));
                b.rect((k * 2) % W * kTw, (k * 2) / W * 2 % H * kTw, kTw, kTw, own);
            }
        } else {
            b.moveTo(0, 0, 0, f, 0);
            for (int k = 1; k <= edges; ++k) b.lineTo(k % 2, static_cast<int>(int64_t{H} * kTw * k / edges));
            b.lineTo(W * kTw, H * kTw).lineTo(W * kTw, 0).lineTo(0, 0);
        }
        m.defineShape(static_cast<uint16_t>(1 + s), b, 3);
        for (int c = 0; c < copies; ++c) {
            Place p = placeAt(static_cast<uint16_t>(1 + s * copies + c), static_cast<uint16_t>(1 + s));
            if (kind == ClipOfManyFills) p.clipDepth = 65535;
            if (kind == FlatZigzag) p.matrix = swf::Matrix::scale(1, 0.1);
            if (kind >= FarCurves) p.matrix = swf::Matrix::scale(20, 1);
            m.placeObject2(p);
        }
    }
    if (kind == ClipOfManyFills) {
        m.defineShape(1000, rectShape(0, 0, W, H, solid(0, 0, 255)), 3);
        m.placeObject2(placeAt(65535, 1000));
    }
    m.showFrame();
    return m.finish(swfw::Compression::Zlib);
}

double firstFrameSeconds(const std::vector<uint8_t>& bytes, bool* cut = nullptr, double* loadSeconds = nullptr) {
    const auto t00 = std::chrono::steady_clock::now();
    SwfLoadResult r = SwfMovie::load(bytes);
    if (!r.ok()) return -1;
    if (loadSeconds) *loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t00).count();
    SwfRenderer renderer;
    const auto t0 = std::chrono::steady_clock::now();
    const QImage img = renderer.render(*r.movie, QSize(W, H));
    benchmark::DoNotOptimize(img.pixel(5, 5));
    if (cut) *cut = renderer.lastFrameCut();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CraftedFrame(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const int shapes = static_cast<int>(state.range(1)), edges = static_cast<int>(state.range(2));
    const int copies = static_cast<int>(state.range(3));
    const std::vector<uint8_t> bytes = crafted(kind, shapes, edges, copies);
    const double reference = firstFrameSeconds(crafted(Staircase, shapes, edges, copies));
    double seconds = 0, load = 0;
    bool cut = false;
    for (auto _ : state) {
        seconds = firstFrameSeconds(bytes, &cut, &load);
        if (seconds < 0) return state.SkipWithError("the movie did not load");
        state.SetIterationTime(seconds);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024;
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
    state.counters["cut"] = cut;
    state.counters["load_s"] = load;
    state.counters["ratio_vs_staircase"] = seconds / reference;
}
BENCHMARK(BM_CraftedFrame)
    ->ArgNames({"kind", "shapes", "edges", "copies"})
    ->Args({Zigzag, 1, 100'000, 1})
    ->Args({Curves, 1, 100'000, 1})
    ->Args({Zigzag, 8, 999'990, 1})
    ->Args({Curves, 8, 999'990, 1})
    ->Args({SeparateCurvesTwoFillsAndLine, 8, 999'990, 1})
    ->Args({Curves, 1, 999'990, 1000})
    ->Args({ClipOfManyFills, 1, 40'000, 1})
    ->Args({FlatZigzag, 8, 999'990, 1})
    ->Args({FarCurves, 8, 999'990, 1})
    ->Args({FarSeparateCurves, 8, 999'990, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The guards.
enum Guard {
    SpiralLine,
    ScribbleLine,
    ZigzagLine,
    ZoomedEdge32,
    ZoomedEdge64,
    ZoomedMiddle64,
    Skewed,
    SkewedNegative,
    SkewedSmaller,
    SkewedLarger,
    SkewedInRotatedSprite,
    SkewedWithLines,
    TallZigzag,
    FlatStairs,
    CrowdedSmallBox,
    ClipOfRings,
    WideLine,
    SkewedBitmap,
    MiterSpikes,
    WideTightCurves,
    LinearGradientCopies,
    ShallowSkewBands,
    MorphAtManyRatios,
    LargeBitmaps,
    kGuards
};
const char* const kGuardNames[] = {"spiral line",      "scribble line",       "zigzag line",
                                   "zoomed 32, edge",  "zoomed 64, edge",     "zoomed 64, middle",
                                   "skewed",           "skewed, negative",    "skewed x0.01",
                                   "skewed x100",      "skewed, in a rotated sprite", "skewed, with lines",
                                   "tall zigzag",      "flat stairs x10",     "crowded small box",
                                   "clip of 300 rings", "line 100 px wide",   "skewed bitmap",
                                   "miter spikes x3",  "wide tight curves x12", "linear-light gradients",
                                   "shallow skew x40", "morph at 7 ratios",   "large bitmaps"};

// The movies are 300 x 100 pixels, as the ready effects.
constexpr int kW = 300, kH = 100;
const swf::Matrix kSkew{0.983841, 7307.86, -3589.65, 0.951416, 150 * kTw, 50 * kTw};

ShapeBuilder polyline(const std::vector<std::pair<double, double>>& points, double width) {
    ShapeBuilder b;
    swf::Line l;
    l.width = width * kTw;
    l.color = {0, 0, 255, 255};
    const int line = b.addLine(l);
    for (size_t i = 0; i < points.size(); ++i) {
        const int x = int(points[i].first * kTw), y = int(points[i].second * kTw);
        if (i == 0) b.moveTo(x, y, 0, 0, line);
        else b.lineTo(x, y);
    }
    return b;
}

// Sixteen thin triangles in two fills, `lined` with a pixel-wide line.
ShapeBuilder thinTriangles(bool lined) {
    ShapeBuilder s;
    const int f1 = s.addFill(solid(255, 0, 0)), f2 = s.addFill(solid(0, 0, 255));
    swf::Line l;
    l.width = kTw;
    const int line = lined ? s.addLine(l) : 0;
    for (int k = 0; k < 16; ++k)
        s.moveTo(k * 40, 0, 0, k % 2 ? f1 : f2, line).lineTo(k * 40 + 20, 2000).lineTo(k * 40 + 40, 0).lineTo(k * 40, 0);
    return s;
}

// One character at depth 1 with `matrix` over a white stage, and a green marker above it.
std::vector<uint8_t> oneShape(const ShapeBuilder& shape, const swf::Matrix& matrix, int copies = 1) {
    SwfWriter m(kW, kH, 12);
    m.setBackgroundColor({255, 255, 255});
    m.defineShape(1, shape, 3);
    m.defineShape(2, rectShape(140, 40, 20, 20, solid(0, 255, 0)), 3);
    for (int c = 0; c < copies; ++c) {
        Place p = placeAt(static_cast<uint16_t>(1 + c), 1);
        p.matrix = matrix;
        m.placeObject2(p);
    }
    m.placeObject2(placeAt(static_cast<uint16_t>(copies + 1), 2));
    m.showFrame();
    return m.finish(swfw::Compression::Zlib);
}

std::vector<uint8_t> guardMovie(Guard g) {
    switch (g) {
        case SpiralLine: {
            std::vector<std::pair<double, double>> pts;
            for (int i = 0; i <= 20 * 64; ++i) {
                const double a = 2 * M_PI * i / 64, r = 48.0 * i / (20 * 64);
                pts.push_back({150 + r * std::cos(a), 50 + r * std::sin(a)});
            }
            return oneShape(polyline(pts, 2), {});
        }
        case ScribbleLine: {
            std::vector<std::pair<double, double>> pts;
            uint32_t seed = 7;
            for (int i = 0; i < 20000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                pts.push_back({double((seed >> 8) % 300), double((seed >> 4) % 100)});
            }
            return oneShape(polyline(pts, 2), {});
        }
        case ZigzagLine: {
            std::vector<std::pair<double, double>> pts;
            for (int i = 0; i < 240; ++i) pts.push_back({30.0 + i, i % 2 ? 80.0 : 20.0});
            return oneShape(polyline(pts, 2), {});
        }
        case ZoomedEdge32:
        case ZoomedEdge64:
        case ZoomedMiddle64: {
            return zoomedCircleMovie(g == ZoomedEdge32 ? 32 : 64, g != ZoomedMiddle64);
        }
        case Skewed:
            return oneShape(thinTriangles(false), kSkew);
        case SkewedNegative:
            return oneShape(thinTriangles(false), {-kSkew.a, -kSkew.b, kSkew.c, -kSkew.d, kSkew.tx, kSkew.ty});
        case SkewedSmaller:
        case SkewedLarger: {
            const double k = g == SkewedSmaller ? 0.01 : 100;
            return oneShape(thinTriangles(false), {kSkew.a, kSkew.b * k, kSkew.c * k, kSkew.d, kSkew.tx, kSkew.ty});
        }
        case SkewedWithLines:
            return oneShape(thinTriangles(true), kSkew);
        case SkewedInRotatedSprite: {
            SwfWriter m(kW, kH, 12);
            m.setBackgroundColor({255, 255, 255});
            m.defineShape(1, thinTriangles(true), 3);
            swfw::TimelineWriter t;
            Place inner = placeAt(1, 1);
            inner.matrix = swf::Matrix{kSkew.a, kSkew.b, kSkew.c, kSkew.d, 0, 0};
            t.placeObject2(inner);
            t.showFrame();
            m.defineSprite(5, t);
            Place outer = placeAt(1, 5);
            outer.matrix = swf::Matrix{0.8, 0.6, -0.6, 0.8, 150 * kTw, 50 * kTw};
            m.placeObject2(outer);
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case TallZigzag: {
            ShapeBuilder b;
            b.moveTo(0, 0, 0, b.addFill(solid(255, 0, 0)), 0);
            for (int k = 0; k < 2000; ++k) b.lineTo((k * 7) % (kW * kTw), k % 2 ? kH * kTw : 0);
            return oneShape(b, {});
        }
        case FlatStairs: {
            ShapeBuilder b;
            b.moveTo(0, 0, 0, b.addFill(solid(255, 0, 0)), 0);
            for (int k = 0; k < kH; ++k) b.lineTo(kW * kTw, k * kTw + kTw / 2).lineTo(0, (k + 1) * kTw);
            b.lineTo(0, 0);
            return oneShape(b, {}, 10);
        }
        case CrowdedSmallBox: {
            // 400 edges back and forth across a box 12 pixels square, each a little lower.
            ShapeBuilder b;
            b.moveTo(140 * kTw, 40 * kTw, 0, b.addFill(solid(255, 0, 0)), 0);
            for (int k = 0; k < 400; ++k) b.lineTo((k % 2 ? 152 : 140) * kTw, 40 * kTw + k * 12 * kTw / 400);
            b.lineTo(140 * kTw, 40 * kTw);
            return oneShape(b, {}, 50);
        }
        case ClipOfRings: {
            SwfWriter m(kW, kH, 12);
            m.setBackgroundColor({255, 255, 255});
            ShapeBuilder rings;
            const int f = rings.addFill(solid(0, 0, 0));
            for (int k = 0; k < 300; ++k) {
                const double cx = 20 + (k * 37) % 260, cy = 20 + (k * 53) % 60, r = 15 + k % 10;
                for (const double radius : {r, r - 4}) {
                    for (int i = 0; i <= 16; ++i) {
                        const double a = 2 * M_PI * i / 16 * (radius == r ? 1 : -1);
                        const int x = int((cx + radius * std::cos(a)) * kTw), y = int((cy + radius * std::sin(a)) * kTw);
                        if (i == 0) rings.moveTo(x, y, 0, f, 0);
                        else rings.lineTo(x, y);
                    }
                }
            }
            m.defineShape(1, rings, 3);
            m.defineShape(2, rectShape(0, 0, kW, kH, solid(0, 0, 255)), 3);
            Place clip = placeAt(1, 1);
            clip.clipDepth = 2;
            m.placeObject2(clip);
            m.placeObject2(placeAt(2, 2));
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case WideLine: {
            std::vector<std::pair<double, double>> pts;
            for (int k = 0; k <= 2000; ++k) {
                const double a = k * 0.15, r = 10 + k * 0.05;
                pts.push_back({150 + r * std::cos(a), 50 + r * std::sin(a) * 0.3});
            }
            return oneShape(polyline(pts, 100), {});
        }
        case SkewedBitmap: {
            SwfWriter m(kW, kH, 12);
            m.setBackgroundColor({255, 255, 255});
            std::vector<uint32_t> px(64 * 64);
            for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u);
            m.defineBitsLossless(100, 64, 64, px);
            swf::Fill fill;
            fill.kind = swf::FillKind::Bitmap;
            fill.bitmapId = 100;
            fill.repeat = false;
            fill.matrix = swf::Matrix::scale(kTw / 64.0, kTw / 64.0);
            ShapeBuilder b;
            b.rect(-kTw, -kTw, 2 * kTw, 2 * kTw, b.addFill(fill));
            m.defineShape(1, b, 3);
            Place p = placeAt(1, 1);
            p.matrix = kSkew;
            m.placeObject2(p);
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case MiterSpikes: {
            // Stairs as one line 70 px wide, miter joins of limit 1 (Qt then reaches twice the
            // line's width out at every corner), placed three times with a skew that lays the run
            // just above the picture.
            ShapeBuilder b;
            swf::Line l;
            l.width = 1399;
            l.join = swf::Join::Miter;
            l.miterLimit = 1;
            l.startCap = l.endCap = swf::Cap::Square;
            b.moveTo(118 * kTw, 26 * kTw, 0, 0, b.addLine(l));
            for (int i = 1; i <= 120; ++i) b.lineTo((i % 2 ? 182 : 118) * kTw, 26 * kTw + (i / 2) * 16);
            return oneShape(b, {-0.0225, -58.06, -6.255, 1.5735, 2259, 57381}, 3);
        }
        case WideTightCurves: {
            // 20,000 curves of about 2 px in one line 40 px wide, shown at a hundredth of its size,
            // twelve times: stroking cuts each side of every curve into many.
            ShapeBuilder b;
            swf::Line l;
            l.width = 40 * kTw;
            b.moveTo(0, 0, 0, 0, b.addLine(l));
            for (int i = 1; i <= 20000; ++i) {
                const int x = (i % 100) * 2 * kTw, y = (i / 100 % 2) * 40;
                b.curveTo(x - kTw, y + (i % 2 ? 30 : -30), x, y);
            }
            SwfWriter m(kW, kH, 12);
            m.setBackgroundColor({255, 255, 255});
            m.defineShape(1, b, 4);
            for (int c = 0; c < 12; ++c) {
                Place p = placeAt(static_cast<uint16_t>(1 + c), 1);
                p.matrix = swf::Matrix{0.01, 0, 0, 0.01, (100 + c) * kTw, 50 * kTw};
                m.placeObject2(p);
            }
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case LinearGradientCopies: {
            // A 2 px square with a radial gradient of 15 stops blended in linear light, 250 times in
            // a sprite placed 250 times: each fill works out its ramp.
            swf::Fill f;
            f.kind = swf::FillKind::Radial;
            for (int st = 0; st < 15; ++st) f.stops.push_back({uint8_t(st * 255 / 14), {uint8_t(st * 17), 40, 90, 255}});
            f.linearRgb = true;
            f.matrix = {0.0002, 0, 0, 0.0002, kTw, kTw};
            SwfWriter m(kW, kH, 12);
            m.setBackgroundColor({255, 255, 255});
            m.defineShape(1, rectShape(0, 0, 2, 2, f), 4);
            swfw::TimelineWriter t;
            for (int i = 0; i < 250; ++i) t.placeObject2(placeAt(uint16_t(1 + i), 1, i % 100 * 3, i / 100 * 3));
            t.showFrame();
            m.defineSprite(2, t);
            for (int i = 0; i < 250; ++i) m.placeObject2(placeAt(uint16_t(1 + i), 2, 0, i % 33));
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case ShallowSkewBands: {
            // A 5 x 35 px rectangle placed 40 times with a skew that lays its long sides across the
            // picture within a hundred rows: their cells crowd a few of Qt's bands.
            SwfWriter m(kW, kH, 12);
            m.setBackgroundColor({255, 255, 255});
            m.defineShape(1, rectShape(0, 0, 5, 35, solid(200, 0, 0)), 4);
            for (int c = 0; c < 40; ++c) {
                Place p = placeAt(static_cast<uint16_t>(1 + c), 1);
                p.matrix = swf::Matrix{0.00525, 0.0647, -1715, 139.2, 50000.0 + 500 * c, -2876};
                m.placeObject2(p);
            }
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case MorphAtManyRatios: {
            // A morph of a million edges above the stage placed at seven ratios: each ratio is an
            // outline of its own, built by the walk before anything is drawn.
            ShapeBuilder a, e;
            a.addFill(solid(200, 0, 0)), e.addFill(solid(0, 0, 200));
            a.moveTo(100 * kTw, -100 * kTw, 0, 1, 0), e.moveTo(100 * kTw, -90 * kTw, 0, 1, 0);
            for (int i = 1; i <= 999'990; ++i) {
                a.lineTo((100 + (i * 7) % 40) * kTw, (-100 + (i * 13) % 20) * kTw);
                e.lineTo((100 + (i * 11) % 40) * kTw, (-90 + (i * 3) % 20) * kTw);
            }
            SwfWriter m(kW, kH, 12);
            m.defineMorphShape(1, a, e);
            for (int c = 0; c < 7; ++c) {
                Place p = placeAt(static_cast<uint16_t>(1 + c), 1);
                p.ratio = static_cast<uint16_t>(1000 + 9000 * c);
                m.placeObject2(p);
            }
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case LargeBitmaps: {
            // Eight bitmaps of 4000 x 4000 in a colour each, each filling a 10 px square: each is
            // decoded when first drawn.
            SwfWriter m(kW, kH, 12);
            for (int c = 0; c < 8; ++c) {
                const std::vector<uint32_t> px(size_t(4000) * 4000, 0xFF000000u | uint32_t(c * 0x030507));
                m.defineBitsLossless(static_cast<uint16_t>(100 + c), 4000, 4000, px);
                swf::Fill fl;
                fl.kind = swf::FillKind::Bitmap;
                fl.bitmapId = static_cast<uint16_t>(100 + c);
                fl.matrix = swf::Matrix::scale(0.05, 0.05);
                ShapeBuilder b;
                b.rect(0, 0, 10 * kTw, 10 * kTw, b.addFill(fl));
                m.defineShape(static_cast<uint16_t>(1 + c), b, 4);
                m.placeObject2(placeAt(static_cast<uint16_t>(1 + c), static_cast<uint16_t>(1 + c), c * 12 % kW, 40));
            }
            m.showFrame();
            return m.finish(swfw::Compression::Zlib);
        }
        case kGuards:
            break;
    }
    return {};
}

// An ordinary busy frame: sixteen wedges in two fills under six rings of lines 7 pixels wide.
std::vector<uint8_t> ordinaryFrame() {
    SwfWriter m(kW, kH, 12);
    m.setBackgroundColor({0, 0, 0});
    ShapeBuilder s;
    const int a = s.addFill(solid(255, 200, 0)), b = s.addFill(solid(0, 90, 255));
    for (int i = 0; i < 16; ++i) {
        const double a0 = 2 * M_PI * i / 16, a1 = 2 * M_PI * (i + 1) / 16;
        s.moveTo(150 * kTw, 50 * kTw, 0, i % 2 ? b : a, 0)
            .lineTo(int((150 + 170 * std::cos(a0)) * kTw), int((50 + 170 * std::sin(a0)) * kTw))
            .lineTo(int((150 + 170 * std::cos(a1)) * kTw), int((50 + 170 * std::sin(a1)) * kTw))
            .lineTo(150 * kTw, 50 * kTw);
    }
    for (int r = 0; r < 6; ++r) {
        swf::Line l;
        l.width = 7 * kTw;
        l.color = {uint8_t(40 * r), 255, 0, 255};
        const int line = s.addLine(l);
        const double radius = 12 + 25 * r;
        for (int i = 0; i <= 8; ++i) {
            const double t = 2 * M_PI * i / 8, mid = 2 * M_PI * (i - 0.5) / 8, reach = radius / std::cos(M_PI / 8);
            const int x = int((150 + radius * std::cos(t)) * kTw), y = int((50 + radius * std::sin(t)) * kTw);
            if (i == 0) s.moveTo(x, y, 0, 0, line);
            else s.curveTo(int((150 + reach * std::cos(mid)) * kTw), int((50 + reach * std::sin(mid)) * kTw), x, y);
        }
    }
    m.defineShape(1, s, 3);
    m.placeObject2(placeAt(1, 1));
    m.showFrame();
    return m.finish(swfw::Compression::Zlib);
}

struct Drawn {
    double seconds = 0, modelSeconds = 0;
    bool cut = false;
};

Drawn drawFirstFrame(const std::vector<uint8_t>& bytes, QSize size) {
    SwfLoadResult r = SwfMovie::load(bytes);
    Drawn d;
    if (!r.ok()) {
        std::fprintf(stderr, "the movie did not load: %s\n", r.error.c_str());
        return d;
    }
    r.movie->gotoFrame(0);
    SwfRenderer renderer;
    std::vector<double> runs;
    for (int k = 0; k < 3; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const QImage img = renderer.render(*r.movie, size);
        benchmark::DoNotOptimize(img.pixel(1, 1));
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (runs.back() > 0.5) break;  // one run is enough for a frame that long
    }
    d.seconds = ledshow::bench::median(runs);
    d.modelSeconds = renderer.lastFrameWork() * 1e-9;
    d.cut = renderer.lastFrameCut();
    return d;
}

// The same outlines drawn by Qt alone, as they are: each fill with a solid brush, each line with a
// pen of its width, through the items' transforms; clip layers are left out.
double qtAloneSeconds(const std::vector<uint8_t>& bytes, QSize size) {
    SwfLoadResult r = SwfMovie::load(bytes);
    if (!r.ok()) return 0;
    r.movie->gotoFrame(0);
    const std::vector<swf::DrawItem> items = r.movie->drawList();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform world = SwfRenderer::stageTransform(*r.movie, size, 100);
    for (const swf::DrawItem& item : items) {
        if (item.kind != swf::DrawItem::Shape || !item.geometry) continue;
        const swf::Geometry& g = *item.geometry;
        p.setTransform(swf::qtMatrix(item.matrix) * world);
        for (const auto& f : g.filled) {
            QPainterPath path = swf::toPath(g.path(f));
            path.setFillRule(g.windingRule ? Qt::WindingFill : Qt::OddEvenFill);
            p.fillPath(path, QColor(255, 0, 0));
        }
        for (const auto& s : g.stroked) {
            QPen pen(QColor(0, 0, 255), g.lines[s.line].width);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.strokePath(swf::toPath(g.path(s)), pen);
        }
    }
    p.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Qt alone takes many seconds over some guards' frames: those are left to the `qt_alone` argument.
void BM_Guard(benchmark::State& state) {
    const auto guard = static_cast<Guard>(state.range(0));
    const QSize size = state.range(1) ? QSize(1152, 384) : QSize(768, 256);
    const std::vector<uint8_t> bytes = guardMovie(guard);
    state.SetLabel(kGuardNames[guard]);
    const Drawn ordinary = drawFirstFrame(ordinaryFrame(), size);
    Drawn d;
    for (auto _ : state) {
        d = drawFirstFrame(bytes, size);
        state.SetIterationTime(d.seconds);
    }
    state.counters["model_ms"] = d.modelSeconds * 1000;
    state.counters["cut"] = d.cut;
    state.counters["ratio_vs_ordinary"] = d.seconds / ordinary.seconds;
    if (state.range(2)) {
        const double alone = qtAloneSeconds(bytes, size);
        state.counters["qt_alone_ms"] = alone * 1000;
        state.counters["qt_alone_vs_drawn"] = alone / d.seconds;
    }
}

void guardArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"guard", "large", "qt_alone"});
    // What Qt alone takes is measured at 768 x 256, once for each kind of skew.
    const std::set<int> slowForQt = {SkewedNegative, SkewedLarger, SkewedWithLines, ClipOfRings, MiterSpikes,
                                     WideTightCurves, LinearGradientCopies, MorphAtManyRatios, LargeBitmaps};
    for (int large = 0; large < 2; ++large)
        for (int g = 0; g < kGuards; ++g) b->Args({g, large, large == 0 && !slowForQt.count(g)});
}
BENCHMARK(BM_Guard)->Apply(guardArgs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
