// The FFmpeg video reader against videos the ffmpeg program writes: each frame a solid colour that
// names its number, key frames every 12 frames, in the containers and codecs users bring.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/VideoReader.h"
#include "support/TestVideos.h"

namespace ledshow {
namespace {

using namespace ledshow::test;
namespace fs = std::filesystem;

constexpr int kFrames = 40;
constexpr int kW = 64, kH = 48;
const CropWindow kWhole{0, 0, kW, kH};

struct Format {
    const char* file;
    std::string encoder;
    int tolerance;  // per channel; 0 for the lossless codec
};

const std::vector<Format>& formats() {
    static const std::vector<Format> f = {
        {"ffv1.mkv", gop12("-c:v ffv1 -pix_fmt bgr0"), 0},
        {"mpeg2.mpg", gop12("-c:v mpeg2video -bf 2 -q:v 2"), 8},
        {"mpeg2.vob", gop12("-c:v mpeg2video -bf 2 -q:v 2 -f vob"), 8},
        {"mpeg4.avi", gop12("-c:v mpeg4 -q:v 2"), 8},
        {"wmv2.asf", gop12("-c:v wmv2 -q:v 2"), 8},
    };
    return f;
}

class VideoReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder("ledshow-video");
        for (const Format& f : formats())
            ASSERT_TRUE(makeVideo(folder->path / f.file, kFrames, kW, kH, f.encoder)) << f.file;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static fs::path file(const char* name) { return folder->path / name; }
    static TempFolder* folder;
};
TempFolder* VideoReaderTest::folder = nullptr;

// Every frame is one colour: returns the frame it names, or -1 when it is not one colour within tolerance.
int solidFrame(const Picture& p, int tolerance) {
    const int k = frameOfColour(p.at(0, 0));
    for (uint32_t c : p.pixels)
        if (channelDistance(c, frameColour(k)) > tolerance) return -1;
    return k;
}

TEST_F(VideoReaderTest, CountsReadsAndSeeksExactlyInEveryContainer) {
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.file);
        VideoReader reader(1);
        std::string error;
        ASSERT_TRUE(reader.open(file(f.file).string(), error)) << error;
        EXPECT_EQ(reader.frameCount(), kFrames);
        EXPECT_EQ(reader.width(), kW);
        EXPECT_EQ(reader.height(), kH);
        EXPECT_NEAR(reader.frameRate(), 25.0, 0.01);

        // Stepping from the start gives every frame once, in order, then the end.
        std::vector<Picture> stepped;
        Picture p;
        while (reader.nextFrame(p, kWhole, kW, kH, error) == ReadStatus::Frame) {
            EXPECT_EQ(solidFrame(p, f.tolerance), static_cast<int>(stepped.size()));
            stepped.push_back(p);
        }
        ASSERT_EQ(stepped.size(), static_cast<size_t>(kFrames));
        EXPECT_EQ(reader.nextFrame(p, kWhole, kW, kH, error), ReadStatus::End);

        // A frame just past a key frame, then the same frames in shuffled order, give exactly the
        // pictures stepping gave.
        ASSERT_TRUE(reader.seekToFrame(13, error)) << error;
        EXPECT_EQ(reader.position(), 13);
        ASSERT_EQ(reader.nextFrame(p, kWhole, kW, kH, error), ReadStatus::Frame);
        EXPECT_EQ(p.pixels, stepped[13].pixels);
        EXPECT_EQ(reader.position(), 14);
        std::vector<int> order(kFrames);
        for (int i = 0; i < kFrames; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(22));
        for (int n : order) {
            ASSERT_TRUE(reader.seekToFrame(n, error)) << error;
            ASSERT_EQ(reader.nextFrame(p, kWhole, kW, kH, error), ReadStatus::Frame) << n;
            EXPECT_EQ(p.pixels, stepped[static_cast<size_t>(n)].pixels) << "frame " << n;
        }
        // After a seek, stepping carries on from there.
        ASSERT_TRUE(reader.seekToFrame(kFrames - 2, error));
        ASSERT_EQ(reader.nextFrame(p, kWhole, kW, kH, error), ReadStatus::Frame);
        ASSERT_EQ(reader.nextFrame(p, kWhole, kW, kH, error), ReadStatus::Frame);
        EXPECT_EQ(p.pixels, stepped.back().pixels);
        EXPECT_EQ(reader.nextFrame(p, kWhole, kW, kH, error), ReadStatus::End);
        EXPECT_FALSE(reader.seekToFrame(kFrames, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(VideoReaderTest, SeeksGiveWhatSteppingGivesInStreamsWithReorderedFrames) {
    // Moving pictures at sizes where every frame carries its own time stamp: MPEG-2 with B frames in
    // a program stream and H.264 with B frames in MP4.
    const std::string source = "-f lavfi -i testsrc2=s=160x120:r=25";
    struct Clip {
        const char* file;
        std::string encoder;
    };
    for (const Clip& c : {Clip{"moving.vob", gop12("-c:v mpeg2video -bf 2 -q:v 3 -f vob")},
                          Clip{"moving.mp4", gop12("-c:v libx264 -bf 3 -preset ultrafast")}}) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder->path / c.file;
        ASSERT_TRUE(makeVideo(path, 0, 0, 0, "-frames:v 50 " + c.encoder, {}, source));
        VideoReader reader(1);
        std::string error;
        ASSERT_TRUE(reader.open(path.string(), error)) << error;
        ASSERT_EQ(reader.frameCount(), 50);
        const CropWindow whole{0, 0, 160, 120};
        std::vector<Picture> stepped;
        Picture p;
        while (reader.nextFrame(p, whole, 40, 30, error) == ReadStatus::Frame) stepped.push_back(p);
        ASSERT_EQ(stepped.size(), 50u);
        for (size_t i = 1; i < stepped.size(); ++i) ASSERT_NE(stepped[i].pixels, stepped[i - 1].pixels) << i;
        for (int n : {37, 13, 0, 49, 24, 23, 25, 11, 12, 1}) {
            ASSERT_TRUE(reader.seekToFrame(n, error)) << error;
            ASSERT_EQ(reader.nextFrame(p, whole, 40, 30, error), ReadStatus::Frame) << n;
            EXPECT_EQ(p.pixels, stepped[static_cast<size_t>(n)].pixels) << "frame " << n;
        }
    }
}

TEST_F(VideoReaderTest, DrawsTheCropWindowByNearestPixel) {
    // Pixel (x, y) of frame k is (4x, 4y, 40k): where each output pixel came from shows in its
    // colour. Lossless RGB, and lossless YUV 4:4:4 (colours within a step of the RGB round trip).
    for (const char* pixFmt : {"bgr0", "yuv444p"}) {
        SCOPED_TRACE(pixFmt);
        const fs::path path = folder->path / (std::string("grid-") + pixFmt + ".mkv");
        ASSERT_TRUE(makeVideo(path, 3, kW, kH, gop12(std::string("-c:v ffv1 -pix_fmt ") + pixFmt),
                              [](int k, int x, int y) {
                                  return Rgb{static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y),
                                             static_cast<uint8_t>(40 * k)};
                              }));
        VideoReader reader;
        std::string error;
        ASSERT_TRUE(reader.open(path.string(), error)) << error;
        ASSERT_TRUE(reader.seekToFrame(2, error));
        const CropWindow window{16, 8, 32, 16};
        Picture p;
        ASSERT_EQ(reader.nextFrame(p, window, 8, 4, error), ReadStatus::Frame);
        ASSERT_EQ(p.width, 8);
        ASSERT_EQ(p.height, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t c = p.at(x, y);
                const int sx = (static_cast<int>(c & 0xFF) + 1) / 4, sy = (static_cast<int>((c >> 8) & 0xFF) + 1) / 4;
                EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 80, 3);
                // Each output pixel is one source pixel of its own 4 x 4 block of the window.
                EXPECT_GE(sx, 16 + 4 * x);
                EXPECT_LT(sx, 16 + 4 * x + 4);
                EXPECT_GE(sy, 8 + 4 * y);
                EXPECT_LT(sy, 8 + 4 * y + 4);
            }
        // The same frame drawn again at another size and window (the zoom changed while paused).
        Picture again;
        ASSERT_TRUE(reader.lastFrameAgain(again, kWhole, kW, kH));
        EXPECT_LE(channelDistance(again.at(10, 20), Rgb{40, 80, 80}), 3);
    }
}

TEST_F(VideoReaderTest, RefusesFilesWithoutVideoAndStopsCleanlyInACutFile) {
    VideoReader reader;
    std::string error;
    const fs::path wav = folder->path / "tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 8000 '" + wav.string() + "' synth 0.5 sine 440").c_str()), 0);
    EXPECT_FALSE(reader.open(wav.string(), error));
    EXPECT_NE(error.find("holds no video"), std::string::npos) << error;
    EXPECT_FALSE(reader.isOpen());

    EXPECT_FALSE(reader.open((folder->path / "missing.avi").string(), error));
    EXPECT_NE(error.find("missing.avi"), std::string::npos) << error;

    // A named pipe is refused before anything opens it; were it opened, the open would wait for a
    // writer, so a helper writes nothing after a while to let a blocked open go on and fail here.
    const fs::path pipe = folder->path / "pipe.mpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> returned{false};
    std::thread unblock([&] {
        for (int i = 0; i < 30 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (returned) return;
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    EXPECT_FALSE(reader.open(pipe.string(), error));
    returned = true;
    unblock.join();
    EXPECT_NE(error.find("pipe.mpg"), std::string::npos) << error;
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    EXPECT_FALSE(reader.isOpen());

    for (const Format& f : formats()) {
        SCOPED_TRACE(f.file);
        std::ifstream in(file(f.file), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const fs::path cut = folder->path / (std::string("cut-") + f.file);
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
        if (!reader.open(cut.string(), error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Whatever frames there are come in order (the frames the cut went through may be damaged
        // or concealed), then the end or an error.
        Picture p;
        std::vector<int> read;
        ReadStatus s;
        while ((s = reader.nextFrame(p, kWhole, kW, kH, error)) == ReadStatus::Frame) read.push_back(solidFrame(p, f.tolerance));
        const int frames = static_cast<int>(read.size());
        for (int i = 0; i + 3 < frames; ++i) EXPECT_EQ(read[static_cast<size_t>(i)], i);
        EXPECT_LE(frames, reader.frameCount());
        EXPECT_GT(frames, 0);
        if (s == ReadStatus::Error) {
            EXPECT_FALSE(error.empty());
        }
        for (int64_t n : {int64_t{0}, reader.frameCount() - 1}) {
            if (reader.seekToFrame(n, error)) (void)reader.nextFrame(p, kWhole, kW, kH, error);
        }
    }

    // A damaged program stream whose decoder makes twelve frames of its eleven packets: eleven
    // frames are counted and given, then the end, from the start and from the middle alike.
    ASSERT_TRUE(reader.open(LEDSHOW_SOURCE_DIR "/tests/platform/data/damaged-more-frames-than-packets.vob", error))
        << error;
    ASSERT_EQ(reader.frameCount(), 11);
    for (int64_t start : {int64_t{5}, int64_t{0}}) {
        ASSERT_TRUE(reader.seekToFrame(start, error)) << error;
        Picture p;
        int64_t frames = 0;
        while (reader.nextFrame(p, kWhole, kW, kH, error) == ReadStatus::Frame) ++frames;
        EXPECT_EQ(start + frames, 11) << "from " << start;
        EXPECT_LE(reader.position(), 11);
    }
}

// A progressive JPEG that claims 16000 x 16000 pixels, padded with a comment to `length` bytes: a
// decoder without a cap takes over 2 GB for it.
std::string hugeJpeg(size_t length) {
    auto segment = [](char marker, const std::string& body) {
        const size_t n = body.size() + 2;
        return std::string{'\xFF', marker, static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} + body;
    };
    const std::string sof = {8, '\x3E', '\x80', '\x3E', '\x80', 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
    std::string j = std::string{'\xFF', '\xD8'} + segment('\xC2', sof);
    j += segment('\xFE', std::string(length - j.size() - 6, ' '));
    return j + std::string{'\xFF', '\xD9'};
}

// A motion-JPEG AVI of 64 x 32 frames whose frames `huge` are swapped, byte for byte in place, for
// the JPEG above.
bool makeAviWithHugeFrames(const fs::path& folder, const std::string& name, int frames, const std::vector<int>& huge) {
    const fs::path jpeg = folder / "small.jpg";
    if (!makeVideo(jpeg, 1, 64, 32, "-frames:v 1 -c:v mjpeg -pix_fmt yuvj420p")) return false;
    std::ifstream in(jpeg, std::ios::binary);
    const std::string small((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path pattern = folder / (name + "-%d.jpg");
    for (int k = 1; k <= frames; ++k) std::ofstream(folder / (name + "-" + std::to_string(k) + ".jpg"), std::ios::binary) << small;
    const fs::path avi = folder / name;
    if (std::system(("ffmpeg -v error -y -framerate 25 -i '" + pattern.string() + "' -c:v copy '" + avi.string() + "'").c_str()) != 0)
        return false;
    std::ifstream aviIn(avi, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(aviIn)), std::istreambuf_iterator<char>());
    aviIn.close();
    const std::string big = hugeJpeg(small.size());
    size_t at = 0;
    for (int k = 0; k < frames; ++k) {
        at = bytes.find(small, at);
        if (at == std::string::npos) return false;
        if (std::find(huge.begin(), huge.end(), k) != huge.end()) bytes.replace(at, big.size(), big);
        at += small.size();
    }
    std::ofstream(avi, std::ios::binary) << bytes;
    return true;
}

TEST_F(VideoReaderTest, FramesPastThePixelCapAreRefusedWithAReason) {
    struct Case {
        const char* file;
        std::vector<int> huge;
        int framesRead;  // before the refusal
    };
    for (const Case& c : {Case{"huge-second.avi", {1}, 1}, Case{"huge-first.avi", {0}, 0}}) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(makeAviWithHugeFrames(folder->path, c.file, 3, c.huge));
        VideoReader reader(1);
        std::string error;
        ASSERT_TRUE(reader.open(file(c.file).string(), error)) << error;
        ASSERT_EQ(reader.width(), 64);
        ASSERT_EQ(reader.frameCount(), 3);
        Picture p;
        const CropWindow whole{0, 0, 64, 32};
        int read = 0;
        ReadStatus s;
        while ((s = reader.nextFrame(p, whole, 64, 32, error)) == ReadStatus::Frame) ++read;
        EXPECT_EQ(read, c.framesRead);
        ASSERT_EQ(s, ReadStatus::Error);
        EXPECT_EQ(error, "The video of " + file(c.file).string() + " cannot be read after frame " +
                             std::to_string(c.framesRead) + ": the next frame is too large (more than 16 million pixels).");
    }
    // A header that claims frames past the cap is refused before anything is decoded.
    const fs::path y4m = file("huge-header.y4m");
    std::ofstream(y4m, std::ios::binary) << "YUV4MPEG2 W5000 H4000 F25:1 C420jpeg\nFRAME\n" << std::string(1000, '\x80');
    VideoReader reader(1);
    std::string error;
    EXPECT_FALSE(reader.open(y4m.string(), error));
    EXPECT_EQ(error, "Cannot open the video file " + y4m.string() +
                         ": it is too large (5000 x 4000 pixels a frame, at most 16 million).");
}

}  // namespace
}  // namespace ledshow
