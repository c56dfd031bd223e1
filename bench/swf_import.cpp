// "New Movie" of a 1,000-frame writer-made vector movie (40 moving gradient shapes, a morph and a
// nested sprite) into a 384 x 128 RGB sign, snapshots 768 x 256, against going to, rendering and
// snapshotting the same frames alone in the same run. speed_vs_render = render time / import time:
// the pipeline around the Flash view should add little to what the view itself costs.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <memory>

#include "import/SwfImport.h"
#include "import/forms/FlashMovieFrames.h"
#include "platform/qt/FlashView.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

constexpr int kW = 384, kH = 128, kFrames = 1000;

void BM_SwfNewMovie(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("busy.swf").toStdString();
    const std::vector<uint8_t> movie = test::busyMovie(kFrames, 40).finish(swfw::Compression::Zlib);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    FlashView view;
    const int s = swfSampleScale(kW);
    view.resize(kW * s, kH * s);
    if (!view.load(path)) {
        state.SkipWithError(view.message().c_str());
        return;
    }
    view.stop();
    auto show = std::make_unique<Show>();
    show->geometry = {kW, kH, 5};
    FlashMovieFrames frames(view);
    double importSeconds = 0, renderSeconds = 0;
    int64_t checksum = 0;
    for (auto _ : state) {
        show->image.resetToNewShow(show->geometry);
        show->setFrameCount(1);
        const auto t0 = std::chrono::steady_clock::now();
        FrameBatch batch = FrameBatch::append(*show);
        int progress = 0;
        const ImportOutcome o = appendSwfFrames(frames, batch, show->geometry, {.scale = s, .filter = MixFilter::NonLinear},
                                                {[&progress](int p) { progress = p; }, [] { return false; }});
        const auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < kFrames; ++k) {
            view.gotoFrame(k);
            checksum += view.snapshot().at(kW, kH);
        }
        const auto t2 = std::chrono::steady_clock::now();
        if (o.done != kFrames || progress != 100) {
            state.SkipWithError("the movie did not import whole");
            return;
        }
        benchmark::DoNotOptimize(show->image.data());
        importSeconds += std::chrono::duration<double>(t1 - t0).count();
        renderSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["speed_vs_render"] = renderSeconds / importSeconds;
    state.counters["import_ms"] = importSeconds * 1000 / state.iterations();
    state.counters["render_ms"] = renderSeconds * 1000 / state.iterations();
}
BENCHMARK(BM_SwfNewMovie)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace ledshow
