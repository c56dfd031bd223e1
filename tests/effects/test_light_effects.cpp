#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "effects/LightEffects.h"
#include "show/CanvasEditor.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

constexpr TColor kLight = 0x00C8C8C8;  // (200, 200, 200): no fixture cell has it
constexpr TColor kOutside = 0x00ABCDEF;

// Cell (x, y) holds red x, green y, blue 7: a misplaced cell names where it came from.
TColor O(int x, int y) { return makeColor(uint8_t(x), uint8_t(y), 7); }

struct Bench {
    Show show{4 << 20};
    std::vector<TColor> cells = std::vector<TColor>(kCanvasCells, kOutside);
    LightColors lights;

    explicit Bench(int w, int h, int mode = 5, int frames = 1) {
        test::fillShow(show, SignGeometry{uint16_t(w), uint16_t(h), uint8_t(mode)}, frames);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) cell(x, y) = O(x, y);
        // The extra row and column start black, as for a new show.
        clearHiddenCells(cells, show.geometry);
        lights.light = lights.directionColor = kLight;
        lights.swatches[0] = kLight;
    }
    TColor& cell(int x, int y) { return cells[static_cast<size_t>(x) * kMapSide + y]; }
    int W() const { return show.geometry.width; }
    int H() const { return show.geometry.height; }
    // The frame record k as colours.
    TColor frameCell(uint32_t k, int x, int y) const {
        const auto px = show.image.framePixels(k, show.geometry);
        const uint32_t i = show.geometry.pixelIndex(x, y), plane = show.geometry.planeBytes();
        const int n = show.geometry.planeCount();
        return makeColor(px[i], n > 1 ? px[plane + i] : 0, n > 2 ? px[2 * plane + i] : 0);
    }
};

// What a cell should hold after an effect: an old cell, the light colour, or (nullopt) not checked.
using Expect = std::function<std::optional<TColor>(int x, int y, int W, int H)>;

}  // namespace

TEST(LightEffects, MovesSplitsAndBlendsPlaceEveryCell) {
    struct Case {
        int effect, w, h, step;
        Expect expect;
    } cases[] = {
        // Move left by 1 on 10 x 4: column 9 takes the light colour.
        {0, 10, 4, 1, [](int x, int y, int W, int) { return x < W - 1 ? O(x + 1, y) : kLight; }},
        // Step 20 on a sign 16 wide: effect 0 moves by 8, effect 6 by 4.
        {0, 16, 3, 20, [](int x, int y, int, int) { return x < 8 ? O(x + 8, y) : kLight; }},
        {6, 16, 3, 20,
         [](int x, int y, int, int) -> std::optional<TColor> {
             if (x < 4 || x >= 12) return kLight;
             return x < 8 ? O(x - 4, y) : O(x + 4, y);
         }},
        // Three columns: W div 4 is 0, so nothing moves.
        {6, 3, 4, 5, [](int x, int y, int, int) { return O(x, y); }},
        {1, 9, 7, 2, [](int x, int y, int, int) { return x < 2 ? kLight : O(x - 2, y); }},
        {3, 9, 7, 2, [](int x, int y, int, int) { return y < 2 ? kLight : O(x, y - 2); }},
        {2, 9, 7, 9, [](int x, int y, int, int) { return y < 4 ? O(x, y + 3) : kLight; }},
        // 64 x 16 with step 10: s = 4, rows 4..11 take the light colour.
        {8, 64, 16, 10,
         [](int x, int y, int, int) -> std::optional<TColor> {
             if (y >= 4 && y < 12) return kLight;
             return y < 4 ? O(x, y + 4) : O(x, y - 4);
         }},
        {9, 9, 9, 2,
         [](int x, int y, int, int) -> std::optional<TColor> {
             if (y < 2 || y >= 7) return kLight;
             return y < 4 ? O(x, y - 2) : O(x, y + 2);  // halves [0, 4) and [4, 9)
         }},
        {7, 9, 2, 1,
         [](int x, int y, int, int) -> std::optional<TColor> {
             if (x == 3 || x == 4) return kLight;
             return x < 3 ? O(x + 1, y) : O(x - 1, y);
         }},
        {12, 9, 3, 2,
         [](int x, int y, int W, int) -> std::optional<TColor> {
             if (y % 2 == 0) return x < W - 2 ? O(x + 2, y) : kLight;
             return x < 2 ? kLight : O(x - 2, y);
         }},
        // 13 on 8 x 4 with step 5: s = W div 2 = 4, the odd rows move left.
        {13, 8, 4, 5,
         [](int x, int y, int W, int) -> std::optional<TColor> {
             if (y % 2 == 1) return x < W - 4 ? O(x + 4, y) : kLight;
             return x < 4 ? kLight : O(x - 4, y);
         }},
        {15, 4, 9, 3,
         [](int x, int y, int, int H) -> std::optional<TColor> {
             if (x % 2 == 0) return y < 3 ? kLight : O(x, y - 3);
             return y < H - 3 ? O(x, y + 3) : kLight;
         }},
        // Slant 18 with s = 2: rows 0..H-3 move up, row H-2 keeps its colour, the bottom row takes
        // the row above it one column to the right.
        {18, 5, 6, 2,
         [](int x, int y, int W, int H) -> std::optional<TColor> {
             if (y < H - 2) return O(x, y + 2);
             if (y == H - 2) return O(x, y);
             return x < W - 1 ? O(x + 1, H - 2) : kLight;
         }},
        {19, 5, 6, 1,
         [](int x, int y, int, int H) -> std::optional<TColor> {
             if (y < H - 1) return O(x, y + 1);
             return x == 0 ? kLight : O(x - 1, H - 1);
         }},
        {21, 5, 6, 1,
         [](int x, int y, int W, int) -> std::optional<TColor> {
             if (y > 0) return O(x, y - 1);
             return x == W - 1 ? kLight : O(x + 1, 0);
         }},
        // A one-row strip: 18 has no row H-2 and reads the bottom row itself.
        {18, 6, 1, 4, [](int x, int, int W, int) { return x < W - 1 ? O(x + 1, 0) : kLight; }},
        // Split 26 on 3 x 4: halves move apart, the centre pair takes the right neighbour's upper
        // centre row.
        {26, 3, 4, 1,
         [](int x, int y, int W, int) -> std::optional<TColor> {
             if (y == 0) return O(x, 1);
             if (y == 3) return O(x, 2);
             return x == W - 1 ? kLight : O(x + 1, 1);
         }},
        {27, 3, 2, 1,
         [](int x, int, int, int) -> std::optional<TColor> { return x == 0 ? kLight : O(x - 1, 0); }},
        // 28 on 4 x 4: halves move toward the centre rows, top and bottom rows toward the centre column.
        {28, 4, 4, 1,
         [](int x, int y, int, int) -> std::optional<TColor> {
             const TColor want[4][4] = {{kLight, O(0, 0), O(0, 3), kLight},
                                        {O(0, 0), O(1, 0), O(1, 3), O(0, 3)},
                                        {O(3, 0), O(2, 0), O(2, 3), O(3, 3)},
                                        {kLight, O(3, 0), O(3, 3), kLight}};
             return want[x][y];
         }},
        // 29 on a 2-row strip: the centre pair spreads outward from the centre column.
        {29, 6, 2, 1,
         [](int x, int, int, int) -> std::optional<TColor> {
             if (x == 2 || x == 3) return kLight;
             return x < 2 ? O(x + 1, 0) : O(x - 1, 0);
         }},
        // A one-column sign: column -1 is off the sign.
        {29, 1, 4, 1, [](int, int y, int, int) { return y == 1 || y == 2 ? kLight : O(0, y == 0 ? 1 : 2); }},
    };
    for (const auto& c : cases) {
        Bench b(c.w, c.h);
        ASSERT_EQ(pressLightEffect(b.show, b.cells, b.lights, c.effect, c.step), EffectResult::Done);
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y)
                if (auto want = c.expect(x, y, c.w, c.h)) {
                    ASSERT_EQ(b.cell(x, y), *want) << "effect " << c.effect << " on " << c.w << "x" << c.h << " step "
                                                   << c.step << " at " << x << "," << y;
                    ASSERT_EQ(b.frameCell(1, x, y), *want);
                }
    }
}

TEST(LightEffects, BrightenDarkenAndBlendChannels) {
    Bench b(3, 1);
    b.cell(0, 0) = makeColor(19, 20, 250);
    b.cell(1, 0) = makeColor(1, 255, 0);
    pressLightEffect(b.show, b.cells, b.lights, 4, 1);
    EXPECT_EQ(b.cell(0, 0), makeColor(19, 21, 255));
    b.cell(0, 0) = makeColor(1, 255, 0);
    pressLightEffect(b.show, b.cells, b.lights, 5, 1);
    EXPECT_EQ(b.cell(0, 0), makeColor(0, 242, 0));

    // Shrink on 5 x 1: from the centre outward each column takes a quarter of its outer neighbour;
    // column 0 has none and keeps its colour, column 4 is never written.
    Bench s(5, 1);
    for (int x = 0; x < 5; ++x) s.cell(x, 0) = makeColor(uint8_t(40 * x), 0, 0);
    pressLightEffect(s.show, s.cells, s.lights, 10, 1);
    const int want[5] = {0, 30, 90, 130, 160};  // (75 a + 25 b) div 100
    for (int x = 0; x < 5; ++x) EXPECT_EQ(redOf(s.cell(x, 0)), want[x]) << x;
    // Grow on 1 x 5: rows from the edges inward take a quarter of their inner neighbour.
    Bench g(1, 5);
    for (int y = 0; y < 5; ++y) g.cell(0, y) = makeColor(uint8_t(40 * y), 0, 0);
    pressLightEffect(g.show, g.cells, g.lights, 11, 1);
    const int grown[5] = {10, 50, 80, 110, 150};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(redOf(g.cell(0, y)), grown[y]) << y;
}

TEST(LightEffects, RingsFlowInOrOutOneRing) {
    // 12 x 8, square rings inward (24): q = 8, the outer ring takes the light colour and ring k the
    // colour sampled at inset k-1 on the centre column (x = 5); the square is stretched to 12 wide.
    Bench b(12, 8);
    pressLightEffect(b.show, b.cells, b.lights, 24, 1);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y) {
            const int sx = x * 8 / 12;
            const int ring = std::min({sx, y, 7 - sx, 7 - y});
            const TColor want = ring == 0 ? kLight : ring == 1 ? O(5, 0) : O(5, 1);
            ASSERT_EQ(b.cell(x, y), want) << x << "," << y;
        }
    // Outward (17): the centre takes the light colour.
    Bench o(20, 20);
    pressLightEffect(o.show, o.cells, o.lights, 17, 1);
    EXPECT_EQ(o.cell(10, 10), kLight);
    EXPECT_EQ(o.cell(9, 9), kLight);
    // Inward ellipses (16): the corner beyond the outermost ellipse stays white on a large square,
    // takes the light colour on a small one.
    Bench big(48, 48), small(16, 16);
    pressLightEffect(big.show, big.cells, big.lights, 16, 1);
    pressLightEffect(small.show, small.cells, small.lights, 16, 1);
    EXPECT_EQ(big.cell(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(small.cell(0, 0), kLight);
    EXPECT_EQ(big.cell(24, 1), O(0, 23));  // ring 1 took C(0), sampled at (0, H div 2 - 1)
}

TEST(LightEffects, EveryEffectStaysOnItsCellsOnOddAndThinSigns) {
    const int sizes[][2] = {{9, 7}, {16, 1}, {16, 2}, {1, 8}, {2, 1}, {7, 3}};
    for (auto [w, h] : sizes)
        for (int step : {1, 20})
            for (int e = 0; e < kLightEffectCount; ++e) {
                Bench b(w, h, 5, 3);
                b.show.nav.setPosition(1);
                for (int press = 0; press < 3; ++press)
                    ASSERT_EQ(pressLightEffect(b.show, b.cells, b.lights, e, step), EffectResult::Done);
                EXPECT_EQ(b.show.image.frameCount(), 6u);
                EXPECT_EQ(b.show.current(), 4);
                // Beyond the extra row and column nothing is touched; those two only by the splits,
                // and only on odd sizes.
                for (int x = 0; x < 40; ++x)
                    for (int y = 0; y < 40; ++y) {
                        if (x < w && y < h) continue;
                        const bool extra = e >= 26 && ((x == w && w % 2 && y <= h) || (y == h && h % 2 && x <= w));
                        if (!extra && !(x <= w && y <= h && (x == w || y == h)))
                            ASSERT_EQ(b.cell(x, y), kOutside) << "effect " << e << " " << w << "x" << h << " at " << x << "," << y;
                    }
            }
}

TEST(LightEffects, StepRulesFollowColorChange) {
    // With one notch per run and one run per swatch, every step moves to the next swatch.
    for (bool move : {false, true})
        for (int e = 0; e < kLightEffectCount; ++e) {
            Bench b(8, 6);
            b.lights.fadeStep = b.lights.changeStep = 1;
            b.lights.stepOnMove = move;
            b.lights.current = 0;
            pressLightEffect(b.show, b.cells, b.lights, e, 1);
            const bool never = e == 4 || e == 5 || e == 10 || e == 11;
            const bool always = (e >= 18 && e <= 23) || e >= 26;
            EXPECT_EQ(b.lights.current, never ? 0 : (always || move) ? 1 : 0) << "effect " << e << " move " << move;
        }
    Bench a(4, 4);
    a.lights.fadeStep = a.lights.changeStep = 1;
    a.lights.stepOnMove = true;
    pressAllOn(a.show, a.cells, a.lights);
    EXPECT_EQ(a.cell(3, 3), kLight);  // filled with the colour held before the step
    EXPECT_EQ(a.lights.current, 1);
}

TEST(LightEffectEmit, InsertsAfterTheCurrentFrameAndDropsMissingChannels) {
    Bench end(4, 3, 5, 2);
    end.show.nav.setPosition(1);
    pressLightEffect(end.show, end.cells, end.lights, 0, 1);
    EXPECT_EQ(test::frameIds(end.show), (std::vector<int>{10, 20, 1}));  // the new frame's first byte is O(1,0)'s red
    EXPECT_EQ(end.show.current(), 2);
    EXPECT_EQ(end.show.image.usedSize(), kShowHeaderSize + 3 * end.show.geometry.recordSize());
    EXPECT_TRUE(end.show.modified);

    // Mid-show: the later frames move up, nothing is overwritten; the tags of the new record are 0.
    Bench mid(4, 3, 5, 3);
    mid.show.nav.setPosition(0);
    pressLightEffect(mid.show, mid.cells, mid.lights, 0, 1);
    pressLightEffect(mid.show, mid.cells, mid.lights, 0, 1);
    EXPECT_EQ(test::frameIds(mid.show), (std::vector<int>{10, 1, 2, 20, 30}));
    EXPECT_EQ(mid.show.current(), 2);
    EXPECT_EQ(mid.show.image.at(ShowImage::recordOffset(1, mid.show.geometry)), 0);
    EXPECT_EQ(mid.show.image.at(ShowImage::recordOffset(3, mid.show.geometry)), 0xA1);

    // Mode 3 keeps only red: green and blue are gone from the frame and from the cells.
    Bench red(4, 3, 3);
    red.lights.light = makeColor(9, 200, 100);
    pressAllOn(red.show, red.cells, red.lights);
    EXPECT_EQ(red.cell(2, 2), makeColor(9, 0, 0));
    EXPECT_EQ(red.frameCell(1, 2, 2), makeColor(9, 0, 0));
}

TEST(LightEffectEmit, RefusedWholeWhenTheShowIsFullAndWithoutASign) {
    // Room for exactly three records of 4 x 3 RGB (38 bytes) and the insert tail.
    const SignGeometry g{4, 3, 5};
    Bench b(4, 3, 5, 1);
    Show small(kShowHeaderSize + 3 * g.recordSize() + kInsertTail);
    test::fillShow(small, g, 2);
    small.nav.setPosition(1);
    ASSERT_EQ(pressLightEffect(small, b.cells, b.lights, 0, 1), EffectResult::Done);
    const std::vector<int> before = test::frameIds(small);
    const std::vector<TColor> cells = b.cells;
    const LightColors lights = b.lights;
    b.lights.stepOnMove = true;
    EXPECT_EQ(pressLightEffect(small, b.cells, b.lights, 0, 1), EffectResult::Refused);
    EXPECT_EQ(pressAllOn(small, b.cells, b.lights), EffectResult::Refused);
    EXPECT_EQ(test::frameIds(small), before);
    EXPECT_EQ(b.cells, cells);
    EXPECT_EQ(b.lights.light, lights.light);
    EXPECT_EQ(b.lights.current, lights.current);

    Show none(1 << 16);  // before a sign exists
    EXPECT_EQ(pressLightEffect(none, b.cells, b.lights, 0, 1), EffectResult::NoSign);
    EXPECT_EQ(none.image.frameCount(), 0u);
}

// ---- auto move and fade ----

namespace {

// Which columns (or rows) of frame k are the foreground colour, as a string of '#' and '.'.
std::string lineOf(const Bench& b, uint32_t k, bool columns, TColor fore) {
    std::string s;
    const int n = columns ? b.W() : b.H();
    for (int i = 0; i < n; ++i) s += b.frameCell(k, columns ? i : 0, columns ? 0 : i) == fore ? '#' : '.';
    return s;
}

}  // namespace

TEST(AutoMove, WipesEachAreaFromItsEdge) {
    const TColor fore = makeColor(255, 0, 0), back = makeColor(0, 0, 254);
    struct Case {
        int w, h;
        AutoMoveMode mode;
        int step, areas;
        std::vector<std::string> frames;  // columns (or rows for the vertical modes) of each frame
    } cases[] = {
        {16, 8, AutoMoveMode::RightToLeft, 1, 2,
         {".......#.......#", "......##......##", ".....###.....###", "....####....####", "...#####...#####",
          "..######..######", ".#######.#######", "################"}},
        {10, 2, AutoMoveMode::LeftToRight, 1, 3, {"#...#...#.", "##..##..##", "###.###.##", "##########"}},
        {16, 2, AutoMoveMode::RightToLeft, 30, 1, {"........########", "################"}},
        {16, 8, AutoMoveMode::DownToUp, 2, 1, {"......##", "....####", "..######", "########"}},
        {4, 6, AutoMoveMode::UpToDown, 1, 1, {"#.....", "##....", "###...", "####..", "#####.", "######"}},
        // Stripe 3 would start at column -1: only the cells on the sign are painted.
        {10, 2, AutoMoveMode::RightToLeft, 2, 4, {"#.##.##.##", "##########"}},
        // One column: step and areas are held to 1, one frame per row... of the single column.
        {1, 3, AutoMoveMode::LeftToRight, 5, 5, {"#"}},
    };
    for (const auto& c : cases) {
        Bench b(c.w, c.h, 5, 1);
        const AutoRunResult r = runAutoMove(b.show, b.cells, c.mode, c.step, c.areas, fore, back);
        ASSERT_EQ(r.made, c.frames.size()) << c.w << "x" << c.h;
        EXPECT_FALSE(r.refused);
        const bool columns = c.mode == AutoMoveMode::RightToLeft || c.mode == AutoMoveMode::LeftToRight;
        for (size_t f = 0; f < c.frames.size(); ++f)
            EXPECT_EQ(lineOf(b, uint32_t(f + 1), columns, fore), c.frames[f]) << c.w << "x" << c.h << " frame " << f + 1;
        EXPECT_EQ(b.frameCell(1, c.w - 1, c.h - 1) == fore || b.frameCell(1, c.w - 1, c.h - 1) == back, true);
    }
}

TEST(AutoFade, RunsFromBackgroundTowardForeground) {
    Bench b(3, 2, 5, 1);
    const AutoRunResult r = runAutoFade(b.show, b.cells, 64, makeColor(255, 0, 0), 0);
    ASSERT_EQ(r.made, 4u);
    const int want[] = {0, 0, 63, 127};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(b.frameCell(k + 1, 2, 1), makeColor(uint8_t(want[k]), 0, 0)) << k;

    Bench one(3, 2, 5, 1);
    ASSERT_EQ(runAutoFade(one.show, one.cells, 1, makeColor(255, 0, 0), 0).made, 256u);
    EXPECT_EQ(redOf(one.frameCell(256, 0, 0)), 254 * 255 / 256);
    // Red to black: the difference is negative and truncates toward zero, so frame 2 keeps 255.
    Bench down(3, 2, 5, 1);
    runAutoFade(down.show, down.cells, 1, 0, makeColor(255, 0, 0));
    EXPECT_EQ(redOf(down.frameCell(2, 0, 0)), 255);
    EXPECT_EQ(redOf(down.frameCell(3, 0, 0)), 255);
    EXPECT_EQ(redOf(down.frameCell(4, 0, 0)), 254);
}

TEST(AutoRuns, OneBlockMidShowStoppableAndCutToWhatFits) {
    // Mid-show: the block goes after the current frame, later frames move up intact.
    Bench mid(4, 2, 5, 3);
    mid.show.nav.setPosition(0);
    ASSERT_EQ(runAutoFade(mid.show, mid.cells, 128, makeColor(0, 255, 0), 0).made, 2u);
    EXPECT_EQ(test::frameIds(mid.show), (std::vector<int>{10, 0, 0, 20, 30}));
    EXPECT_EQ(mid.show.current(), 2);

    // Stopped after the second frame: the rest of the block is closed again.
    Bench stop(4, 2, 5, 2);
    int calls = 0;
    const AutoRunResult r = runAutoMove(stop.show, stop.cells, AutoMoveMode::RightToLeft, 1, 1, kRed, 0,
                                        [&] { return ++calls < 2; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.made, 2u);
    EXPECT_EQ(test::frameIds(stop.show), (std::vector<int>{10, 0, 0, 20}));
    EXPECT_EQ(stop.show.image.usedSize(), kShowHeaderSize + 4 * stop.show.geometry.recordSize());

    // Room for two more records: two of the four frames are made and kept.
    const SignGeometry g{4, 2, 5};
    Bench b(4, 2);
    Show small(kShowHeaderSize + 3 * g.recordSize() + kInsertTail);
    test::fillShow(small, g, 1);
    const AutoRunResult cut = runAutoFade(small, b.cells, 64, kRed, 0);
    EXPECT_TRUE(cut.refused);
    EXPECT_EQ(cut.made, 2u);
    EXPECT_EQ(small.image.frameCount(), 3u);
}
