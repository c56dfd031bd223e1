// The sound console's two speed figures:
// - decoding and analysing a 60-second mp3 without playback, as seconds of sound per second of
//   work (realtime_factor; the console needs far more than 1, the aim is at least 100);
// - a peak turned into the current frame on the main window and its packet read back from the far
//   end of a pseudo-terminal (peak_to_frame_ms; the aim is under 20 ms).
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

#include "output/LiveMode.h"
#include "output/forms/SoundActivityPanel.h"
#include "platform/AudioDecoder.h"
#include "platform/AudioLevels.h"
#include "platform/SerialPort.h"
#include "platform/qt/AudioEngine.h"
#include "platform/qt/QtPrompts.h"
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
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);

    FarEnd far;
    if (far.path.empty()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SharedState shared;
    QtPrompts prompts;
    SystemClock clock;
    MainForm main(shared, prompts);
    AudioEngine audio(clock);
    PosixSerialPort port;
    LiveMode live(port, clock);
    live.deviceChoice = [&] { return SerialDevice{"COM1", far.path}; };
    SoundActivityPanel panel(main, audio, live, prompts);
    // A 192 x 64 colour sign with 500 frames.
    SignGeometry g{192, 64, 5};
    shared.show.geometry = g;
    shared.show.image.resetToNewShow(g);
    shared.show.exists = true;
    const uint32_t frames = 500;
    shared.show.image.markWritten(ShowImage::recordOffset(frames, g));
    shared.show.setFrameCount(frames);
    shared.show.image.setUsedSize(kShowHeaderSize + frames * g.recordSize());
    main.syncFrameScroll();
    main.enableShowControls();
    main.hardwareEnable()->setChecked(true);
    if (!live.isOn() || !far.take(1)) {
        state.SkipWithError("live mode did not start");
        return;
    }

    double level = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        level = level >= 100 ? 0 : level + 7;
        panel.audioPeak(level, 0, level, 0);
        if (!far.take(live::kFramePacketSize)) {
            state.SkipWithError("frame packet lost");
            break;
        }
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(main.imageScroll()->value());
    state.counters["peak_to_frame_ms"] = spent.count() / static_cast<double>(state.iterations());
    main.hardwareEnable()->setChecked(false);
}
BENCHMARK(BM_PeakToFrameAndPacket)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace ledshow
