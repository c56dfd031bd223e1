/*
 * Checks how pictures become sign frame bytes and how those bytes get into a show or a preview
 * image. Pixel values first pass through the tone and mix curves, the grey tints, the reduction
 * for on/off modes and the choice of output planes. writeFramePixels combines these into
 * plane-by-plane bytes, and frameToBitmap reads them back so the two can round-trip. FrameBatch
 * hands out one frame's pixel span at a time through next(). Nothing reaches the show or image
 * header until finish(), and next() returns an empty span once capacity is reached. The outcome
 * and progress texts built from a batch's counts are checked last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "import/FrameWriter.h"
#include "show/FrameOps.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// Six colours whose bytes name their pixel: red = 10 * x + y + 1 (x 0..2, y 0..1), green and blue
// offset from it, so a transposed, swapped or misplaced byte shows at once.
constexpr int kW = 3, kH = 2;
// Red runs from 1 (x 0, y 0) to 22 (x 2, y 1), so green (+100) and blue (+200) stay at or below
// 222 and never wrap.
TColor sixColor(int x, int y) {
    const auto r = static_cast<uint8_t>(10 * x + y + 1);
    return makeColor(r, static_cast<uint8_t>(r + 100), static_cast<uint8_t>(r + 200));
}
Picture sixColours() {
    Picture p(kW, kH);
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) p.set(x, y, sixColor(x, y));
    return p;
}

}  // namespace

TEST(FrameWriter, CurvesMatchTheirTables) {
    // 254 and 255 both map to 249: the curve tops out there, and the next two loops check that
    // ceiling and that it never falls.
    const std::vector<std::pair<int, int>> tone = {{0, 0},     {64, 19},   {127, 122}, {128, 125},
                                                   {129, 128}, {192, 231}, {254, 249}, {255, 249}};
    for (auto [v, want] : tone) EXPECT_EQ(toneCurve(static_cast<uint8_t>(v)), want) << "tone " << v;
    for (int v = 0; v < 256; ++v) EXPECT_LE(toneCurve(static_cast<uint8_t>(v)), 249) << v;
    for (int v = 1; v < 256; ++v) EXPECT_GE(toneCurve(static_cast<uint8_t>(v)), toneCurve(static_cast<uint8_t>(v - 1)));

    // Inputs far outside the range clamp to 0 and 255. -160 and 350 are the sums the non-linear
    // mix cases below produce.
    const std::vector<std::pair<int, int>> mix = {{-160, 0}, {0, 121}, {350, 252}, {-10000, 0}, {10000, 255}};
    for (auto [s, want] : mix) EXPECT_EQ(mixCurve(s), want) << "mix " << s;
}

TEST(FrameWriter, MixChannelBothFilters) {
    struct Case {
        int imported, existing, m;
        MixFilter f;
        int want;
    };
    const std::vector<Case> cases = {
        {200, 77, 0, MixFilter::Linear, 77},      // m = 0 keeps the existing pixel
        {200, 77, 20, MixFilter::Linear, 200},    // m = 20 takes the imported one
        {255, 0, 10, MixFilter::Linear, 127},     // each half truncated: 127 + 0
        {255, 255, 10, MixFilter::Linear, 254},   // 127 + 127
        {0, 255, 20, MixFilter::NonLinear, 0},    // MixCurve(-160)
        {255, 0, 20, MixFilter::NonLinear, 252},  // MixCurve(350)
        {80, 80, 10, MixFilter::NonLinear, 121},  // s = 80 + 80 - 160 = 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixChannel(static_cast<uint8_t>(c.imported), static_cast<uint8_t>(c.existing), c.m, c.f), c.want)
            << c.imported << " over " << c.existing << " at " << c.m;
    // At m = 20 the imported colour wins in all three channels.
    EXPECT_EQ(mixColor(makeColor(255, 0, 200), makeColor(0, 255, 100), 20, MixFilter::Linear), makeColor(255, 0, 200));
}

TEST(FrameWriter, GreyTintsReductionAndPlaneSelection) {
    const TColor c = makeColor(30, 60, 90);  // grey 60
    const std::vector<std::pair<GreyTint, TColor>> tints = {
        {GreyTint::None, c},
        {GreyTint::White, makeColor(60, 60, 60)},
        {GreyTint::Red, makeColor(60, 0, 0)},
        {GreyTint::Green, makeColor(0, 60, 0)},
        {GreyTint::Blue, makeColor(0, 0, 60)},
        {GreyTint::Yellow, makeColor(60, 60, 0)},
        {GreyTint::Fuchsia, makeColor(60, 0, 60)},
        {GreyTint::Aqua, makeColor(0, 60, 60)},
    };
    for (auto [t, want] : tints) EXPECT_EQ(applyGreyTint(c, t), want) << static_cast<int>(t);

    // The reduction splits each channel between 127 (to 0) and 128 (to 255).
    EXPECT_EQ(reduceToColorMode(makeColor(127, 128, 255)), makeColor(0, 255, 255));
    // Through the tone curve 128 becomes 125 (dark) and 129 becomes 128 (bright).
    EXPECT_EQ(reduceToColorMode(makeColor(toneCurve(128), toneCurve(129), 0)), makeColor(0, 255, 0));

    const TColor rgb = makeColor(1, 2, 3);
    const std::vector<std::pair<OutputColor, TColor>> planes = {
        {OutputColor::Red, makeColor(1, 0, 0)},     {OutputColor::Green, makeColor(0, 2, 0)},
        {OutputColor::Blue, makeColor(0, 0, 3)},    {OutputColor::Yellow, makeColor(1, 2, 0)},
        {OutputColor::Fuchsia, makeColor(1, 0, 3)}, {OutputColor::Aqua, makeColor(0, 2, 3)},
        {OutputColor::White, rgb},
    };
    for (auto [o, want] : planes) EXPECT_EQ(selectPlanes(rgb, o), want) << static_cast<int>(o);
}

// The buffer holds three full planes plus 4 spare bytes of 0xEE. Only the first framePixelBytes()
// are passed in, so the stray-byte loop proves nothing is written past the span. A plane here is
// kW x kH = 6 bytes, hence the offsets 6 and 12.
TEST(FrameWriter, WritesPlanesAsEachModeHasThem) {
    const Picture src = sixColours();
    for (uint8_t mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE(int(mode));
        const SignGeometry g{kW, kH, mode};
        std::vector<uint8_t> buf(3 * kW * kH + 4, 0xEE);
        writeFramePixels(src, g, {}, std::span(buf).first(g.framePixelBytes()));
        const int planes = g.planeCount();
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y) {
                const size_t i = g.pixelIndex(x, y);
                TColor c = sixColor(x, y);
                // Modes 0 to 2 store full on/off colours; modes 3 to 5 keep the levels.
                if (mode <= 2) c = reduceToColorMode(c);
                EXPECT_EQ(buf[i], redOf(c)) << x << "," << y;
                if (planes >= 2) {
                    EXPECT_EQ(buf[i + 6], greenOf(c)) << x << "," << y;
                }
                if (planes == 3) {
                    EXPECT_EQ(buf[i + 12], blueOf(c)) << x << "," << y;
                }
            }
        for (size_t i = g.framePixelBytes(); i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xEE) << "stray byte " << i;
    }
}

TEST(FrameWriter, ToneCurveScaleAndPlaneOptions) {
    // A 2 x 1 sign in mode 5 has three planes of 2 bytes: red0 red1 green0 green1 blue0 blue1.
    // With sampleScale 2 the second sign pixel reads source (2, 0) = (0, 64, 192): red 0, green
    // toneCurve(64) = 19, and blue cut by Yellow. The first pixel (128, 255, 0) gives 125 and 249.
    const SignGeometry g{2, 1, 5};
    Picture snapshot(4, 2, makeColor(9, 9, 9));
    snapshot.set(0, 0, makeColor(128, 255, 0));
    snapshot.set(2, 0, makeColor(0, 64, 192));
    std::vector<uint8_t> buf(g.framePixelBytes());
    writeFramePixels(snapshot, g, {.toneCurve = true, .planes = OutputColor::Yellow, .sampleScale = 2}, buf);
    // Pixel (1, 0) is sampled at (2, 0); blue is cut by Yellow.
    EXPECT_EQ(buf, (std::vector<uint8_t>{125, 0, 249, 19, 0, 0}));

    // The grey tint comes before the curve: grey 60 of (30, 60, 90) in red only, through the tone
    // curve; Aqua leaves red dark, so a red-only mode writes 0.
    writeFramePixels(Picture(2, 1, makeColor(30, 60, 90)), g, {.toneCurve = true, .tint = GreyTint::Red}, buf);
    EXPECT_EQ(buf, (std::vector<uint8_t>{toneCurve(60), toneCurve(60), 0, 0, 0, 0}));
    std::vector<uint8_t> onOff(2);
    // Mode 0 has one plane of 2 bytes. The Aqua tint puts the grey only into green and blue, so
    // the red plane stays 0.
    writeFramePixels(Picture(2, 1, makeColor(200, 200, 200)), {2, 1, 0}, {.tint = GreyTint::Aqua}, onOff);
    EXPECT_EQ(onOff, (std::vector<uint8_t>{0, 0}));

    // A source smaller than the sign reads black outside.
    writeFramePixels(Picture(1, 1, makeColor(50, 60, 70)), g, {}, buf);
    EXPECT_EQ(buf, (std::vector<uint8_t>{50, 0, 60, 0, 70, 0}));
}

TEST(FrameWriter, FrameToBitmapReadsAbsentPlanesAsZero) {
    Show s(1 << 16);
    // Mode 4 has two planes, red and green. frameToBitmap fills blue with 0, and green sits one
    // 6-byte plane after red.
    test::fillShow(s, {kW, kH, 4}, 2);  // two planes
    const Picture p = frameToBitmap(s.image, s.geometry, 1);
    ASSERT_EQ(p.width, kW);
    ASSERT_EQ(p.height, kH);
    const uint8_t* pix = s.image.framePixels(1, s.geometry).data();
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) {
            const size_t i = s.geometry.pixelIndex(x, y);
            EXPECT_EQ(p.at(x, y), makeColor(pix[i], pix[i + 6], 0)) << x << "," << y;
        }
    // Written back unchanged.
    std::vector<uint8_t> again(s.geometry.framePixelBytes());
    // Writing the bitmap back with default options must reproduce the stored bytes exactly, so the
    // read loses nothing.
    writeFramePixels(p, s.geometry, {}, again);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), pix));
}

TEST(FrameWriter, AppendBatchCommitsOnceAfterTheLastFrame) {
    Show s(1 << 20);
    const SignGeometry g{2, 2, 3};
    test::fillShow(s, g, 300);
    const uint32_t used = s.image.usedSize();
    FrameBatch batch = FrameBatch::append(s);
    for (int k = 0; k < 3; ++k) {
        auto px = batch.next();
        ASSERT_EQ(px.size(), g.framePixelBytes());
        std::fill(px.begin(), px.end(), uint8_t(k + 1));
        // The show's frame count must not move until finish().
        EXPECT_EQ(s.image.frameCount(), 300u) << "nothing is committed before the end";
    }
    batch.finish();
    const uint8_t* h = s.image.data();
    // Header bytes 1 to 4 hold the frame count in little-endian order: 303 = 0x012F gives 2F 01 00
    // 00.
    EXPECT_EQ(h[1], 0x2F);
    EXPECT_EQ(h[2], 0x01);
    EXPECT_EQ(h[3], 0);
    EXPECT_EQ(h[4], 0);
    // Mode 3 on 2 x 2 has records of 4 + 2 = 6 bytes, so three frames add 18 bytes.
    EXPECT_EQ(s.image.usedSize(), used + 3 * g.recordSize());
    EXPECT_EQ(s.frameCount, 303);
    EXPECT_EQ(s.current(), 302);
    EXPECT_EQ(s.image.framePixels(302, g)[0], 3);
    // The tags of appended records are left as they were (0 past the old end).
    EXPECT_EQ(s.image.at(ShowImage::recordOffset(300, g)), 0);
}

TEST(FrameWriter, BatchStopsAtTheLimitAndKeepsWholeFrames) {
    // 4 x 4 x 3 + 2 = 50 bytes per record. The image holds 10 records plus the insert tail, and 7
    // frames already exist, so only 3 more fit.
    const SignGeometry g{4, 4, 5};  // 50-byte records
    Show s(kShowHeaderSize + 10 * g.recordSize() + kInsertTail);
    test::fillShow(s, g, 7);
    FrameBatch batch = FrameBatch::append(s);
    uint32_t n = 0;
    while (!batch.next().empty()) ++n;
    EXPECT_EQ(n, 3u);
    EXPECT_TRUE(batch.full());
    batch.finish();
    EXPECT_EQ(s.image.frameCount(), 10u);
    // The used size ends exactly at the end of record 9: only whole records are kept.
    EXPECT_EQ(s.image.usedSize(), ShowImage::recordOffset(10, g));
    EXPECT_EQ(batch.fullReason(), "the show would pass its 256 MB capacity.");
    // With the same counts, the text depends on the target: an append that hit capacity adds the
    // reason, a run whose third field is true reports a stop, and a complete preview gives no
    // text.
    EXPECT_EQ(importOutcomeText({3, 5, false, batch.fullReason()}, ImportTarget::Appended),
              "Only 3 of 5 frames were added: the show would pass its 256 MB capacity.");
    EXPECT_EQ(importOutcomeText({2, 5, true, {}}, ImportTarget::Changed), "Stopped: 2 of 5 frames were changed; they are kept.");
    EXPECT_EQ(importOutcomeText({5, 5, false, {}}, ImportTarget::Preview), "");
}

TEST(FrameWriter, PreviewClearsItsAreaAndWritesTheHeader) {
    ByteImage out(1 << 21);
    std::fill(out.data(), out.data() + out.capacity(), uint8_t{0x55});
    out.markWritten(out.capacity());
    const SignGeometry g{2, 1, 3};
    // Creating the preview batch clears exactly kPreviewClearBytes at the start of the image and
    // leaves the next byte alone.
    FrameBatch batch = FrameBatch::preview(out, g, 4);
    for (size_t i = 0; i < kPreviewClearBytes; ++i) ASSERT_EQ(out.at(i), 0) << i;
    EXPECT_EQ(out.at(kPreviewClearBytes), 0x55);
    for (int k = 0; k < 2; ++k) {
        auto px = batch.next();
        px[0] = uint8_t(10 + k);
        px[1] = uint8_t(20 + k);
    }
    batch.finish();
    const std::vector<uint8_t> head(out.data(), out.data() + 28);
    // Byte 0 is 0 and bytes 1 to 4 hold the count 2. Bytes 5 to 8 hold the used size, 20 + 2
    // records of 4 bytes = 28. Byte 9 holds the 4 passed to preview. Each record is two zero tags
    // followed by its two red bytes.
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 2, 0, 0, 0, 28, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                          0, 0, 10, 20, 0, 0, 11, 21}));
    // No frames: the player gets a count of 0.
    FrameBatch empty = FrameBatch::preview(out, g, 9);
    empty.finish();
    EXPECT_EQ(out.at(1), 0);
    EXPECT_EQ(out.at(5), 20);
    EXPECT_EQ(out.at(9), 9);
}

TEST(FrameWriter, ProgressText) {
    // The first argument counts as a step within the range of the other two. 5 in 3..8 is the
    // third of six steps, 50%; 3 is the first, 1/6 truncated to 16; 4 in 4..4 is 100%.
    EXPECT_EQ(progressText(rangeProgress(4, 4, 4)), "Progress=100%");
    EXPECT_EQ(rangeProgress(5, 3, 8), 50);
    EXPECT_EQ(rangeProgress(3, 3, 8), 16);
}
