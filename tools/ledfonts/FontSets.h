#pragma once
// One glyph set (the 16-row fonts, or the 32..96-row small or large set): every font rendered,
// fitted to its column total, with the set's named widths, empty glyphs and join edges.
#include <QString>
#include <vector>

#include "Glyphs.h"

namespace ledfonts {

struct BuiltFont {
    QString name;
    double scale = 1;  // the horizontal scale the search settled on
    int padded = 0;    // blank columns added to reach the column total
};

struct BuiltSet {
    std::vector<Columns> glyphs;  // one per slot, in slot order
    std::vector<BuiltFont> fonts;
};

// The glyph codes a font of the set draws: 1..97 for the Persian fonts, 98..180 for the Latin ones.
int persianFontCount(const GlyphSetRecipe& set);
int fontBase(const GlyphSetRecipe& set, int font);

BuiltSet buildGlyphSet(const GlyphSetRecipe& set, Faces& faces);

}  // namespace ledfonts

namespace ledfonts {
// One font rendered at a fixed scale with its named widths, without fitting: for tuning.
std::vector<Columns> renderFont(const GlyphSetRecipe& set, const FontRecipe& font, Faces& faces, double scale);
}  // namespace ledfonts
