// Window-font mode's core: the strip read back as LED columns (threshold, last column, invert),
// the top alignment, the dot preview and the record's bytes.
#include <gtest/gtest.h>

#include "message/WindowFont.h"
#include "platform/TColor.h"

using namespace ledshow;

namespace {

Picture strip() { return Picture(kStripWidth16, kStripHeight16, kBlack); }

}  // namespace

TEST(WindowFont, ColumnsTakeRedAbove128InTheTop16Rows) {
    Picture s = strip();
    s.set(0, 0, makeColor(129, 0, 0));   // lit
    s.set(0, 3, makeColor(128, 0, 0));   // not above 128
    s.set(2, 15, makeColor(255, 0, 0));  // bottom row of the sign
    s.set(2, 16, kRed);                  // below the sign: ignored
    s.set(7, 5, makeColor(0, 200, 0));   // not red, but not black: counts for the last column
    const WindowFontColumns c = columnsFromPreview16(s, false);
    EXPECT_EQ(c.last, 7);
    EXPECT_EQ(c.columns[0], 0x0001);
    EXPECT_EQ(c.columns[1], 0);
    EXPECT_EQ(c.columns[2], 0x8000);
    EXPECT_EQ(c.columns[7], 0);
}

TEST(WindowFont, LastColumnIsSearchedUpTo579AndInvertStopsThere) {
    Picture s = strip();
    s.set(3, 4, kRed);
    s.set(580, 4, kRed);  // the strip's last column is never read as text
    const WindowFontColumns plain = columnsFromPreview16(s, false);
    EXPECT_EQ(plain.last, 3);
    const WindowFontColumns inverted = columnsFromPreview16(s, true);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(inverted.columns[x], 0xFFFF) << x;
    EXPECT_EQ(inverted.columns[3], static_cast<uint16_t>(~(1u << 4)));
    EXPECT_EQ(inverted.columns[4], 0);
}

TEST(WindowFont, TopAlignmentFindsTheFirstPureRedRow) {
    Picture s = strip();
    EXPECT_EQ(alignWindowFontTop16(s), std::nullopt);
    s.set(100, 3, makeColor(254, 0, 0));  // not the text colour
    s.set(200, 5, kRed);
    s.set(10, 9, kRed);
    EXPECT_EQ(alignWindowFontTop16(s), 5);
}

TEST(WindowFont, DotPreviewPutsTheLastColumnAtTheRightEdge) {
    WindowFontColumns c;
    c.last = 300;
    c.columns[300] = 0x0001;  // row 0
    c.columns[299] = 0x8000;  // row 15
    c.columns[9] = 0xFFFF;    // too far left to show
    const Picture p = drawColumnPreview16(c);
    for (int x : {579, 580})
        for (int y : {0, 1}) EXPECT_EQ(p.at(x, y), kRed) << x << "," << y;
    EXPECT_EQ(p.at(579, 2), kBlack);
    EXPECT_EQ(p.at(577, 30), kRed);
    EXPECT_EQ(p.at(577, 0), kBlack);
    for (int x = 0; x < kStripWidth16; ++x) EXPECT_EQ(p.at(x, 10), kBlack) << x;
}

TEST(WindowFont, RecordCarriesSettingsNameAndColumns) {
    WindowFontColumns c;
    c.columns[0] = 0x0102;
    c.columns[2] = 0x8001;
    WindowFontSettings s;
    s.fontName = u"DejaVu Sans";
    s.size = 16;
    s.style = 3;
    s.underline = true;
    s.shift = -5;
    s.invertRed = true;
    const std::vector<uint8_t> expected = {254, 0, 128, 32, 0,  // length 11 + 17 + 2 x 2
                                           16, 3, 1, 128, 27, 0, 1, 11,
                                           'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's',
                                           2, 0, 0x02, 0x01, 0, 0, 0x01, 0x80};
    EXPECT_EQ(buildWindowFontRecord16(s, c), expected);
}

TEST(WindowFont, EmptyTextGivesLastColumnOneAndLongNamesAreCut) {
    WindowFontSettings s;
    s.fontName = std::u16string(300, u'x') + u"\u4E2D";
    const std::vector<uint8_t> r = buildWindowFontRecord16(s, WindowFontColumns{});
    ASSERT_EQ(r.size(), 255u + 17 + 2);
    EXPECT_EQ(r[3] | (r[4] << 8), 255 + 17 + 2);
    EXPECT_EQ(r[12], 255);
    EXPECT_EQ(r[13 + 255], 1);
    EXPECT_EQ(r[14 + 255], 0);
    for (size_t i = 15 + 255; i < r.size(); ++i) EXPECT_EQ(r[i], 0);
    WindowFontSettings odd;
    odd.fontName = u"A\u4E2D";  // a letter the code page lacks becomes "?"
    const std::vector<uint8_t> q = buildWindowFontRecord16(odd, WindowFontColumns{});
    EXPECT_EQ(q[12], 2);
    EXPECT_EQ(q[14], '?');
}
