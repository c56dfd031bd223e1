// The Light Effects tab on a 384 x 128 RGB sign.
//
// Every effect is pressed at the last frame and timed against "All ON" (a plain fill of the sign
// through the same emit) in the same run: ratio_vs_all_on is the effect's middle time per press
// over All ON's (a press takes a tenth of a millisecond, so one pause of the machine in a sum of
// presses would decide the figure). Auto fade with step 1 (256 frames) is inserted in the middle of a 200 MB show and timed
// against one memmove of the show's tail plus 256 record fills: ratio_vs_memmove.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Median.h"
#include "effects/LightEffects.h"
#include "show/FrameOps.h"

namespace ledshow {
namespace {

constexpr SignGeometry kSign{384, 128, 5};

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Press {
    std::unique_ptr<Show> show = std::make_unique<Show>(size_t(16) << 20);
    std::vector<TColor> cells = std::vector<TColor>(size_t(kMapSide) * kMapSide, 0);
    LightColors lights;
    Press() {
        show->geometry = kSign;
        show->image.resetToNewShow(kSign);
        show->setFrameCount(1);
        show->exists = true;
        for (int x = 0; x < kSign.width; ++x)
            for (int y = 0; y < kSign.height; ++y)
                cells[size_t(x) * kMapSide + y] = makeColor(uint8_t(x * 7), uint8_t(y * 3), uint8_t(x ^ y));
        lights.stepOnMove = true;
        lights.fadeStep = 4;
    }
    // Drops the frame the press added, so every press starts from a one-frame show.
    void undo() {
        removeRecords(*show, 1, show->image.frameCount() - 1);
        show->nav.setPosition(0);
    }
};

void BM_LightEffect(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    Press p;
    std::vector<double> effectSeconds, allOnSeconds;
    for (auto _ : state) {
        auto t0 = Clock::now();
        pressLightEffect(*p.show, p.cells, p.lights, effect, 3);
        auto t1 = Clock::now();
        p.undo();
        auto t2 = Clock::now();
        pressAllOn(*p.show, p.cells, p.lights);
        auto t3 = Clock::now();
        p.undo();
        // Keep the picture varied for the next press.
        p.cells[size_t(kSign.width / 2) * kMapSide + 5] ^= 0x00102030;
        effectSeconds.push_back(seconds(t0, t1));
        allOnSeconds.push_back(seconds(t2, t3));
    }
    const double effectTime = bench::median(effectSeconds), allOnTime = bench::median(allOnSeconds);
    state.counters["ratio_vs_all_on"] = effectTime / allOnTime;
    state.counters["effect_us"] = effectTime * 1e6;
    state.counters["all_on_us"] = allOnTime * 1e6;
}
BENCHMARK(BM_LightEffect)->DenseRange(0, kLightEffectCount - 1)->Iterations(200);

void BM_AutoFadeMidShow(benchmark::State& state) {
    auto show = std::make_unique<Show>();
    show->geometry = kSign;
    show->image.resetToNewShow(kSign);
    show->exists = true;
    const uint32_t r = kSign.recordSize();
    const uint32_t frames = static_cast<uint32_t>((200ull << 20) / r);
    show->setFrameCount(frames);
    show->image.setUsedSize(kShowHeaderSize + frames * r);
    std::memset(show->image.data() + kShowHeaderSize, 0x5A, size_t(frames) * r);
    show->image.markWritten(kShowHeaderSize + size_t(frames) * r);
    std::vector<TColor> cells(size_t(kMapSide) * kMapSide, 0);
    const uint32_t middle = frames / 2;
    const size_t tail = size_t(frames - middle - 1) * r;
    std::vector<uint8_t> scratch(tail + 256ull * r + 1024);

    double fadeSeconds = 0, refSeconds = 0;
    for (auto _ : state) {
        show->nav.setPosition(static_cast<int32_t>(middle));
        auto t0 = Clock::now();
        const AutoRunResult res = runAutoFade(*show, cells, 1, makeColor(255, 128, 0), makeColor(0, 0, 64));
        auto t1 = Clock::now();
        std::memmove(scratch.data() + 256ull * r, scratch.data(), tail);
        for (int i = 0; i < 256; ++i) std::memset(scratch.data() + size_t(i) * r, i, r);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        if (res.made != 256) state.SkipWithError("the fade did not make 256 frames");
        removeRecords(*show, middle + 1, res.made);
        fadeSeconds += seconds(t0, t1);
        refSeconds += seconds(t1, t2);
    }
    state.counters["ratio_vs_memmove"] = fadeSeconds / refSeconds;
    state.counters["fade_ms"] = fadeSeconds * 1e3 / state.iterations();
    state.counters["reference_ms"] = refSeconds * 1e3 / state.iterations();
}
BENCHMARK(BM_AutoFadeMidShow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace ledshow
