#include <gtest/gtest.h>

#include <cstring>

#include "effects/ScrollingText.h"
#include "platform/Bytes.h"
#include "show/FrameOps.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// A drawn surface whose text pixel (q, y) says where it came from: red q + 1, green 100 + y, blue 7.
Picture codedSurface(int textWidth, int h) {
    Picture p(std::max(textWidth, 1) + 5, h, 0x00AAAAAA);  // past the text: must never reach a frame
    for (int q = 0; q < textWidth; ++q)
        for (int y = 0; y < h; ++y) p.set(q, y, makeColor(uint8_t(q + 1), uint8_t(100 + y), 7));
    return p;
}

TextStrip strip(int textWidth, int h) {
    TextStrip s;
    s.rasterize(codedSurface(textWidth, h), textWidth, h);
    return s;
}

struct Frame {
    std::vector<uint8_t> px;
    SignGeometry g;
    // The strip column shown at sign column x (0 = nothing), checking every row and plane agrees.
    int column(int x) const {
        const int q = px[g.pixelIndex(x, 0)];
        for (int y = 0; y < g.height; ++y) {
            EXPECT_EQ(px[g.pixelIndex(x, y)], q ? q : 0);
            if (g.planeCount() > 1) EXPECT_EQ(px[g.planeBytes() + g.pixelIndex(x, y)], q ? 100 + y : 0);
            if (g.planeCount() > 2) EXPECT_EQ(px[2 * g.planeBytes() + g.pixelIndex(x, y)], q ? 7 : 0);
        }
        return q - 1;  // -1: no text here
    }
    std::vector<int> columns() const {
        std::vector<int> c;
        for (int x = 0; x < g.width; ++x) c.push_back(column(x));
        return c;
    }
};

Frame frame(const TextStrip& s, SignGeometry g, ScrollRun run, uint32_t f) {
    Frame fr{std::vector<uint8_t>(g.framePixelBytes(), 0xEE), g};  // dirty: every byte must be written
    buildScrollFrame(s, g, run, f, fr.px);
    return fr;
}

std::vector<int> none(int w) { return std::vector<int>(size_t(w), -1); }

}  // namespace

TEST(ScrollingText, SpeedTable) {
    // item, W, A -> c, b, N
    const struct {
        int item, w, a, c, b;
        uint32_t n;
    } cases[] = {{0, 10, 20, 1, 4, 120}, {1, 10, 20, 1, 3, 90}, {2, 10, 20, 1, 2, 60}, {3, 10, 20, 1, 1, 30},
                 {4, 10, 21, 2, 1, 15},  {5, 10, 21, 3, 1, 10}, {6, 10, 21, 4, 1, 7},  {7, 10, 20, 1, 1, 0},
                 {-1, 10, 20, 1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(scrollSpeed(c.item).columns, c.c);
        EXPECT_EQ(scrollSpeed(c.item).framesPerStep, c.b);
        EXPECT_EQ(scrollLastFrame(c.item, c.w, c.a), c.n);
    }
}

TEST(ScrollingText, LeftAndRightRunsAtEachSpeed) {
    const SignGeometry g{10, 4, 5};
    const TextStrip s = strip(20, 4);
    ASSERT_EQ(s.width(), 20);

    // "1", Left: the text enters at the right edge, one column per frame, and has left by frame 30.
    const ScrollRun left{3, ScrollDirection::Left};
    ASSERT_EQ(scrollLastFrame(3, 10, 20), 30u);
    std::vector<int> expect = none(10);
    expect[9] = 0;
    EXPECT_EQ(frame(s, g, left, 0).columns(), expect);
    expect = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(frame(s, g, left, 12).columns(), expect);
    EXPECT_EQ(frame(s, g, left, 30).columns(), none(10));

    // "1/2": each position is shown for two frames.
    const ScrollRun half{2, ScrollDirection::Left};
    for (uint32_t f : {0u, 14u, 40u, 58u}) EXPECT_EQ(frame(s, g, half, f).px, frame(s, g, half, f + 1).px) << f;
    EXPECT_EQ(frame(s, g, half, 24).columns(), frame(s, g, left, 12).columns());

    // "4": W + A = 30, N = 7, four columns per frame.
    const ScrollRun four{6, ScrollDirection::Left};
    EXPECT_EQ(scrollLastFrame(6, 10, 20), 7u);
    for (uint32_t f = 0; f <= 7; ++f) EXPECT_EQ(frame(s, g, four, f).columns(), frame(s, g, left, 4 * f).columns()) << f;

    // "1", Right: enters at the left edge last column first; frame N shows column 0 at W-1 only.
    const ScrollRun right{3, ScrollDirection::Right};
    EXPECT_EQ(frame(s, g, right, 0).columns(), none(10));
    expect = none(10);
    expect[0] = 19;
    EXPECT_EQ(frame(s, g, right, 1).columns(), none(10));  // N = W + A: one more empty step
    EXPECT_EQ(frame(s, g, right, 2).columns(), expect);
    expect = none(10);
    expect[9] = 0;
    EXPECT_EQ(frame(s, g, right, 30).columns(), expect);
    for (uint32_t f = 0; f <= 30; ++f) EXPECT_EQ(frame(s, g, right, f).px, frame(s, g, left, 30 - f).px) << f;
}

TEST(ScrollingText, SignsAsTallAsTheStripOrTaller) {
    // 128 rows: the frame's columns lie as the strip's do; 130 rows: the two rows below the strip
    // stay black.
    const TextStrip s = strip(20, 128);
    const ScrollRun left{3, ScrollDirection::Left};
    const std::vector<int> middle = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<int> entering = none(10);
    entering[9] = 0;
    EXPECT_EQ(frame(s, {10, 128, 5}, left, 12).columns(), middle);
    EXPECT_EQ(frame(s, {10, 128, 5}, left, 0).columns(), entering);
    const SignGeometry tall{10, 130, 5};
    const Frame f = frame(s, tall, left, 12);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(f.px[tall.pixelIndex(x, 0)], middle[size_t(x)] + 1);
        EXPECT_EQ(f.px[tall.pixelIndex(x, 127)], middle[size_t(x)] + 1);
        for (int p = 0; p < 3; ++p)
            for (int y : {128, 129}) EXPECT_EQ(f.px[p * tall.planeBytes() + tall.pixelIndex(x, y)], 0) << x << " " << y;
    }
}

TEST(ScrollingText, EmptyTextAndOnePlaneMode) {
    const SignGeometry g{6, 3, 3};
    const TextStrip empty = strip(0, 3);
    EXPECT_EQ(empty.width(), 0);
    for (uint32_t f = 0; f <= scrollLastFrame(3, 6, 0); ++f) EXPECT_EQ(frame(empty, g, {}, f).columns(), none(6));

    // Mode 3: only the red plane; a record is W x H + 2 bytes.
    const TextStrip s = strip(4, 3);
    const Frame fr = frame(s, g, {}, 3);
    ASSERT_EQ(fr.px.size(), 18u);
    EXPECT_EQ(fr.columns(), (std::vector<int>{-1, -1, 0, 1, 2, 3}));

    // A one-line strip of 1,000 pixels.
    const SignGeometry line{1000, 1, 5};
    const TextStrip t = strip(30, 1);
    std::vector<int> expect(1000, -1);
    for (int q = 0; q < 30; ++q) expect[size_t(999 - 500 + q)] = q;
    EXPECT_EQ(frame(t, line, {}, 500).columns(), expect);
}

TEST(ScrollingText, StripTakesOnlyTheTextColumnsUpToItsWidth) {
    // Text columns are cleared before they are taken; columns past A stay out.
    TextStrip s = strip(30, 8);
    s.rasterize(codedSurface(5, 8), 5, 8);
    EXPECT_EQ(s.width(), 5);
    EXPECT_EQ(s.at(0, 3, 4), 5);
    EXPECT_EQ(s.at(1, 3, 4), 103);
    // A text wider than the strip is cut at 10,001 columns; a surface narrower than A cuts A too.
    Picture wide(12000, 2, 0x00000010);
    s.rasterize(wide, 12000, 2);
    EXPECT_EQ(s.width(), kStripColumns);
    EXPECT_EQ(s.at(0, 1, kStripColumns - 1), 0x10);
    s.rasterize(Picture(50, 2, 1), 80, 2);
    EXPECT_EQ(s.width(), 50);
}

TEST(ScrollingText, ContourTable) {
    const TColor text = 0x0000FF, back = 0x00FF00, edge = 0x00447F;
    const struct {
        ContourMode mode;
        TColor edgeBecomes;
    } cases[] = {{ContourMode::Disable, edge}, {ContourMode::TextColor, text}, {ContourMode::Black, kBlack}};
    for (const auto& c : cases) {
        Picture p(4, 2, back);
        p.set(0, 0, text);
        p.set(1, 0, edge);
        p.set(2, 1, edge);
        p.set(3, 1, edge);  // past A = 3: left alone
        correctContour(p, 3, text, back, c.mode);
        EXPECT_EQ(p.at(0, 0), text);
        EXPECT_EQ(p.at(0, 1), back);
        EXPECT_EQ(p.at(1, 0), c.edgeBecomes);
        EXPECT_EQ(p.at(2, 1), c.edgeBecomes);
        EXPECT_EQ(p.at(3, 1), edge);
    }
}

TEST(ScrollingText, ApplyAppendsWholeRecordsAndMakesTheLastCurrent) {
    Show show(1 << 20);
    const SignGeometry g{10, 4, 5};
    test::fillShow(show, g, 3);
    // Bytes past the show from an earlier, longer show: the new records must not keep any of them.
    std::memset(show.image.data() + show.image.usedSize(), 0xEE, 40 * g.recordSize());
    show.image.markWritten(show.image.usedSize() + 40 * g.recordSize());
    const TextStrip s = strip(20, 4);
    const ScrollResult r = appendScrollFrames(s, show, {3, ScrollDirection::Left});
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.written, 31u);
    EXPECT_EQ(show.image.frameCount(), 34u);
    EXPECT_EQ(show.frameCount, 34);
    EXPECT_EQ(show.current(), 33);
    EXPECT_EQ(show.image.usedSize(), kShowHeaderSize + 34 * g.recordSize());
    EXPECT_EQ(test::frameIds(show)[2], 30);  // the old frames stay
    for (uint32_t f = 0; f < 31; ++f) {
        const uint64_t rec = ShowImage::recordOffset(3 + f, g);
        EXPECT_EQ(show.image.at(rec), 0);
        EXPECT_EQ(show.image.at(rec + 1), 0);
        const auto px = show.image.framePixels(3 + f, g);
        EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.end()), frame(s, g, {3, ScrollDirection::Left}, f).px) << f;
    }
}

TEST(ScrollingText, ApplyAndDemoStopAtTheImagesCapacity) {
    const SignGeometry g{10, 4, 5};  // 122-byte records
    const TextStrip s = strip(20, 4);
    // Room for the one frame and 10 more (with Insert's tail).
    Show show(kShowHeaderSize + 11 * g.recordSize() + kInsertTail);
    test::fillShow(show, g, 1);
    const ScrollResult r = appendScrollFrames(s, show, {});
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.wanted, 31u);
    EXPECT_EQ(r.written, 10u);
    EXPECT_EQ(show.image.frameCount(), 11u);
    EXPECT_EQ(show.current(), 10);
    EXPECT_EQ(framesKeptText(r.written, r.wanted, show.image.frameCount() + 1),
              "Only 10 of 31 frames were added: the show would pass its 256 MB capacity.");

    // A full show takes nothing and stays as it was.
    const ScrollResult none = appendScrollFrames(s, show, {});
    EXPECT_EQ(none.written, 0u);
    EXPECT_EQ(show.image.frameCount(), 11u);

    ByteImage out(kShowHeaderSize + 5 * g.recordSize() + 7);
    const ScrollResult d = renderScrollDemo(s, g, {}, out, 6);
    EXPECT_EQ(d.written, 5u);
    EXPECT_EQ(getLe32(out.data() + 1), 5u);
    EXPECT_EQ(getLe32(out.data() + 5), kShowHeaderSize + 5 * g.recordSize());
}

TEST(ScrollingText, DemoWritesTheRunInShowLayoutWithTheShowsSpeed) {
    const SignGeometry g{10, 4, 4};
    const TextStrip s = strip(20, 4);
    ByteImage out(1 << 16);
    std::memset(out.data(), 0xEE, out.capacity());
    out.markWritten(out.capacity());
    const ScrollRun run{3, ScrollDirection::Right};
    const ScrollResult r = renderScrollDemo(s, g, run, out, 4);
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(out.at(0), 0);
    EXPECT_EQ(getLe32(out.data() + 1), 31u);
    EXPECT_EQ(getLe32(out.data() + 5), kShowHeaderSize + 31 * g.recordSize());
    EXPECT_EQ(out.at(9), 4);
    for (uint32_t f = 0; f < 31; ++f) {
        const uint8_t* rec = out.data() + kShowHeaderSize + f * g.recordSize();
        EXPECT_EQ(rec[0] | rec[1], 0);
        EXPECT_EQ(std::vector<uint8_t>(rec + 2, rec + g.recordSize()), frame(s, g, run, f).px) << f;
    }
}
