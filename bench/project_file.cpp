// Save and Open of a show of about 200 MB against plain file I/O of the same number of bytes in the
// same run. The plain writer writes one buffer, flushes it to the disk and closes; the plain reader
// reads the file into a fresh buffer. save_ratio and open_ratio are our time over the plain time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "Median.h"
#include "show/ProjectFile.h"
#include "show/Show.h"

using namespace ledshow;

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Writes loop because a write may take fewer bytes than asked; a zero or negative return ends the
// loop, and fsync makes the timing include reaching the disk.
void plainWrite(const std::string& path, const uint8_t* p, size_t n) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) break;
        p += w;
        n -= static_cast<size_t>(w);
    }
    ::fsync(fd);
    ::close(fd);
}

// Sizes the buffer from the file and reads until it is full; the caller compares the returned
// count with the saved file's size to catch a short read.
size_t plainRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const auto n = static_cast<size_t>(std::filesystem::file_size(path));
    std::unique_ptr<uint8_t[]> buf(new uint8_t[n]);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(fd, buf.get() + done, n - done);
        if (r <= 0) break;
        done += static_cast<size_t>(r);
    }
    ::close(fd);
    // Touching one byte keeps the reads from being dropped.
    benchmark::DoNotOptimize(buf[n / 2]);
    return done;
}

}  // namespace

static void BM_SaveOpenAgainstPlainIo(benchmark::State& state) {
    // The process id keeps concurrent runs from sharing files; the directory is removed after the
    // loop.
    const auto dir = std::filesystem::temp_directory_path() / ("ledshow-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string showPath = (dir / "big.kelt").string(), plainPath = (dir / "plain.bin").string();

    // 384 x 128 RGB levels: 1,356 frames make 199,953,068 bytes.
    Show show;
    show.geometry = SignGeometry{384, 128, 5};
    show.image.resetToNewShow(show.geometry);
    const uint32_t frames = 1356;
    // With 1,356 frames the used size is header plus 1,356 records.
    const uint64_t used = kShowHeaderSize + uint64_t(frames) * show.geometry.recordSize();
    for (uint64_t i = kShowHeaderSize; i < used; ++i) show.image.data()[i] = static_cast<uint8_t>(i * 131 + (i >> 13));
    show.image.markWritten(used);
    show.setFrameCount(frames);
    show.image.setUsedSize(static_cast<uint32_t>(used));
    WiringData wiring;
    const std::string palettes = "!/clRed/!";

    std::vector<double> save, open, write, read;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!writeProjectFile(showPath, show, wiring, palettes).empty()) state.SkipWithError("save failed");
        save.push_back(since(t0));

        // The plain write uses the saved file's size, so both sides move the same number of bytes.
        const auto fileSize = static_cast<size_t>(std::filesystem::file_size(showPath));
        {
            // The buffer lives only in this block, so it is freed before the open is timed.
            std::vector<uint8_t> same(fileSize, 0x5A);  // plain write of as many bytes
            t0 = Clock::now();
            plainWrite(plainPath, same.data(), same.size());
            write.push_back(since(t0));
        }

        // A fresh show, wiring and palette string each run, so the open starts from empty.
        Show opened;
        WiringData w;
        std::string p;
        t0 = Clock::now();
        {
            ProjectData data;
            if (!readProjectFile(showPath, opened.image.capacity(), data).empty()) state.SkipWithError("open failed");
            applyProjectData(std::move(data), opened, w, p);
        }
        open.push_back(since(t0));
        // A used size different from the saved one means the open produced a different show.
        if (opened.image.usedSize() != used) state.SkipWithError("open gave another show");

        t0 = Clock::now();
        if (plainRead(plainPath) != fileSize) state.SkipWithError("plain read failed");
        read.push_back(since(t0));
    }
    // Medians of the seven runs, so one slow run does not decide the ratio.
    state.counters["save_ratio"] = bench::median(save) / bench::median(write);
    state.counters["open_ratio"] = bench::median(open) / bench::median(read);
    state.counters["save_s"] = bench::median(save);
    state.counters["open_s"] = bench::median(open);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveOpenAgainstPlainIo)->Iterations(7)->Unit(benchmark::kMillisecond);
