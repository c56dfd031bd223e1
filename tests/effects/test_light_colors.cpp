/*
 * Tests LightColors: how a step fades, holds and changes swatch; wrapping, or turning back at the
 * ends in full-wave mode; filling 24 gradient swatches between two items; switching colour mode;
 * and the threshold for black captions. It also tests palette files of 24 RGB triples. Short files
 * leave the missing bytes at 0 and long files have their extra bytes ignored. Folders, pipes and
 * missing files are refused without touching the row, and a failed save leaves the old file
 * intact.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/LightColors.h"

using namespace ledshow;

namespace {

// A current below 0 bypasses selectLightSwatch and sets -1 directly, giving a state with no marked
// swatch.
LightColors stepping(int fade, int change, bool fullWave, int current, bool forward = true) {
    LightColors lc;
    lc.swatches = kMainLightColors;
    lc.fadeStep = fade;
    lc.changeStep = change;
    lc.fullWave = fullWave;
    lc.forward = forward;
    if (current >= 0) selectLightSwatch(lc, current);
    else lc.current = -1;
    return lc;
}

std::string tempPath(const std::string& name) { return testing::TempDir() + name; }

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, size_t n) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Byte i holds i + 1, so a swatch's channels show their file offsets. Swatch 0 reads 1, 2, 3.
    for (size_t i = 0; i < n; ++i) out.put(static_cast<char>(i + 1));
}

}  // namespace

TEST(LightStepping, FadesThenHoldsThenChangesSwatch) {
    // Fade 4, change 1 from red: three notches down, then the next swatch at full colour.
    LightColors a = stepping(4, 1, false, 0);
    std::vector<int> reds;
    for (int i = 0; i < 4; ++i) {
        stepLightColor(a);
        reds.push_back(redOf(a.light));
    }
    // Each notch drops red by a quarter of 255, rounded down: 191, 127, 63. The fourth step lands
    // on swatch 1 at full colour.
    EXPECT_EQ(reds, (std::vector<int>{191, 127, 63, 0}));
    EXPECT_EQ(a.current, 1);
    EXPECT_EQ(a.light, kMainLightColors[1]);

    // Change 2: the run repeats before the swatch changes.
    LightColors b = stepping(4, 2, false, 0);
    reds.clear();
    for (int i = 0; i < 7; ++i) {
        stepLightColor(b);
        reds.push_back(redOf(b.light));
    }
    // With change 2, the fade run 191, 127, 63 is held one step and then repeated. The eighth step
    // moves to swatch 1, and directionColor follows it.
    EXPECT_EQ(reds, (std::vector<int>{191, 127, 63, 63, 191, 127, 63}));
    EXPECT_EQ(b.current, 0);
    stepLightColor(b);
    EXPECT_EQ(b.current, 1);
    EXPECT_EQ(b.directionColor, kMainLightColors[1]);

    // Fade 1, change 3, half wave, from the last swatch: the third step wraps to the first.
    LightColors c = stepping(1, 3, false, 23);
    stepLightColor(c);
    stepLightColor(c);
    EXPECT_EQ(c.current, 23);
    EXPECT_EQ(c.light, kMainLightColors[23]);
    stepLightColor(c);
    EXPECT_EQ(c.current, 0);
    EXPECT_EQ(c.light, kMainLightColors[0]);
}

TEST(LightStepping, FullWaveTurnsAtTheEndsAndNoMarkStartsAtTheSecond) {
    LightColors f = stepping(1, 1, true, 23);
    // At the last swatch, a full-wave step first turns the direction without moving. Only the next
    // step moves back to 22.
    stepLightColor(f);
    EXPECT_FALSE(f.forward);
    EXPECT_EQ(f.current, 23);
    stepLightColor(f);
    EXPECT_EQ(f.current, 22);

    LightColors back = stepping(1, 1, true, 0, false);
    stepLightColor(back);
    EXPECT_TRUE(back.forward);
    EXPECT_EQ(back.current, 0);

    // Without full wave, stepping backward from swatch 0 wraps to the last swatch, 23.
    LightColors wrap = stepping(1, 1, false, 0, false);
    stepLightColor(wrap);
    EXPECT_EQ(wrap.current, 23);

    for (bool forward : {true, false}) {
        // With no mark, the first step lands on swatch 1 in either direction.
        LightColors none = stepping(1, 1, false, -1, forward);
        stepLightColor(none);
        EXPECT_EQ(none.current, 1);
        EXPECT_EQ(none.light, kMainLightColors[1]);
    }
}

TEST(LightGradient, TwentyFourStepsBetweenTheTwoItems) {
    LightColors lc;
    lc.firstItem = GBlack;
    lc.lastItem = GRed;
    lc.current = 7;
    fillLightGradient(lc);
    // Swatch k takes k/23 of the way, rounded to the nearest value. For example, 255 * 11 / 23 is
    // about 121.96, which gives 122.
    EXPECT_EQ(lc.swatches[1], makeColor(11, 0, 0));
    EXPECT_EQ(lc.swatches[11], makeColor(122, 0, 0));
    EXPECT_EQ(lc.swatches[22], makeColor(244, 0, 0));
    EXPECT_EQ(lc.swatches[23], makeColor(255, 0, 0));
    // Filling resets the mark to swatch 0 and the light to its colour. Black as the first item
    // gets no black caption.
    EXPECT_EQ(lc.current, 0);
    EXPECT_EQ(lc.light, 0u);
    EXPECT_FALSE(lc.captionBlack[0]);

    lc.firstItem = GWhite;
    lc.lastItem = GBlack;
    fillLightGradient(lc);
    // Going from white to black the channels fall. Swatch 6 is 255 * 17 / 23, about 188.48, which
    // gives 188.
    EXPECT_EQ(lc.swatches[1], makeColor(244, 244, 244));
    EXPECT_EQ(lc.swatches[6], makeColor(188, 188, 188));
    EXPECT_EQ(lc.swatches[23], 0u);
    EXPECT_EQ(lc.light, makeColor(255, 255, 255));
    EXPECT_TRUE(lc.directionCaptionBlack);
}

TEST(LightColorMode, MainColorsRecolourTheCurrentSwatchSnowBarFills) {
    LightColors lc;
    lc.fadeStep = 9;
    selectLightSwatch(lc, 8);
    setLightColorMode(lc, false);
    // Main-colour mode resets the fade step to 1, loads the main swatches and keeps the marked
    // swatch 8.
    EXPECT_EQ(lc.fadeStep, 1);
    EXPECT_EQ(lc.swatches, kMainLightColors);
    EXPECT_EQ(lc.light, kMainLightColors[8]);
    EXPECT_EQ(lc.current, 8);
    lc.firstItem = GGreen;
    lc.lastItem = GBlue;
    // Gradient mode rebuilds the swatches from firstItem to lastItem and moves the mark to 0.
    setLightColorMode(lc, true);
    EXPECT_EQ(lc.current, 0);
    EXPECT_EQ(lc.light, makeColor(0, 255, 0));
    EXPECT_EQ(lc.swatches[1], makeColor(0, 244, 11));
}

TEST(LightCaption, BlackAboveTwoHundredFifty) {
    EXPECT_TRUE(blackCaptionOn(makeColor(0, 255, 0)));
    EXPECT_FALSE(blackCaptionOn(makeColor(128, 0, 0)));
    // A caption turns black only when a channel exceeds 250. Exactly 250 does not.
    EXPECT_FALSE(blackCaptionOn(makeColor(250, 0, 0)));
    EXPECT_TRUE(blackCaptionOn(makeColor(251, 0, 0)));
    LightColors lc;
    lc.swatches[3] = makeColor(100, 100, 50);
    selectLightSwatch(lc, 3);
    EXPECT_FALSE(lc.captionBlack[3]);
    EXPECT_FALSE(lc.directionCaptionBlack);
}

TEST(PaletteFile, RoundTripShortLongAndRefused) {
    const std::string path = tempPath("round.pal");
    LightSwatchRow row{};
    // Swatch k holds (3k, 3k+1, 3k+2), so the 72 file bytes count 0..71 in order.
    for (int k = 0; k < kLightSwatches; ++k) row[k] = makeColor(uint8_t(3 * k), uint8_t(3 * k + 1), uint8_t(3 * k + 2));
    ASSERT_EQ(writePaletteFile(path, row), "");
    const auto bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 72u);
    for (size_t i = 0; i < 72; ++i) EXPECT_EQ(bytes[i], i);
    LightSwatchRow back{};
    ASSERT_EQ(readPaletteFile(path, back), "");
    EXPECT_EQ(back, row);

    // 71 bytes: the last swatch's blue is 0. 100 bytes: the extra bytes are ignored.
    writeBytes(path, 71);
    ASSERT_EQ(readPaletteFile(path, back), "");
    // The 71-byte file lacks the last blue byte, which reads 0. The red and green bytes 70 and 71
    // still land in swatch 23.
    EXPECT_EQ(back[23], makeColor(70, 71, 0));
    EXPECT_EQ(back[0], makeColor(1, 2, 3));
    writeBytes(path, 100);
    ASSERT_EQ(readPaletteFile(path, back), "");
    EXPECT_EQ(back[23], makeColor(70, 71, 72));

    // A folder or a pipe is not a palette: refused, the row unchanged.
    const LightSwatchRow kept = back;
    EXPECT_NE(readPaletteFile(testing::TempDir(), back), "");
    const std::string fifo = tempPath("pipe.pal");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe is created fresh, after removing any leftover from an earlier run.
    EXPECT_NE(readPaletteFile(fifo, back), "");
    EXPECT_NE(readPaletteFile(tempPath("missing.pal"), back), "");
    EXPECT_EQ(back, kept);
}

TEST(PaletteFile, FailedSaveKeepsTheOldFile) {
    // A name so long that no temporary file fits beside it: the save fails, the old file stays whole.
    const std::string path = tempPath(std::string(250, 'p'));
    writeBytes(path, 72);
    const auto old = fileBytes(path);
    LightSwatchRow row{};
    EXPECT_NE(writePaletteFile(path, row), "");
    EXPECT_EQ(fileBytes(path), old);
    // The long-named file is removed so later runs start without it.
    std::filesystem::remove(path);
}
