// Apply of the 32..96-row player without a window: a two-line message through every code with a
// routine, on a 256 x 96 RGB sign, every frame rendered and appended to the show (72 KB each).
// The counters compare with 1,000 frames a second, and with copying the same frames' bytes alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "FramePace.h"
#include "message/MessagePlayer32.h"
#include "message/PlayerCapture16.h"
#include "support/ScriptedClock.h"

using namespace ledshow;

namespace {

constexpr SignGeometry kSign{256, 96, 5};
constexpr double kTargetFps = 1000;

struct ApplyHost final : PlayerHost {
    test::ScriptedClock clk;
    test::ScriptedRandom rnd;
    PlayerCapture16* cap = nullptr;
    void wait(int64_t ms) override { clk.sleepMs(ms); }
    bool pump() override { return false; }
    void present(const PlayerFrame16&) override {}
    bool capture(const PlayerFrame16&) override { return false; }
    void present(const PlayerFrame32&) override {}
    bool capture(const PlayerFrame32& f) override { return cap->append(f); }
    Clock& clock() override { return clk; }
    Random& random() override { return rnd; }
};

// Two lines of text in an area of 96 columns, both Persian and English words.
std::vector<uint8_t> messageBlock(int code) {
    std::vector<uint8_t> b(40, 0);
    b[1] = 1;
    const std::vector<uint8_t> text{254, 1, 2,  9,  0,   0,   0,   10,  11,  12,  0,   20, 21, 22,
                                    0,   30, 31, 0,  254, 1,   10,  19,  0,   0,   0,   102, 105, 109,
                                    0,   120, 98, 0, 5,   6,   7,   8,   0};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(255);
    const uint8_t it[8] = {static_cast<uint8_t>(code), 0, 16, 40, 80, 136, 3, 0};
    b.insert(b.end(), it, it + 8);
    for (int i = 0; i < 24; ++i) b.push_back(255);
    b.push_back(1);
    b.push_back(0);
    b[2] = b.size() & 0xFF;
    b[3] = b.size() >> 8 & 0xFF;
    return b;
}

std::vector<int> codes() {
    std::vector<int> v;
    for (int c = 1; c <= 81; ++c)
        if (hasRoutine32(c) && c != 68) v.push_back(c);  // Time waits for real seconds
    return v;
}

void BM_ApplyEveryCode(benchmark::State& state) {
    Show show(256u << 20);
    ApplyHost host;
    MessagePlayer32 player(host);
    player.setSign(kSign.width, kSign.height, 5);
    const std::vector<int> all = codes();
    size_t frames = 0;
    std::chrono::duration<double> spent{};
    for (auto _ : state) {
        for (int code : all) {
            state.PauseTiming();
            show.image.resetToNewShow(kSign);
            show.geometry = kSign;
            show.setFrameCount(1);
            PlayerCapture16 cap(show);
            host.cap = &cap;
            player.loadBlock(messageBlock(code));
            player.capture = true;
            player.stop = false;
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            player.PlayMessageBlock32();
            spent += std::chrono::steady_clock::now() - start;
            frames += cap.added();
        }
    }
    bench::reportFramePace(state, static_cast<double>(frames), spent.count(), kTargetFps, "vs_1000fps");
}
BENCHMARK(BM_ApplyEveryCode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: only copying 72 KB per frame into a show-sized buffer.
void BM_CopyFrameBytes(benchmark::State& state) {
    std::vector<uint8_t> src(kSign.framePixelBytes(), 7), dst(64u << 20);
    size_t at = 0, frames = 0;
    for (auto _ : state) {
        if (at + src.size() > dst.size()) at = 0;
        std::memcpy(dst.data() + at, src.data(), src.size());
        benchmark::DoNotOptimize(dst.data() + at);
        at += src.size();
        ++frames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyFrameBytes)->UseRealTime();

}  // namespace
