#pragma once
// Glyphs of the 32..96-row message family: a glyph code, the player's Persian and English font
// indices and the text size select LED columns of the small (12-row) or large (16-row) set and
// deliver them as 32-bit line columns (bit r = row r of the 32-row line box).
#include <array>
#include <cstdint>
#include <span>

#include "message/LedTables.h"

namespace ledshow {

// The player's glyph column buffer: line columns and their 8-bit count.
struct GlyphBuffer32 {
    std::array<uint32_t, 256> columns{};
    uint8_t count = 0;
    std::span<const uint32_t> view() const { return {columns.data(), count}; }
};

// Text sizes: 0 = 12 rows (small set), 1 = 16 rows (large), 2 = 24 rows (small, doubled),
// 3 = 32 rows (large, doubled).
constexpr bool usesLargeSet32(int size) { return (size & 1) != 0; }
constexpr bool isDoubled32(int size) { return (size & 2) != 0; }

constexpr int fontBase32(int font) { return familyFontBase(font, kPersianFontCount32); }
constexpr int fontGlyphs32(int font) { return familyFontGlyphs(font, kPersianFontCount32); }

// The slot of a code in a font index, or -1 (the space, codes above 180, indices outside 0..10,
// a code of the other script).
inline int glyphSlot32(uint8_t code, int font) { return familyGlyphSlot(code, font, kFontCount32, kPersianFontCount32); }

// Loads glyph `code` at text size `size` (its low 2 bits): the Persian font index draws codes up
// to 97, the English one the codes above. Returns the count.
int FetchGlyph32(const LedTables32& t, uint8_t code, int persianFont, int englishFont, int size, GlyphBuffer32& out);
// The count FetchGlyph32 would produce.
int MeasureGlyph32(const LedTables32& t, uint8_t code, int persianFont, int englishFont, int size);

// Writes the two line columns of one doubled LED column at `position` (LED row r lights line rows
// 2r and 2r + 1 in both).
void DoubleColumn32(uint16_t column, GlyphBuffer32& buffer, int position);

// Fills the corner pixels of every diagonal step between doubled source columns, in place, over
// the first `count` line columns.
void SmoothDoubledGlyph32(std::span<uint32_t> columns);

}  // namespace ledshow
