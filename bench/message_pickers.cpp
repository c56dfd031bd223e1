// One preview tick of the graphic picker: four colour strips stepped, drawn into the 160 x 16
// preview bitmap, turned into screen images and painted into their boxes. The 10 ms timer wants at
// least 2,000 ticks per second (under 5 % of a core). The reference, measured in the same run, is
// the painting alone: four ready images drawn into four boxes.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <chrono>

#include "message/GraphicPicker.h"
#include "platform/qt/PictureImage.h"

using namespace ledshow;

namespace {

std::array<PreviewStrip, kPickerBoxes> colourStrips() {
    std::array<PreviewStrip, kPickerBoxes> s;
    const auto& list = ledTables16().colourGraphics;
    for (int k = 0; k < kPickerBoxes; ++k) s[k].entry = pickerGraphic(list, k);
    return s;
}

double paintsPerSecond(int runs) {
    std::array<QImage, kPickerBoxes> ready, boxes;
    for (int k = 0; k < kPickerBoxes; ++k) {
        ready[k] = QImage(160, 16, QImage::Format_RGB32);
        ready[k].fill(Qt::red);
        boxes[k] = QImage(170, 26, QImage::Format_RGB32);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < kPickerBoxes; ++k) {
            QPainter p(&boxes[k]);
            p.drawImage(5, 5, ready[k]);
        }
    return runs / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PickerPreviewTick(benchmark::State& state) {
    auto strips = colourStrips();
    Picture bitmap;
    std::array<QImage, kPickerBoxes> boxes;
    for (QImage& b : boxes) b = QImage(170, 26, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int k = 0; k < kPickerBoxes; ++k) {
            stepPreviewStrip(strips[k], true);
            DrawColourPreview32(strips[k], bitmap);
            QPainter p(&boxes[k]);
            p.drawImage(5, 5, toQImage(bitmap));
        }
        benchmark::DoNotOptimize(boxes[0].constBits());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ticks = state.iterations() / seconds;
    const double reference = paintsPerSecond(static_cast<int>(std::max<int64_t>(state.iterations(), 200)));
    state.counters["ticks_per_second"] = ticks;
    state.counters["paint_only_per_second"] = reference;
    state.counters["ratio_to_paint_only"] = ticks / reference;
    state.counters["core_share_at_10ms"] = 100.0 / ticks;  // fraction of a core the timer takes
}
BENCHMARK(BM_PickerPreviewTick)->Unit(benchmark::kMicrosecond);

}  // namespace
