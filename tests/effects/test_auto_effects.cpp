#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "effects/AutoEffects.h"
#include "effects/Palette.h"
#include "effects/Raster.h"
#include "show/FrameOps.h"
#include "show/PaletteSeeds.h"
#include "support/ScriptedClock.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// Source cell (x, y) holds red x, green y, blue 7; palette colour k holds red k, blue 99. Black is
// neither, so every cell of a frame says where it came from.
TColor O(int x, int y) { return makeColor(uint8_t(x), uint8_t(y), 7); }
TColor P(int k) { return makeColor(uint8_t(k), 0, 99); }

std::string paletteOf(int n) {
    std::string s = "/";
    for (int k = 0; k < n; ++k) s += colorItemText(P(k)) + "/";
    return s;
}

struct Frames {
    int W = 0, H = 0;
    std::vector<std::vector<TColor>> frames;  // each column by column
    AutoEffectResult result;
    TColor at(size_t f, int x, int y) const { return frames.at(f)[size_t(x) * H + y]; }
    // The row as text: a palette colour is its digit, black ".", a source cell the letter of its
    // column (a = column 0), anything else "?".
    std::string row(size_t f, int y) const {
        std::string s;
        for (int x = 0; x < W; ++x) {
            const TColor c = at(f, x, y);
            if (c == kBlack)
                s += '.';
            else if (blueOf(c) == 99 && greenOf(c) == 0)
                s += char('0' + redOf(c));
            else if (blueOf(c) == 7)
                s += char('a' + redOf(c));
            else
                s += '?';
        }
        return s;
    }
};

std::vector<TColor> sourceCells(int W, int H) {
    std::vector<TColor> cells(size_t(kMapSide) * kMapSide, 0x00ABCDEF);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) cells[size_t(x) * kMapSide + y] = O(x, y);
    return cells;
}

Frames decode(const ByteImage& out, const SignGeometry& g, uint32_t count) {
    Frames f;
    f.W = g.width;
    f.H = g.height;
    const uint32_t plane = g.planeBytes();
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* px = out.data() + ShowImage::recordOffset(k, g) + 2;
        std::vector<TColor> cells(plane);
        for (uint32_t i = 0; i < plane; ++i) cells[i] = makeColor(px[i], px[plane + i], px[2 * plane + i]);
        f.frames.push_back(std::move(cells));
    }
    return f;
}

Frames run(int number, int W, int H, int N, int S, int colors, int cursor = 0) {
    const SignGeometry g{uint16_t(W), uint16_t(H), 5};
    ByteImage out(std::max<size_t>(1 << 20, ShowImage::recordOffset(uint64_t(N) + 1, g)));
    AutoFrameSink sink = AutoFrameSink::toPreview(out, g);
    const auto cells = sourceCells(W, H);
    AutoEffectResult r = runAutoEffect({number, N, S, cursor}, W, H, cells, paletteOf(colors), sink);
    sink.finish();
    Frames f = decode(out, g, sink.written());
    f.result = r;
    return f;
}

uint32_t fnv(std::span<const uint8_t> bytes, uint32_t h = 2166136261u) {
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

}  // namespace

TEST(AutoEffects, NumbersIconsAndPaletteNeeds) {
    EXPECT_EQ(autoEffectNumber(6, 2), 62);  // V Shape "Up"
    EXPECT_EQ(autoEffectNumber(4, -1), -1);  // Rotation with nothing selected
    EXPECT_EQ(autoEffectNumber(2, 2), -1);
    std::vector<int> icons;
    for (int n = 0; n < 70; ++n)
        if (isAutoEffect(n)) icons.push_back(autoEffectIcon(n));
    ASSERT_EQ(icons.size(), 37u);
    for (int k = 0; k < 37; ++k) EXPECT_EQ(icons[size_t(k)], k);
    EXPECT_EQ(autoEffectIcon(62), 35);
    EXPECT_FALSE(autoEffectNeedsPalette(52));
    EXPECT_TRUE(autoEffectNeedsPalette(54));
}

TEST(AutoEffects, PreviewWritesItsOwnHeaderAtSpeedEight) {
    Show show(1 << 20);
    test::fillShow(show, {8, 6, 5}, 2);
    const auto before = std::vector<uint8_t>(show.image.data(), show.image.data() + show.image.usedSize());
    ByteImage out(4 << 20);
    std::memset(out.data(), 0x5A, 20000);
    out.markWritten(20000);
    const auto cells = sourceCells(8, 6);
    const auto r = previewAutoEffect({0, 100, 1, 0}, show, cells, paletteOf(3), out);
    EXPECT_EQ(r.written, 100u);
    EXPECT_FALSE(r.cursorMoved);
    const uint32_t P = show.geometry.framePixelBytes();
    EXPECT_EQ(out.at(0), 0);
    EXPECT_EQ(out.at(1) | out.at(2) << 8, 100);
    EXPECT_EQ(out.at(5) | out.at(6) << 8 | out.at(7) << 16, 20 + 100 * (P + 2));
    EXPECT_EQ(out.at(9), 8);
    EXPECT_EQ(out.at(20), 0);  // record tags
    EXPECT_EQ(std::vector<uint8_t>(show.image.data(), show.image.data() + show.image.usedSize()), before);

    // More frames than the preview image holds: it keeps what fits and says so in its header.
    ByteImage small(20 + 3 * (P + 2) + 10);
    EXPECT_EQ(previewAutoEffect({0, 10, 1, 0}, show, cells, paletteOf(3), small).written, 3u);
    EXPECT_EQ(small.at(1), 3);
}

TEST(AutoEffects, ApplyAppendsMarksModifiedAndStopsAtTheGrowthGuard) {
    Show show(1 << 20);
    test::fillShow(show, {8, 6, 3}, 3);  // mode 3: the red plane alone
    const auto cells = sourceCells(8, 6);
    auto r = applyAutoEffect({0, 5, 1, 0}, show, cells, paletteOf(3));
    EXPECT_EQ(r.written, 5u);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(show.image.frameCount(), 8u);
    EXPECT_EQ(show.frameCount, 8);
    EXPECT_EQ(show.current(), 7);
    EXPECT_TRUE(show.modified);
    const uint64_t rec = ShowImage::recordOffset(3, show.geometry);
    EXPECT_EQ(show.image.at(rec), 0);
    EXPECT_EQ(show.image.at(rec + 1), 0);
    EXPECT_EQ(show.image.at(rec + 2), 1);   // red of source cell (1, 0) moved to column 0
    EXPECT_EQ(show.image.at(rec + 2 + 7 * 6), 0);  // P0's red in the last column

    // Room for two more frames: two are appended, then the user is told.
    const SignGeometry g{8, 6, 5};
    Show tight(ShowImage::recordOffset(3, g) + kInsertTail);
    test::fillShow(tight, g, 1);
    r = applyAutoEffect({30, 5, 1, 0}, tight, cells, paletteOf(3));
    EXPECT_EQ(r.written, 2u);
    EXPECT_EQ(tight.image.frameCount(), 3u);
    EXPECT_TRUE(tight.modified);
}

TEST(AutoEffects, ARunCutShortByTheShowSaysHowManyFramesItKept) {
    const SignGeometry g{8, 6, 5};
    const auto cells = sourceCells(8, 6);
    struct Case {
        const char* what;
        uint32_t room;  // frames the show has room for after its one frame
        std::function<AutoEffectResult(Show&)> run;
        uint32_t kept;
        std::string text;
    };
    EqualizerRun bars;
    bars.frames = 10;  // 11 frames
    const std::string capacity = "the show would pass its 256 MB capacity.";
    const Case cases[] = {
        {"effect, two fit", 2,
         [&](Show& s) {
             return applyAutoEffect({30, 5, 1, 0}, s, cells, paletteOf(3));
         },
         2, "Only 2 of 5 frames were added: " + capacity},
        {"equalizer, four fit", 4,
         [&](Show& s) {
             test::ScriptedRandom random;
             return applyEqualizer(bars, s, paletteOf(3), random);
         },
         4, "Only 4 of 11 frames were added: " + capacity},
        {"effect, none fits", 0,
         [&](Show& s) {
             return applyAutoEffect({30, 5, 1, 0}, s, cells, paletteOf(3));
         },
         0, growthRefusedText(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show show(ShowImage::recordOffset(1 + c.room, g) + kInsertTail);
        test::fillShow(show, g, 1);
        const AutoEffectResult r = c.run(show);
        EXPECT_EQ(r.written, c.kept);
        EXPECT_EQ(show.image.frameCount(), 1 + c.kept);
        EXPECT_EQ(r.error, c.text);
    }
    EXPECT_NE(growthRefusedText(2).find("Nothing was changed."), std::string::npos);
}

TEST(AutoEffects, RefusalsLeaveNoFrames) {
    Show show(1 << 20);
    test::fillShow(show, {8, 6, 5}, 1);
    const auto cells = sourceCells(8, 6);
    for (int number : {0, 30, 34, 40, 54, 62}) {
        const auto r = applyAutoEffect({number, 5, 1, 0}, show, cells, "/");
        EXPECT_EQ(r.written, 0u) << number;
        EXPECT_EQ(r.error, emptyPaletteText()) << number;
    }
    const auto bad = applyAutoEffect({50, 5, 1, 0}, show, cells, "/clRed/notacolour/");
    EXPECT_EQ(bad.written, 0u);
    EXPECT_NE(bad.error.find("'notacolour'"), std::string::npos);
    EXPECT_EQ(applyAutoEffect({45, 5, 1, 0}, show, cells, paletteOf(2)).written, 0u);  // no such effect
    EXPECT_EQ(show.image.frameCount(), 1u);
    EXPECT_FALSE(show.modified);
    // Brighten needs no colour.
    EXPECT_EQ(applyAutoEffect({50, 2, 1, 0}, show, cells, "/").written, 2u);
}

TEST(AutoEffects, CursorWriteBack) {
    struct Case {
        int number, colors, frames, cursor;
        bool moved;
        int after;
    } cases[] = {
        {0, 10, 12, 3, true, 5},   // 3 + 12 wraps to 5
        {0, 3, 3, 2, true, 2},
        {0, 3, 2, 7, true, 0},     // a cursor past the palette starts at cursor mod n: 1, 2, then 0
        {30, 10, 4, 3, true, 6},   // the index after the last frame's rings: 3 + 3
        {31, 10, 4, 3, true, 3},   // Circle Shrink's last frame draws nothing
        {34, 10, 4, 3, true, 7},
        {40, 10, 4, 3, false, 3},
        {54, 10, 4, 3, false, 3},
        {51, 10, 4, 3, false, 3},
    };
    for (const auto& c : cases) {
        const auto f = run(c.number, 8, 6, c.frames, 1, c.colors, c.cursor);
        EXPECT_EQ(f.result.cursorMoved, c.moved) << c.number;
        EXPECT_EQ(f.result.cursor, c.after) << c.number;
    }
    // Wrap: three colours from the cursor at 2 feed P2, P0, P1.
    const auto w = run(0, 6, 4, 3, 1, 3, 2);
    EXPECT_EQ(w.row(2, 0), "def201");
}

TEST(AutoEffects, ShiftEffectsWorkedCases) {
    struct Case {
        const char* what;
        int number, W, H, N, S;
        size_t frame;
        int y;
        const char* row;
    } cases[] = {
        {"Left", 0, 6, 4, 3, 1, 0, 1, "bcdef0"},
        {"Left", 0, 6, 4, 3, 1, 2, 3, "def012"},
        {"Left, step held to the sign", 0, 4, 2, 1, 9, 0, 0, "0000"},
        {"Right S2", 1, 6, 4, 1, 2, 0, 0, "00abcd"},
        {"Up", 2, 3, 3, 1, 1, 0, 2, "000"},
        {"Left Up", 4, 4, 3, 2, 1, 1, 2, "cd01"},
        {"Right Down", 7, 4, 3, 1, 1, 0, 0, "0abc"},
        {"Horizontal Open w8", 10, 8, 2, 2, 1, 0, 0, "bcd00efg"},
        {"Horizontal Open w8", 10, 8, 2, 2, 1, 1, 0, "cd0110ef"},
        {"Horizontal Open w7", 10, 7, 2, 1, 1, 0, 0, "bc00def"},
        {"Horizontal Open, step held", 10, 8, 2, 1, 9, 0, 0, "00000000"},
        {"Horizontal Close w8", 11, 8, 2, 1, 1, 0, 0, "0abcfgh0"},
        {"Twin Corner Open", 14, 8, 6, 3, 1, 2, 0, "d012210e"},
        {"Twin Corner Open", 14, 8, 6, 3, 1, 2, 3, "ddd00eee"},
        {"Interleaving Horizontal", 20, 5, 5, 1, 2, 0, 0, "cde00"},
        {"Interleaving Horizontal", 20, 5, 5, 1, 2, 0, 3, "00abc"},
        {"V Shape Left", 60, 8, 6, 2, 1, 0, 2, "bcdefgh0"},
        {"V Shape Left", 60, 8, 6, 2, 1, 1, 2, "cdefgh01"},
        {"V Shape Left", 60, 8, 6, 2, 1, 1, 1, "bcdefgh0"},
        {"V Shape Up", 62, 4, 3, 1, 1, 0, 2, "b00c"},
        {"Rhombus Diffuse", 34, 8, 6, 2, 1, 0, 2, "bcd00efg"},
        {"Rhombus Diffuse", 34, 8, 6, 2, 1, 1, 1, "bcd00efg"},
        {"Rhombus Diffuse", 34, 8, 6, 2, 1, 1, 2, "cd0110ef"},
        {"Rhombus Shrink", 35, 8, 6, 1, 1, 0, 0, "0abcfgh0"},
        {"Rhombus Shrink", 35, 8, 6, 1, 1, 0, 5, "0abcfgh0"},
    };
    for (const auto& c : cases) {
        const auto f = run(c.number, c.W, c.H, c.N, c.S, 3);
        ASSERT_GT(f.frames.size(), c.frame) << c.what;
        EXPECT_EQ(f.row(c.frame, c.y), c.row) << c.what << " frame " << c.frame << " row " << c.y;
    }
    // Twin Corner Close: P0 enters at the middle of both side edges, and the right edge repeats the left.
    const auto tc = run(15, 8, 6, 1, 1, 3);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(tc.at(0, 7, y), tc.at(0, 0, y)) << y;
    EXPECT_EQ(tc.at(0, 0, 2), P(0));
    EXPECT_EQ(tc.at(0, 0, 3), P(0));
    EXPECT_EQ(tc.at(0, 0, 0), O(0, 1));
}

TEST(AutoEffects, RingsMatchTheLiteralDrawing) {
    // Each radius R..1 drawn in its own colour: every pixel ends in the smallest radius covering it.
    for (auto [w, h] : {std::pair{8, 6}, {9, 7}, {40, 10}, {1, 1}, {2, 5}})
        for (bool square : {false, true}) {
            const auto radii = ringRadii(w, h, square);
            const int R = std::max(w, h) + 2;
            Picture literal(w, h, 0);
            for (int r = R; r >= 1; --r) {
                const Box box{w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r};
                square ? fillRectangle(literal, box, uint32_t(r)) : fillEllipse(literal, box, uint32_t(r));
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(radii[size_t(y) * w + x], int(literal.at(x, y)))
                        << w << "x" << h << (square ? " square" : " circle") << " at " << x << "," << y;
        }
}

TEST(AutoEffects, DiffusingRotationAndGradualCases) {
    // Circle Diffuse S 1: frame 0 is the frame itself, frame 2 has P0 in radius 2 and P1 in radius 1.
    const auto c = run(30, 8, 6, 3, 1, 3);
    EXPECT_EQ(c.row(0, 3), "abcdefgh");
    EXPECT_EQ(c.row(1, 3), "abc00fgh");
    EXPECT_EQ(c.row(1, 1), "abcdefgh");
    EXPECT_EQ(c.row(2, 3), "ab0110gh");
    EXPECT_EQ(c.row(2, 1), "abc00fgh");
    // S 2 colours each band of two radii alike.
    EXPECT_EQ(run(30, 8, 6, 2, 2, 3).row(1, 3), "ab0000gh");
    // Square Diffuse starts black.
    EXPECT_EQ(run(36, 8, 6, 2, 1, 3).row(0, 2), "........");
    EXPECT_EQ(run(36, 8, 6, 2, 1, 3).row(1, 2), "...00...");
    // Ellipse Diffuse on 40 x 10: the 10 x 10 rings stretched four times wider.
    {
        const auto e = run(32, 40, 10, 4, 1, 3);
        Picture square(10, 10, 0);
        for (int r = 3; r >= 1; --r)
            fillEllipse(square, {5 - r, 5 - r, 5 + r, 5 + r}, r == 3 ? P(0) : r == 2 ? P(1) : P(2));
        const Picture wide = stretchPicture(square, 40, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(e.at(3, x, y), wide.at(x, y)) << x << "," << y;
    }
    // Circle Shrink runs the bands inward; its last frame repeats the one before.
    const auto s = run(31, 8, 6, 3, 1, 3);
    EXPECT_EQ(s.frames[2], s.frames[1]);
    EXPECT_EQ(s.row(0, 3), "ab0110gh");

    // The wheel never shows the frame and turns by one colour a frame.
    const auto w = run(40, 9, 7, 3, 1, 5);
    for (size_t f = 0; f < 3; ++f)
        for (int y = 0; y < 7; ++y) EXPECT_EQ(w.row(f, y).find_first_of("abcdefghi"), std::string::npos);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 7; ++y) {
            const TColor a = w.at(0, x, y), b = w.at(1, x, y);
            if (a == kBlack) continue;
            EXPECT_EQ(redOf(b), (redOf(a) + 4) % 5) << x << "," << y;
        }
    const auto cw = run(41, 9, 7, 2, 1, 5);
    EXPECT_EQ(redOf(cw.at(1, 4, 0)), (redOf(cw.at(0, 4, 0)) + 1) % 5);

    // Brighten, Darkle and Transition per channel and per frame.
    auto one = [](int number, TColor start, int N, const std::string& palette) {
        const SignGeometry g{1, 1, 5};
        ByteImage out(1 << 16);
        AutoFrameSink sink = AutoFrameSink::toPreview(out, g);
        std::vector<TColor> cells(size_t(kMapSide) * kMapSide, 0);
        cells[0] = start;
        runAutoEffect({number, N, 1, 2}, 1, 1, cells, palette, sink);
        return decode(out, g, sink.written());
    };
    auto b = one(50, kBlack, 2, "/");
    EXPECT_EQ(b.at(0, 0, 0), makeColor(1, 1, 1));
    EXPECT_EQ(b.at(1, 0, 0), makeColor(2, 2, 2));
    EXPECT_EQ(one(50, makeColor(250, 0, 100), 1, "/").at(0, 0, 0), makeColor(255, 1, 105));
    auto d = one(51, makeColor(100, 100, 100), 2, "/");
    EXPECT_EQ(d.at(1, 0, 0), makeColor(90, 90, 90));
    auto t = one(54, kBlack, 4, paletteOf(3));
    EXPECT_EQ(t.row(0, 0) + t.row(1, 0) + t.row(2, 0) + t.row(3, 0), "0120");
    // Inflate: the middle's colours creep outward; Deflate: the edges' creep inward.
    EXPECT_EQ(blendColor(makeColor(100, 0, 0), makeColor(200, 0, 0)), makeColor(125, 0, 0));
}

TEST(AutoEffects, GoldenRunsOfEveryEffect) {
    // The frames' checksum and final cursor of every effect on two signs (a change to any effect's
    // pixels shows here; the worked cases above say which is right).
    const char* expected =
#include "auto_effects_golden.inc"
        ;
    std::string got;
    for (auto [w, h] : {std::pair{12, 9}, {17, 4}})
        for (int n = 0; n < 64; ++n) {
            if (!isAutoEffect(n)) continue;
            const SignGeometry g{uint16_t(w), uint16_t(h), 5};
            ByteImage out(1 << 20);
            AutoFrameSink sink = AutoFrameSink::toPreview(out, g);
            const auto cells = sourceCells(w, h);
            const auto r = runAutoEffect({n, 7, 2, 5}, w, h, cells, seedPalette(3), sink);
            sink.finish();
            const uint32_t sum = fnv({out.data(), size_t(ShowImage::recordOffset(sink.written(), g))});
            char line[64];
            std::snprintf(line, sizeof line, "%dx%d #%d %08x %d\n", w, h, n, sum, r.cursor);
            got += line;
        }
    EXPECT_EQ(got, expected);
}

TEST(AutoEffects, EverySignSizeAndStepStaysInsideThePicture) {
    // Runs under the address sanitizer: no effect reads or writes outside its pictures.
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {3, 3}, {2, 128}, {1000, 1}, {384, 128}, {5, 2}})
        for (int step : {1, 10})
            for (int n = 0; n < 64; ++n) {
                if (!isAutoEffect(n)) continue;
                const auto f = run(n, w, h, 3, step, 4, 1);
                ASSERT_EQ(f.frames.size(), 3u) << n << " on " << w << "x" << h;
                for (const auto& fr : f.frames)
                    for (TColor c : fr) ASSERT_NE(c, 0x00ABCDEFu) << n << ": a cell from beyond the sign";
            }
}
