#pragma once
// Glyphs and inline symbols of the 16-row message family: how a glyph code and the player's
// Persian and English fonts select LED columns, and the width a laid-out message takes.
//
// An LED column is a 16-bit word, bit r = row r, bit 0 the top row. A glyph's columns are stored
// from its right-most column to its left-most one, since the sign is laid out from its right edge.
#include <array>
#include <cstdint>
#include <span>

#include "message/LedTables.h"

namespace ledshow {

// The player's glyph column buffer: the columns of one glyph or symbol and their 8-bit count.
struct GlyphBuffer16 {
    std::array<uint16_t, 256> columns{};
    uint8_t count = 0;
    std::span<const uint16_t> view() const { return {columns.data(), count}; }
};

constexpr int kSpaceColumns = 4;  // the space is 4 blank columns in every font and family

// The first slot of a font and its glyph count (97 for the Persian fonts 0..9, 83 for 10..13).
constexpr int fontBase16(int font) { return familyFontBase(font, kPersianFontCount16); }
constexpr int fontGlyphs16(int font) { return familyFontGlyphs(font, kPersianFontCount16); }

// The slot of a glyph code in a font, or -1 when the code has no slot there (the space, codes
// above 180, fonts outside 0..13, a Latin code in a Persian font or the other way round).
inline int glyphSlot16(uint8_t code, int font) {
    return familyGlyphSlot(code, font, kSignFontCount16, kPersianFontCount16);
}

// Loads glyph `code` into the buffer: the Persian font draws codes up to 97, the English font the
// codes above. The space is 4 blank columns; a spaced glyph (flag 8) gains one blank column on its
// left. A code or font without a slot gives an empty glyph. Returns the count.
int FetchGlyph16(const LedTables16& t, uint8_t code, int persianFont, int englishFont, GlyphBuffer16& out);

// Loads inline symbol n (0..207) and one blank column after it; a symbol outside the table gives
// an empty glyph.
int FetchSymbol16(const LedTables16& t, int symbol, GlyphBuffer16& out);

// Columns the glyph or symbol would take, without loading it.
int glyphWidth16(const LedTables16& t, uint8_t code, int persianFont, int englishFont);
int symbolWidth16(const LedTables16& t, int symbol);

// The player's fonts before a page's first attribute record: "Elham" and "Albertus(Eng)".
constexpr int kStartPersianFont16 = 2;
constexpr int kStartEnglishFont16 = 10;

// The LED columns one page of a 16-row message takes when the player lays it out from its first
// byte: glyph codes, attribute records (254, F, C: F AND 0x3F becomes the English font when above
// 9, the Persian one otherwise) and symbol records (253, n, 253), up to the end byte 255 or the end
// of the bytes; an image page (254, 0, a byte with bit 7 set, L as 16 bits) takes L + 1 columns.
int64_t laidOutWidth16(const LedTables16& t, std::span<const uint8_t> page);
inline int64_t laidOutWidth16(std::span<const uint8_t> page) { return laidOutWidth16(ledTables16(), page); }

}  // namespace ledshow
