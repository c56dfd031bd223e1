#include <gtest/gtest.h>

#include <vector>

#include "output/FramePlayer.h"
#include "output/RunViewPainter.h"
#include "platform/Bytes.h"
#include "show/Color.h"

using namespace ledshow;

namespace {

// An image in the show layout whose frame k has every pixel byte = k + 1.
ByteImage framesImage(const SignGeometry& g, uint32_t frames, uint32_t headerCount, uint64_t usedSize,
                      size_t capacity = 0) {
    ByteImage img(capacity ? capacity : kShowHeaderSize + (frames + 1) * g.recordSize());
    putLe32(img.data() + 1, headerCount);
    putLe32(img.data() + 5, static_cast<uint32_t>(usedSize));
    img.data()[9] = 9;
    for (uint32_t k = 0; k < frames; ++k) {
        const uint64_t at = ShowImage::recordOffset(k, g) + 2;
        for (uint32_t i = 0; i < g.framePixelBytes() && at + i < img.capacity(); ++i)
            img.data()[at + i] = static_cast<uint8_t>(k + 1);
    }
    return img;
}

// The frame shown at each of the first n steps, as the frame's first pixel byte (0 = black).
std::vector<int> playedFrames(const ByteImage& img, const SignGeometry& g, int n) {
    FrameStepper s(img, g);
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        auto px = s.framePixels();
        seen.push_back(px.empty() ? 0 : px[0]);
        s.advance();
    }
    return seen;
}

}  // namespace

TEST(FrameStepper, PlaysAllButTheLastFrameThenWraps) {
    const SignGeometry g{3, 2, 3};
    struct Case {
        uint32_t frames;
        std::vector<int> played;  // first pixel byte of each shown frame: frame k shows k + 1
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},  // no record inside the used size: black, and nothing read past it
        {1, {1, 1, 1, 1}},
        {2, {1, 1, 1, 1}},
        {3, {1, 2, 1, 2, 1}},
        {5, {1, 2, 3, 4, 1, 2, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        const ByteImage img = framesImage(g, c.frames, c.frames, kShowHeaderSize + c.frames * g.recordSize());
        EXPECT_EQ(playedFrames(img, g, static_cast<int>(c.played.size())), c.played) << c.frames << " frames";
    }
}

TEST(FrameStepper, HeaderThatDoesNotFitTheImageIsNeverReadPast) {
    const SignGeometry g{3, 2, 3};
    // The count claims 9 frames but the used size holds only 2 records: wrap at the used size.
    const ByteImage shortUsed = framesImage(g, 4, 9, kShowHeaderSize + 2 * g.recordSize());
    EXPECT_EQ(playedFrames(shortUsed, g, 5), (std::vector<int>{1, 2, 1, 2, 1}));
    // Count and used size far beyond an image that holds only 3 records and a half.
    const size_t capacity = kShowHeaderSize + 3 * g.recordSize() + g.recordSize() / 2;
    const ByteImage huge = framesImage(g, 4, 60000, 0xFFFFFFF0u, capacity);
    EXPECT_EQ(playedFrames(huge, g, 5), (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(FramePlayer, DelaysFollowTheSpeedAndHoldDamagedSpeeds) {
    struct Case {
        int speed, preview, runView;
    };
    const Case cases[] = {{1, 91, 186}, {5, 51, 106}, {9, 11, 26}, {10, 1, 6},
                          {0, 91, 186}, {-4, 91, 186}, {11, 1, 6}, {255, 1, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(previewDelayMs(c.speed), c.preview) << c.speed;
        EXPECT_EQ(runViewDelayMs(c.speed), c.runView) << c.speed;
    }
    // The stepper reads the speed byte through the same hold.
    const SignGeometry g{2, 2, 3};
    ByteImage img = framesImage(g, 1, 1, kShowHeaderSize + g.recordSize());
    img.data()[9] = 200;
    EXPECT_EQ(FrameStepper(img, g).speed(), 10);
    img.data()[9] = 0;
    EXPECT_EQ(FrameStepper(img, g).speed(), 1);
}

TEST(FramePlayer, PreviewWindowSizes) {
    struct Case {
        int w, h, fx, fy, formW, formH, innerW, innerH;
    };
    const Case cases[] = {
        {4, 4, 12, 12, 90, 90, 62, 62},           // small sign: factor 12 both ways
        {400, 2, 1, 10, 442, 62, 414, 34},        // strip wider than 384
        {384, 128, 3, 3, 1194, 426, 1166, 398},
        {7, 100, 12, 3, 126, 342, 98, 314},
        {1000, 1, 1, 10, 1042, 52, 1014, 24},
    };
    for (const Case& c : cases) {
        const PreviewWindowSize s = previewWindowSize(c.w, c.h);
        EXPECT_EQ(s.fx, c.fx) << c.w << "x" << c.h;
        EXPECT_EQ(s.fy, c.fy) << c.w << "x" << c.h;
        EXPECT_EQ(s.formWidth, c.formW) << c.w << "x" << c.h;
        EXPECT_EQ(s.formHeight, c.formH) << c.w << "x" << c.h;
        EXPECT_EQ(s.outerPanelWidth, c.formW - 14);
        EXPECT_EQ(s.innerPanelWidth, c.innerW);
        EXPECT_EQ(s.innerPanelHeight, c.innerH);
    }
}

TEST(FramePlayer, TwoPlaneFrameToRgb) {
    const SignGeometry g{2, 3, 4};  // red and green levels
    // Plane byte of (x, y) at x * H + y; red encodes 0x10 * x + y + 1, green 0x80 + the same.
    std::vector<uint8_t> px(g.framePixelBytes());
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y) {
            px[g.pixelIndex(x, y)] = static_cast<uint8_t>(0x10 * x + y + 1);
            px[g.planeBytes() + g.pixelIndex(x, y)] = static_cast<uint8_t>(0x80 + 0x10 * x + y + 1);
        }
    std::vector<uint32_t> out(6, 0xDEADBEEF);
    frameToArgb(px, g, out);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            const auto r = static_cast<uint8_t>(0x10 * x + y + 1);
            EXPECT_EQ(out[y * 2 + x], toArgb(makeColor(r, static_cast<uint8_t>(0x80 + r), 0))) << x << "," << y;
        }
    frameToArgb({}, g, out);  // a frame that is not there shows black
    EXPECT_EQ(out, std::vector<uint32_t>(6, toArgb(kBlack)));
}

TEST(FramePlayer, DemoCopiesUsedSizePlusOneAndClearsByteZero) {
    ShowImage show(200);
    ByteImage out(200);
    for (int i = 0; i < 200; ++i) show.data()[i] = static_cast<uint8_t>(i | 1);
    show.setUsedSize(60);
    show.data()[0] = 7;
    out.data()[61] = 0xAA;
    copyShowForPlayers(show, out);
    EXPECT_EQ(out.data()[0], 0);
    EXPECT_EQ(out.data()[60], show.data()[60]);
    EXPECT_EQ(out.data()[61], 0xAA);
    EXPECT_EQ(getLe32(out.data() + 5), 60u);
    show.setUsedSize(0xFFFFFFF0u);  // a damaged size copies no more than the images hold
    copyShowForPlayers(show, out);
    EXPECT_EQ(out.data()[199], show.data()[199]);
}

TEST(RunViewPainter, PaintsPlacedPixelsOnlyAndStaysInsideThePicture) {
    DesignLayout layout;
    layout.resize(2, 1);
    *layout.at(0, 0) = {true, 1, 1, 1, 2, 2};  // rectangle, half sizes 1, centre (2, 2)
    *layout.at(1, 0) = {false, 1, 1, 1, 2, 6};
    const int pw = 8, ph = 5;
    const uint32_t bg = 0xFF000001, red = toArgb(kRed), green = toArgb(makeColor(0, 255, 0));
    std::vector<uint32_t> picture(pw * ph, bg);
    RunViewPainter p;
    p.prepare(layout, 2, 1, pw, ph);
    p.paint(std::vector<uint32_t>{red, green}, picture);
    // The outline reaches one pixel past the half sizes: columns and rows 0..4.
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            EXPECT_EQ(picture[y * pw + x], x <= 4 ? red : bg) << x << "," << y;

    // A layout of another size paints only the pixels it has; a shape over the edge is clipped.
    DesignLayout small;
    small.resize(1, 1);
    *small.at(0, 0) = {true, 0, 3, 3, 0, 7};
    std::fill(picture.begin(), picture.end(), bg);
    p.prepare(small, 2, 1, pw, ph);
    EXPECT_EQ(p.shapeCount(), 1u);
    p.paint(std::vector<uint32_t>{green, red}, picture);
    EXPECT_EQ(picture[0 * pw + 7], green);
    EXPECT_EQ(picture[0 * pw + 0], bg);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), red), 0);

    // An ellipse reaches as far as the rectangle along its axes but leaves the corners alone.
    DesignLayout round;
    round.resize(1, 1);
    *round.at(0, 0) = {true, 0, 2, 2, 3, 3};
    std::vector<uint32_t> disc(7 * 7, bg);
    p.prepare(round, 1, 1, 7, 7);
    p.paint(std::vector<uint32_t>{red}, disc);
    for (const auto& [x, y] : {std::pair{0, 3}, {6, 3}, {3, 0}, {3, 6}, {3, 3}})
        EXPECT_EQ(disc[y * 7 + x], red) << x << "," << y;
    for (const auto& [x, y] : {std::pair{0, 0}, {6, 0}, {0, 6}, {6, 6}})
        EXPECT_EQ(disc[y * 7 + x], bg) << x << "," << y;
}
