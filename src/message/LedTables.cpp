/*
 * Maps a glyph code and font number to a slot of the shared family glyph set and cuts a slot's
 * column run out of a boundary-indexed column table. It also builds the 16-row and 32-row table
 * bundles once, as function-local statics returned by reference. The slot from familyGlyphSlot
 * feeds slotColumns, and misses come back as -1 or an empty span.
 */
#include "message/LedTables.h"

#include "message/GlyphCodes.h"

namespace ledshow {

int familyGlyphSlot(uint8_t code, int font, int fontCount, int persianFonts) {
    if (code == kSpaceGlyph || code > kLastLatinGlyph || font < 0 || font >= fontCount) return -1;
    // Fonts before persianFonts index by the code itself, later fonts by code minus
    // kLastPersianGlyph. The 1-based index must lie within the font's glyph count.
    const int index = font < persianFonts ? code : code - kLastPersianGlyph;
    if (index < 1 || index > familyFontGlyphs(font, persianFonts)) return -1;
    return familyFontBase(font, persianFonts) + index - 1;
}

std::span<const uint16_t> slotColumns(const GlyphSetView& set, int slot) {
    // Slot s runs from boundaries[s] to boundaries[s + 1], so s + 1 must be a valid index.
    if (slot < 0 || static_cast<size_t>(slot) + 1 >= set.boundaries.size()) return {};
    const size_t begin = set.boundaries[slot], end = set.boundaries[slot + 1];
    if (begin > end || end > set.columns.size()) return {};
    return set.columns.subspan(begin, end - begin);
}

const LedTables16& ledTables16() {
    static const LedTables16 t{{GlyphBoundaries16, GlyphColumns16},
                               GlyphSpacingFlags16,
                               {SymbolOffsets16, SymbolColumns16},
                               {ColourGraphicOffsets16, ColourGraphicData16, true},
                               {MonoGraphicOffsets16, MonoGraphicData16, false}};
    return t;
}

const LedTables32& ledTables32() {
    static const LedTables32 t{{SmallGlyphBoundaries32, SmallGlyphColumns32},
                               {LargeGlyphBoundaries32, LargeGlyphColumns32},
                               GlyphSpacingFlags32,
                               {ColourGraphicOffsets32, ColourGraphicData32, true},
                               {MonoGraphicOffsets32, MonoGraphicData32, false}};
    return t;
}

}  // namespace ledshow
