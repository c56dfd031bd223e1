// 16-row glyph and symbol fetch on fixture tables, and the laid-out width of a page.
#include <gtest/gtest.h>

#include "message/LedFonts16.h"
#include "support/LedFixtures.h"

using namespace ledshow;
using ledshow::testing::GlyphSetFixture;

namespace {

struct Fonts16 : ::testing::Test {
    // Widths 1..5 in turn, slot 1294 (code 173 of font 13) empty.
    GlyphSetFixture glyphs{kGlyphSlots16, [](int s) { return s == 1294 ? 0 : 1 + s % 5; }};
    GlyphSetFixture symbols{kSymbolCount16, [](int s) { return 2 + s % 3; }};
    std::vector<uint8_t> flags = ledshow::testing::spacingFlagsFixture();
    LedTables16 t{glyphs.view(), flags, symbols.view(), {}, {}};
    GlyphBuffer16 buf;

    // Fetches one glyph into buf and returns only its first buf.count columns. The Persian or the
    // English font applies depending on the code, as the cases below show.
    std::vector<uint16_t> fetch(uint8_t code, int persian, int english) {
        // Prefilling with 0xFFFF means a column inside buf.count that the fetch leaves unwritten
        // shows up as 0xFFFF, so blank spacing columns must really be written as zero.
        buf.columns.fill(0xFFFF);
        FetchGlyph16(t, code, persian, english, buf);
        return {buf.columns.begin(), buf.columns.begin() + buf.count};
    }
    static std::vector<uint16_t> slot(int s, int blanks) {
        std::vector<uint16_t> v;
        // Repeats the glyphs fixture's width rule 1 + s % 5 without the slot 1294 exception, so
        // slot() never describes that empty slot. For example, slot(194, 1) has 194 % 5 = 4,
        // giving 5 glyph columns plus 1 blank, 6 in all.
        for (int j = 0; j < 1 + s % 5; ++j) v.push_back(GlyphSetFixture::column(s, j));
        v.insert(v.end(), blanks, 0);
        return v;
    }
};

TEST_F(Fonts16, GlyphCodesSelectTheirSlotAndSpacing) {
    const std::vector<uint16_t> blank4(4, 0);
    // Code 0 is four blank columns even with fonts 99, which no table has.
    EXPECT_EQ(fetch(0, 3, 12), blank4);
    EXPECT_EQ(fetch(0, 99, 99), blank4) << "the space needs no font";
    // Persian code c under Persian font f reads slot 97 × f + c − 1, so code 4 of font 0 is slot
    // 3.
    EXPECT_EQ(fetch(4, 0, 10), slot(3, 0)) << "beh initial joins the next glyph";
    EXPECT_EQ(fetch(5, 0, 10), slot(4, 1)) << "beh final gains one blank column";
    // Code 97 of Persian font 9 is slot 9 × 97 + 96 by the same rule, with no spacing column.
    EXPECT_EQ(fetch(97, 9, 10), slot(9 * 97 + 96, 0)) << "tatweel joins";
    // Code 1 ignores English font 13 and reads slot 2 × 97 + 0 = 194 from Persian font 2.
    EXPECT_EQ(fetch(1, 2, 13), slot(194, 1)) << "Persian codes take the Persian font";
    // Code 98 ignores Persian font 2 and reads slot 970 from English font 10.
    EXPECT_EQ(fetch(98, 2, 10), slot(970, 1));
    EXPECT_EQ(fetch(180, 0, 13), slot(1301, 1));
    EXPECT_EQ(fetch(124, 0, 11), slot(1053 + 26, 1));
    // Slot 1294 stores no columns, yet the spacing column is still added, so the result is exactly
    // one zero column.
    EXPECT_EQ(fetch(173, 0, 13), std::vector<uint16_t>(1, 0)) << "the empty slot lays out as one blank column";
}

TEST_F(Fonts16, CodesAndFontsOutsideTheTablesGiveAnEmptyGlyph) {
    // Codes 181 and 255 lie past the tables. Persian fonts 10 and −1 and English fonts 14, 63 and
    // 9 are outside the ranges that the valid cases above use: Persian 0..9 and English 10..13.
    for (auto [code, persian, english] : {std::tuple{181, 0, 10}, {255, 0, 10}, {5, 10, 10}, {5, -1, 10},
                                          {100, 0, 14}, {100, 0, 63}, {100, 0, 9}}) {
        EXPECT_EQ(fetch(static_cast<uint8_t>(code), persian, english).size(), 0u) << code << " " << persian << " " << english;
        // glyphWidth16 measures without fetching and must agree, giving 0 here as well.
        EXPECT_EQ(glyphWidth16(t, static_cast<uint8_t>(code), persian, english), 0);
    }
}

TEST_F(Fonts16, SymbolsEndWithOneBlankColumn) {
    // Symbols 0, 1 and 207 are 2, 3 and 2 columns wide, following 2 + n % 3. 207 is the highest
    // number accepted, since 208 is refused below.
    for (int n : {0, 1, 207}) {
        FetchSymbol16(t, n, buf);
        // For example, n = 1 gives 2 + 1 = 3 stored columns plus 1 blank, so buf.count is 4.
        ASSERT_EQ(buf.count, 2 + n % 3 + 1);
        EXPECT_EQ(buf.columns[0], GlyphSetFixture::column(n, 0));
        EXPECT_EQ(buf.columns[buf.count - 2], GlyphSetFixture::column(n, 2 + n % 3 - 1));
        EXPECT_EQ(buf.columns[buf.count - 1], 0);
        EXPECT_EQ(symbolWidth16(t, n), buf.count);
    }
    // Numbers outside 0..207 return 0 from FetchSymbol16.
    for (int n : {-1, 208, 255}) EXPECT_EQ(FetchSymbol16(t, n, buf), 0);
}

TEST_F(Fonts16, LaidOutWidthFollowsRecordsAndFonts) {
    // A page byte of 254 opens a record, 253 introduces a symbol number, and 255 ends the page.
    auto width = [&](std::vector<uint8_t> page) { return laidOutWidth16(t, page); };
    // Before any record the fonts are Elham (2) and Albertus (10).
    EXPECT_EQ(width({5, 0, 98, 255}), (1 + (194 + 4) % 5 + 1) + 4 + (1 + 970 % 5 + 1));
    // A record with an English font changes only the English font; inverts do not matter.
    EXPECT_EQ(width({254, 0xC0 | 12, 3, 98, 4, 255, 98}), (1 + 1136 % 5 + 1) + (1 + 197 % 5));
    // The record 254, 7, 0 sets Persian font 7. Code 4 then reads slot 7 × 97 + 3 = 682, which
    // gives 1 + 2 = 3 joined columns. Symbol 5 gives 2 + 2 stored columns plus 1 blank, 5 in all,
    // for a total of 8. The last 253 is cut by 255 and adds nothing.
    EXPECT_EQ(width({254, 7, 0, 4, 253, 5, 253, 255}), (1 + (679 + 3) % 5) + (2 + 5 % 3 + 1));
    // Image record: 254, 0, 0x80 followed by the last column index as a little-endian 16-bit
    // value, 0x12C = 300. Columns 0..300 give a width of 301.
    EXPECT_EQ(width({254, 0, 0x80, 0x2C, 0x01}), 0x12C + 1) << "an image page";
    EXPECT_EQ(width({}), 0);
    // Code 98 under font 10 gives 1 + 0 columns plus 1 blank, 2 in all. The record that follows
    // lacks its third byte, so layout stops there.
    EXPECT_EQ(width({98, 254, 11}), 1 + 970 % 5 + 1) << "a cut record ends the page";
    // Code 98 measures 0 under font 40, while code 1 keeps Persian font 2: 1 + 4 columns plus 1
    // blank, 6 in all.
    EXPECT_EQ(width({254, 40, 0, 98, 1, 255}), 0 + 1 + 194 % 5 + 1) << "font 40 has no glyphs";
}

}  // namespace
