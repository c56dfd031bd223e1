// Apply without a window: a 200-character message through every effect code of the 16-row player
// on a 256 x 16 RGB sign. Each frame goes through the preview bitmap (2 x 2 pixels per LED) and is
// written as show frame bytes, as the window's Apply does. Counter frames_per_second, and
// vs_target against the 5,000 frames a second Apply must reach.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "FramePace.h"
#include "message/MessagePlayer16.h"
#include "platform/Clock.h"

using namespace ledshow;

namespace {

constexpr int kW = 256;
constexpr double kTargetFps = 5000;

class BenchHost final : public PlayerHost {
public:
    std::vector<uint32_t> bitmap = std::vector<uint32_t>(2 * kW * 32);
    std::vector<uint8_t> frame = std::vector<uint8_t>(3 * kW * 16);
    int64_t frames = 0;
    SystemClock clockSource;
    SystemRandom randomSource;
    void wait(int64_t) override {}
    bool pump() override { return false; }
    void present(const PlayerFrame16& f) override {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < kW; ++x) bitmap[size_t(y) * 2 * kW + 2 * x] = bitmap[size_t(y) * 2 * kW + 2 * x + 1] = f.pixel(x, y / 2);
    }
    bool capture(const PlayerFrame16& f) override {
        framePixels16(f, kW, 16, 3, frame);
        ++frames;
        return true;
    }
    Clock& clock() override { return clockSource; }
    Random& random() override { return randomSource; }
};

std::vector<uint8_t> messageBlock() {
    std::vector<uint8_t> b(20, 0);
    b[1] = 1;
    b.insert(b.end(), {254, 2, 19});  // Elham, a small contour
    for (int i = 0; i < 200; ++i) b.push_back(i % 9 == 8 ? 0 : uint8_t(1 + (i * 7) % 70));
    b.push_back(255);
    b.insert(b.end(), {0, 0, 255, 0, 255, 0, 255, 0, 1, 0});
    return b;
}

void BM_Apply16EveryEffect(benchmark::State& state) {
    std::vector<uint8_t> block = messageBlock();
    const size_t item = block.size() - 10;
    std::vector<uint8_t> codes;
    for (int c = 1; c <= 61; ++c) codes.push_back(uint8_t(c));
    codes.insert(codes.end(), {66, 67, 70});
    const std::array<TColor, 3> colours{0x0000FF, 0x00FF00, 0x00FFFF};
    BenchHost host;
    MessagePlayer16 player(host, {kW, false, 0, &colours}, ledTables16());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (uint8_t c : codes) {
            block[item] = c;
            player.play(block, true);
        }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    bench::reportFramePace(state, double(host.frames), spent.count(), kTargetFps, "vs_target");
}
BENCHMARK(BM_Apply16EveryEffect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
