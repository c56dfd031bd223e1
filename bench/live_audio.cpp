// The sound console's two speed figures:
// - decoding and analysing a 60-second mp3 without playback, as seconds of sound per second of
//   work (realtime_factor; the console needs far more than 1, the aim is at least 100);
// - in the whole program, a peak turned into the current frame (thumbnails and canvas redrawn) and
//   its packet read back from the far end of a pseudo-terminal (peak_to_frame_ms; the aim is under
//   20 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/forms/Application.h"
#include "state/SharedState.h"
#include "output/LiveMode.h"
#include "output/forms/SoundActivityPanel.h"
#include "platform/AudioDecoder.h"
#include "platform/AudioLevels.h"
#include "platform/SerialPort.h"
#include "platform/qt/QtPrompts.h"
#include "show/ProjectFile.h"
#include "show/forms/MainForm.h"

namespace ledshow {
namespace {

namespace fs = std::filesystem;

constexpr double kSeconds = 60;

// A minute of stereo pink noise with a slow swell, made once with sox and lame.
const std::string& minuteMp3() {
    static const std::string path = [] {
        fs::path dir = fs::temp_directory_path() / "ledshow-bench-audio";
        fs::create_directories(dir);
        fs::path wav = dir / "minute.wav", mp3 = dir / "minute.mp3";
        if (!fs::exists(mp3)) {
            std::string cmd = "sox -n -r 44100 -c 2 '" + wav.string() +
                              "' synth 60 pinknoise tremolo 0.2 80 vol 0.6 2>/dev/null && lame --quiet -b 192 '" +
                              wav.string() + "' '" + mp3.string() + "'";
            if (std::system(cmd.c_str()) != 0) return std::string();
        }
        return mp3.string();
    }();
    return path;
}

void BM_DecodeAndAnalyseMp3(benchmark::State& state) {
    const std::string& mp3 = minuteMp3();
    if (mp3.empty()) {
        state.SkipWithError("sox or lame missing (scripts/setup)");
        return;
    }
    std::vector<float> buf;
    size_t windows = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        AudioDecoder decoder;
        std::string error;
        if (!decoder.open(mp3, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        PeakAnalyzer analyzer(decoder.sampleRate());
        auto count = [&](const PeakLevels&) { ++windows; };
        for (;;) {
            buf.clear();
            if (decoder.read(buf, 4096) == 0) break;
            analyzer.feed(buf, count);
        }
        analyzer.flush(count);
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(windows);
    state.counters["realtime_factor"] = kSeconds * static_cast<double>(state.iterations()) / spent.count();
}
BENCHMARK(BM_DecodeAndAnalyseMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The controller's end of the line: a raw pseudo-terminal master.
struct FarEnd {
    int master = -1, slave = -1;
    std::string path;
    FarEnd() {
        char name[128];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        path = name;
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    ~FarEnd() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    // Reads n bytes; false after a second without them.
    bool take(size_t n) {
        uint8_t buf[64];
        while (n > 0) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) return false;
            ssize_t got = ::read(master, buf, std::min(n, sizeof buf));
            if (got <= 0) return false;
            n -= static_cast<size_t>(got);
        }
        return true;
    }
};

void BM_PeakToFrameAndPacket(benchmark::State& state) {
    FarEnd far;
    if (far.path.empty()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // The whole program, its Com1 being the pseudo-terminal, with a 192 x 64 colour program of 500
    // frames loaded through P1 as a user would.
    fs::path dir = fs::temp_directory_path() / "ledshow-bench-live";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink(far.path, dir / "ttyUSB0");
    const fs::path program = dir / "program.kelt";
    {
        SharedState maker;
        SignGeometry g{192, 64, 5};
        maker.show.geometry = g;
        maker.show.image.resetToNewShow(g);
        const uint32_t frames = 500;
        uint8_t* p = maker.show.image.data() + kShowHeaderSize;
        for (uint64_t i = 0; i < uint64_t(frames) * g.recordSize(); ++i) p[i] = uint8_t(i * 2654435761u >> 13);
        maker.show.image.markWritten(ShowImage::recordOffset(frames, g));
        maker.show.setFrameCount(frames);
        maker.show.image.setUsedSize(kShowHeaderSize + frames * g.recordSize());
        if (!writeProjectFile(program.string(), maker.show, maker.wiring, maker.paletteList).empty()) {
            state.SkipWithError("program not written");
            return;
        }
    }
    auto shared = std::make_unique<SharedState>();
    shared->serialDeviceFolder = dir.string();
    QtPrompts prompts;
    SystemClock clock;
    SystemRandom random;
    Forms forms(*shared, prompts, clock, random);
    MainForm& main = forms.main();
    main.resize(1100, 750);
    main.show();
    main.pageControl()->setCurrentIndex(4);
    auto* panel = main.findChild<SoundActivityPanel*>();
    panel->addPrograms({program.string()});
    panel->programClick(0);
    main.hardwareEnable()->setChecked(true);
    QApplication::processEvents();
    if (shared->show.frameCount != 500 || !main.hardwareEnable()->isChecked() || !far.take(1)) {
        state.SkipWithError("program or live mode did not start");
        return;
    }

    double level = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        level = level >= 100 ? 0 : level + 7;
        panel->audioPeak(level, 0, level, 0);
        QApplication::processEvents();  // the repaint of the thumbnails and the canvas
        if (!far.take(live::kFramePacketSize)) {
            state.SkipWithError("frame packet lost");
            break;
        }
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(main.imageScroll()->value());
    state.counters["peak_to_frame_ms"] = spent.count() / static_cast<double>(state.iterations());
    main.hardwareEnable()->setChecked(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_PeakToFrameAndPacket)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace ledshow
