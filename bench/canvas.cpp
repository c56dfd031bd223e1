// A full canvas redraw of a 384 x 128 frame at zoom 4 (1536 x 512 pixels): the cells rendered into
// the canvas picture and the picture painted onto a window-sized image, as a repaint does. The
// budget is one 60 Hz frame (16 ms); the reference is a plain fill of the same pixels, measured in
// the same run.
#include <benchmark/benchmark.h>

#include "RedrawTiming.h"

#include <vector>

#include "show/CanvasEditor.h"

namespace ledshow {
namespace {

void BM_CanvasRedraw384x128Zoom4(benchmark::State& state) {
    constexpr int kW = 384, kH = 128, kZ = 4;
    std::vector<TColor> cells(kCanvasCells);
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) cells[static_cast<size_t>(x) * kMapSide + y] = makeColor(x, y * 2, x ^ y);
    const bench::RedrawTimes t = bench::timeRedraw(state, kW * kZ, kH * kZ, [&](uint32_t* pixels, size_t stride) {
        renderCanvas(cells, kW, kH, kZ, pixels, stride);
    });
    state.counters["redraw_ms"] = t.redraw * 1000 / t.iterations;
    state.counters["budget_16ms_ratio"] = t.redraw * 1000 / t.iterations / 16.0;
    state.counters["ratio_vs_fill"] = t.redraw / t.fill;
}
BENCHMARK(BM_CanvasRedraw384x128Zoom4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledshow
