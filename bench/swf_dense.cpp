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
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "platform/SwfMovie.h"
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

}  // namespace
