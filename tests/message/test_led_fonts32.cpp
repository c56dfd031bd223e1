// 32..96-row glyph fetch, measure, doubling and smoothing on fixture tables and on the committed
// ones.
#include <gtest/gtest.h>

#include "message/LedFonts32.h"
#include "support/LedFixtures.h"

using namespace ledshow;
using ledshow::testing::GlyphSetFixture;

namespace {

// Two glyph sets share one slot numbering. Giving them different width rules makes a fetch from
// the wrong set, or from the wrong slot, change the count.
struct Fonts32 : ::testing::Test {
    // Small set widths 1..4 and large set widths 2..6 in turn, so a slot or set mix-up shows;
    // code 88 of font 5 is empty in the small set, code 173 of font 8 in the large one.
    GlyphSetFixture small{kGlyphSlots32, [](int s) { return s == 572 ? 0 : 1 + s % 4; }};
    GlyphSetFixture large{kGlyphSlots32, [](int s) { return s == 851 ? 0 : 2 + s % 5; }};
    std::vector<uint8_t> flags = ledshow::testing::spacingFlagsFixture();
    // The size argument of fetch and measure picks the small or the large set through
    // usesLargeSet32.
    LedTables32 t{small.view(), large.view(), flags, {}, {}};
    GlyphBuffer32 buf;

    // Repeats both width lambdas so an expected width follows from the slot and size alone. For
    // example, slot 776 is 1 + 776 % 4 = 1 column in the small set, or 2 + 776 % 5 = 3 columns in
    // the large set.
    int storedWidth(int slot, int size) const { return usesLargeSet32(size) ? (slot == 851 ? 0 : 2 + slot % 5) : (slot == 572 ? 0 : 1 + slot % 4); }
};

TEST_F(Fonts32, CodesSelectTheirSlotInTheirFont) {
    // Code 97 of font 7 is 7 × 97 + 96 = 775, the same font × 97 + code − 1 rule that gives code 1
    // of font 2 slot 194.
    EXPECT_EQ(glyphSlot32(98, 8), 776);
    EXPECT_EQ(glyphSlot32(180, 10), 1024);
    EXPECT_EQ(glyphSlot32(97, 7), 775);
    // Each tuple gives the code, the Persian font, the English font and the expected slot. Codes
    // up to 97 follow the Persian font and higher codes follow the English one.
    for (auto [code, persian, english, slot] : {std::tuple{98, 0, 8, 776}, {180, 3, 10, 1024}, {97, 7, 9, 775}, {1, 2, 8, 194}}) {
        FetchGlyph32(t, uint8_t(code), persian, english, 1, buf);
        // At size 1 a fetched 32-bit column is the stored 16-bit column shifted left by 8 bits.
        EXPECT_EQ(buf.columns[0], uint32_t(GlyphSetFixture::column(slot, 0)) << 8) << code;
        EXPECT_EQ(buf.count, storedWidth(slot, 1) + (code == 97 ? 0 : 1)) << code << " (tatweel joins)";
    }
}

TEST_F(Fonts32, SpacingAndDoublingBySize) {
    struct Case {
        const char* what;
        uint8_t code;
        int slot;  // -1: the space
        bool spaced;
    };
    const Case cases[] = {{"space", 0, -1, false}, {"beh initial (flag 0)", 4, 3, false},
                          {"beh final (flag 8)", 5, 4, true}, {"empty slot", 88, -2, true}};
    // Every case is run at each of the four sizes, so both sets and both the doubled and undoubled
    // paths are covered.
    for (int size = 0; size < 4; ++size)
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " size " << size);
            // Code 88 needs Persian font 5 to reach slot 572, which is empty in the small set. The
            // other codes use font 0.
            const int font = c.code == 88 ? 5 : 0;
            const int n = FetchGlyph32(t, c.code, font, 8, size, buf);
            int want;
            if (c.slot == -1) {
                want = 4;
            } else {
                // −2 stands for the slot that code 88 of font 5 reaches in whichever set this size
                // uses: 572 in the small set, glyphSlot32(88, 5) in the large one.
                const int slot = c.slot == -2 ? (usesLargeSet32(size) ? glyphSlot32(88, 5) : 572) : c.slot;
                const int w = storedWidth(slot, size);
                // Doubling doubles the spacing column as well. For example, beh final (slot 4) is
                // 1 + 0 columns plus 1 blank = 2 in the small set, and 2 + 4 columns plus 1 blank
                // = 7 in the large set, or 14 when that size is doubled.
                want = (isDoubled32(size) ? 2 : 1) * (w + (c.spaced ? 1 : 0));
                // Only an undoubled, non-empty glyph keeps its stored first column as it is, so
                // only that case is compared column by column.
                if (w > 0 && !isDoubled32(size)) {
                    EXPECT_EQ(buf.columns[0], uint32_t(GlyphSetFixture::column(slot, 0)) << 8);
                }
            }
            EXPECT_EQ(n, want);
            // MeasureGlyph32 must give the same width without writing the buffer.
            EXPECT_EQ(MeasureGlyph32(t, c.code, font, 8, size), want);
            if (c.spaced) {
                EXPECT_EQ(buf.columns[n - 1], 0u);
                if (isDoubled32(size)) {
                    // A doubled spacing column becomes two zero columns at the end.
                    EXPECT_EQ(buf.columns[n - 2], 0u);
                }
            }
        }
}

TEST_F(Fonts32, OutsideTheTablesGivesAnEmptyGlyph) {
    // Codes 181 and 255, Persian fonts 8 and 11, and English fonts 11 and 3 all fall outside the
    // tables. Every case is tried at size 3.
    for (auto [code, persian, english] : {std::tuple{181, 0, 8}, {255, 0, 8}, {5, 8, 8}, {5, 11, 8}, {100, 0, 11}, {100, 0, 3}}) {
        EXPECT_EQ(FetchGlyph32(t, uint8_t(code), persian, english, 3, buf), 0) << code;
        EXPECT_EQ(MeasureGlyph32(t, uint8_t(code), persian, english, 3), 0) << code;
    }
}

// Checks on the committed tables that measuring agrees with fetching for codes 0..180, every font
// and all four sizes.
TEST(Fonts32Committed, MeasureMatchesFetchForEveryCodeFontAndSize) {
    const auto& t = ledTables32();
    GlyphBuffer32 buf;
    for (int size = 0; size < 4; ++size)
        for (int font = 0; font < kFontCount32; ++font)
            for (int c = 0; c <= 180; ++c) {
                // Font numbers below kPersianFontCount32 are tried as the Persian font with
                // English font 8. The rest are tried as the English font with Persian font 0.
                const int persian = font < kPersianFontCount32 ? font : 0, english = font < kPersianFontCount32 ? 8 : font;
                ASSERT_EQ(MeasureGlyph32(t, uint8_t(c), persian, english, size), FetchGlyph32(t, uint8_t(c), persian, english, size, buf))
                    << "code " << c << " font " << font << " size " << size;
            }
}

// Line columns from pictures: each string is one line column, '#' at line row i.
uint32_t col(const char* rows) {
    // Builds a 32-bit column from its picture. For example, "....##" sets bits 4 and 5, giving
    // 0x30.
    uint32_t v = 0;
    for (int i = 0; rows[i]; ++i)
        if (rows[i] == '#') v |= 1u << i;
    return v;
}

TEST(Smoothing, DiagonalStepsGainBothCornersAndNothingElseChanges) {
    GlyphBuffer32 b;
    // Source: column 0 lights row 2, column 1 row 3 (a step down), column 2 row 3 (straight).
    DoubleColumn32(1 << 2, b, 0);
    DoubleColumn32(1 << 3, b, 2);
    DoubleColumn32(1 << 3, b, 4);
    b.columns[6] = b.columns[7] = 0;  // spacing
    EXPECT_EQ(b.columns[0], col("....##"));
    // Smoothing works on a span, here all 8 columns including the spacing.
    SmoothDoubledGlyph32({b.columns.data(), 8});
    EXPECT_EQ(b.columns[0], col("....##")) << "a pair inside one source column stays";
    // Column 1 is the last half of source column 0 (rows 4 and 5), and column 2 is the first half
    // of source column 1 (rows 6 and 7). Across that step, column 1 gains row 6 and column 2 gains
    // row 5.
    EXPECT_EQ(b.columns[1], col("....###")) << "L gains the first row of the lower pixel";
    EXPECT_EQ(b.columns[2], col(".....###")) << "R gains the last row of the upper pixel";
    EXPECT_EQ(b.columns[3], col("......##")) << "a straight edge stays";
    EXPECT_EQ(b.columns[4], col("......##"));
    // The blank spacing columns gain nothing.
    EXPECT_EQ(b.columns[6], 0u);
    EXPECT_EQ(b.columns[7], 0u);

    // A step up (R has the upper pixel) gains the mirrored corners.
    GlyphBuffer32 u;
    DoubleColumn32(1 << 3, u, 0);
    DoubleColumn32(1 << 2, u, 2);
    // This span ends at column 3, so column 3 has no partner to its right.
    SmoothDoubledGlyph32({u.columns.data(), 4});
    EXPECT_EQ(u.columns[1], col(".....###"));
    EXPECT_EQ(u.columns[2], col("....###"));
    EXPECT_EQ(u.columns[3], col("....##")) << "the last column is never paired";
}

}  // namespace
