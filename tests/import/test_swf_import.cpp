/*
 * Tests how movie snapshots are laid onto a sign's frames. Each work pixel (x, y) samples the
 * snapshot at (x * s, y * s). Overlay lays lit samples with a black outline, underlay keeps the
 * frame's lit pixels outlined over the movie, and mix blends each channel by a rate. The import
 * tests drive composeSwfIntoRange, appendSwfFrames and importReadyEffect through a scripted
 * MovieFrames. They check the movie frames visited, the progress reported, what is kept when the
 * show fills, the batch stops or an allocation fails, and how frames drawn incomplete are counted
 * and told.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <vector>

#include "import/GifFixtures.h"
#include "import/SwfImport.h"
#include "show/SignSetup.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// A movie of ready-made snapshots that remembers which frames were asked for; the frames in `cut`
// are drawn incomplete.
struct PictureMovie : MovieFrames {
    std::vector<Picture> frames;
    std::set<int> cut;
    // Every gotoFrame argument in call order, which the mode tests compare with the movie frame
    // each show frame should take.
    std::vector<int> visited;
    // snapshot() returns this frame, so the picture always matches the frame the import went to
    // last.
    int shown = 0;
    int snapped = -1;  // the frame of the last snapshot
    int frameCount() override { return static_cast<int>(frames.size()); }
    void gotoFrame(int k) override {
        shown = k;
        visited.push_back(k);
    }
    Picture snapshot() override {
        snapped = shown;
        return frames.at(static_cast<size_t>(shown));
    }
    // Answers for the frame last snapshotted rather than the one last gone to, so the answer
    // belongs to the picture just taken.
    bool snapshotIncomplete() override { return cut.contains(snapped); }
};

// A movie whose snapshot of frame `starvedAt` finds no memory.
struct StarvedMovie : PictureMovie {
    // Frames before this one are snapped normally; gotoFrame has already recorded the visit when
    // the throw comes.
    int starvedAt = 0;
    Picture snapshot() override {
        if (shown == starvedAt) throw std::bad_alloc();
        return PictureMovie::snapshot();
    }
};

// T snapshots of w x h, frame k filled with a colour whose red byte is 100 + k.
PictureMovie numberedMovie(int frames, int w, int h) {
    PictureMovie m;
    // The red byte identifies the movie frame in the output, e.g. 101 for frame 1, and blue 200
    // keeps every frame lit.
    for (int k = 0; k < frames; ++k) m.frames.emplace_back(w, h, makeColor(uint8_t(100 + k), 60, 200));
    return m;
}

// Every work pixel a colour of its own coordinates, none of them black.
Picture coordinatePicture(int w, int h) {
    Picture p(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) p.set(x, y, makeColor(uint8_t(10 + x), uint8_t(20 + y), 7));
    return p;
}

// The up to eight pixels around (px, py), excluding the pixel itself; at a corner only three of
// them lie inside the picture.
bool neighbours(int x, int y, int px, int py) { return std::abs(x - px) <= 1 && std::abs(y - py) <= 1 && (x != px || y != py); }

const TColor kMovie = makeColor(250, 120, 30);

}  // namespace

TEST(SwfCompose, ForegroundLaysALitSampleWithABlackOutline) {
    const int w = 5, h = 4;
    struct Case { int px, py; };
    // At s = 2 the snapshot is twice the work size and work pixel (x, y) reads point (x * 2, y *
    // 2); the two corner cases check that the outline is clipped at both edges.
    for (int s : {1, 2})
        for (Case c : {Case{0, 0}, Case{w - 1, h - 1}, Case{2, 1}}) {
            SCOPED_TRACE(testing::Message() << "s " << s << " pixel " << c.px << "," << c.py);
            Picture snapshot(w * s, h * s, kBlack);
            // Only the sample point counts: its odd-coordinate partners stay unlit noise.
            snapshot.set(c.px * s, c.py * s, kMovie);
            Picture work = coordinatePicture(w, h);
            const Picture before = work;
            overlaySwfFrame(snapshot, s, work);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) {
                    // The sample takes the movie colour, its neighbours turn black, and every
                    // other pixel keeps its coordinate colour because an unlit sample changes
                    // nothing.
                    const TColor want = x == c.px && y == c.py ? kMovie
                                        : neighbours(x, y, c.px, c.py) ? kBlack
                                                                       : before.at(x, y);
                    EXPECT_EQ(work.at(x, y), want) << x << "," << y;
                }
        }
}

TEST(SwfCompose, BackgroundKeepsLitPixelsOutlinedOverTheMovie) {
    const int w = 5, h = 4;
    const TColor lit = makeColor(30, 200, 90);
    struct Case { int px, py; };
    for (int s : {1, 2})
        for (Case c : {Case{0, 0}, Case{w - 1, h - 1}, Case{2, 1}}) {
            SCOPED_TRACE(testing::Message() << "s " << s << " pixel " << c.px << "," << c.py);
            Picture snapshot(w * s, h * s, kMovie);
            Picture work(w, h, makeColor(40, 40, 40));  // unlit existing content
            work.set(c.px, c.py, lit);
            underlaySwfFrame(snapshot, s, work);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) {
                    // The lit work pixel stays, its neighbours become the outline, and every unlit
                    // pixel, the grey (40, 40, 40) among them, gives way to the movie.
                    const TColor want = x == c.px && y == c.py ? lit : neighbours(x, y, c.px, c.py) ? kBlack : kMovie;
                    EXPECT_EQ(work.at(x, y), want) << x << "," << y;
                }
        }
}

TEST(SwfCompose, LitMeansAChannelAbove50) {
    // The test is per channel: 50 in all three stays unlit, while 51 in red or in blue alone is
    // lit.
    EXPECT_FALSE(isLit(makeColor(50, 50, 50)));
    EXPECT_TRUE(isLit(makeColor(51, 0, 0)));
    EXPECT_TRUE(isLit(makeColor(0, 0, 51)));
    // As a movie sample: the unlit grey changes nothing, the dim red is laid with its outline.
    Picture work = coordinatePicture(3, 3);
    const Picture before = work;
    overlaySwfFrame(Picture(3, 3, makeColor(50, 50, 50)), 1, work);
    // An unlit sample leaves the work untouched, with no outline either.
    EXPECT_EQ(work.pixels, before.pixels);
    Picture snapshot(3, 3, kBlack);
    snapshot.set(1, 1, makeColor(51, 0, 0));
    overlaySwfFrame(snapshot, 1, work);
    EXPECT_EQ(work.at(1, 1), makeColor(51, 0, 0));
    // (0, 0) neighbours the dim red sample at (1, 1) and so turns black.
    EXPECT_EQ(work.at(0, 0), kBlack);
}

TEST(SwfCompose, MixBlendsEachChannelWithTheSample) {
    Picture work(2, 1, makeColor(0, 100, 255));
    // A 4 x 2 sample at s = 2 over 2 x 1 work at rate 10 fits work * (20 - 10) / 20 + sample * 10
    // / 20, each term rounded down: red 0 + 127, green 50 + 0, blue 127 + 127 = 254.
    mixSwfFrame(Picture(4, 2, makeColor(255, 0, 255)), 2, work, 10, MixFilter::Linear);
    EXPECT_EQ(work.at(1, 0), makeColor(127, 50, 254));
    Picture kept(2, 1, makeColor(9, 8, 7));
    // At rate 0 the work pixel stays whatever the sample holds.
    mixSwfFrame(Picture(2, 1, kMovie), 1, kept, 0, MixFilter::Linear);
    EXPECT_EQ(kept.at(0, 0), makeColor(9, 8, 7));
}

TEST(SwfImport, RangesAndMovieFramesPerMode) {
    struct Case {
        const char* name;
        SwfLoadType type;
        int showFrames, movieFrames, first, last;
        std::vector<int> visited;  // movie frame per changed show frame, from first on
        std::vector<int> progress;
    };
    // Foreground from 3 with a ten-frame movie would run to 12; held to the last of eight show
    // frames it writes 3 to 7 with movie frames 0 to 4. Background over 1 to 7 cycles three movie
    // frames. Progress is 100 * i / n rounded down, so seven frames give 14, 28, 42, 57, and so
    // on. A movie of no frames visits nothing and reports nothing.
    const std::vector<Case> cases = {
        // Foreground ignores Last: First + T - 1, held to the last frame.
        {"foreground past the end", SwfLoadType::Foreground, 8, 10, 3, 3, {0, 1, 2, 3, 4}, {20, 40, 60, 80, 100}},
        {"foreground short movie", SwfLoadType::Foreground, 8, 2, 1, 7, {0, 1}, {50, 100}},
        {"background cycles", SwfLoadType::Background, 9, 3, 1, 7, {0, 1, 2, 0, 1, 2, 0},
         {14, 28, 42, 57, 71, 85, 100}},
        {"mix one-frame movie", SwfLoadType::Mix, 4, 1, 0, 2, {0, 0, 0}, {33, 66, 100}},
        {"background no movie", SwfLoadType::Background, 4, 0, 0, 3, {}, {}},
        {"mix no movie", SwfLoadType::Mix, 4, 0, 0, 3, {}, {}},
        {"foreground no movie", SwfLoadType::Foreground, 4, 0, 0, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show s(1 << 20);
        test::fillShow(s, {4, 3, 5}, static_cast<uint32_t>(c.showFrames));
        // Black frames: every mode changes every pixel it writes.
        for (int i = 0; i < c.showFrames; ++i) std::ranges::fill(s.image.framePixels(i, s.geometry), uint8_t{0});
        // An 8 x 6 movie at scale 2 samples onto the 4 x 3 sign.
        PictureMovie movie = numberedMovie(c.movieFrames, 8, 6);
        std::vector<int> progress;
        const ImportOutcome o = composeSwfIntoRange(movie, s, c.type, c.first, c.last, {.scale = 2, .mixRate = 20},
                                                    nullptr, {[&](int p) { progress.push_back(p); }, {}});
        EXPECT_EQ(movie.visited, c.visited);
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(o.done, c.visited.size());
        EXPECT_EQ(s.image.frameCount(), uint32_t(c.showFrames));
        // Which frames changed: exactly first .. first + visited - 1.
        for (int i = 0; i < c.showFrames; ++i) {
            // The first pixel byte of each record, at offset 2, turns non-zero only where the
            // movie wrote, because every movie colour has red 100 + k.
            const bool changed = s.image.at(ShowImage::recordOffset(i, s.geometry) + 2) != 0;
            const bool inRange = i >= c.first && i < c.first + int(c.visited.size());
            EXPECT_EQ(changed, inRange) << "frame " << i;
        }
    }
}

TEST(SwfImport, BackgroundWithATintRecoloursTheExistingLitPixels) {
    Show s(1 << 20);
    test::fillShow(s, {3, 2, 5}, 1);
    const TColor existing = makeColor(90, 180, 30);
    // Mode 5 stores three planes of six pixels each, red at 0 to 5, green at 6 to 11 and blue at
    // 12 to 17, each indexed by pixelIndex.
    auto px = s.image.framePixels(0, s.geometry);
    for (int i = 0; i < 6; ++i) px[i] = 0;             // red plane: black
    for (int i = 6; i < 18; ++i) px[i] = 0;            // green and blue planes
    px[s.geometry.pixelIndex(2, 1)] = redOf(existing);  // (2, 1) lit
    px[6 + s.geometry.pixelIndex(2, 1)] = greenOf(existing);
    px[12 + s.geometry.pixelIndex(2, 1)] = blueOf(existing);
    PictureMovie movie;
    movie.frames = {Picture(3, 2, makeColor(30, 60, 90))};
    // Aqua leaves red at 0 and puts a colour's grey level into green and blue; it recolours both
    // the existing lit pixel and the movie, whose grey is (30 + 60 + 90) / 3 = 60.
    composeSwfIntoRange(movie, s, SwfLoadType::Background, 0, 0, {.scale = 1, .tint = GreyTint::Aqua}, nullptr);
    const Picture out = frameToBitmap(s.image, s.geometry, 0);
    EXPECT_EQ(out.at(2, 1), makeColor(0, 100, 100));  // (90 + 180 + 30) / 3
    EXPECT_EQ(out.at(1, 0), kBlack);                   // the outline
    EXPECT_EQ(out.at(0, 0), makeColor(0, 60, 60));     // the movie, tinted
}

TEST(SwfImport, NewMovieAppendsEveryFrameWithProgressOncePerFrame) {
    struct Case { int frames; std::vector<int> progress; };
    // Progress here runs 100 * i / (T - 1) from the first frame, so two frames give 0 and 100; a
    // single frame reports only 100, and an empty movie reports nothing.
    for (const Case& c : {Case{2, {0, 100}}, Case{1, {100}}, Case{5, {0, 25, 50, 75, 100}}, Case{0, {}}}) {
        SCOPED_TRACE(c.frames);
        Show s(1 << 20);
        test::fillShow(s, {4, 2, 5}, 2);
        PictureMovie movie = numberedMovie(c.frames, 8, 4);
        std::vector<int> progress;
        FrameBatch batch = FrameBatch::append(s);
        const ImportOutcome o = appendSwfFrames(movie, batch, s.geometry, {.scale = 2},
                                                {[&](int p) { progress.push_back(p); }, {}});
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(o.done, uint32_t(c.frames));
        ASSERT_EQ(s.image.frameCount(), uint32_t(2 + c.frames));
        // At s = 2 the uniform 8 x 4 snapshot samples onto the 4 x 2 sign, so every pixel of
        // appended frame 2 + k equals movie frame k's colour.
        for (int k = 0; k < c.frames; ++k) EXPECT_EQ(frameToBitmap(s.image, s.geometry, 2 + k).at(3, 1), movie.frames[k].at(0, 0));
    }
}

TEST(SwfImport, NewMovieSamplesTheScaledSnapshotThenTintsTonesAndReduces) {
    // Even sample points hold one colour, the points between them another.
    const int w = 3, h = 2;
    Picture snapshot(w * 2, h * 2, makeColor(255, 255, 255));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) snapshot.set(2 * x, 2 * y, makeColor(30, 60, 90));
    struct Case { int mode; SwfOptions o; TColor want; };
    // The red tint puts the grey (30 + 60 + 90) / 3 = 60 into red alone, and the non-linear filter
    // then passes it through toneCurve. Mode 2 reduces each channel at 127, so 60, and each of 30,
    // 60 and 90, go dark.
    const std::vector<Case> cases = {
        {5, {.scale = 2}, makeColor(30, 60, 90)},
        {5, {.scale = 2, .tint = GreyTint::Red}, makeColor(60, 0, 0)},
        {5, {.scale = 2, .tint = GreyTint::Red, .filter = MixFilter::NonLinear}, makeColor(toneCurve(60), 0, 0)},
        {2, {.scale = 2, .tint = GreyTint::Yellow}, kBlack},  // 60 is dark in an on/off mode
        {2, {.scale = 1}, makeColor(0, 0, 0)},                // (1, 0) of the snapshot is white: checked below
    };
    for (const Case& c : cases) {
        Show s(1 << 20);
        test::fillShow(s, {w, h, uint8_t(c.mode)}, 1);
        PictureMovie movie;
        movie.frames = {snapshot};
        FrameBatch batch = FrameBatch::append(s);
        appendSwfFrames(movie, batch, s.geometry, c.o);
        const Picture out = frameToBitmap(s.image, s.geometry, 1);
        EXPECT_EQ(out.at(0, 0), c.want) << "mode " << c.mode;
        // At s = 2 every work pixel lands on an even point; at s = 1 the odd point (1, 0) is white
        // and survives the reduction as 255.
        if (c.o.scale == 2) EXPECT_EQ(out.at(2, 1), c.want);
        else EXPECT_EQ(out.at(1, 0), makeColor(255, 255, 255));  // every point is sampled at s = 1
    }
}

TEST(SwfImport, SampleScalesSwitchAt384And400) {
    // Each scale is 2 up to its limit and 1 past it.
    EXPECT_EQ(swfSampleScale(384), 2);
    EXPECT_EQ(swfSampleScale(385), 1);
    EXPECT_EQ(flashPreviewScaleFor(400), 2);
    EXPECT_EQ(flashPreviewScaleFor(401), 1);
}

TEST(SwfImport, ABatchStopsAtTheShowsLimitOrWhenCancelledAndKeepsItsFrames) {
    const SignGeometry g{4, 2, 5};
    {
        // Room for two more frames only.
        Show s(ShowImage::recordOffset(3, g) + kInsertTail);
        test::fillShow(s, g, 1);
        PictureMovie movie = numberedMovie(5, 8, 4);
        FrameBatch batch = FrameBatch::append(s);
        const ImportOutcome o = appendSwfFrames(movie, batch, g, {.scale = 2});
        // A batch stopped by the show's limit keeps what it wrote and carries a reason for the
        // message.
        EXPECT_EQ(s.image.frameCount(), 1 + o.done);
        EXPECT_LT(o.done, 5u);
        EXPECT_FALSE(o.fullReason.empty());
        EXPECT_NE(importOutcomeText(o, ImportTarget::Appended).find("frames were added"), std::string::npos);
    }
    {
        Show s(1 << 20);
        test::fillShow(s, g, 1);
        PictureMovie movie = numberedMovie(5, 8, 4);
        int asked = 0;
        FrameBatch batch = FrameBatch::append(s);
        const ImportOutcome o = appendSwfFrames(movie, batch, g, {.scale = 2}, {{}, [&] { return ++asked == 2; }});
        EXPECT_TRUE(o.cancelled);
        EXPECT_EQ(o.done, 2u);
        EXPECT_EQ(s.image.frameCount(), 3u);
        // The stop after the second frame keeps both frames and leaves the last appended frame
        // current.
        EXPECT_EQ(s.current(), 2);
    }
}

TEST(SwfImport, RunningOutOfMemoryEndsTheBatchAndCountsWhatWasKept) {
    const SignGeometry g{4, 2, 5};
    const std::string noMemory = ": there is not enough memory.";
    struct Case {
        const char* what;
        ImportTarget target;
        // Runs the import on a show of six frames with a movie of five that starves at frame 2.
        std::function<ImportOutcome(StarvedMovie&, Show&, ByteImage&)> run;
        std::string text;
        uint32_t frames;  // the show's frames after the run
    };
    // Append and preview batches keep nothing when an allocation fails, so the show keeps its six
    // frames. Foreground changes show frames 1 to 5 in place and keeps frames 1 and 2, written
    // from movie frames 0 and 1, before the snapshot of frame 2 throws.
    const Case cases[] = {
        {"New Movie", ImportTarget::Appended,
         [&](StarvedMovie& m, Show& s, ByteImage&) {
             FrameBatch batch = FrameBatch::append(s);
             return appendSwfFrames(m, batch, g, {.scale = 2});
         },
         "Only 0 of 5 frames were added" + noMemory, 6},
        {"New Movie, Demo", ImportTarget::Preview,
         [&](StarvedMovie& m, Show&, ByteImage& out) {
             FrameBatch batch = FrameBatch::preview(out, g, 9);
             return appendSwfFrames(m, batch, g, {.scale = 2});
         },
         "Only 0 of 5 frames were written to the preview" + noMemory, 6},
        {"Foreground", ImportTarget::Changed,
         [&](StarvedMovie& m, Show& s, ByteImage&) {
             return composeSwfIntoRange(m, s, SwfLoadType::Foreground, 1, 1, {.scale = 2}, nullptr);
         },
         "Only 2 of 5 frames were changed" + noMemory, 6},
        {"ready effect", ImportTarget::Appended,
         [&](StarvedMovie& m, Show& s, ByteImage&) { return importReadyEffect(m, s, 2); },
         "Only 0 of 5 frames were added" + noMemory, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show s(1 << 20);
        test::fillShow(s, g, 6);
        const std::vector<int> ids = test::frameIds(s);
        ByteImage out(1 << 20);
        StarvedMovie movie;
        // Assigns only the base part, which is why starvedAt is set afterwards.
        static_cast<PictureMovie&>(movie) = numberedMovie(5, 8, 4);
        movie.starvedAt = 2;
        const ImportOutcome o = c.run(movie, s, out);
        EXPECT_EQ(importOutcomeText(o, c.target), c.text);
        EXPECT_EQ(s.image.frameCount(), c.frames);
        if (c.target == ImportTarget::Changed) {
            // Frames 1 and 2 took movie frames 0 and 1; frame 3 is as it was.
            EXPECT_EQ(frameToBitmap(s.image, g, 2).at(0, 0), makeColor(101, 60, 200));
            EXPECT_EQ(test::frameIds(s)[3], ids[3]);
        } else {
            EXPECT_EQ(test::frameIds(s), ids);
        }
        EXPECT_EQ(out.at(1), 0);  // a preview keeps no frame
    }
}

TEST(SwfImport, ReadyEffectAppendsEveryFrameReducedOnly) {
    Show s(1 << 20);
    test::fillShow(s, {3, 2, 2}, 2);
    s.frameCount = 1;  // the window's copy is taken from the header first
    PictureMovie movie;
    movie.frames = {Picture(6, 4, makeColor(200, 100, 130)), Picture(6, 4, makeColor(20, 255, 0)),
                    Picture(6, 4, makeColor(128, 127, 129))};
    const ImportOutcome o = importReadyEffect(movie, s, 2);
    EXPECT_EQ(o.done, 3u);
    ASSERT_EQ(s.image.frameCount(), 5u);
    // The image and the window's count both reach 2 + 3, and the last appended frame is current.
    EXPECT_EQ(s.frameCount, 5);
    EXPECT_EQ(s.current(), 4);
    // Reduced at 127 only: 200, 100, 130 become 255, 0, 255, and 128, 127, 129 become 255, 0, 255.
    EXPECT_EQ(frameToBitmap(s.image, s.geometry, 2).at(2, 1), makeColor(255, 0, 255));
    EXPECT_EQ(frameToBitmap(s.image, s.geometry, 3).at(0, 0), makeColor(0, 255, 0));
    EXPECT_EQ(frameToBitmap(s.image, s.geometry, 4).at(1, 1), makeColor(255, 0, 255));
    PictureMovie none;
    // An empty movie appends nothing and leaves the five frames.
    EXPECT_EQ(importReadyEffect(none, s, 2).done, 0u);
    EXPECT_EQ(s.image.frameCount(), 5u);
}

// A frame the player drew in part only, being too complex to draw whole, is imported as drawn; the
// outcome counts the frames written from such a snapshot, a movie frame as often as it is written,
// and the user is told how many of the frames done they were.
TEST(SwfImport, FramesDrawnIncompleteAreCountedAndTold) {
    const SignGeometry g{4, 2, 5};
    const std::string why = " drawn incomplete: the movie is too complex to draw whole.";
    struct Case {
        const char* what;
        int movieFrames;
        std::set<int> cut;
        // Runs the import on a show of six frames; `out` takes a preview.
        std::function<ImportOutcome(PictureMovie&, Show&, ByteImage& out)> run;
        ImportTarget target;
        uint32_t done, incomplete;
        std::string text;
        size_t room = 1 << 20;  // the show's bytes
    };
    const auto newMovie = [&](PictureMovie& m, Show& s, ByteImage&) {
        FrameBatch batch = FrameBatch::append(s);
        return appendSwfFrames(m, batch, g, {.scale = 2});
    };
    const auto newMovieDemo = [&](PictureMovie& m, Show&, ByteImage& out) {
        FrameBatch batch = FrameBatch::preview(out, g, 9);
        return appendSwfFrames(m, batch, g, {.scale = 2});
    };
    const auto readyEffect = [](PictureMovie& m, Show& s, ByteImage&) { return importReadyEffect(m, s, 2); };
    const auto compose = [&](SwfLoadType type, int first, int last, bool demo) {
        return [=](PictureMovie& m, Show& s, ByteImage& out) {
            if (!demo) return composeSwfIntoRange(m, s, type, first, last, {.scale = 2}, nullptr);
            FrameBatch batch = FrameBatch::preview(out, g, 9);
            return composeSwfIntoRange(m, s, type, first, last, {.scale = 2}, &batch);
        };
    };
    // Background over 0 to 4 with two movie frames writes 0, 1, 0, 1, 0, and Mix over 1 to 3
    // writes 0, 1, 0, so each cut frame counts twice. With room up to record 7, six frames take
    // only one more, so a cut frame 1 past that room is never counted. The text says "The frame
    // was" when one frame was done and "All n frames were" when every one is cut.
    const Case cases[] = {
        {"New Movie, one frame of five cut", 5, {2}, newMovie, ImportTarget::Appended, 5, 1,
         "1 of the 5 frames was" + why},
        {"New Movie, Demo", 5, {0, 4}, newMovieDemo, ImportTarget::Preview, 5, 2,
         "2 of the 5 frames were" + why},
        {"New Movie, a movie of one cut frame", 1, {0}, newMovie, ImportTarget::Appended, 1, 1,
         "The frame was" + why},
        {"New Movie, every frame cut", 3, {0, 1, 2}, newMovie, ImportTarget::Appended, 3, 3,
         "All 3 frames were" + why},
        {"New Movie, every frame whole", 3, {}, newMovie, ImportTarget::Appended, 3, 0, ""},
        {"New Movie, room for one frame", 2, {0}, newMovie, ImportTarget::Appended, 1, 1,
         "Only 1 of 2 frames was added: the show would pass its 256 MB capacity.\nThe frame was" + why,
         ShowImage::recordOffset(7, g) + kInsertTail},
        {"New Movie, the cut frame past the room", 2, {1}, newMovie, ImportTarget::Appended, 1, 0,
         "Only 1 of 2 frames was added: the show would pass its 256 MB capacity.",
         ShowImage::recordOffset(7, g) + kInsertTail},
        // Foreground writes movie frames 0..2 over show frames 1..3.
        {"Foreground", 3, {0, 2}, compose(SwfLoadType::Foreground, 1, 1, false), ImportTarget::Changed, 3, 2,
         "2 of the 3 frames were" + why},
        // Background and Mix cycle the movie: its cut frame 1 is written twice over frames 0..4.
        {"Background", 2, {1}, compose(SwfLoadType::Background, 0, 4, false), ImportTarget::Changed, 5, 2,
         "2 of the 5 frames were" + why},
        {"Background, Demo", 2, {0}, compose(SwfLoadType::Background, 2, 2, true), ImportTarget::Preview,
         1, 1, "The frame was" + why},
        {"Mix", 3, {1}, compose(SwfLoadType::Mix, 1, 5, false), ImportTarget::Changed, 5, 2,
         "2 of the 5 frames were" + why},
        {"Mix, Demo", 2, {0}, compose(SwfLoadType::Mix, 1, 3, true), ImportTarget::Preview, 3, 2,
         "2 of the 3 frames were" + why},
        {"ready effect", 4, {3}, readyEffect, ImportTarget::Appended, 4, 1, "1 of the 4 frames was" + why},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show s(c.room);
        test::fillShow(s, g, 6);
        ByteImage out(1 << 20);
        PictureMovie movie = numberedMovie(c.movieFrames, 8, 4);
        movie.cut = c.cut;
        const ImportOutcome o = c.run(movie, s, out);
        EXPECT_EQ(o.done, c.done);
        EXPECT_EQ(o.incomplete, c.incomplete);
        // Any reason the batch was cut short comes on the first line, and the count of frames
        // drawn incomplete on the next.
        EXPECT_EQ(importMessage(o, c.target), c.text);
    }
}

// Stopped part-way, a batch tells what it kept first, then how much of that was drawn incomplete.
TEST(SwfImport, AStoppedBatchTellsItsFramesDrawnIncomplete) {
    const SignGeometry g{4, 2, 5};
    const std::string why = " drawn incomplete: the movie is too complex to draw whole.";
    struct Case {
        int stopAfter;
        std::set<int> cut;
        std::string text;
    };
    // With stopAfter 2, frames 0 and 1 are written and only frame 1 of them is cut; frame 3 is
    // never reached.
    const Case cases[] = {
        {2, {1, 3}, "Stopped: 2 of 5 frames were added; they are kept.\n1 of the 2 frames was" + why},
        {1, {0}, "Stopped: 1 of 5 frames was added; it is kept.\nThe frame was" + why},
        {3, {}, "Stopped: 3 of 5 frames were added; they are kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show s(1 << 20);
        test::fillShow(s, g, 1);
        PictureMovie movie = numberedMovie(5, 8, 4);
        movie.cut = c.cut;
        int asked = 0;
        FrameBatch batch = FrameBatch::append(s);
        const ImportOutcome o =
            appendSwfFrames(movie, batch, g, {.scale = 2}, {{}, [&] { return ++asked == c.stopAfter; }});
        EXPECT_EQ(importMessage(o, ImportTarget::Appended), c.text);
        // The stopped append keeps the frames it wrote: the one existing frame plus stopAfter.
        EXPECT_EQ(s.image.frameCount(), uint32_t(1 + c.stopAfter));
    }
}
