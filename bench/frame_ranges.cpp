// Thinning out and repeating frames of a 64 x 32 RGB show of 8,000 frames (about 49 MB), against a
// memmove of the show's bytes measured in the same run. Thinning out frame by frame would move the
// rest of the show once per removed frame; one pass keeps it near a single move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "show/FrameRanges.h"

namespace ledshow {
namespace {

constexpr uint32_t kFrames = 8000;

struct Setup {
    std::unique_ptr<Show> show = std::make_unique<Show>();
    std::vector<uint8_t> pristine;
    std::vector<uint8_t> scratch;

    Setup() {
        SignGeometry& g = show->geometry;
        g = {64, 32, 5};
        show->image.resetToNewShow(g);
        const uint64_t used = kShowHeaderSize + uint64_t(kFrames) * g.recordSize();
        show->setFrameCount(kFrames);
        show->image.setUsedSize(static_cast<uint32_t>(used));
        uint8_t* p = show->image.data() + kShowHeaderSize;
        for (uint64_t i = 0; i + kShowHeaderSize < used; ++i) p[i] = uint8_t(i * 2654435761u >> 13);
        pristine.assign(show->image.data(), show->image.data() + used);
        scratch.resize(used * 4);
    }
    void restore() {
        std::memcpy(show->image.data(), pristine.data(), pristine.size());
        show->setFrameCount(kFrames);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Times `op` on a fresh show, and a memmove of `refBytes` as the reference.
template <class Op>
void measure(benchmark::State& state, size_t refBytes, Op op) {
    Setup& s = setup();
    double opSeconds = 0, moveSeconds = 0;
    for (auto _ : state) {
        s.restore();
        auto t0 = std::chrono::steady_clock::now();
        const RangeResult r = op(*s.show);
        auto t1 = std::chrono::steady_clock::now();
        std::memmove(s.scratch.data() + 1, s.scratch.data(), refBytes);
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        if (!r.done) state.SkipWithError(r.refusal.c_str());
        opSeconds += std::chrono::duration<double>(t1 - t0).count();
        moveSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_vs_memmove"] = opSeconds / moveSeconds;
    state.counters["op_ms"] = opSeconds * 1000 / state.iterations();
    state.counters["memmove_ms"] = moveSeconds * 1000 / state.iterations();
}

void BM_ThinOutEveryFrame(benchmark::State& state) {
    // Removes 7,998 frames: the kept ones move once.
    measure(state, setup().pristine.size(), [](Show& s) { return thinOutFrames(s, 0, kFrames - 1, 0); });
}
BENCHMARK(BM_ThinOutEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RepeatThreeTimes(benchmark::State& state) {
    // Frames 0..999 three more times each: the show moves up once, 4,000 frames are written.
    const size_t grown = setup().pristine.size() + 3000ull * setup().show->geometry.recordSize();
    measure(state, grown, [](Show& s) { return repeatFrames(s, 0, 999, 3); });
}
BENCHMARK(BM_RepeatThreeTimes)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace ledshow
