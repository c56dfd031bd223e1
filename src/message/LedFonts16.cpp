/*
 * Turns glyph codes and inline symbols of the 16-row family into LED columns and widths. A glyph
 * or symbol is first described as a Parts value (its stored columns from the tables and the blank
 * columns after them). The loaders copy that value into the player's buffer, and the width
 * functions only measure it, so a width and a loaded count agree unless the buffer cuts the glyph
 * short. laidOutWidth16 walks a page's records with the same width functions and carries the
 * current Persian and English fonts from one attribute record to the next.
 */
#include "message/LedFonts16.h"

#include <algorithm>

#include "message/GlyphCodes.h"

namespace ledshow {

namespace {

int fontFor(uint8_t code, int persianFont, int englishFont) {
    return code <= kLastPersianGlyph ? persianFont : englishFont;
}

bool spaced(const LedTables16& t, uint8_t code) {
    return code < t.spacingFlags.size() && t.spacingFlags[code] == kSpacedFlag;
}

// Blanks are appended after the stored columns, which with right-to-left storage puts them on the
// glyph's left. The stored columns are shortened first, so the 0, 1 or 4 blanks used here always
// fit.
int load(std::span<const uint16_t> cols, int blanks, GlyphBuffer16& out) {
    const size_t n = std::min(cols.size(), out.columns.size() - blanks);
    std::copy_n(cols.begin(), n, out.columns.begin());
    std::fill_n(out.columns.begin() + n, blanks, uint16_t{0});
    out.count = static_cast<uint8_t>(n + blanks);
    return out.count;
}

}  // namespace

namespace {

// What a glyph or symbol loads: its stored columns and the blank columns after them.
struct Parts {
    std::span<const uint16_t> columns;
    int blanks = 0;
    int width() const { return static_cast<int>(columns.size()) + blanks; }
};

Parts glyphParts(const LedTables16& t, uint8_t code, int persianFont, int englishFont) {
    // The space has no stored columns, only kSpaceColumns blanks, whatever the fonts. A code
    // without a slot gives no columns, so its width is 0.
    if (code == kSpaceGlyph) return {{}, kSpaceColumns};
    const int slot = glyphSlot16(code, fontFor(code, persianFont, englishFont));
    if (slot < 0) return {};
    return {slotColumns(t.glyphs, slot), spaced(t, code) ? 1 : 0};
}

Parts symbolParts(const LedTables16& t, int symbol) {
    if (symbol < 0 || symbol >= kSymbolCount16 || static_cast<size_t>(symbol) + 1 >= t.symbols.boundaries.size())
        return {};
    return {slotColumns(t.symbols, symbol), 1};
}

}  // namespace

int FetchGlyph16(const LedTables16& t, uint8_t code, int persianFont, int englishFont, GlyphBuffer16& out) {
    const Parts p = glyphParts(t, code, persianFont, englishFont);
    return load(p.columns, p.blanks, out);
}

int FetchSymbol16(const LedTables16& t, int symbol, GlyphBuffer16& out) {
    const Parts p = symbolParts(t, symbol);
    return load(p.columns, p.blanks, out);
}

int glyphWidth16(const LedTables16& t, uint8_t code, int persianFont, int englishFont) {
    return glyphParts(t, code, persianFont, englishFont).width();
}

int symbolWidth16(const LedTables16& t, int symbol) { return symbolParts(t, symbol).width(); }

int64_t laidOutWidth16(const LedTables16& t, std::span<const uint8_t> page) {
    constexpr uint8_t kAttribute = 254, kSymbol = 253, kEnd = 255;
    // An image page: L is little-endian in bytes 3 and 4, so 0x10, 0x01 gives 272 and a width of
    // 273. Byte 1 is not checked.
    if (page.size() >= 5 && page[0] == kAttribute && (page[2] & 0x80))
        return static_cast<int64_t>(page[3] | page[4] << 8) + 1;  // an image page
    int persian = kStartPersianFont16, english = kStartEnglishFont16;
    int64_t width = 0;
    for (size_t i = 0; i < page.size() && page[i] != kEnd;) {
        if (page[i] == kAttribute) {
            // A record cut off by the end of the bytes ends the walk. The fonts an attribute
            // record sets hold for every later glyph until the next attribute record.
            if (i + 2 >= page.size()) break;
            const int font = page[i + 1] & 0x3F;
            (font > kPersianFontCount16 - 1 ? english : persian) = font;
            i += 3;
        } else if (page[i] == kSymbol) {
            if (i + 2 >= page.size()) break;
            width += symbolWidth16(t, page[i + 1]);
            i += 3;
        } else {
            width += glyphWidth16(t, page[i], persian, english);
            ++i;
        }
    }
    return width;
}

}  // namespace ledshow
