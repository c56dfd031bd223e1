// Every transition style at 384 x 128 over the 50 progress values a capture renders. A capture
// must never keep the user waiting, so each style has to reach 2,000 renders a second; the counter
// reports the slowest style (floor_ratio >= 1 meets the floor). The reference is a plain copy of
// the same picture, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/Transitions.h"

namespace ledshow {
namespace {

constexpr int kW = 384, kH = 128;
constexpr double kFloor = 2000;

Picture pattern(int w, int h, uint32_t seed) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, ((x * 7 + seed) & 0xFF) | (((y * 5) & 0xFF) << 8) | (((x ^ y ^ seed) & 0xFF) << 16));
    return p;
}

void BM_TransitionStyles384x128(benchmark::State& state) {
    const Picture from = pattern(kW, kH, 11), to = pattern(kW, kH, 200);
    Picture out(kW, kH), copy(kW, kH);
    std::vector<double> seconds(kTransitionStyleCount + 1, 0);
    double copySeconds = 0;
    for (auto _ : state) {
        for (int style = 1; style <= kTransitionStyleCount; ++style) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int v = 2; v <= 100; v += 2) {
                renderTransition(style, from, to, v, out);
                benchmark::DoNotOptimize(out.pixels.data());
            }
            seconds[style] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int v = 0; v < 50; ++v) {
            std::copy(to.pixels.begin(), to.pixels.end(), copy.pixels.begin());
            benchmark::DoNotOptimize(copy.pixels.data());
            benchmark::ClobberMemory();
        }
        copySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double renders = 50.0 * static_cast<double>(state.iterations());
    int slowest = 1;
    for (int s = 2; s <= kTransitionStyleCount; ++s)
        if (seconds[s] > seconds[slowest]) slowest = s;
    const double slowestRate = renders / seconds[slowest];
    state.counters["renders_per_second"] = slowestRate;
    state.counters["slowest_style"] = slowest;
    state.counters["floor_ratio"] = slowestRate / kFloor;
    state.counters["ratio_vs_copy"] = (renders / copySeconds) / slowestRate;
    state.SetLabel("slowest: " + std::string(transitionStyleNames()[slowest - 1]));
}
BENCHMARK(BM_TransitionStyles384x128)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace ledshow
