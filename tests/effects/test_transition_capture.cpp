// The custom transition's capture: 55 frames over the current one, the later frames moved up.
#include <gtest/gtest.h>

#include <vector>

#include "effects/TransitionCapture.h"
#include "platform/Transitions.h"
#include "show/ShowImage.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// A renderer whose pictures say what they were asked for: red = progress, green = style, blue =
// the column, so a misplaced step, a wrong style or a transposed plane shows.
struct FakeRenderer {
    std::vector<int> progresses;
    const Picture* from = nullptr;
    const Picture* to = nullptr;
    void operator()(int style, const Picture& f, const Picture& t, int progress, Picture& out) {
        progresses.push_back(progress);
        from = &f, to = &t;
        out = Picture(t.width, t.height);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) out.set(x, y, makeColor(progress, style, x * 16 + y));
    }
};

std::vector<uint8_t> record(const Show& s, uint32_t k) {
    const uint8_t* p = s.image.data() + ShowImage::recordOffset(k, s.geometry);
    return {p, p + s.geometry.recordSize()};
}

// The record a fake step writes: tags 0, then the planes of the mode.
std::vector<uint8_t> fakeRecord(const SignGeometry& g, int progress, int style) {
    std::vector<uint8_t> r(g.recordSize(), 0);
    const uint32_t plane = g.planeBytes();
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            const uint32_t i = 2 + g.pixelIndex(x, y);
            r[i] = static_cast<uint8_t>(progress);
            if (g.planeCount() >= 2) r[i + plane] = static_cast<uint8_t>(style);
            if (g.planeCount() == 3) r[i + 2 * plane] = static_cast<uint8_t>(x * 16 + y);
        }
    return r;
}

}  // namespace

TEST(TransitionCapture, ReplacesTheCurrentFrameByFiftyFiveAndMovesTheRestUp) {
    const SignGeometry g{4, 3, 5};
    Show s(1 << 20);
    test::fillShow(s, g, 10);
    s.nav.setPosition(4);
    const std::vector<uint8_t> old5 = record(s, 5), old9 = record(s, 9), old3 = record(s, 3);
    const Picture previous = previousFramePicture(s), next(4, 3, 0x123456);
    EXPECT_EQ(previous.at(0, 0) & 0xFF, 40);  // frame 3's first red byte
    FakeRenderer fake;
    ASSERT_TRUE(captureTransition(s, 7, previous, next, std::ref(fake)));

    EXPECT_EQ(s.image.frameCount(), 64u);
    EXPECT_EQ(s.frameCount, 64);
    EXPECT_EQ(s.image.usedSize(), kShowHeaderSize + 64 * g.recordSize());
    EXPECT_EQ(s.current(), 4);
    EXPECT_TRUE(s.modified);
    EXPECT_EQ(fake.from, &previous);
    EXPECT_EQ(fake.to, &next);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(fake.progresses[i], 2 * (i + 1));
        EXPECT_EQ(record(s, 4 + i), fakeRecord(g, 2 * (i + 1), 7)) << "frame " << 4 + i;
    }
    for (uint32_t k = 54; k <= 58; ++k) EXPECT_EQ(record(s, k), fakeRecord(g, 100, 7)) << "frame " << k;
    EXPECT_EQ(record(s, 3), old3);
    EXPECT_EQ(record(s, 59), old5);  // tags and pixels
    EXPECT_EQ(record(s, 63), old9);
}

TEST(TransitionCapture, StartsFromFrameZeroWhenItIsCurrentAndWritesOnlyTheModesPlanes) {
    const SignGeometry g{5, 2, 3};  // one plane: red only, records of W x H + 2 bytes
    Show s(1 << 20);
    test::fillShow(s, g, 2);
    EXPECT_EQ(previousFramePicture(s).pixels, framePicture(s, 0).pixels);
    FakeRenderer fake;
    ASSERT_TRUE(captureTransition(s, 3, previousFramePicture(s), framePicture(s, 0), std::ref(fake)));
    EXPECT_EQ(s.image.frameCount(), 56u);
    EXPECT_EQ(s.image.usedSize(), kShowHeaderSize + 56 * 12);
    EXPECT_EQ(record(s, 0), fakeRecord(g, 2, 3));
    EXPECT_EQ(record(s, 54), fakeRecord(g, 100, 3));
    EXPECT_EQ(test::frameIds(s)[55], 20);  // the old frame 1
}

TEST(TransitionCapture, AShowWithNoFrameGetsFiftyFiveCountedFiftyFive) {
    const SignGeometry g{3, 2, 4};
    Show s(1 << 20);
    test::fillShow(s, g, 1);
    s.setFrameCount(0);
    s.image.setUsedSize(kShowHeaderSize);
    const Picture previous = previousFramePicture(s);
    EXPECT_EQ(previous.pixels, std::vector<uint32_t>(6, 0));  // black
    FakeRenderer fake;
    ASSERT_TRUE(captureTransition(s, 1, previous, Picture(3, 2), std::ref(fake)));
    EXPECT_EQ(s.image.frameCount(), 55u);
    EXPECT_EQ(s.image.usedSize(), kShowHeaderSize + 55 * g.recordSize());
    EXPECT_EQ(record(s, 0), fakeRecord(g, 2, 1));
    EXPECT_EQ(record(s, 54), fakeRecord(g, 100, 1));
}

TEST(TransitionCapture, AShowThatCannotGrowIsLeftByteForByte) {
    const SignGeometry g{16, 8, 5};
    // Room for 60 frames: the 10 + 54 of the transition do not fit.
    Show s(kShowHeaderSize + 60 * g.recordSize() + kInsertTail);
    test::fillShow(s, g, 10);
    s.nav.setPosition(4);
    const std::vector<uint8_t> before(s.image.data(), s.image.data() + s.image.capacity());
    FakeRenderer fake;
    EXPECT_FALSE(captureTransition(s, 1, framePicture(s, 3), framePicture(s, 4), std::ref(fake)));
    EXPECT_TRUE(fake.progresses.empty());
    EXPECT_EQ(std::vector<uint8_t>(s.image.data(), s.image.data() + s.image.capacity()), before);
    EXPECT_EQ(s.frameCount, 10);
    EXPECT_FALSE(s.modified);
    EXPECT_EQ(framesAfterTransition(s), 64u);
}

// A strip wider than the preview: every frame is the whole transition, edge to edge.
TEST(TransitionCapture, AThousandPixelStripIsCapturedAtFullWidth) {
    const SignGeometry g{1000, 2, 5};
    Show s(1 << 22);
    test::fillShow(s, g, 1);
    const Picture from(1000, 2, 0x000000FF), to(1000, 2, 0x00FF0000);
    ASSERT_TRUE(captureTransition(s, 2, from, to));  // "Wipe Right"
    const auto blueAt = [&](uint32_t k, int x) { return s.image.framePixels(k, g)[2 * g.planeBytes() + g.pixelIndex(x, 1)]; };
    const auto redAt = [&](uint32_t k, int x) { return s.image.framePixels(k, g)[g.pixelIndex(x, 1)]; };
    EXPECT_EQ(blueAt(24, 10), 0xFF);   // progress 50: the left half is new
    EXPECT_EQ(redAt(24, 700), 0xFF);   // the right half still old
    EXPECT_EQ(blueAt(37, 700), 0xFF);  // progress 76
    EXPECT_EQ(redAt(48, 999), 0xFF);   // progress 98: the last column is the last to turn
    EXPECT_EQ(blueAt(49, 999), 0xFF);
    EXPECT_EQ(blueAt(54, 999), 0xFF);
}

TEST(TransitionCapture, CellSizeFillsTheBoxAndIsNeverZero) {
    const struct {
        int w, h, s;
    } cases[] = {{64, 16, 12}, {1000, 1, 1}, {384, 128, 2}, {16, 8, 34}, {2, 2, 136}, {1000, 2, 1}};
    for (auto c : cases) EXPECT_EQ(transitionCellSize(792, 282, c.w, c.h), c.s) << c.w << " x " << c.h;
}
