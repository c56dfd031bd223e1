// A full image-editor grid redraw of a 256 x 96 sign at zoom 15 (3840 x 1440 pixels), as after every
// stroke: the LED cells drawn in the fixed palette with their outlines, then the picture painted
// onto a window-sized image. The target is 60 redraws a second; the reference is a plain fill of
// the same pixels, measured in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <vector>

#include "message/ImageEditor32.h"

namespace ledshow {
namespace {

void BM_ImageEditorRedraw256x96Zoom15(benchmark::State& state) {
    constexpr int kW = 256, kH = 96, kZ = 15;
    std::vector<uint8_t> cells(kLedCellSide * kLedCellSide);
    for (int c = 0; c < kW; ++c)
        for (int r = 0; r < kH; ++r) cells[static_cast<size_t>(c) * kLedCellSide + r] = uint8_t((c ^ r) & 3);
    QImage picture(kW * kZ, kH * kZ, QImage::Format_RGB32);
    QImage window(picture.size(), QImage::Format_RGB32);
    std::vector<uint32_t> plain(static_cast<size_t>(picture.width()) * picture.height());
    double redraw = 0, fill = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DrawCellGrid32(cells, kW, kH, kZ, reinterpret_cast<uint32_t*>(picture.bits()),
                       static_cast<size_t>(picture.bytesPerLine() / 4));
        {
            QPainter p(&window);
            p.drawImage(0, 0, picture);
        }
        benchmark::DoNotOptimize(window.constBits());
        auto t1 = std::chrono::steady_clock::now();
        std::fill(plain.begin(), plain.end(), static_cast<uint32_t>(t0.time_since_epoch().count()));
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        redraw += std::chrono::duration<double>(t1 - t0).count();
        fill += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["redraws_per_second"] = n / redraw;
    state.counters["target_60_ratio"] = n / redraw / 60.0;
    state.counters["ratio_vs_fill"] = redraw / fill;
}
BENCHMARK(BM_ImageEditorRedraw256x96Zoom15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledshow
