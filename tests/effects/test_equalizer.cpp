#include <gtest/gtest.h>

#include <vector>

#include "effects/AutoEffects.h"
#include "effects/Palette.h"
#include "show/PaletteSeeds.h"
#include "support/ScriptedClock.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// Palette colour k: red k, blue 99; black is off.
TColor P(int k) { return makeColor(uint8_t(k), 0, 99); }
std::string paletteOf(int n) {
    std::string s = "/";
    for (int k = 0; k < n; ++k) s += colorItemText(P(k)) + "/";
    return s;
}

struct Bars {
    int W, H;
    std::vector<std::vector<TColor>> frames;
    AutoEffectResult result;
    // The palette index of a cell, or -1 when it is black.
    int at(size_t f, int x, int y) const {
        const TColor c = frames.at(f)[size_t(x) * H + y];
        return c == kBlack ? -1 : redOf(c);
    }
    int lit(size_t f) const {
        int n = 0;
        for (TColor c : frames.at(f)) n += c != kBlack;
        return n;
    }
};

// One bar line's four starting numbers: target, length, growing, speed - 1.
struct Start {
    uint32_t target, length, growing, speed;
};

Bars runBars(EqualizerRun run, int W, int H, std::vector<Start> starts, std::vector<uint32_t> later = {},
             int colors = 5) {
    test::ScriptedRandom random;
    for (const auto& s : starts)
        for (uint32_t v : {s.target, s.length, s.growing, s.speed}) random.values.push_back(v);
    for (uint32_t v : later) random.values.push_back(v);
    const SignGeometry g{uint16_t(W), uint16_t(H), 5};
    ByteImage out(1 << 20);
    AutoFrameSink sink = AutoFrameSink::toPreview(out, g);
    Bars b{W, H, {}, {}};
    b.result = runEqualizer(run, W, H, paletteOf(colors), random, sink);
    sink.finish();
    const uint32_t plane = g.planeBytes();
    for (uint32_t k = 0; k < sink.written(); ++k) {
        const uint8_t* px = out.data() + ShowImage::recordOffset(k, g) + 2;
        std::vector<TColor> cells(plane);
        for (uint32_t i = 0; i < plane; ++i) cells[i] = makeColor(px[i], px[plane + i], px[2 * plane + i]);
        b.frames.push_back(std::move(cells));
    }
    return b;
}

}  // namespace

TEST(Equalizer, RunsGiveNPlusOneFramesAndRefuseAnEmptyPalette) {
    EqualizerRun run;
    run.frames = 10;
    EXPECT_EQ(runBars(run, 8, 4, {}).frames.size(), 11u);

    Show show(1 << 20);
    test::fillShow(show, {8, 4, 5}, 3);
    test::ScriptedRandom random;
    auto r = applyEqualizer(run, show, "/", random);
    EXPECT_EQ(r.written, 0u);
    EXPECT_EQ(r.error, emptyPaletteText());
    EXPECT_FALSE(show.modified);
    r = applyEqualizer(run, show, "/clRed/bogus/", random);
    EXPECT_NE(r.error.find("'bogus'"), std::string::npos);
    run.direction = 4;
    EXPECT_EQ(applyEqualizer(run, show, paletteOf(2), random).written, 0u);
    run.direction = 2;
    r = applyEqualizer(run, show, paletteOf(2), random);
    EXPECT_EQ(r.written, 11u);
    EXPECT_EQ(show.image.frameCount(), 14u);
    EXPECT_EQ(show.current(), 13);
    EXPECT_TRUE(show.modified);
}

TEST(Equalizer, ThickBarsAndTheirColours) {
    EqualizerRun run;
    run.frames = 0;
    run.step = 2;
    run.colorStep = 2;
    // Six rows, bars at rows 0-1, 2-3 and 4-5, each of length 2 (the odd rows' records are unused).
    std::vector<Start> starts(6, Start{5, 2, 1, 0});
    auto b = runBars(run, 8, 6, starts);
    for (int y = 0; y < 6; ++y) {
        // From the tip to the edge: 0, C, 2C (mod T = 5).
        EXPECT_EQ(b.at(0, 5, y), 0) << y;
        EXPECT_EQ(b.at(0, 6, y), 2) << y;
        EXPECT_EQ(b.at(0, 7, y), 4) << y;
        EXPECT_EQ(b.at(0, 4, y), -1) << y;
    }
    run.scheme = EqualizerScheme::Rainbow;
    b = runBars(run, 8, 6, starts);
    EXPECT_EQ(b.at(0, 7, 0), 0);
    EXPECT_EQ(b.at(0, 7, 3), 4);  // bar t = 2: 2 x 2
    EXPECT_EQ(b.at(0, 7, 5), 3);  // bar t = 4: 8 mod 5
}

TEST(Equalizer, BarsGrowHoldShrinkAndRestart) {
    EqualizerRun run;
    run.frames = 6;
    run.moveStep = 3;
    // One row: target 3, length 0, growing, speed 1; the restart then draws target 6 and speed 2.
    auto b = runBars(run, 8, 1, {{3, 0, 1, 0}}, {6, 1});
    std::vector<int> lit;
    for (size_t f = 0; f < b.frames.size(); ++f) lit.push_back(b.lit(f));
    // Lengths 0, 1, 2, 2 (held at the target), 1, restart at 0, then 0 + 2.
    EXPECT_EQ(lit, (std::vector<int>{1, 2, 3, 3, 2, 1, 3}));
}

TEST(Equalizer, DirectionsAndSchemesPlaceTheBar) {
    // Bar line 0 of a 6 x 4 sign starts at length 1 growing toward 3 (frame 1: length 2); the other
    // lines have no height. Colour step 2 over 5 colours.
    struct Where {
        int x, y;
    };
    auto cell = [](int dir, int p, int r, bool mirror, int W, int H) -> Where {
        switch (dir) {
            case 0: return {W - 1 - p, mirror ? H - 1 - r : r};
            case 1: return {p, mirror ? H - 1 - r : r};
            case 2: return {mirror ? W - 1 - r : r, H - 1 - p};
            default: return {mirror ? W - 1 - r : r, p};
        }
    };
    const int W = 6, H = 4;
    for (int dir = 0; dir < 4; ++dir)
        for (int s = 0; s < 4; ++s) {
            EqualizerRun run;
            run.direction = dir;
            run.frames = 1;
            run.colorStep = 2;
            run.scheme = EqualizerScheme(s);
            const int lines = dir < 2 ? H : W;
            std::vector<Start> starts(size_t(lines), Start{0, 0, 0, 0});
            starts[0] = {3, 1, 1, 0};
            const auto b = runBars(run, W, H, starts);
            ASSERT_EQ(b.frames.size(), 2u);
            const bool scrolls = s >= 2;
            EXPECT_EQ(b.lit(0) == 0, scrolls) << dir << "/" << s << ": the first frame is black only when scrolling";
            for (int p = 0; p < 3; ++p) {
                const Where w = cell(dir, p, 0, s == 3, W, H);
                const int expect = s == 0 ? (2 - p) * 2 % 5 : 0;
                EXPECT_EQ(b.at(1, w.x, w.y), expect) << "dir " << dir << " scheme " << s << " p " << p;
            }
            // The bar's cell one beyond its tip is dark.
            const Where beyond = cell(dir, 3, 0, s == 3, W, H);
            if (beyond.x >= 0 && beyond.x < W && beyond.y >= 0 && beyond.y < H)
                EXPECT_EQ(b.at(1, beyond.x, beyond.y), -1) << dir << "/" << s;
        }
}

TEST(Equalizer, MoveLeftStepsEveryBarsColourPerFrame) {
    EqualizerRun run;
    run.frames = 3;
    run.scheme = EqualizerScheme::MoveLeft;
    const auto b = runBars(run, 4, 3, std::vector<Start>(3, Start{3, 1, 1, 0}), {}, 7);
    for (size_t f = 1; f <= 3; ++f)
        for (int t = 0; t < 3; ++t) EXPECT_EQ(b.at(f, 3, t), int(f - 1 + t) % 7) << f << "," << t;
}
