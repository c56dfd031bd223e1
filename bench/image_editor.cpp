// A full image-editor grid redraw of a 256 x 96 sign at zoom 15 (3840 x 1440 pixels), as after every
// stroke: the LED cells drawn in the fixed palette with their outlines, then the picture painted
// onto a window-sized image. The target is 60 redraws a second; the reference is a plain fill of
// the same pixels, measured in the same run.
#include <benchmark/benchmark.h>

#include "RedrawTiming.h"

#include <vector>

#include "message/ImageEditor32.h"

namespace ledshow {
namespace {

void BM_ImageEditorRedraw256x96Zoom15(benchmark::State& state) {
    constexpr int kW = 256, kH = 96, kZ = 15;
    std::vector<uint8_t> cells(kLedCellSide * kLedCellSide);
    for (int c = 0; c < kW; ++c)
        for (int r = 0; r < kH; ++r) cells[static_cast<size_t>(c) * kLedCellSide + r] = uint8_t((c ^ r) & 3);
    const bench::RedrawTimes t = bench::timeRedraw(state, kW * kZ, kH * kZ, [&](uint32_t* pixels, size_t stride) {
        DrawCellGrid32(cells, kW, kH, kZ, pixels, stride);
    });
    state.counters["redraws_per_second"] = t.iterations / t.redraw;
    state.counters["target_60_ratio"] = t.iterations / t.redraw / 60.0;
    state.counters["ratio_vs_fill"] = t.redraw / t.fill;
}
BENCHMARK(BM_ImageEditorRedraw256x96Zoom15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledshow
