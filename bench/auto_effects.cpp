// The Auto Lighting effects and the equalizer on a 384 x 128 RGB sign with the rainbow palette.
//
// Every effect (step 10) and every equalizer direction (step 5) applies 1,000 frames to the end of
// a one-frame show, timed against a plain per-pixel fill of the sign written through the same
// frame sink in the same run: ratio_vs_fill is the effect's time per frame over the fill's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "effects/AutoEffects.h"
#include "show/FrameOps.h"
#include "show/PaletteSeeds.h"

namespace ledshow {
namespace {

constexpr SignGeometry kSign{384, 128, 5};
constexpr int kFrames = 1000;

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Stage {
    std::unique_ptr<Show> show = std::make_unique<Show>(ShowImage::recordOffset(kFrames + 2, kSign) + kInsertTail);
    std::vector<TColor> cells = std::vector<TColor>(size_t(kMapSide) * kMapSide, 0);
    std::string palette = seedPalette(1);
    Stage() {
        show->geometry = kSign;
        show->image.resetToNewShow(kSign);
        show->setFrameCount(1);
        show->exists = true;
        for (int x = 0; x < kSign.width; ++x)
            for (int y = 0; y < kSign.height; ++y)
                cells[size_t(x) * kMapSide + y] = makeColor(uint8_t(x * 7), uint8_t(y * 3), uint8_t(x ^ y));
    }
    void reset() {
        show->setFrameCount(1);
        show->image.setUsedSize(uint32_t(ShowImage::recordOffset(1, kSign)));
        show->nav.setPosition(0);
    }
    // The reference: each frame a per-pixel fill, emitted as the effects emit theirs.
    double fill() {
        reset();
        auto t0 = Clock::now();
        AutoFrameSink sink = AutoFrameSink::toShow(*show);
        WorkFrame f(kSign.width, kSign.height);
        for (int k = 0; k < kFrames; ++k) {
            for (int x = 0; x < kSign.width; ++x) {
                TColor* col = f.column(x);
                for (int y = 0; y < kSign.height; ++y) col[y] = TColor(x + y + k) * 0x010101u;
            }
            sink.write(f);
        }
        sink.finish();
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(show->image.data());
        return seconds(t0, t1);
    }
};

template <typename Run>
void timeAgainstFill(benchmark::State& state, Stage& s, Run run) {
    double runSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        s.reset();
        auto t0 = Clock::now();
        const uint32_t made = run();
        auto t1 = Clock::now();
        if (made < kFrames) state.SkipWithError("the run made too few frames");
        runSeconds += seconds(t0, t1);
        fillSeconds += s.fill();
    }
    state.counters["ratio_vs_fill"] = runSeconds / fillSeconds;
    state.counters["frame_us"] = runSeconds * 1e6 / (double(state.iterations()) * kFrames);
    state.counters["fill_frame_us"] = fillSeconds * 1e6 / (double(state.iterations()) * kFrames);
}

void BM_AutoEffect(benchmark::State& state) {
    const int number = int(state.range(0));
    Stage s;
    timeAgainstFill(state, s, [&] { return applyAutoEffect({number, kFrames, 10, 5}, *s.show, s.cells, s.palette).written; });
}
BENCHMARK(BM_AutoEffect)
    ->DenseRange(0, 7)
    ->DenseRange(10, 15)
    ->DenseRange(20, 21)
    ->DenseRange(30, 39)
    ->DenseRange(40, 41)
    ->DenseRange(50, 54)
    ->DenseRange(60, 63)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Equalizer(benchmark::State& state) {
    Stage s;
    SystemRandom random;
    EqualizerRun run;
    run.direction = int(state.range(0));
    run.frames = kFrames;
    run.step = 5;
    run.moveStep = 4;
    run.colorStep = 3;
    run.scheme = EqualizerScheme(state.range(1));
    timeAgainstFill(state, s, [&] { return applyEqualizer(run, *s.show, s.palette, random).written; });
}
BENCHMARK(BM_Equalizer)->ArgsProduct({{0, 1, 2, 3}, {0, 3}})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ledshow
