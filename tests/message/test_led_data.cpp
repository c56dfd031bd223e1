// Integrity of the committed LED tables (data/message/): the counts, totals and named widths the
// players and the message layouts rely on, the graphic records' headers and lengths, the clock
// digits' cells and the join edges of the Persian fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "message/GlyphChars.h"
#include "message/LedFonts16.h"
#include "message/LedFonts32.h"
#include "message/LedGraphics.h"

using namespace ledshow;

namespace {

bool joinsNext(int code) {
    return std::find(kJoiningGlyphCodes.begin(), kJoiningGlyphCodes.end(), code) != kJoiningGlyphCodes.end();
}
bool followsJoining(int code) {
    const GlyphForm f = glyphChar(static_cast<uint8_t>(code))->form;
    return f == GlyphForm::Final || f == GlyphForm::Medial || f == GlyphForm::JoinedFinal;
}

int width(const GlyphSetView& set, int slot) { return static_cast<int>(slotColumns(set, slot).size()); }

// Slot n spans offsets[n]..offsets[n + 1], so there is one more entry than slots. is_sorted lets
// neighbours be equal, which is how a zero-width slot appears. A failed ASSERT here returns only
// from this helper.
void expectOffsets(std::span<const uint16_t> offsets, size_t entries, size_t total, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(offsets.size(), entries);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), total);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
}

// emptySlot is the one slot allowed, and required, to have no columns.
struct SetFacts {
    const char* name;
    GlyphSetView set;
    int slots, columns, maxWidth, emptySlot;
};

TEST(LedData, GlyphSetsMeetTheirCountsTotalsAndWidths) {
    const auto& t16 = ledTables16();
    const auto& t32 = ledTables32();
    const SetFacts sets[] = {
        {"16 rows", t16.glyphs, 1302, 11088, 20, glyphSlot16(173, 13)},
        {"small set", t32.small, 1025, 6664, 16, glyphSlot32(88, 5)},
        {"large set", t32.large, 1025, 8825, 20, glyphSlot32(173, 8)},
    };
    for (const auto& s : sets) {
        SCOPED_TRACE(s.name);
        expectOffsets(s.set.boundaries, s.slots + 1, s.columns, "boundaries");
        EXPECT_EQ(s.set.columns.size(), size_t(s.columns));
        // 99 starts above any width in these sets, so the first non-empty slot replaces it.
        int narrowest = 99, widest = 0;
        for (int slot = 0; slot < s.slots; ++slot) {
            if (slot == s.emptySlot) {
                EXPECT_EQ(width(s.set, slot), 0);
                continue;
            }
            EXPECT_GE(width(s.set, slot), 1) << "slot " << slot << " is empty";
            narrowest = std::min(narrowest, width(s.set, slot));
            widest = std::max(widest, width(s.set, slot));
        }
        EXPECT_EQ(narrowest, 1);
        EXPECT_EQ(widest, s.maxWidth);
    }
    EXPECT_EQ(glyphSlot16(173, 13), 1294);
    EXPECT_EQ(width(t16.glyphs, glyphSlot16(98, 10)), 13);
}

TEST(LedData, SymbolsAndSpacingFlags) {
    const auto& t = ledTables16();
    // 209 boundaries describe 208 symbols holding 4665 columns.
    expectOffsets(t.symbols.boundaries, 209, 4665, "symbols");
    for (int n = 0; n < kSymbolCount16; ++n) {
        EXPECT_GE(width(t.symbols, n), 1) << n;
        EXPECT_LT(symbolWidth16(t, n), 256) << n;
    }
    // 32 codes join the next glyph: exactly the initial and medial forms of the glyph map.
    for (const auto* flags : {&GlyphSpacingFlags16, &GlyphSpacingFlags32}) {
        // Each 256-entry flag table must hold exactly 32 zeros.
        EXPECT_EQ(std::count(flags->begin(), flags->end(), 0), 32);
        for (int c = 0; c < 256; ++c) {
            // The range test comes first, so glyphChar is only dereferenced for codes
            // 1..kLastPersianGlyph.
            const bool joins = c >= 1 && c <= kLastPersianGlyph &&
                               (glyphChar(uint8_t(c))->form == GlyphForm::Initial ||
                                glyphChar(uint8_t(c))->form == GlyphForm::Medial);
            EXPECT_EQ((*flags)[c], joins ? 0 : kSpacedFlag) << c;
            // The codes with a zero flag must be exactly the members of kJoiningGlyphCodes.
            EXPECT_EQ(joins, joinsNext(c)) << c;
        }
    }
}

struct ListFacts {
    const char* name;
    GraphicListView list;
    int records, words;
    // Record numbers listed here are expected to be one-plane and all others two-plane.
    // twoPlaneCount then follows; for colour 32 it is 38 − 11 = 27.
    std::vector<int> onePlane;  // 1-based; empty: not fixed
    int twoPlaneCount;
    int firstC, firstF;
    // 1-based record numbers whose header must give exactly one frame.
    std::vector<int> singleFrame;
};

// Inclusive at both ends: range(63, 70) yields the eight records 63..70.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

TEST(LedData, GraphicRecordsMeetTheirHeadersAndTotals) {
    const auto& t16 = ledTables16();
    const auto& t32 = ledTables32();
    const ListFacts lists[] = {
        {"colour 16", t16.colourGraphics, 102, 22105, {}, 45, 92, 4, {}},
        {"mono 16", t16.monoGraphics, 99, 16421, {}, 0, 92, 4, {}},
        {"colour 32", t32.colourGraphics, 38, 11039, {7, 12, 20, 21, 22, 23, 25, 26, 28, 30, 33}, 27, 92, 4, {}},
        {"mono 32", t32.monoGraphics, 70, 12542, {}, 0, 16, 5, range(63, 70)},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        expectOffsets(l.list.offsets, l.records + 1, l.words, "offsets");
        int twoPlanes = 0;
        for (int n = 0; n < l.records; ++n) {
            const auto rec = graphicRecord(l.list, n);
            // The header needs two words, so this is checked before rec[0] and rec[1] are read.
            ASSERT_GE(rec.size(), 2u) << n;
            const GraphicHeader h = decodeGraphicHeader(rec[0], rec[1]);
            EXPECT_EQ(rec.size(), h.words()) << "record " << n;
            // The high byte of the first word marks the list kind (0x08 colour, 0x30 mono). The
            // high byte of the second word marks the plane count (0xC0 two, 0x80 one).
            EXPECT_EQ(rec[0] >> 8, l.list.colour ? 0x08 : 0x30) << n;
            EXPECT_EQ(rec[1] >> 8, h.twoPlanes ? 0xC0 : 0x80) << n;
            EXPECT_TRUE(h.columns >= 1 && h.columns <= 127 && h.frames >= 1) << n;
            EXPECT_EQ(encodeGraphicHeader(h, l.list.colour)[0], rec[0]) << "C is stored as 2 x C bit-reversed";
            twoPlanes += h.twoPlanes;
            // n + 1 turns the 0-based index into the list's 1-based numbering.
            if (!l.onePlane.empty()) {
                EXPECT_EQ(!h.twoPlanes, std::count(l.onePlane.begin(), l.onePlane.end(), n + 1) > 0) << n + 1;
            }
            if (std::count(l.singleFrame.begin(), l.singleFrame.end(), n + 1)) {
                EXPECT_EQ(h.frames, 1) << n + 1;
            }
        }
        EXPECT_EQ(twoPlanes, l.twoPlaneCount);
        // Record 0 has 92 columns and 4 frames in three lists, and 16 columns and 5 frames in mono
        // 32.
        const auto first = graphicRecord(l.list, 0);
        const GraphicHeader h = decodeGraphicHeader(first[0], first[1]);
        EXPECT_EQ(h.columns, l.firstC);
        EXPECT_EQ(h.frames, l.firstF);
    }
}

TEST(LedData, ClockDigitsFitTheirCells) {
    // 16 rows: Time draws Times(Eng) and Temperature Arial(Eng) digits in 10-column cells.
    for (int font : {11, 12})
        for (int c = kFirstLatinDigit; c <= kLatinZeroGlyph; ++c)
            EXPECT_LE(width(ledTables16().glyphs, glyphSlot16(uint8_t(c), font)), 9) << font << " " << c;
    // 32 rows: Time draws the small set's Times digits in 9-column cells and ":" in 3.
    const auto& small = ledTables32().small;
    // Font 9 of the small set: digits at most 8 columns, and code 175 at most 2.
    for (int c = kFirstLatinDigit; c <= kLatinZeroGlyph; ++c) EXPECT_LE(width(small, glyphSlot32(uint8_t(c), 9)), 8) << c;
    EXPECT_LE(width(small, glyphSlot32(175, 9)), 2);
}

TEST(LedData, JoinedPersianLettersConnect) {
    // The left-most column of a letter that joins the next and the right-most column of a form
    // that follows a joining letter light a common row, in every Persian font of every set.
    struct Set {
        const char* name;
        GlyphSetView set;
        int fonts;
        // std::function lets one table hold both glyphSlot16 and glyphSlot32.
        std::function<int(uint8_t, int)> slot;
    };
    const Set sets[] = {{"16 rows", ledTables16().glyphs, kPersianFontCount16, glyphSlot16},
                        {"small set", ledTables32().small, kPersianFontCount32, glyphSlot32},
                        {"large set", ledTables32().large, kPersianFontCount32, glyphSlot32}};
    // Every pair is tried: each font, each joining letter a, and each following form b.
    for (const auto& s : sets)
        for (int font = 0; font < s.fonts; ++font)
            for (int a = 1; a <= kLastPersianGlyph; ++a) {
                if (!joinsNext(a)) continue;
                const auto left = slotColumns(s.set, s.slot(uint8_t(a), font));
                for (int b = 1; b <= kLastPersianGlyph; ++b) {
                    if (!followsJoining(b)) continue;
                    const auto right = slotColumns(s.set, s.slot(uint8_t(b), font));
                    // Guards back() and front(), which are undefined on an empty span.
                    ASSERT_FALSE(left.empty() || right.empty());
                    // Each column word is a row bitmask, so a non-zero AND of a's last column and
                    // b's first column means they share a lit row.
                    EXPECT_NE(left.back() & right.front(), 0) << s.name << " font " << font << ": " << a << " then " << b;
                }
            }
}

}  // namespace
