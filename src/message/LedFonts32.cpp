/*
 * Loads and measures glyphs of the 32..96-row family as 32-bit line columns. glyphParts picks the
 * slot from the font of the code's script, and the stored set from the size's low bit.
 * MeasureGlyph32 turns those parts into a count, and FetchGlyph32 fills the buffer to exactly that
 * count. For doubled sizes, DoubleColumn32 widens and heightens each LED column, and
 * SmoothDoubledGlyph32 then fills the staircase corners that doubling leaves.
 */
#include "message/LedFonts32.h"

#include <algorithm>

#include "message/GlyphCodes.h"
#include "message/LedFonts16.h"

namespace ledshow {

namespace {

// The stored columns of a glyph and whether blank spacing follows it; not valid for codes without
// a slot.
struct Parts {
    std::span<const uint16_t> columns;
    bool spaced = false;
    bool space = false;
    bool valid = false;
};

Parts glyphParts(const LedTables32& t, uint8_t code, int persianFont, int englishFont, int size) {
    if (code == kSpaceGlyph) return {{}, false, true, true};
    const int slot = glyphSlot32(code, code <= kLastPersianGlyph ? persianFont : englishFont);
    if (slot < 0) return {};
    const GlyphSetView& set = usesLargeSet32(size) ? t.large : t.small;
    const bool spaced = code < t.spacingFlags.size() && t.spacingFlags[code] == kSpacedFlag;
    return {slotColumns(set, slot), spaced, false, true};
}

}  // namespace

int MeasureGlyph32(const LedTables32& t, uint8_t code, int persianFont, int englishFont, int size) {
    const Parts p = glyphParts(t, code, persianFont, englishFont, size);
    // The space is 4 columns at every size and is not doubled, while a code without a slot
    // measures 0. Otherwise, for example, 5 stored columns with spacing at size 3 give 2 x (5 + 1)
    // = 12.
    if (p.space) return kSpaceColumns;
    if (!p.valid) return 0;
    const int factor = isDoubled32(size) ? 2 : 1;
    return factor * (static_cast<int>(p.columns.size()) + (p.spaced ? 1 : 0));
}

int FetchGlyph32(const LedTables32& t, uint8_t code, int persianFont, int englishFont, int size, GlyphBuffer32& out) {
    out.count = 0;
    out.columns[0] = 0;
    const Parts p = glyphParts(t, code, persianFont, englishFont, size);
    // The count is clamped to the buffer, and the stored columns copied are limited to what fits,
    // which is half of that when doubled.
    const int total = std::min<int>(MeasureGlyph32(t, code, persianFont, englishFont, size), out.columns.size());
    if (p.space || !p.valid) {
        std::fill_n(out.columns.begin(), total, 0u);
        out.count = static_cast<uint8_t>(total);
        return total;
    }
    const bool doubled = isDoubled32(size);
    const int stored = std::min<int>(static_cast<int>(p.columns.size()), doubled ? total / 2 : total);
    // Undoubled, LED row r lands on line row r + 8, so the 16 rows sit in the middle of the 32-row
    // box. Doubled, source column i fills line columns 2i and 2i + 1.
    for (int i = 0; i < stored; ++i) {
        if (doubled)
            DoubleColumn32(p.columns[i], out, 2 * i);
        else
            out.columns[i] = static_cast<uint32_t>(p.columns[i]) << 8;
    }
    const int glyphColumns = doubled ? 2 * stored : stored;
    // Only the glyph's own columns are smoothed. The spacing after them, which is two columns when
    // doubled, is then zeroed.
    if (doubled) SmoothDoubledGlyph32({out.columns.data(), static_cast<size_t>(glyphColumns)});
    std::fill(out.columns.begin() + glyphColumns, out.columns.begin() + total, 0u);
    out.count = static_cast<uint8_t>(total);
    return total;
}

void DoubleColumn32(uint16_t column, GlyphBuffer32& buffer, int position) {
    uint32_t line = 0;
    for (int r = 0; r < 16; ++r)
        if (column >> r & 1) line |= 3u << (2 * r);
    // A position whose pair of columns would not both fit in the buffer writes nothing.
    if (position >= 0 && position + 1 < static_cast<int>(buffer.columns.size()))
        buffer.columns[position] = buffer.columns[position + 1] = line;
}

void SmoothDoubledGlyph32(std::span<uint32_t> columns) {
    const size_t n = columns.size();
    // Pairs (i, i + 1) with odd i are the seams between consecutive source columns, because
    // columns 2j and 2j + 1 are copies of source column j.
    for (size_t i = 1; i + 2 < n; i += 2) {  // i < n - 2
        uint32_t L = columns[i], R = columns[i + 1];
        const uint32_t l0 = L, r0 = R;
        // Bit 2k is the top line row of LED row k, and bit 2k - 1 is the bottom line row of LED
        // row k - 1. A step between them across the seam gets both corners lit. The tests read l0
        // and r0, so filled corners never cause more fills. For example, with left LED row 3 (bits
        // 6, 7) and right row 2 (bits 4, 5), k = 3 sets bit 5 in L and bit 6 in R.
        for (int k = 1; k <= 15; ++k) {
            const uint32_t a = 1u << (2 * k), b = 1u << (2 * k - 1);
            if ((l0 & a) && (r0 & b)) L |= b, R |= a;
            if ((r0 & a) && (l0 & b)) L |= a, R |= b;
        }
        columns[i] = L;
        columns[i + 1] = R;
    }
}

}  // namespace ledshow
