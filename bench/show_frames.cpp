// The program's resident memory right after start-up (measured first, in a fresh process), and
// Insert and Delete on a 200 MB show against plain memmoves of the same bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "app/forms/Application.h"
#include "state/SharedState.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "show/FrameOps.h"
#include "show/forms/MainForm.h"

using namespace ledshow;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Each frame record is sized from this geometry, and the 200 MB benchmark divides by that size.
const SignGeometry kSign{384, 128, 5};  // P = 147,456 bytes

// The frame bytes from the header up to the end of the last record get the pattern i * 131
// truncated to a byte, so the show's pages are written and resident before timing.
void fillFrames(Show& s, uint32_t frames) {
    s.geometry = kSign;
    s.image.resetToNewShow(kSign);
    s.exists = true;
    const uint64_t end = ShowImage::recordOffset(frames, kSign);
    for (uint64_t i = kShowHeaderSize; i < end; ++i) s.image.data()[i] = static_cast<uint8_t>(i * 131);
    s.image.markWritten(end);
    s.setFrameCount(frames);
    s.image.setUsedSize(static_cast<uint32_t>(end));
}

// Returns the VmRSS value in kB from /proc/self/status, or -1 when no such key is read.
long residentKb() {
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            f >> kb;
            return kb;
        }
        // Any other key's line is skipped, up to 1024 characters.
        f.ignore(1 << 10, '\n');
    }
    return -1;
}

void BM_ResidentMemoryAfterStartUp(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        program.forms->main().show();
        QApplication::processEvents();
        // The reading is taken after the main form is shown and pending events are processed.
        state.counters["resident_MB"] = residentKb() / 1024.0;
        state.counters["image_capacity_MB"] = 2.0 * kImageCapacity / (1 << 20);
    }
}
BENCHMARK(BM_ResidentMemoryAfterStartUp)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InsertDelete200MB(benchmark::State& state) {
    auto s = std::make_unique<Show>();
    const uint32_t frames = 200'000'000 / kSign.recordSize();
    fillFrames(*s, frames);
    const size_t r = kSign.recordSize();
    // These are the byte counts the two reference memmoves shift by one record r.
    const size_t insertBytes = s->image.usedSize() + kInsertTail - (kShowHeaderSize + r);
    const size_t deleteBytes = s->image.highWater() + r - (kShowHeaderSize + 2 * r);
    // Sized so the insert memmove stays in bounds: it writes from 2r through 2r + insertBytes =
    // used + kInsertTail + r - kShowHeaderSize.
    std::vector<uint8_t> ref(s->image.usedSize() + 2 * r + kInsertTail, 1);
    double opSeconds = 0, refSeconds = 0;
    for (auto _ : state) {
        // The insert at position 0 and the delete at position 1 are timed together, against one
        // memmove up by r and one back.
        s->nav.setPosition(0);
        const auto t0 = SteadyClock::now();
        insertFrame(*s);
        s->nav.setPosition(1);
        deleteFrame(*s);
        const auto t1 = SteadyClock::now();
        std::memmove(ref.data() + r + r, ref.data() + r, insertBytes);
        std::memmove(ref.data() + r, ref.data() + r + r, deleteBytes);
        benchmark::DoNotOptimize(ref.data());
        const auto t2 = SteadyClock::now();
        opSeconds += std::chrono::duration<double>(t1 - t0).count();
        refSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Total times are summed over all 20 iterations, so this is the ratio of the totals, not a
    // mean of ratios.
    state.counters["ratio_vs_memmove"] = opSeconds / refSeconds;
    state.counters["show_MB"] = s->image.usedSize() / 1e6;
}
BENCHMARK(BM_InsertDelete200MB)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
