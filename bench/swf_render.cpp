// The Flash view stepping through a writer-made movie of 40 moving gradient shapes, a morph and a
// nested sprite: gotoFrame, render and snapshot at 768 x 256 (a 384-column sign sampled at 2), the
// SWF import's per-frame work. The counter compares with 200 frames a second.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>

#include "FramePace.h"

#include "platform/qt/FlashView.h"
#include "support/SwfFixtures.h"

using namespace ledshow;

namespace {

constexpr int kFrames = 1000;
constexpr double kTargetFps = 200;

void BM_SwfGotoRenderSnapshot(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("busy.swf").toStdString();
    const std::vector<uint8_t> movie = test::busyMovie(kFrames, 40).finish(swfw::Compression::Zlib);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    FlashView view;
    view.resize(768, 256);
    if (!view.load(path)) {
        state.SkipWithError(view.message().c_str());
        return;
    }
    view.stop();
    int frame = 0;
    int64_t checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view.gotoFrame(frame);
        const Picture p = view.snapshot();
        checksum += p.at(384, 128);
        frame = (frame + 1) % kFrames;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(checksum);
    bench::reportFramePace(state, static_cast<double>(state.iterations()), spent.count(), kTargetFps, "vs_200fps");
}
BENCHMARK(BM_SwfGotoRenderSnapshot)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
