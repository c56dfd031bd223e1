// The scrolling text and the border on a 384 x 128 RGB sign, each against a plain per-pixel loop
// that writes the same records, measured in the same run:
// - Apply of a 1,000-pixel text at speed "1" (1,385 frames, about 204 MB): scroll_ratio_vs_fill;
// - border Apply, Clock, thickness 4, step 1, over 1,000 frames: border_ratio_vs_fill.
// Each figure is the middle of several runs, each against the reference run right after it, so a
// pause of the machine during one run does not decide it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Median.h"
#include "effects/Border.h"
#include "effects/ScrollingText.h"
#include "show/FrameOps.h"

namespace ledshow {
namespace {

constexpr SignGeometry kSign{384, 128, 5};

Show& show() {
    static std::unique_ptr<Show> s = [] {
        auto p = std::make_unique<Show>();
        p->geometry = kSign;
        p->image.resetToNewShow(kSign);
        p->exists = true;
        return p;
    }();
    return *s;
}

void resetTo(Show& s, uint32_t frames) {
    s.setFrameCount(frames);
    s.image.setUsedSize(uint32_t(kShowHeaderSize + uint64_t(frames) * kSign.recordSize()));
    s.nav.setPosition(0);
}

// The reference: every pixel byte of records first .. first + n - 1 written one at a time.
void plainFill(Show& s, uint32_t first, uint32_t n, uint8_t seed) {
    const int w = kSign.width, h = kSign.height;
    for (uint32_t f = 0; f < n; ++f) {
        uint8_t* px = s.image.data() + ShowImage::recordOffset(first + f, kSign) + 2;
        for (int p = 0; p < 3; ++p)
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) px[size_t(p) * w * h + size_t(x) * h + y] = uint8_t(x + y + f + seed);
    }
    s.image.markWritten(ShowImage::recordOffset(first + n, kSign));
}

template <class Op>
void measure(benchmark::State& state, const char* counter, uint32_t refFirst, uint32_t refFrames, Op op) {
    std::vector<double> ratios, opMs, fillMs;
    uint8_t seed = 0;
    // One round untimed: the show's pages come from the system at their first write, a cost that
    // belongs to neither side.
    op();
    plainFill(show(), refFirst, refFrames, seed);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        op();
        const auto t1 = std::chrono::steady_clock::now();
        plainFill(show(), refFirst, refFrames, ++seed);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        const double opRun = std::chrono::duration<double>(t1 - t0).count();
        const double fillRun = std::chrono::duration<double>(t2 - t1).count();
        ratios.push_back(opRun / fillRun);
        opMs.push_back(opRun * 1000);
        fillMs.push_back(fillRun * 1000);
    }
    state.counters[counter] = bench::median(ratios);
    state.counters["op_ms"] = bench::median(opMs);
    state.counters["fill_ms"] = bench::median(fillMs);
}

void BM_ScrollApply(benchmark::State& state) {
    Picture surface(1000, kSign.height);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) surface.set(x, y, (x * 7 + y * 3) % 5 ? kRed : 0x00FFFF00);
    auto strip = std::make_unique<TextStrip>();
    strip->rasterize(surface, 1000, kSign.height);
    const ScrollRun run{3, ScrollDirection::Left};
    const uint32_t frames = scrollLastFrame(3, kSign.width, 1000) + 1;
    measure(state, "scroll_ratio_vs_fill", 1, frames, [&] {
        resetTo(show(), 1);
        const ScrollResult r = appendScrollFrames(*strip, show(), run);
        if (!r.complete()) state.SkipWithError("the run did not fit");
    });
}
BENCHMARK(BM_ScrollApply)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_BorderApply(benchmark::State& state) {
    BorderAnimation a;
    a.ring = Picture(kSign.width, kSign.height);
    drawSimpleBorder(a.ring, 4, PenStyle::DashDot, kRed, 0x0000FF00);
    a.thickness = 4;
    a.type = BorderType::Clock;
    a.step = 1;
    measure(state, "border_ratio_vs_fill", 0, 1000, [&] {
        resetTo(show(), 1000);
        applyBorder(show(), a, 0, 999);
    });
}
BENCHMARK(BM_BorderApply)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
}  // namespace ledshow
