// A full canvas redraw of a 384 x 128 frame at zoom 4 (1536 x 512 pixels): the cells rendered into
// the canvas picture and the picture painted onto a window-sized image, as a repaint does. The
// budget is one 60 Hz frame (16 ms); the reference is a plain fill of the same pixels, measured in
// the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <vector>

#include "show/CanvasEditor.h"

namespace ledshow {
namespace {

void BM_CanvasRedraw384x128Zoom4(benchmark::State& state) {
    constexpr int kW = 384, kH = 128, kZ = 4;
    std::vector<TColor> cells(kCanvasCells);
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) cells[static_cast<size_t>(x) * kMapSide + y] = makeColor(x, y * 2, x ^ y);
    QImage picture(kW * kZ, kH * kZ, QImage::Format_RGB32);
    QImage window(picture.size(), QImage::Format_RGB32);
    std::vector<uint32_t> plain(static_cast<size_t>(picture.width()) * picture.height());
    double redraw = 0, fill = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        renderCanvas(cells, kW, kH, kZ, reinterpret_cast<uint32_t*>(picture.bits()),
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
    state.counters["redraw_ms"] = redraw * 1000 / n;
    state.counters["budget_16ms_ratio"] = redraw * 1000 / n / 16.0;
    state.counters["ratio_vs_fill"] = redraw / fill;
}
BENCHMARK(BM_CanvasRedraw384x128Zoom4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledshow
