// The video import's picture adjustments, zoom window, output colours and capture core, over a
// scripted video whose frame i names i in its pixels.
#include <gtest/gtest.h>

#include <map>

#include "import/VideoCapture.h"
#include "show/FrameOps.h"
#include "support/ShowFixtures.h"

namespace ledshow {
namespace {

// Frame i of the scripted video: every pixel red i mod 256, green i div 256 mod 256, blue 7.
uint32_t fakePixel(int64_t i) { return static_cast<uint32_t>(i & 0xFF) | static_cast<uint32_t>((i >> 8) & 0xFF) << 8 | 7u << 16; }

// Scripted video source of 40 frames at 640 by 360. Each frame it delivers is filled with
// fakePixel of its own index, so a captured record tells which video frame it came from. It also
// records every seek and every crop window asked for, so the tests can check how the capture drove
// it.
class FakeVideo final : public VideoSource {
public:
    int64_t count = 40;
    int64_t endAt = -1, errorAt = -1;  // reading this frame gives the end / an error
    bool seekFails = false;
    // Every seekToFrame call is pushed here before it can fail, so a failed seek still shows up
    // and an empty list proves no seek was tried.
    std::vector<int64_t> seeks;
    // One entry per delivered frame only; End and Error reads add nothing.
    std::vector<CropWindow> windows;
    int64_t pos = 0;

    bool open(const std::string&, std::string&) override { return true; }
    bool isOpen() const override { return true; }
    int width() const override { return 640; }
    int height() const override { return 360; }
    double frameRate() const override { return 25; }
    int64_t frameCount() const override { return count; }
    // On failure pos is left unchanged. A seek to n equal to count is refused too, so with 40
    // frames only 0 to 39 can be reached.
    bool seekToFrame(int64_t n, std::string& error) override {
        seeks.push_back(n);
        if (seekFails) {
            error = "The video cannot be wound back.";
            return false;
        }
        if (n < 0 || n >= count) {
            error = "no such frame";
            return false;
        }
        pos = n;
        return true;
    }
    int64_t position() const override { return pos; }
    // End is tested before errorAt, and neither path advances pos, so a stuck read keeps returning
    // the same status. On success the pixel is made from pos before the post-increment, so reading
    // at pos 12 yields frame 12 and leaves pos at 13.
    ReadStatus nextFrame(Picture& out, const CropWindow& crop, int w, int h, std::string& error) override {
        if (pos >= count || pos == endAt) return ReadStatus::End;
        if (pos == errorAt) {
            error = "The video is damaged after frame " + std::to_string(pos) + ".";
            return ReadStatus::Error;
        }
        windows.push_back(crop);
        out = Picture(w, h, fakePixel(pos++));
        return ReadStatus::Frame;
    }
    bool lastFrameAgain(Picture&, const CropWindow&, int, int) override { return false; }
};

// What one full capture produced: the progress lines sent to the log callback, the count from
// finish, the closing message from outcome, and start's result.
struct CaptureRun {
    std::vector<std::string> log;
    uint32_t captured = 0;
    std::string told;  // what the user is told afterwards
    bool started = false;
};

// Drives the whole lifecycle in the required order: start, step until it returns false, then
// finish, then outcome. The step loop runs even when start fails, so a failed start must also
// leave step returning false for this helper to end.
CaptureRun capture(Show& show, FakeVideo& video, CaptureRange range, CaptureSettings settings = {}) {
    CaptureRun r;
    VideoCapture c(show, video, settings, [&r](const std::string& line) { r.log.push_back(line); });
    std::string error;
    r.started = c.start(range, error);
    while (c.step()) {
    }
    r.captured = c.finish();
    r.told = c.outcome();
    return r;
}

// Turns the tone curve off, so video values reach the records unchanged and test arithmetic stays
// exact.
CaptureSettings linear() {
    CaptureSettings s;
    s.nonLinear = false;
    return s;
}

// The red byte of every pixel of appended frame k, which names the video frame it came from.
int videoFrameOf(const Show& s, uint32_t k) {
    // The record's first plane (at offset 2) holds the red byte and the next plane the green, so
    // together they rebuild the low 16 bits of the index. Video frame 300 gives red 44 and green
    // 1, and 44 | 1 << 8 is 300.
    return s.image.at(ShowImage::recordOffset(k, s.geometry) + 2) | s.image.at(ShowImage::recordOffset(k, s.geometry) + 2 + s.geometry.planeBytes()) << 8;
}

TEST(VideoAdjust, SinglePixelsInOrderAndClamped) {
    struct Case {
        VideoAdjust a;
        uint32_t in, out;
    };
    // Packs red in the low byte, then green, then blue, matching fakePixel.
    auto rgb = [](int r, int g, int b) { return static_cast<uint32_t>(r | g << 8 | b << 16); };
    // Worked expectations. Contrast 64 moves 100, which is 28 below 128, to 42 below (86), and 160
    // to 176. Contrast 128 doubles the distance and clamps 30 to 0 and 200 to 255. Saturation 64
    // doubles each channel's distance from the grey 54, giving 6, 66 and 126. The grey 54 is a
    // weighted sum of 30, 60 and 90, not their mean of 60. In the last case 100+28 and 128+28 land
    // at 128 and 184.
    const Case cases[] = {
        {{}, rgb(30, 60, 90), rgb(30, 60, 90)},
        {{.brightness = 20}, rgb(30, 60, 250), rgb(50, 80, 255)},
        {{.brightness = -128}, rgb(30, 60, 90), rgb(0, 0, 0)},
        {{.contrast = 128}, rgb(30, 60, 200), rgb(0, 0, 255)},
        {{.contrast = 64}, rgb(100, 128, 160), rgb(86, 128, 176)},
        {{.contrast = -128}, rgb(30, 60, 90), rgb(128, 128, 128)},
        {{.saturation = -64}, rgb(30, 60, 90), rgb(54, 54, 54)},
        {{.saturation = 64}, rgb(30, 60, 90), rgb(6, 66, 126)},
        {{.hue = 180}, rgb(100, 100, 100), rgb(100, 100, 100)},
        {{.greyscale = true}, rgb(30, 60, 90), rgb(54, 54, 54)},
        {{.invert = true}, rgb(30, 60, 90), rgb(225, 195, 165)},
        // Brightness comes before inversion, greyscale before inversion.
        {{.brightness = 10, .invert = true}, rgb(30, 60, 90), rgb(215, 185, 155)},
        {{.greyscale = true, .invert = true}, rgb(30, 60, 90), rgb(201, 201, 201)},
        // Contrast works on the brightened value.
        {{.brightness = 28, .contrast = 128}, rgb(100, 128, 0), rgb(128, 184, 0)},
    };
    // The failure message prints the input and expected pixel in hex.
    for (const Case& c : cases) EXPECT_EQ(adjustPixel(c.in, c.a), c.out) << std::hex << c.in << " -> " << c.out;
    // A third of a turn moves red's strength to green, two thirds to blue.
    const uint32_t toGreen = adjustPixel(rgb(200, 0, 0), {.hue = 120});
    // Only the ordering of channels is checked, because the exact values of a hue turn depend on
    // rounding.
    EXPECT_GT((toGreen >> 8) & 0xFF, toGreen & 0xFF);
    EXPECT_GT((toGreen >> 8) & 0xFF, (toGreen >> 16) & 0xFF);
    const uint32_t toBlue = adjustPixel(rgb(200, 0, 0), {.hue = -120});
    EXPECT_GT((toBlue >> 16) & 0xFF, toBlue & 0xFF);
}

// A coeff of 1000 means no zoom, and 2000 halves each side around the centre, giving 320 by 180 at
// (160, 90). The offsets shift the centre, and a window pushed past an edge is slid back inside.
// At 4000 the 160 by 90 window shifted down by 180 would start at 315, so it is held to 360 minus
// 90, which is 270.
TEST(VideoZoom, WindowIsCentredAndKeptInside) {
    struct Case {
        VideoZoom z;
        CropWindow w;
    };
    const Case cases[] = {
        {{1000, 0, 0}, {0, 0, 640, 360}},
        {{2000, 0, 0}, {160, 90, 320, 180}},
        {{2000, 100, -50}, {260, 40, 320, 180}},
        {{2000, 320, 180}, {320, 180, 320, 180}},
        {{4000, -320, 180}, {0, 270, 160, 90}},
        {{20000, -320, -180}, {0, 0, 32, 18}},
        {{500, 50, 0}, {0, 0, 640, 360}},  // out of range: the whole picture
    };
    // The message shows coeff and xCenter to identify the failing case.
    for (const Case& c : cases) EXPECT_EQ(zoomWindow(c.z, 640, 360), c.w) << c.z.coeff << " " << c.z.xCenter;
    // A tiny picture still gives a window of at least one pixel.
    EXPECT_EQ(zoomWindow({20000, 0, 0}, 3, 2), (CropWindow{1, 1, 1, 1}));
}

// Modes 0 and 3 only accept Red among the colours tried, and Green and Yellow fall back to White,
// while mode 4 keeps Green. planes() turns a Red choice into White unless greyscale is on.
TEST(VideoOutputColor, OnePlaneModesOfferRedAndWhiteAndGreyscaleOffKeepsWhite) {
    for (int mode : {0, 3}) {
        EXPECT_EQ(allowedOutputColor(OutputColor::Green, mode), OutputColor::White);
        EXPECT_EQ(allowedOutputColor(OutputColor::Yellow, mode), OutputColor::White);
        EXPECT_EQ(allowedOutputColor(OutputColor::Red, mode), OutputColor::Red);
    }
    EXPECT_EQ(allowedOutputColor(OutputColor::Green, 4), OutputColor::Green);
    CaptureSettings s;
    s.color = OutputColor::Red;
    EXPECT_EQ(s.planes(), OutputColor::White);
    s.adjust.greyscale = true;
    EXPECT_EQ(s.planes(), OutputColor::Red);
}

// Leading and trailing spaces and a leading plus are accepted. Letters, an empty field, a decimal,
// a minus sign, trailing junk and a number too big to hold are all rejected.
TEST(VideoCaptureRange, ParsesWholeNumbersOnly) {
    EXPECT_TRUE(parseCaptureRange("1", "4").has_value());
    auto r = parseCaptureRange(" 70000 ", "+80000");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->from, 70000);
    EXPECT_EQ(r->to, 80000);
    for (auto [f, t] : std::vector<std::pair<const char*, const char*>>{
             {"a", "4"}, {"1", ""}, {"1.5", "4"}, {"-1", "4"}, {"1", "4x"}, {"99999999999999999999", "1"}})
        EXPECT_FALSE(parseCaptureRange(f, t)) << f << " " << t;
    // A frame number that will not parse falls back to 1.
    EXPECT_EQ(reachFrameNumber("12"), 12);
    EXPECT_EQ(reachFrameNumber("twelve"), 1);
    EXPECT_EQ(totalFramesLine(250), "Total frame #250");
    // The expected strings are compared byte for byte, spacing included.
    EXPECT_EQ(frameLine(12, 250), "frame #12of 250");
}

class VideoCaptureTest : public ::testing::Test {
protected:
    // Each test starts from a show with two frames of an 8 by 4 sign in mode 5 and a 1 MiB image.
    void SetUp() override { test::fillShow(show, {8, 4, 5}, 2); }
    Show show{1 << 20};
    FakeVideo video;
};

// To is exclusive: {1, 4} captures video frames 1 to 3 after one seek to 1. They are appended as
// records 2 to 4, and nav.position ends on the last one. Comparison starts after the header, which
// may change, and covers the two original records.
TEST_F(VideoCaptureTest, CapturesFromUpToToExactlyAndCommitsOnce) {
    const std::vector<uint8_t> before(show.image.data(), show.image.data() + show.image.usedSize());
    CaptureRun r = capture(show, video, {1, 4}, linear());
    EXPECT_EQ(r.captured, 3u);
    EXPECT_EQ(r.log, (std::vector<std::string>{"frame #1of 40", "frame #2of 40", "frame #3of 40"}));
    EXPECT_EQ(video.seeks, (std::vector<int64_t>{1}));
    EXPECT_EQ(show.image.frameCount(), 5u);
    EXPECT_EQ(show.frameCount, 5);
    EXPECT_EQ(show.nav.position, 4);
    EXPECT_EQ(show.image.usedSize(), kShowHeaderSize + 5 * show.geometry.recordSize());
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(videoFrameOf(show, 2 + k), static_cast<int>(k + 1));
    // The blue plane of a frame holds the video's blue; the first two frames are untouched.
    EXPECT_EQ(show.image.at(ShowImage::recordOffset(2, show.geometry) + 2 + 2 * show.geometry.planeBytes()), 7);
    EXPECT_TRUE(std::equal(before.begin() + kShowHeaderSize, before.end(), show.image.data() + kShowHeaderSize));
    // The whole picture, stretched to the sign.
    ASSERT_FALSE(video.windows.empty());
    EXPECT_EQ(video.windows[0], (CropWindow{0, 0, 640, 360}));
}

// From equal to To, From past To, and From at the video's frame count all start successfully, add
// nothing, and never seek.
TEST_F(VideoCaptureTest, EmptyRangesCaptureNothing) {
    for (CaptureRange range : {CaptureRange{4, 4}, CaptureRange{5, 4}, CaptureRange{40, 41}}) {
        CaptureRun r = capture(show, video, range, linear());
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.captured, 0u);
        EXPECT_EQ(show.image.frameCount(), 2u);
    }
    EXPECT_TRUE(video.seeks.empty());
}

// Runs share the show: the second capture appends after the three records already there, so video
// frame 11 lands at record 4.
TEST_F(VideoCaptureTest, EndOrErrorStopsAndKeepsWhatWasCaptured) {
    video.endAt = 2;
    CaptureRun r = capture(show, video, {1, 5}, linear());
    EXPECT_EQ(r.captured, 1u);
    EXPECT_EQ(r.log, (std::vector<std::string>{"frame #1of 40", "The video ends before frame #2."}));
    EXPECT_EQ(show.image.frameCount(), 3u);
    EXPECT_EQ(videoFrameOf(show, 2), 1);

    video.endAt = -1;
    video.errorAt = 12;
    r = capture(show, video, {10, 20}, linear());
    EXPECT_EQ(r.captured, 2u);
    EXPECT_EQ(r.log.back(), "The video is damaged after frame 12.");
    EXPECT_EQ(show.image.frameCount(), 5u);
    EXPECT_EQ(videoFrameOf(show, 4), 11);
}

// The "of" figure is always To minus From as asked, even when the video is shorter or the seek
// fails. The frame named in "ends before" is the video's frame count when To or From runs past it.
TEST_F(VideoCaptureTest, ACaptureThatEndsEarlyTellsHowManyOfHowManyAndWhy) {
    struct Case {
        const char* what;
        int64_t endAt, errorAt;
        bool seekFails;
        CaptureRange range;
        uint32_t captured;
        std::string told;
    };
    const Case cases[] = {
        {"every frame asked for", -1, -1, false, {1, 4}, 3, ""},
        {"an empty range", -1, -1, false, {5, 5}, 0, ""},
        {"the video ends sooner than it counts", 2, -1, false, {1, 5}, 1,
         "Only 1 of 4 frames was added: the video ends before frame #2."},
        {"a damaged frame", -1, 12, false, {10, 20}, 2,
         "Only 2 of 10 frames were added: the video is damaged after frame 12."},
        {"To past the video's 40 frames", -1, -1, false, {30, 50}, 10,
         "Only 10 of 20 frames were added: the video ends before frame #40."},
        {"From past the video", -1, -1, false, {45, 50}, 0,
         "Only 0 of 5 frames were added: the video ends before frame #40."},
        {"From cannot be reached", -1, -1, true, {3, 6}, 0,
         "Only 0 of 3 frames were added: the video cannot be wound back."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeVideo v;
        v.endAt = c.endAt;
        v.errorAt = c.errorAt;
        v.seekFails = c.seekFails;
        // Refilled for each case, together with a fresh FakeVideo, so frame counts do not carry
        // over between cases.
        test::fillShow(show, {8, 4, 5}, 2);
        const CaptureRun r = capture(show, v, c.range, linear());
        EXPECT_EQ(r.captured, c.captured);
        EXPECT_EQ(show.image.frameCount(), 2 + c.captured);
        EXPECT_EQ(r.told, c.told);
    }
}

TEST_F(VideoCaptureTest, AStoppedCaptureKeepsItsFramesAndSaysSo) {
    // The log callback is ignored here; only step, stop, finish and outcome are exercised.
    VideoCapture c(show, video, linear(), [](const std::string&) {});
    std::string error;
    ASSERT_TRUE(c.start({4, 14}, error));
    EXPECT_TRUE(c.step());
    EXPECT_TRUE(c.step());
    c.stop();
    // After stop, step returns false, so a caller's loop ends, and finish still counts the two
    // frames already appended.
    EXPECT_FALSE(c.step());
    EXPECT_EQ(c.finish(), 2u);
    EXPECT_EQ(show.image.frameCount(), 4u);
    EXPECT_EQ(c.outcome(), "Stopped: 2 of 10 frames were added; they are kept.");
}

// Frame numbers above 65535 must pass through intact. Only their low 16 bits survive in the
// record, since red and green carry 8 bits each.
TEST_F(VideoCaptureTest, FrameNumbersPastSixteenBitsAndToHeldToTheVideo) {
    video.count = 70000;
    CaptureRun r = capture(show, video, {65537, 90000}, linear());
    // To is held to the video: frames 65537 .. 69999.
    EXPECT_EQ(r.log.front(), "To is held to the video's 70000 frames.");
    EXPECT_EQ(r.log[1], "frame #65537of 70000");
    EXPECT_EQ(r.log.back(), "frame #69999of 70000");
    EXPECT_EQ(r.captured, 70000u - 65537u);
    // 65537 & 0xFFFF is 1.
    EXPECT_EQ(videoFrameOf(show, 2), 65537 & 0xFFFF);
}

TEST_F(VideoCaptureTest, AShowThatCannotGrowStopsTheCaptureAndKeepsItsFrames) {
    // 65,535 frames at most: from 2 frames, 65,533 more fit.
    test::fillShow(show, {1, 1, 0}, 2);
    video.count = 70000;
    CaptureRun r = capture(show, video, {0, 70000}, linear());
    EXPECT_EQ(r.captured, 65533u);
    EXPECT_EQ(show.image.frameCount(), 65535u);
    EXPECT_EQ(r.told, "Only 65533 of 70000 frames were added: a show holds at most 65535 frames.");
    // The stopping message is also the last log line.
    EXPECT_EQ(r.log.back(), r.told);

    // The image's capacity: room for two more records of this sign.
    Show small(kShowHeaderSize + 4 * (SignGeometry{8, 4, 5}.recordSize()) + kInsertTail);
    test::fillShow(small, {8, 4, 5}, 2);
    r = capture(small, video, {0, 10}, linear());
    EXPECT_EQ(r.captured, 2u);
    EXPECT_EQ(small.image.frameCount(), 4u);
    EXPECT_EQ(r.told, "Only 2 of 10 frames were added: the show would pass its 256 MB capacity.");
}

TEST_F(VideoCaptureTest, PipelineOptionsReachTheFrame) {
    // Greyscale with Yellow in mode 5: the blue plane is 0; red and green carry the grey.
    video.count = 300;
    CaptureSettings s = linear();
    s.adjust.greyscale = true;
    s.color = OutputColor::Yellow;
    capture(show, video, {200, 201}, s);
    const uint32_t rec = ShowImage::recordOffset(2, show.geometry) + 2, plane = show.geometry.planeBytes();
    // fakePixel(200) has red 200, green 0 and blue 7.
    const int grey = greyOf(200, 0, 7);
    for (uint32_t i = 0; i < plane; ++i) {
        EXPECT_EQ(show.image.at(rec + i), grey);
        EXPECT_EQ(show.image.at(rec + plane + i), grey);
        EXPECT_EQ(show.image.at(rec + 2 * plane + i), 0);
    }
    // NonLinear: 128 goes through the tone curve to 125; in an on/off mode that is dark, 129 bright.
    test::fillShow(show, {8, 4, 2}, 1);
    // Default settings leave the tone curve on. The show was refilled with one frame, so records 1
    // and 2 hold video frames 128 and 129.
    capture(show, video, {128, 130}, {});
    EXPECT_EQ(show.image.at(ShowImage::recordOffset(1, show.geometry) + 2), 0);
    EXPECT_EQ(show.image.at(ShowImage::recordOffset(2, show.geometry) + 2), 255);
}

}  // namespace
}  // namespace ledshow
