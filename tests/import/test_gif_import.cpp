/*
 * Tests writing decoded GIF animations into shows. writeGifFrames sends every frame through a
 * FrameBatch, which either appends to the show or fills a separate preview image. mixGifIntoRange
 * blends the animation, cycled, over a range of existing frames. Each path stretches frames to the
 * sign, reports progress once per frame and asks its stop callback after each frame. The tests
 * check what survives a stop, a full show or a failed allocation: a stopped append keeps its
 * frames, an append that runs out of memory keeps none, and frames changed in place stay changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "import/GifImport.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// An animation of whole opaque frames, one colour each, on a w x h screen.
GifAnimation solidGif(std::vector<TColor> colours, int w = 2, int h = 2) {
    // Every frame covers the whole screen with palette index 0, so each frame shows its one colour
    // everywhere.
    std::vector<GifFrame> frames;
    for (TColor c : colours) {
        GifFrame f;
        f.width = w;
        f.height = h;
        f.indices.assign(static_cast<size_t>(w) * h, 0);
        f.colors = {c};
        frames.push_back(std::move(f));
    }
    return GifAnimation(w, h, std::move(frames), true);
}

// Renders frame k as the sign shows it and reads one pixel, so checks compare colours rather than
// the record's planes.
TColor pixelOf(const Show& s, uint32_t k, int x, int y) { return frameToBitmap(s.image, s.geometry, k).at(x, y); }

const TColor kA = makeColor(200, 10, 20), kB = makeColor(30, 40, 250);

}  // namespace

TEST(GifImport, NewMovieAppendsEveryFrameStretchedThroughTheToneCurve) {
    Show s(1 << 20);
    test::fillShow(s, {4, 2, 5}, 2);
    // A 2 x 1 screen whose left pixel is A and right pixel B, then one of B alone.
    std::vector<GifFrame> frames(2);
    // Both frames start at the origin and span 2 x 1 with the palette {A, B}; indices {0, 1} put A
    // left and B right, and frame 1's {1, 1} makes both pixels B.
    frames[0] = {0, 0, 2, 1, {0, 1}, {kA, kB}, -1, 0, 10};
    frames[1] = {0, 0, 2, 1, {1, 1}, {kA, kB}, -1, 0, 10};
    GifAnimation gif(2, 1, std::move(frames), false);
    FrameBatch batch = FrameBatch::append(s);
    const ImportOutcome o = writeGifFrames(gif, batch, s.geometry, MixFilter::NonLinear);
    EXPECT_EQ(o.done, 2u);
    EXPECT_EQ(importOutcomeText(o, ImportTarget::Appended), "");
    // The two existing frames plus the two appended ones; the current frame moves to the last one
    // written.
    ASSERT_EQ(s.image.frameCount(), 4u);
    EXPECT_EQ(s.current(), 3);
    auto tone = [](TColor c) { return makeColor(toneCurve(redOf(c)), toneCurve(greenOf(c)), toneCurve(blueOf(c))); };
    // The 2 x 1 GIF is stretched onto the 4 x 2 sign, so each GIF pixel covers two columns in both
    // rows; columns 1 and 2 sit on either side of the seam between A and B.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixelOf(s, 2, 1, y), tone(kA));
        EXPECT_EQ(pixelOf(s, 2, 2, y), tone(kB));
        EXPECT_EQ(pixelOf(s, 3, 0, y), tone(kB));
    }
    // The earlier frames are untouched.
    EXPECT_EQ(test::frameIds(s), (std::vector<int>{10, 20, int(redOf(tone(kA))), int(redOf(tone(kB)))}));
}

TEST(GifImport, NewMoviePreviewLeavesTheShowAlone) {
    Show s(1 << 20);
    test::fillShow(s, {2, 2, 3}, 1);
    ByteImage out(1 << 21);
    GifAnimation gif = solidGif({kA, kB, kA});
    FrameBatch batch = FrameBatch::preview(out, s.geometry, s.image.speed());
    writeGifFrames(gif, batch, s.geometry, MixFilter::Linear);
    // A preview batch writes only into out, so the show keeps its single frame.
    EXPECT_EQ(s.image.frameCount(), 1u);
    // The preview image is laid out like a show: byte 1 counts the 3 frames written, byte 5 comes
    // to a 20-byte header plus three 6-byte records (two lead bytes and one byte per pixel of the
    // 2 x 2 sign), and byte 9 carries the speed given to preview, here the show's own.
    EXPECT_EQ(out.at(1), 3);
    EXPECT_EQ(out.at(5), 20 + 3 * 6);
    EXPECT_EQ(out.at(9), 9);
    EXPECT_EQ(out.at(20 + 6 + 2), redOf(kB));  // frame 1, first pixel, red plane only
}

TEST(GifImport, BackgroundCyclesTheGifOverTheRange) {
    Show s(1 << 20);
    test::fillShow(s, {2, 2, 5}, 8);
    GifAnimation gif = solidGif({kA, kB});
    std::vector<int> progress;
    const ImportOutcome o =
        mixGifIntoRange(gif, s, 2, 6, 20, MixFilter::Linear, nullptr, {[&](int p) { progress.push_back(p); }, {}});
    // Show frames 2 to 6 inclusive are five frames, and the two-frame GIF repeats A, B, A, B, A
    // over them; at a mix rate of 20 the GIF colour replaces the pixel outright.
    EXPECT_EQ(o.done, 5u);
    const std::vector<TColor> want = {kA, kB, kA, kB, kA};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pixelOf(s, 2 + i, 1, 1), want[i]) << "frame " << 2 + i;
    // One report per frame, 100 * i / 5 for i = 1 to 5.
    EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 100}));
    // Outside the range nothing changed; the header neither.
    EXPECT_EQ(test::frameIds(s)[1], 20);
    EXPECT_EQ(test::frameIds(s)[7], 80);
    EXPECT_EQ(s.image.frameCount(), 8u);
}

TEST(GifImport, BackgroundSingleFrameAndRateZero) {
    Show s(1 << 20);
    test::fillShow(s, {2, 2, 2}, 4);  // on/off RGB: the existing bytes 10*(k+1)+i are levels
    // A byte copy of the whole image from before the import, against which each frame's pixels are
    // compared afterwards.
    const std::vector<uint8_t> before(s.image.data(), s.image.data() + s.image.usedSize());
    GifAnimation gif = solidGif({kA});
    std::vector<int> progress;
    mixGifIntoRange(gif, s, 1, 1, 0, MixFilter::Linear, nullptr, {[&](int p) { progress.push_back(p); }, {}});
    // A range of a single frame reports 100 at once.
    EXPECT_EQ(progress, (std::vector<int>{100}));
    EXPECT_EQ(progressText(progress.back()), "Progress=100%");
    // m = 0 keeps the frame; only the reduction to on/off changes it.
    const auto px = s.image.framePixels(1, s.geometry);
    for (size_t i = 0; i < px.size(); ++i) {
        // Pixels start two bytes into each frame's record. Mode 2 reduces each old level at 127,
        // so 130 becomes 255 and 127 becomes 0.
        const uint8_t old = before[ShowImage::recordOffset(1, s.geometry) + 2 + i];
        EXPECT_EQ(px[i], old > 127 ? 255 : 0) << i;
    }
    // Frames outside the one-frame range are byte for byte as before.
    for (uint32_t k : {0u, 2u, 3u})
        EXPECT_TRUE(std::equal(s.image.framePixels(k, s.geometry).begin(), s.image.framePixels(k, s.geometry).end(),
                               before.begin() + ShowImage::recordOffset(k, s.geometry) + 2));
}

TEST(GifImport, BackgroundPreviewAndStopAfterTheCurrentFrame) {
    Show s(1 << 20);
    test::fillShow(s, {2, 2, 5}, 6);
    const std::vector<int> ids = test::frameIds(s);
    ByteImage out(1 << 21);
    GifAnimation gif = solidGif({kA, kB});
    FrameBatch batch = FrameBatch::preview(out, s.geometry, 4);
    // The stop callback is asked after each frame, so returning true on the second ask ends the
    // batch with two frames written.
    int asked = 0;
    const ImportOutcome o =
        mixGifIntoRange(gif, s, 1, 5, 20, MixFilter::Linear, &batch, {{}, [&] { return ++asked == 2; }});
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(o.done, 2u);
    EXPECT_EQ(importOutcomeText(o, ImportTarget::Preview), "Stopped: 2 of 5 frames were written to the preview; they are kept.");
    EXPECT_EQ(test::frameIds(s), ids);  // the show is unchanged
    // The preview holds the two frames written, and byte 9 holds the speed 4 that was given to
    // preview.
    EXPECT_EQ(out.at(1), 2);
    EXPECT_EQ(out.at(9), 4);

    // A stopped append commits the frames it wrote.
    FrameBatch append = FrameBatch::append(s);
    // The count is reset so that the append batch stops on its own first ask.
    asked = 0;
    const ImportOutcome a =
        writeGifFrames(gif, append, s.geometry, MixFilter::Linear, {{}, [&] { return ++asked == 1; }});
    EXPECT_EQ(a.done, 1u);
    // The six frames plus the one written before the stop.
    EXPECT_EQ(s.image.frameCount(), 7u);
}

TEST(GifImport, AppendStopsAtTheShowsLimit) {
    const SignGeometry g{2, 2, 5};
    // The show has room for the header, exactly five records and the insertion tail; with three
    // frames present, only two of the four GIF frames fit.
    Show s(kShowHeaderSize + 5 * g.recordSize() + kInsertTail);
    test::fillShow(s, g, 3);
    GifAnimation gif = solidGif({kA, kB, kA, kB});
    FrameBatch batch = FrameBatch::append(s);
    const ImportOutcome o = writeGifFrames(gif, batch, g, MixFilter::Linear);
    EXPECT_EQ(o.done, 2u);
    EXPECT_EQ(s.image.frameCount(), 5u);
    EXPECT_EQ(importOutcomeText(o, ImportTarget::Appended), "Only 2 of 4 frames were added: the show would pass its 256 MB capacity.");
    // Frame 4 took the second GIF frame, B.
    EXPECT_EQ(pixelOf(s, 4, 0, 0), kB);
}

TEST(GifImport, RunningOutOfMemoryEndsTheBatchAndCountsWhatWasKept) {
    // The memory runs out where the batch asks after its second frame.
    const auto starveAtSecond = [] {
        // Each call makes a new callback with its own counter starting at 0, so each batch below
        // throws on its own second ask, as a failed allocation would.
        return std::function<bool()>([asked = 0]() mutable {
            if (++asked == 2) throw std::bad_alloc();
            return false;
        });
    };
    GifAnimation gif = solidGif({kA, kB, kA, kB});
    {
        Show s(1 << 20);
        test::fillShow(s, {2, 2, 5}, 3);
        const std::vector<int> ids = test::frameIds(s);
        FrameBatch batch = FrameBatch::append(s);
        const ImportOutcome o =
            writeGifFrames(gif, batch, s.geometry, MixFilter::Linear, {{}, starveAtSecond()});
        // Appended frames are committed only at the end: none was kept.
        EXPECT_EQ(importOutcomeText(o, ImportTarget::Appended),
                  "Only 0 of 4 frames were added: there is not enough memory.");
        // The show holds exactly the frames it had before.
        EXPECT_EQ(test::frameIds(s), ids);
    }
    {
        Show s(1 << 20);
        test::fillShow(s, {2, 2, 5}, 6);
        const std::vector<int> ids = test::frameIds(s);
        const ImportOutcome o =
            mixGifIntoRange(gif, s, 1, 5, 20, MixFilter::Linear, nullptr, {{}, starveAtSecond()});
        // Frames changed in place stay changed.
        EXPECT_EQ(importOutcomeText(o, ImportTarget::Changed),
                  "Only 2 of 5 frames were changed: there is not enough memory.");
        // Rate 20 writes the GIF colours outright: frames 1 and 2 took A and B, and frame 3 was
        // never reached.
        EXPECT_EQ(pixelOf(s, 1, 0, 0), kA);
        EXPECT_EQ(pixelOf(s, 2, 0, 0), kB);
        EXPECT_EQ(test::frameIds(s)[3], ids[3]);
    }
}
