// The 16-row graphic effects and BMP Scroll as the player drives them: every shown frame is
// recorded with its pause.
#include <gtest/gtest.h>

#include "message/GraphicEffects16.h"
#include "message/PictureSlots.h"

namespace ledshow {
namespace {

struct Shown {
    EffectPlanes16 display;
    int pause;
};

// A stage over a W-column display whose page and layout are coded by column.
struct Harness {
    EffectPlanes16 display, layout;
    std::vector<Shown> shown;
    EffectStage16 stage;
    Harness(int w, int l, bool colour) : display(w), layout(l), stage(display, layout, colour) {
        for (int x = 0; x < w; ++x) display.color1[x] = display.color2[x] = uint16_t(0x4000 | x);
        for (int k = 0; k < l; ++k) layout.color1[k] = layout.color2[k] = uint16_t(0x2000 | k);
        stage.showFrame = [this](int pause) {
            shown.push_back({display, pause});
            return true;
        };
    }
};

// Frame f column j: Color1 0x100 | f << 4 | j, Color2 0x200 | f << 4 | j (bits 0..7 name it).
GraphicFrames graphicFixture(int columns, int frames, bool colour) {
    GraphicFrames g;
    g.columns = columns, g.frames = frames, g.colour = colour;
    for (int f = 0; f < frames; ++f)
        for (int j = 0; j < columns; ++j) {
            g.color1.push_back(uint16_t(0x100 | f << 4 | j));
            if (colour) g.color2.push_back(uint16_t(0x200 | f << 4 | j));
        }
    return g;
}

TEST(GraphicEffects16, FramesAndPausesOfEveryWorker) {
    const int W = 48, L = 30, C = 6, F = 3;
    struct Case {
        int code, frames;
    };
    const Case cases[] = {
        {71, L + W - C + 1}, {72, C + W + L}, {73, C + W + 1}, {74, (C + W + 2 + 1) / 2}, {75, L + W - C + 1},
        {76, C + W + L},     {77, C + W + 1}, {78, (C + W + 2 + 1) / 2}, {79, 4 * F},
    };
    for (bool colour : {true, false})
        for (const Case& c : cases)
            for (uint8_t speed : {uint8_t(0x80), uint8_t(0)}) {
                Harness h(W, L, colour);
                const EffectPlanes16 page = h.display;
                EXPECT_TRUE(PlayGraphicFrames16(h.stage, graphicFixture(C, F, colour), c.code - 71, uint8_t(speed | 5)));
                ASSERT_EQ(int(h.shown.size()), c.frames) << c.code << " colour " << colour;
                const int pause = c.code == 79 ? (speed ? 60 : 25) : (speed ? 15 : 5);
                EXPECT_EQ(h.shown.front().pause, pause) << c.code;
                if (c.code != 74 && c.code != 78) {
                    EXPECT_EQ(h.display, page) << c.code << ": the page comes back unshown";
                }
                if (!colour)
                    for (const Shown& s : h.shown)
                        for (uint16_t v : s.display.color2) ASSERT_EQ(v, c.code == 74 || c.code == 78 ? v : 0) << c.code;
            }
}

TEST(GraphicEffects16, FrameAdvancesEveryThirdStepAndCenterEveryStep) {
    Harness h(48, 10, true);
    PlayGraphicFrames16(h.stage, graphicFixture(4, 2, true), 0, 0x80);  // Text Right: frame at 0..3
    const int want[] = {0, 0, 0, 1, 1, 1, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(h.shown[i].display.color1[0], 0x100 | want[i] << 4) << i;
    EXPECT_EQ(h.shown[0].display.color1[47], 0x2000 | 0);  // the text enters at the left edge
    EXPECT_EQ(h.shown[1].display.color1[46], 0x2000 | 0);
    EXPECT_EQ(h.shown[1].display.color1[47], 0x2000 | 1);

    Harness c(48, 10, true);
    PlayGraphicFrames16(c.stage, graphicFixture(4, 2, true), 8, 0);
    EXPECT_EQ(c.shown[0].display.color1[22], 0x100);  // (48 - 4) / 2
    EXPECT_EQ(c.shown[1].display.color1[22], 0x110);
    EXPECT_EQ(c.shown[1].display.color2[25], 0x213);
    EXPECT_EQ(c.shown[1].display.color1[26], 0);
}

TEST(GraphicEffects16, GraphicWiderThanTheSignStaysOnIt) {
    // Under the sanitizers an out-of-sign write would fault; the centre starts at column 0.
    for (bool colour : {true, false})
        for (int variant = 0; variant <= 8; ++variant) {
            Harness h(48, 20, colour);
            PlayGraphicFrames16(h.stage, graphicFixture(92, 2, colour), variant, 0);
            for (const Shown& s : h.shown) ASSERT_EQ(s.display.width(), 48);
            if (variant == 8) {
                EXPECT_EQ(h.shown[0].display.color1[0], 0x100);
                EXPECT_EQ(h.shown[0].display.color1[47], 0x100 | 47);
            }
        }
}

TEST(GraphicEffects16, TextEntersAtTheEdgeOverAGraphicAsWideAsTheSign) {
    // Text Right writes layout column k into column W - 1, Text Left column L - 1 - k into column 0,
    // over the graphic's own column there (blank once the layout has passed).
    const int W = 48, L = 20;
    for (bool colour : {true, false})
        for (int variant : {0, 4})
            for (int C : {W, W + 12}) {
                SCOPED_TRACE(::testing::Message() << "variant " << variant << " C " << C << " colour " << colour);
                Harness h(W, L, colour);
                PlayGraphicFrames16(h.stage, graphicFixture(C, 1, colour), variant, 0);
                ASSERT_EQ(int(h.shown.size()), L + W - C + 1);
                for (int k = 0; k < int(h.shown.size()); ++k) {
                    const EffectPlanes16& d = h.shown[k].display;
                    const int x = variant == 0 ? W - 1 : 0, col = variant == 0 ? k : L - 1 - k;
                    const int text = col >= 0 && col < L ? 0x2000 | col : 0;  // blank past the layout
                    EXPECT_EQ(d.color1[x], text) << k;
                    EXPECT_EQ(d.color2[x], colour ? text : 0) << k;
                    EXPECT_EQ(d.color1[variant == 0 ? 0 : W - 1], 0x100 | (variant == 0 ? 0 : C - 1)) << k;
                }
            }
}

TEST(GraphicEffects16, MonoGraphicLeadsOneColumnFurtherRight) {
    for (int variant : {1, 2}) {
        Harness colour(48, 5, true), mono(48, 5, false);
        PlayGraphicFrames16(colour.stage, graphicFixture(4, 1, true), variant, 0);
        PlayGraphicFrames16(mono.stage, graphicFixture(4, 1, false), variant, 0);
        EXPECT_EQ(colour.shown[0].display.color1[47], 0x100);  // the frame enters at the left edge
        EXPECT_EQ(mono.shown[0].display.color1[46], 0x100);
        EXPECT_EQ(mono.shown[0].display.color1[47], 0);
        // Once in, the graphic leads the text by its width.
        EXPECT_EQ(colour.shown[10].display.color1[47 - 10 + 3], 0x103);
        EXPECT_EQ(mono.shown[10].display.color1[46 - 10 + 3], 0x103);
    }
}

TEST(GraphicEffects16, GraphicOnTextTakesTheGraphicsColourWhereLit) {
    Harness h(16, 4, true);
    h.display.color1.assign(16, 0x00F0);  // the page: rows 4..7 Color1, rows 6..9 Color2
    h.display.color2.assign(16, 0x03C0);
    GraphicFrames g;
    g.columns = 1, g.frames = 1, g.colour = true;
    g.color1 = {0x0033};  // rows 0, 1, 4, 5 Color1; rows 1, 5 and 8 Color2
    g.color2 = {0x0122};
    PlayGraphicFrames16(h.stage, g, 3, 0);
    const EffectPlanes16& d = h.shown[0].display;  // k = 0: frame column 0 at W - 2
    const uint16_t p1 = 0x00F0, p2 = 0x03C0, g1 = 0x0033, g2 = 0x0122;
    EXPECT_EQ(d.color1[14], uint16_t((p1 | g1) & (g1 | ~g2)));
    EXPECT_EQ(d.color2[14], uint16_t(g2 | (p2 & ~g1)));
    EXPECT_EQ(d.color1[13], p1);  // elsewhere the page shows
    EXPECT_EQ(h.shown[2].display.color1[14], p1);  // each step starts from the page again
}

TEST(GraphicEffects16, ItemsTakeTheSignsTableAndRefuseNumbersOutsideIt) {
    const LedTables16& t = ledTables16();
    EXPECT_EQ(graphicForItem16(t, 0x81, true).columns, expandGraphic(graphicRecord16(t.colourGraphics, 0), true).columns);
    EXPECT_FALSE(graphicForItem16(t, 99, false).empty());
    EXPECT_TRUE(graphicForItem16(t, 100, false).empty());
    EXPECT_TRUE(graphicForItem16(t, 103, true).empty());
    EXPECT_TRUE(graphicForItem16(t, 0, true).empty());
    Harness h(48, 5, true);
    const EffectPlanes16 page = h.display;
    EXPECT_TRUE(PlayGraphicItem16(h.stage, t, 72, 0x7F));
    EXPECT_TRUE(h.shown.empty());
    EXPECT_EQ(h.display, page);
    EXPECT_TRUE(PlayGraphicItem16(h.stage, t, 79, 0x81));
    EXPECT_FALSE(h.shown.empty());
}

TEST(GraphicEffects16, StopEndsTheEffectAtOnce) {
    Harness h(48, 5, true);
    int left = 3;
    h.stage.showFrame = [&](int) { return --left > 0; };
    EXPECT_FALSE(PlayGraphicFrames16(h.stage, graphicFixture(4, 1, true), 1, 0));
    EXPECT_EQ(left, 0);
}

// A block with the picture directory at d and the slot record of `slot` behind it.
std::vector<uint8_t> blockWithSlot(const PictureSlot& s, int slot) {
    std::vector<uint8_t> b(200, 255);
    const size_t d = 100, at = 110;
    b[2] = uint8_t(d), b[3] = 0;
    b[d + 2 * (slot - 1)] = uint8_t(at), b[d + 2 * (slot - 1) + 1] = 0;
    const auto rec = s.record();
    b.resize(at + rec.size());
    std::copy(rec.begin(), rec.end(), b.begin() + at);
    return b;
}

TEST(BmpScroll16, ScrollsTheSlotUpThroughTheSign) {
    // A 4 x 16 picture: column i lit on row i in red, row 8 + i in green.
    Picture p(4, 16, 0);
    for (int i = 0; i < 4; ++i) p.set(i, i, 0x0000FF), p.set(i, 8 + i, 0x00FF00);
    const PictureSlot slot = ConvertPictureToSlot16(p, 48, true);
    for (uint8_t speed : {uint8_t(3), uint8_t(0)}) {
        Harness h(48, 5, true);
        const EffectPlanes16 page = h.display;
        EXPECT_TRUE(BmpScrollEffect16(h.stage, blockWithSlot(slot, 2), uint8_t(2 | (3 - speed) << 6)));
        ASSERT_EQ(h.shown.size(), 33u);
        EXPECT_EQ(h.shown[0].pause, speed == 3 ? 5 : 65);
        // x0 = (48 - 4) / 2 = 22; picture column 3 (its right-most) at display column 22.
        EXPECT_EQ(h.shown[3].display.color1[22], 0x8000);  // row 3 of column 3 just entered
        EXPECT_EQ(h.shown[15].display.color2[22], 0x8000 >> 4);
        EXPECT_EQ(h.shown[15].display.color1[25], 0x8000 >> 15);  // column 0, row 0, at the top
        EXPECT_EQ(h.shown[15].display.color1[21], 0);
        for (int x = 22; x < 26; ++x) EXPECT_EQ(h.shown[32].display.color1[x] | h.shown[32].display.color2[x], 0);
        EXPECT_EQ(h.display, page);
    }
}

TEST(BmpScroll16, SlotsTheBlockDoesNotHoldPlayNothing) {
    Picture p(8, 8, 0x0000FF);
    const PictureSlot slot = ConvertPictureToSlot16(p, 48, true);
    auto block = blockWithSlot(slot, 1);
    Harness h(48, 5, true);
    EXPECT_TRUE(BmpScrollEffect16(h.stage, block, 2));  // the directory entry is 0xFFFF
    EXPECT_TRUE(BmpScrollEffect16(h.stage, block, 6));  // slot 6 does not exist
    block[111] = 161;  // a height past the slot's limit
    EXPECT_TRUE(BmpScrollEffect16(h.stage, block, 1));
    block[111] = 8;
    block.resize(block.size() - 1);  // the data runs past the block
    EXPECT_TRUE(BmpScrollEffect16(h.stage, block, 1));
    EXPECT_TRUE(h.shown.empty());
    block.push_back(0);
    EXPECT_TRUE(BmpScrollEffect16(h.stage, block, 1));
    EXPECT_EQ(h.shown.size(), 8u + 17u);
}

}  // namespace
}  // namespace ledshow
