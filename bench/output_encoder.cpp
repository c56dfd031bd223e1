// Encoding a 384 x 128 RGB show of 1,000 frames wired to eight outputs, against a memcpy of the
// same number of output bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "output/OutputEncoder.h"
#include "show/Show.h"
#include "show/WiringData.h"

namespace ledshow {
namespace {

// Setup holds one 1,000-frame 384 x 128 show with varied pixel bytes and a wiring of eight
// outputs, and keeps the encoder's output image and a copy buffer for the memcpy reference.
struct Setup {
    std::unique_ptr<Show> show = std::make_unique<Show>();
    WiringData wiring;
    ByteImage out;
    std::vector<uint8_t> copy;

    Setup() {
        SignGeometry& g = show->geometry;
        g = {384, 128, 5};
        const uint32_t frames = 1000;
        show->image.resetToNewShow(g);
        show->image.setFrameCount(frames);
        // The used size is the header plus every record, so the encoder reads all 1,000 frames.
        show->image.setUsedSize(kShowHeaderSize + frames * g.recordSize());
        uint8_t* p = show->image.data() + kShowHeaderSize;
        // A multiplicative hash of the byte index, shifted right, gives varied bytes without a
        // random generator, so runs see the same data.
        for (uint64_t i = 0; i < uint64_t(frames) * g.recordSize(); ++i) p[i] = uint8_t(i * 2654435761u >> 13);
        // Eight outputs of 4096 pixels each, column-serpentine strips of 48 x 128 cells (less the last 2048).
        wiring.board.board = 7;
        for (int o = 0; o < 8; ++o) {
            auto& list = wiring.lists[o];
            // Each list keeps its pixel count in element 0; the pre-increment stores the first
            // position at index 1, and both loops stop once the count reaches kMaxChainPixels.
            for (int x = o * 48; x < o * 48 + 48 && list[0] < kMaxChainPixels; ++x)
                for (int r = 0; r < 128 && list[0] < kMaxChainPixels; ++r) {
                    // Odd columns run bottom to top: x = 1, r = 0 gives y = 127.
                    int y = (x % 2) ? 127 - r : r;
                    list[++list[0]] = wiringPosition(x, y);
                    // Colour orders cycle through six values along each diagonal.
                    wiring.colorOrderMap[mapIndex(x, y)] = uint8_t((x + y) % 6);
                }
        }
    }
};

Setup& setup() {
    // Built on the first call and shared by every later run.
    static Setup s;
    return s;
}

void BM_EncodeEightOutputs(benchmark::State& state) {
    Setup& s = setup();
    // One untimed encode checks for a refusal and gives the byte count the memcpy reference
    // copies.
    EncodeResult r = buildOutputImage(*s.show, s.wiring, s.out);
    if (!r.ok) state.SkipWithError(r.refusal.c_str());
    const size_t n = r.usedSize;
    s.copy.assign(n, 1);
    double encodeSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(buildOutputImage(*s.show, s.wiring, s.out));
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(s.copy.data(), s.out.data(), n);
        // ClobberMemory keeps the copy from being dropped before t2.
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        encodeSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Totals over all iterations, so the ratio is total encode time over total copy time.
    state.counters["ratio_vs_memcpy"] = encodeSeconds / copySeconds;
    state.counters["encode_ms"] = encodeSeconds * 1000 / state.iterations();
    state.counters["memcpy_ms"] = copySeconds * 1000 / state.iterations();
    state.counters["image_MB"] = n / 1e6;
}
BENCHMARK(BM_EncodeEightOutputs)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace ledshow
