#include "message/LedTables.h"

namespace ledshow {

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
