// The Flash view stepping through a writer-made movie of 40 moving gradient shapes, a morph and a
// nested sprite: gotoFrame, render and snapshot at 768 x 256 (a 384-column sign sampled at 2), the
// SWF import's per-frame work. The counter compares with 200 frames a second.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>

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
    for (auto _ : state) {
        view.gotoFrame(frame);
        const Picture p = view.snapshot();
        checksum += p.at(384, 128);
        frame = (frame + 1) % kFrames;
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_200fps"] = benchmark::Counter(static_cast<double>(state.iterations()) / kTargetFps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwfGotoRenderSnapshot)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
