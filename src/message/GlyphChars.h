#pragma once
// What each sign glyph code shows: the character(s) it stands for and the contextual form to draw,
// for whoever renders the LED fonts. Built from the form tables, so the fonts and the shaping
// cannot disagree.
#include <cstdint>
#include <span>
#include <string>

#include "message/GlyphCodes.h"

namespace ledshow {

// One bit per GlyphForm (Isolated .. JoinedFinal).
constexpr uint8_t formBit(GlyphForm f) { return static_cast<uint8_t>(1u << static_cast<unsigned>(f)); }

struct GlyphChar {
    uint8_t code = 0;
    // The code page 1256 byte the code is shaped from (for lam-alef, lam).
    uint8_t byte = 0;
    // The characters to draw, in logical order: the Persian yeh and keheh for yeh and kaf, the
    // Persian digits for Persian-script digits, lam and alef for the ligature, and for the Persian
    // brackets the mirrored bracket, since Persian text runs right to left.
    std::u16string shown;
    // Every form the code serves, and the one to draw: where a code serves a joined and an
    // unjoined form the joined shape is drawn, so words stay connected on the sign.
    uint8_t forms = 0;
    GlyphForm form = GlyphForm::Isolated;
    bool persianFont() const { return code <= kLastPersianGlyph && code != kSpaceGlyph; }
};

// Codes 0..180; codes 181..255 show nothing and are not listed.
std::span<const GlyphChar> glyphChars();
// The entry of one code, or nullptr for 181..255.
const GlyphChar* glyphChar(uint8_t code);

// The text that makes a shaping renderer (HarfBuzz through Qt) draw the entry's form alone: the
// shown characters with a zero-width joiner on each side that joins.
std::u16string glyphRenderText(const GlyphChar& g);

}  // namespace ledshow
