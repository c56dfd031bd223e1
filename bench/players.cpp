// One frame of a 384 x 128 RGB show in the preview player and in the run view (every pixel placed),
// drawn to the offscreen screen. The counters compare with 200 frames a second, the rate the
// players must leave far behind so that their pace comes from the delay table alone.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QCoreApplication>
#include <QThread>
#include <QWindow>
#include <chrono>
#include <memory>

#include "FramePace.h"
#include "state/SharedState.h"
#include "output/FramePlayer.h"
#include "output/forms/DemoAnimForm.h"
#include "output/forms/RunViewForm.h"
#include "output/forms/ViewForm.h"
#include "platform/Bytes.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;

namespace {

constexpr SignGeometry kSign{384, 128, 5};
constexpr uint32_t kFrames = 8;
constexpr double kTargetFps = 200;

std::unique_ptr<SharedState> showState() {
    auto s = std::make_unique<SharedState>(ShowImage::recordOffset(kFrames + 1, kSign));
    s->show.geometry = kSign;
    uint8_t* out = s->outputImage.data();
    const uint64_t end = ShowImage::recordOffset(kFrames, kSign);
    putLe32(out + 1, kFrames);
    putLe32(out + 5, static_cast<uint32_t>(end));
    out[9] = 10;
    for (uint64_t i = kShowHeaderSize; i < end; ++i) out[i] = static_cast<uint8_t>(i * 131);
    s->outputImage.markWritten(end);
    return s;
}

// Paints only reach a window the platform has exposed.
bool waitExposed(QWidget* w) {
    for (int i = 0; i < 400; ++i) {
        QCoreApplication::processEvents();
        if (w->windowHandle() && w->windowHandle()->isExposed()) return true;
        QThread::msleep(5);
    }
    return false;
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    bench::reportFramePace(state, static_cast<double>(state.iterations()), spent.count(), kTargetFps, "vs_200fps");
}

void BM_PreviewPlayerFrame(benchmark::State& state) {
    auto s = showState();
    DemoAnimForm player(*s);
    player.showPreviewPlayer();
    if (!waitExposed(&player)) state.SkipWithError("the player was never shown");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        player.showNextFrame();
        player.repaint();
    }
    report(state, start);
    player.close();
}
BENCHMARK(BM_PreviewPlayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunViewFrame(benchmark::State& state) {
    auto s = showState();
    test::ScriptedPrompts prompts;
    ViewForm view(*s, prompts);
    view.show();
    view.close();
    // Every pixel placed on an 8-pixel grid, half sizes 3, over a picture that holds them all.
    for (int y = 0; y < kSign.height; ++y)
        for (int x = 0; x < kSign.width; ++x)
            *s->designLayout.at(x, y) = {true, static_cast<uint8_t>((x + y) % 2), 3, 3, 8 * y + 4, 8 * x + 4};
    RunViewForm runView(*s, view);
    runView.show();
    if (!waitExposed(&runView)) state.SkipWithError("the run view was never shown");
    runView.run();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        runView.paintNextFrame();
        runView.repaint();
    }
    report(state, start);
    runView.close();
}
BENCHMARK(BM_RunViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
