// The pickers' selection rules, preview strips and item bytes.
#include <gtest/gtest.h>

#include "message/GraphicPicker.h"

namespace ledshow {
namespace {

TEST(PickerSelection, KeepsTheSelectionAmongTheFourShown) {
    struct Case {
        int count, top, pick, wantSelected, wantTop;
    };
    const Case cases[] = {
        {38, 0, 37, 37, 34},   // the last top index shown is 34
        {38, 10, 13, 13, 10},  // box 3 at top 10
        {38, 10, 20, 20, 17},  // 20 from top 10 moves the top to 17
        {38, 10, 4, 4, 4},     // above the shown ones: it becomes the top
        {38, 0, 99, 37, 34},   // clamped into the list
        {38, 5, -3, 0, 0},
        {208, 0, 207, 207, 204},
        {0, 0, 3, 0, 0},  // an empty list selects nothing past its start
    };
    for (const Case& c : cases) {
        PickerSelection s{c.count, c.top, -1};
        SelectPickerEntry16(s, c.pick);
        EXPECT_EQ(s.selected, c.wantSelected) << c.pick;
        EXPECT_EQ(s.top, c.wantTop) << c.pick;
    }
}

TEST(PickerSelection, SelectingTheSelectedGraphicNeedsTheForcedFlag) {
    PickerSelection s{38, 0, -1};
    EXPECT_TRUE(SelectGraphic32(s, 5, false));
    s.top = 0;  // a scroll moved the top away
    EXPECT_FALSE(SelectGraphic32(s, 5, false));
    EXPECT_EQ(s.top, 0);
    EXPECT_TRUE(SelectGraphic32(s, 5, true));
    EXPECT_EQ(s.top, 2);
    EXPECT_EQ(pickerGraphicCount32(true), 38);
    EXPECT_EQ(pickerGraphicCount32(false), 70);
    EXPECT_EQ(pickerGraphicCount16(true), 102);
    EXPECT_EQ(pickerGraphicCount16(false), 99);
}

TEST(PickerItems, ParameterByteAndItemRecord) {
    EXPECT_EQ(encodeGraphic16({0, true}), 1);
    EXPECT_EQ(encodeGraphic16({0, false}), 129);

    // Speed "1" (the slowest) with Double Size and Invert Picture over a 96 x 256 area.
    const GraphicProps32 p{12, true, true, 0};
    std::array<uint8_t, 8> item;
    item.fill(0xEE);
    writeGraphicItem32(item, 79, p, WorkArea{0, 0, 96, 256});
    EXPECT_EQ(item, (std::array<uint8_t, 8>{79, 0x0F, 0, 0, 96, 0, 13, 0xEE}));
    EXPECT_EQ(readWorkArea(item).y2, 256);
    EXPECT_EQ(decodeGraphic32(item[1], item[6]), p);
}

// Frame f, plane p, column j: (p + 1) << 12 | f << 8 | j + 1.
GraphicFrames stripFixture(int columns, int frames, bool colour) {
    GraphicFrames g;
    g.columns = columns, g.frames = frames, g.colour = colour;
    for (int f = 0; f < frames; ++f)
        for (int j = 0; j < columns; ++j) {
            g.color1.push_back(uint16_t(1 << 12 | f << 8 | (j + 1)));
            if (colour) g.color2.push_back(uint16_t(2 << 12 | f << 8 | (j + 1)));
        }
    return g;
}

TEST(PreviewStrip, StepsTwoColumnsAFrameAtATimeAndWraps) {
    PreviewStrip s;
    s.entry = stripFixture(5, 3, true);
    stepPreviewStrip(s, true);
    EXPECT_EQ(s.plane1[79], 1 << 12 | 0 << 8 | 1);
    EXPECT_EQ(s.plane2[83], 2 << 12 | 0 << 8 | 5);
    EXPECT_EQ(s.plane1[84], 0);
    EXPECT_EQ(s.position, 77);
    stepPreviewStrip(s, true);
    EXPECT_EQ(s.plane1[77], 1 << 12 | 1 << 8 | 1);
    stepPreviewStrip(s, true);
    EXPECT_EQ(s.plane2[75], 2 << 12 | 2 << 8 | 1);
    stepPreviewStrip(s, true);  // after the last frame the first again
    EXPECT_EQ(s.plane1[73], 1 << 12 | 0 << 8 | 1);

    // Off the strip at the right edge, then back in from column 159.
    s.position = -3;
    const int shown = s.frame;
    stepPreviewStrip(s, true);
    EXPECT_EQ(s.plane1[0], 0);  // strip column 0 is never drawn
    EXPECT_EQ(s.plane1[1], s.entry.plane1(shown)[4]);
    EXPECT_EQ(s.position, -5);  // still partly due: -C is not below -C
    stepPreviewStrip(s, true);
    EXPECT_EQ(s.position, 159);
    stepPreviewStrip(s, true);
    EXPECT_NE(s.plane1[159], 0);
    EXPECT_EQ(s.plane1[158], 0);

    // A mono one-plane entry standing still (insert mode, symbols) stays at 79.
    PreviewStrip m;
    m.entry = stripFixture(4, 1, false);
    for (int i = 0; i < 3; ++i) stepPreviewStrip(m, false);
    EXPECT_EQ(m.position, 79);
    EXPECT_EQ(m.plane1[82], 1 << 12 | 4);
    EXPECT_EQ(m.plane2[82], 0);
}

TEST(PreviewStrip, DrawsMirroredInThePreviewColours) {
    PreviewStrip s;
    s.plane1[0] = 0b011;  // rows 0 and 1 on Color1
    s.plane2[0] = 0b110;  // rows 1 and 2 on Color2
    Picture bmp;
    DrawColourPreview32(s, bmp);
    ASSERT_EQ(bmp.width, 160);
    EXPECT_EQ(bmp.at(159, 0), 0x0000FFu);  // red
    EXPECT_EQ(bmp.at(159, 1), 0x00CDFFu);  // (255, 205, 0)
    EXPECT_EQ(bmp.at(159, 2), 0x00FF00u);  // green
    EXPECT_EQ(bmp.at(159, 3), 0u);
    EXPECT_EQ(bmp.at(0, 0), 0u);
    DrawMonoPreview32(s, bmp);
    EXPECT_EQ(bmp.at(159, 0), 0x0000FFu);
    EXPECT_EQ(bmp.at(159, 2), 0xBFBFBFu);
}

TEST(PreviewStrip, EveryBuiltInEntryLoads) {
    const LedTables16& t = ledTables16();
    for (int n = 0; n < kPickerSymbolCount16; ++n) EXPECT_FALSE(pickerSymbol16(t, n).empty()) << n;
    for (bool colour : {true, false}) {
        const auto& list = colour ? t.colourGraphics : t.monoGraphics;
        for (int n = 0; n < pickerGraphicCount16(colour); ++n) {
            const GraphicFrames g = pickerGraphic(list, n);
            ASSERT_FALSE(g.empty()) << n;
            EXPECT_EQ(g.color1.size(), size_t(g.columns) * g.frames);
        }
    }
    EXPECT_TRUE(pickerGraphic(t.colourGraphics, 102).empty());
    EXPECT_TRUE(pickerSymbol16(t, 208).empty());
}

}  // namespace
}  // namespace ledshow
