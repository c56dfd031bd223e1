/*
 * Checks the generated effect movies from several sides. The generator must give the same bytes on
 * every run, and those bytes must match the movies stored in data/swf. Each movie must load as a
 * compressed SWF whose sampled frames change and never render all black. A stored movie must
 * append all its frames to a show through a FlashView. The curtain's folds must leave no gap. The
 * tests that render call test::qtApp() before any renderer or view is made, and they read the
 * stored movies from the same folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "EffectMovies.h"
#include "import/SwfImport.h"
#include "import/forms/FlashMovieFrames.h"
#include "platform/FileBytes.h"
#include "platform/SwfMovie.h"
#include "platform/qt/FlashView.h"
#include "platform/qt/SwfRenderer.h"
#include "show/SignSetup.h"
#include "support/QtApp.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// The folder in the source tree holding the stored movies; the comparison, import and curtain
// tests all read from it.
const std::filesystem::path kShipped = std::filesystem::path(LEDSHOW_SOURCE_DIR) / "data" / "swf";

// Only the low 24 colour bits are tested, so a pixel whose top byte is set but whose RGB is zero
// still counts as black.
bool allBlack(const Picture& p) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [](uint32_t c) { return (c & 0xFFFFFF) == 0; });
}

}  // namespace

TEST(EffectMovies, TheGeneratorWritesTheShippedBytesEveryRun) {
    const auto first = effects::makeEffectMovies();
    const auto second = effects::makeEffectMovies();
    // The generator is expected to make exactly twelve movies; adding or removing one must change
    // this count.
    ASSERT_EQ(first.size(), 12u);
    std::set<std::string> names;
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].fileName);
        EXPECT_EQ(first[i].bytes, second[i].bytes);
        names.insert(first[i].fileName);
        // Reads are capped at 1 << 24 bytes (16 MiB).
        const auto shipped = readFileBytes((kShipped / first[i].fileName).string(), 1 << 24, "the movie");
        ASSERT_TRUE(shipped.ok()) << shipped.error;
        // A mismatch means the generator's output and the stored file differ; the message names
        // the command that rewrites the folder.
        EXPECT_TRUE(shipped.bytes == first[i].bytes) << "data/swf is stale: run make_effects data/swf";
    }
    // Nothing in the folder that the generator does not make.
    for (const auto& f : std::filesystem::directory_iterator(kShipped)) {
        // The reverse check: every .swf in the folder must be one the generator produced. Files
        // with other extensions are ignored.
        if (f.path().extension() == ".swf") {
            EXPECT_TRUE(names.count(f.path().filename().string())) << f.path();
        }
    }
}

TEST(EffectMovies, EachLoadsWithItsFramesMovingAndNeverAllBlack) {
    test::qtApp();
    SwfRenderer renderer;
    for (const auto& m : effects::makeEffectMovies()) {
        SCOPED_TRACE(m.fileName);
        // The first three bytes must be "CWS", the signature of a compressed SWF.
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(m.bytes.data()), 3), "CWS");
        SwfLoadResult r = SwfMovie::load(m.bytes);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.warning.empty()) << r.warning;
        SwfMovie& movie = *r.movie;
        EXPECT_EQ(movie.frameCount(), m.frames);
        EXPECT_GE(m.frames, 48);
        EXPECT_LE(m.frames, 120);
        EXPECT_EQ(movie.frameRate(), 25);
        EXPECT_EQ(movie.stage().width(), 3 * movie.stage().height());
        Picture previous;
        int changes = 0;
        // Only every fourth frame is rendered, at the 96 x 32 size, and each sample is compared
        // with the one before it.
        for (int k = 0; k < movie.frameCount(); k += 4) {
            movie.gotoFrame(k);
            const Picture p = SwfRenderer::toPicture(renderer.render(movie, {96, 32}));
            EXPECT_FALSE(allBlack(p)) << "frame " << k;
            if (!previous.empty() && p.pixels != previous.pixels) ++changes;
            previous = p;
        }
        // With 48 frames the samples are 0, 4, ..., 44: 12 samples and 11 comparisons. The bound
        // is (47) / 4 - 1 = 10, so one unchanged pair is tolerated.
        EXPECT_GE(changes, (movie.frameCount() - 1) / 4 - 1);
    }
}

TEST(EffectMovies, AReadyEffectAppendsEveryFrame) {
    test::qtApp();
    Show s(1 << 22);
    test::fillShow(s, {64, 32, 5}, 1);
    FlashView view;
    // The view is the sign's size times the same scale that importReadyEffect is given.
    view.setFixedSize(64 * flashPreviewScaleFor(64), 32 * flashPreviewScaleFor(64));
    ASSERT_TRUE(view.load((kShipped / "ColourWipe.swf").string())) << view.message();
    view.stop();
    FlashMovieFrames movie(view);
    const ImportOutcome o = importReadyEffect(movie, s, flashPreviewScaleFor(64));
    // The show starts with one frame, so 96 added frames give 97, and the last added frame (96)
    // becomes current.
    EXPECT_EQ(o.done, 96u);
    EXPECT_EQ(s.image.frameCount(), 97u);
    EXPECT_EQ(s.current(), 96);
    // The wipe's first colour covers the left edge in every frame and the right edge at the end
    // of each pass (red, then yellow-green ...): reduced to nothing in mode 5, so the levels stay.
    EXPECT_FALSE(allBlack(frameToBitmap(s.image, s.geometry, 1)));
    EXPECT_NE(frameToBitmap(s.image, s.geometry, 1).pixels, frameToBitmap(s.image, s.geometry, 30).pixels);
}

// The curtain's folds are strips of one shape side by side; the stage behind them (green 210) may
// not show where two folds meet (the folds' own green never passes 20).
TEST(EffectMovies, CurtainFoldsMeetWithoutASeam) {
    test::qtApp();
    const auto shipped = readFileBytes((kShipped / "Curtain.swf").string(), 1 << 24, "the movie");
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    SwfLoadResult r = SwfMovie::load(shipped.bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    SwfRenderer renderer;
    for (int k = 5; k < r.movie->frameCount(); k += 10) {
        r.movie->gotoFrame(k);
        const Picture p = SwfRenderer::toPicture(renderer.render(*r.movie, {600, 200}));
        // Reads the green byte (bits 8 to 15) along row 100, the middle of the 200-row render.
        const auto green = [&](int x) { return int((p.at(x, 100) >> 8) & 0xFF); };
        // From each side inwards, up to the pixel before the curtain's soft inner edge.
        for (int side = 0; side < 2; ++side) {
            const auto at = [&](int i) { return side == 0 ? i : 599 - i; };
            int edge = 0;
            while (edge < 300 && green(at(edge)) <= 150) ++edge;
            // At least three fold pixels must come before the edge, so the check below covers at
            // least two of them.
            ASSERT_GT(edge, 2) << "frame " << k;
            // The last pixel before the edge is left out because the soft edge may already be
            // blending in there.
            for (int i = 0; i + 1 < edge; ++i) EXPECT_LE(green(at(i)), 20) << "frame " << k << ", x " << at(i);
        }
    }
}
