// The sound analyser against real recordings (the alsa-utils test sounds, measured by sox as an
// independent reference), and the playlist player on the clock-paced silent sink.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AudioDecoder.h"
#include "platform/AudioLevels.h"
#include "platform/AudioPlayer.h"
#include "support/RunCommand.h"
#include "support/ScriptedClock.h"

namespace ledshow {
namespace {

namespace fs = std::filesystem;

const fs::path kSounds = "/usr/share/sounds/alsa";

using test::runCommand;

// sox's "Min level" and "Max level" rows, per channel: the peak of each channel in percent.
std::vector<double> soxPeakPercent(const fs::path& file) {
    std::string stats = runCommand("sox '" + file.string() + "' -n stats 2>&1");
    std::vector<double> minima, maxima;
    std::istringstream lines(stats);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string a, b;
        words >> a >> b;
        auto* row = a == "Min" && b == "level" ? &minima : a == "Max" && b == "level" ? &maxima : nullptr;
        if (!row) continue;
        double v;
        while (words >> v) row->push_back(v);
    }
    std::vector<double> peaks;
    // With several channels sox puts the overall figure first.
    size_t first = minima.size() > 1 ? 1 : 0;
    for (size_t i = first; i < minima.size() && i < maxima.size(); ++i)
        peaks.push_back(std::max(std::fabs(minima[i]), std::fabs(maxima[i])) * 100);
    return peaks;
}

struct Decoded {
    PeakLevels overall;
    size_t frames = 0;
    size_t windows = 0;
    int rate = 0;
};

Decoded analyse(const fs::path& file) {
    Decoded d;
    AudioDecoder decoder;
    std::string error;
    EXPECT_TRUE(decoder.open(file.string(), error)) << error;
    d.rate = decoder.sampleRate();
    PeakAnalyzer analyzer(d.rate);
    std::vector<float> buf;
    auto count = [&](const PeakLevels&) { ++d.windows; };
    for (;;) {
        buf.clear();
        size_t n = decoder.read(buf, 4096);
        if (n == 0) break;
        d.frames += n;
        analyzer.feed(buf, count);
    }
    analyzer.flush(count);
    d.overall = analyzer.overall();
    return d;
}

class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSounds / "Front_Left.wav")) GTEST_SKIP() << "alsa-utils sounds missing (scripts/setup)";
        char tmpl[] = "/tmp/ledshow-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Left channel from one recording, right from another, so a swap or a mix shows.
        stereo_ = dir_ / "stereo.wav";
        runCommand("sox -M '" + (kSounds / "Front_Left.wav").string() + "' '" + (kSounds / "Noise.wav").string() + "' '" +
            stereo_.string() + "'");
        ASSERT_TRUE(fs::exists(stereo_)) << "sox missing (scripts/setup)";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_, stereo_;
};

TEST_F(AudioFiles, WavPeaksMatchSoxPerChannel) {
    for (const fs::path& file : {kSounds / "Front_Center.wav", stereo_}) {
        SCOPED_TRACE(file.string());
        auto ref = soxPeakPercent(file);
        ASSERT_FALSE(ref.empty());
        double refLeft = ref[0], refRight = ref.size() > 1 ? ref[1] : ref[0];
        Decoded d = analyse(file);
        EXPECT_NEAR(d.overall.leftPercent, refLeft, 1e-3);
        EXPECT_NEAR(d.overall.rightPercent, refRight, 1e-3);
        EXPECT_NEAR(d.overall.leftDb, 20 * std::log10(refLeft / 100), 1e-3);
        // Every sample comes out once: as many frames as sox counts, one peak per 50 ms window.
        size_t samples = std::stoul(runCommand("soxi -s '" + file.string() + "'"));
        EXPECT_EQ(d.frames, samples);
        EXPECT_EQ(d.windows, (samples + d.rate / 20 - 1) / (d.rate / 20));
    }
}

TEST_F(AudioFiles, Mp3PeaksMatchSoxOnLamesOwnDecoding) {
    fs::path mp3 = dir_ / "stereo.mp3", decoded = dir_ / "decoded.wav";
    runCommand("lame --quiet '" + stereo_.string() + "' '" + mp3.string() + "'");
    runCommand("lame --quiet --decode '" + mp3.string() + "' '" + decoded.string() + "'");
    ASSERT_TRUE(fs::exists(decoded)) << "lame missing (scripts/setup)";
    auto ref = soxPeakPercent(decoded);
    ASSERT_EQ(ref.size(), 2u);
    Decoded d = analyse(mp3);
    // Two different mp3 decoders: they agree to well under a tenth of a decibel.
    EXPECT_NEAR(amplitudeToDb(d.overall.leftPercent / 100), amplitudeToDb(ref[0] / 100), 0.1);
    EXPECT_NEAR(amplitudeToDb(d.overall.rightPercent / 100), amplitudeToDb(ref[1] / 100), 0.1);
    // Still the loud left and the quiet right of the original.
    EXPECT_GT(d.overall.leftDb - d.overall.rightDb, 10);
}

TEST_F(AudioFiles, DamagedOrMissingFilesAreRefused) {
    fs::path junk = dir_ / "junk.mp3";
    std::ofstream(junk) << "this is not a sound at all, only some text";
    fs::path cut = dir_ / "cut.wav";
    fs::copy_file(stereo_, cut);
    fs::resize_file(cut, 30);  // the header breaks off
    for (const fs::path& file : {junk, cut, dir_ / "missing.wav"}) {
        SCOPED_TRACE(file.string());
        AudioDecoder decoder;
        std::string error;
        std::vector<float> buf;
        if (decoder.open(file.string(), error)) {
            // Whatever FFmpeg makes of it, reading ends instead of running on.
            size_t total = 0, n;
            while ((n = decoder.read(buf, 4096)) > 0 && total < 10'000'000) total += n;
            EXPECT_LT(total, 10'000'000u);
        } else {
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        }
    }
}

// Only mp3 and wav reach FFmpeg: sound in other containers and codecs, and a picture named like a
// sound, are refused when opened, whatever the name says.
TEST_F(AudioFiles, OnlyTheOfferedSoundFormatsAreOpened) {
    struct Case {
        const char* name;
        std::string make;
    } cases[] = {
        {"sound.flac", "sox '" + stereo_.string() + "' '%'"},
        {"sound.mp3", "sox '" + stereo_.string() + "' -t flac '%'"},
        {"sound.wav", "sox '" + stereo_.string() + "' -t au '%'"},
        {"video.mp3", "ffmpeg -loglevel error -f lavfi -i testsrc=size=32x32:duration=1 -i '" + stereo_.string() +
                          "' -c:a libmp3lame -f matroska '%'"},
        {"picture.wav", "ffmpeg -loglevel error -f lavfi -i testsrc=size=32x32 -frames:v 1 -f image2 -c:v png '%'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir_ / c.name).string();
        std::string make = c.make;
        make.replace(make.find('%'), 1, file);
        runCommand(make);
        ASSERT_TRUE(fs::exists(file)) << make;
        AudioDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.open(file, error));
        EXPECT_EQ(error, "Cannot open the sound file " + file + ": it is not a sound this program can read.");
    }
}

TEST_F(AudioFiles, PlaylistOnTheSilentSinkPlaysAtTheClocksPace) {
    test::ScriptedClock clock;
    SilentSink sink(clock);
    AudioPlayer player;
    player.setSink(&sink);
    std::vector<PeakLevels> peaks;
    std::vector<int> tracks;
    std::vector<std::string> errors;
    player.onPeak = [&](const PeakLevels& p) { peaks.push_back(p); };
    player.onTrackChanged = [&](int i) { tracks.push_back(i); };
    player.onError = [&](const std::string& e) { errors.push_back(e); };
    player.add(stereo_.string());
    player.add((dir_ / "missing.wav").string());

    player.play();
    ASSERT_TRUE(player.isPlaying());
    player.pump();
    EXPECT_TRUE(peaks.empty());  // no time has passed, nothing is played yet
    clock.now += 500;
    player.pump();
    ASSERT_EQ(peaks.size(), 10u);  // 50 ms windows
    for (const auto& p : peaks) {
        EXPECT_LE(p.rightPercent, 12.63);
        EXPECT_LE(p.leftPercent, 50.03);
    }
    // The recording is 1.48 s long; then the next file, which is missing, stops the player.
    clock.now += 2000;
    player.pump();
    EXPECT_EQ(peaks.size(), 30u);
    EXPECT_EQ(tracks, (std::vector<int>{0, 1}));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(player.isPlaying());

    // Previous goes back to the first file; Next stays on the last; Clear empties and stops.
    player.previous();
    EXPECT_EQ(player.currentIndex(), 0);
    EXPECT_TRUE(player.isPlaying());
    player.next();
    player.next();
    EXPECT_EQ(player.currentIndex(), 1);
    player.clear();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentIndex(), -1);
    EXPECT_TRUE(player.files().empty());
}

TEST_F(AudioFiles, PeakHandlerThatPumpsAgainDoesNotDisturbThePlayer) {
    // A peak handler that opens a modal box runs the event loop, whose timer pumps the player again.
    test::ScriptedClock clock;
    SilentSink sink(clock);
    AudioPlayer player;
    player.setSink(&sink);
    int peaks = 0;
    player.onPeak = [&](const PeakLevels&) {
        ++peaks;
        clock.now += 50;
        player.pump();
    };
    player.add(stereo_.string());
    player.play();
    clock.now += 500;
    player.pump();
    EXPECT_EQ(peaks, 10);  // the nested calls played nothing of their own
    EXPECT_TRUE(player.isPlaying());
}

TEST(AudioLevels, VolumeAndBalanceGains) {
    struct Case {
        int volume, balance;
        float left, right;
    } cases[] = {
        {65535, 0, 1, 1},          {32256, 0, 32256.0f / 65535, 32256.0f / 65535},
        {0, 0, 0, 0},              {65535, 32256, 0, 1},
        {65535, -32256, 1, 0},     {65535, 16128, 0.5f, 1},
        {65535, -16128, 1, 0.5f},  {70000, 40000, 0, 1},  // out of range: held at the ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.balance);
        StereoGain g = stereoGain(c.volume, c.balance);
        EXPECT_NEAR(g.left, c.left, 1e-6);
        EXPECT_NEAR(g.right, c.right, 1e-6);
    }
}

TEST(AudioLevels, CapturedPcmFormatsBecomeStereo) {
    struct Case {
        PcmFormat format;
        int channels;
        std::vector<uint8_t> bytes;
        std::vector<float> stereo;
        size_t used;
    } cases[] = {
        {PcmFormat::U8, 1, {0, 192}, {-1, -1, 0.5f, 0.5f}, 2},
        {PcmFormat::S16, 2, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}, 4},
        {PcmFormat::S32, 3, {0, 0, 0, 0x40, 0, 0, 0, 0xE0, 0, 0, 0, 0x7F}, {0.5f, -0.25f}, 12},
        // A trailing part frame is left for the next read.
        {PcmFormat::F32, 1, {0x00, 0x00, 0xC0, 0x3F, 0x00}, {1.5f, 1.5f}, 4},
        {PcmFormat::S16, 2, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20}, {0.5f, -0.5f}, 4},
    };
    for (const auto& c : cases) {
        std::vector<float> out;
        EXPECT_EQ(appendAsStereo(c.bytes, c.format, c.channels, 1.0f, out), c.used) << static_cast<int>(c.format);
        EXPECT_EQ(out, c.stereo) << static_cast<int>(c.format);
    }
    std::vector<float> out;
    appendAsStereo(std::vector<uint8_t>{0x00, 0x40}, PcmFormat::S16, 1, 0.5f, out);
    EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f}));
}

TEST(AudioLevels, PeakWindowsAndDecibels) {
    PeakAnalyzer a(200);  // 10 frames a window
    std::vector<PeakLevels> got;
    auto sink = [&](const PeakLevels& p) { got.push_back(p); };
    std::vector<float> frames(2 * 25, 0.0f);
    frames[2 * 3] = -0.5f;       // window 0, left
    frames[2 * 14 + 1] = 1.25f;  // window 1, right, past full scale
    frames[2 * 22] = 0.1f;       // partial window 2
    a.feed(frames, sink);
    ASSERT_EQ(got.size(), 2u);
    a.flush(sink);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_DOUBLE_EQ(got[0].leftPercent, 50);
    EXPECT_NEAR(got[0].leftDb, -6.0206, 1e-4);
    EXPECT_EQ(got[0].rightDb, kSilenceDb);
    EXPECT_DOUBLE_EQ(got[1].rightPercent, 125);
    EXPECT_NEAR(got[2].leftPercent, 10, 1e-5);
    EXPECT_DOUBLE_EQ(a.overall().rightPercent, 125);
}

}  // namespace
}  // namespace ledshow
