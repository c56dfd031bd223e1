// Wire All over a 384 x 128 sign (one output takes 4,096 pixels, the rest are counted), with the
// undo level it pushes; target: well under 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "output/Wiring.h"
#include "show/SignSetup.h"

namespace ledshow {
namespace {

void BM_WireAll(benchmark::State& state) {
    WiringData data;
    const SignGeometry sign{384, 128, 5};
    resetWiringForNewSign(data, sign.width, sign.height);
    Wiring wiring(data, sign);
    double ms = 0;
    for (auto _ : state) {
        wiring.reset();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(wiring.wireRect({0, 0, 384, 128}, 0, 7));
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["wire_all_ms"] = ms / state.iterations();
    state.counters["ratio_vs_50ms_target"] = ms / state.iterations() / 50;
}
BENCHMARK(BM_WireAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledshow
