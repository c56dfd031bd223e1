#pragma once
// A grid redraw as the windows do it: render into a picture, paint that into a window, timed against
// a plain fill of the same pixels in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace ledshow::bench {

struct RedrawTimes {
    double redraw = 0, fill = 0, iterations = 0;
};

// render(pixels, stride) draws the whole picture of width x height pixels.
template <typename Render>
RedrawTimes timeRedraw(benchmark::State& state, int width, int height, Render render) {
    QImage picture(width, height, QImage::Format_RGB32);
    QImage window(picture.size(), QImage::Format_RGB32);
    std::vector<uint32_t> plain(static_cast<size_t>(width) * height);
    RedrawTimes t;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        render(reinterpret_cast<uint32_t*>(picture.bits()), static_cast<size_t>(picture.bytesPerLine() / 4));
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
        t.redraw += std::chrono::duration<double>(t1 - t0).count();
        t.fill += std::chrono::duration<double>(t2 - t1).count();
    }
    t.iterations = static_cast<double>(state.iterations());
    return t;
}

}  // namespace ledshow::bench
