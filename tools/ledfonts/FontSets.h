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

// How many of the set's fonts are Persian (codes 1..97); the rest are Latin (codes 98..180).
int persianFontCount(const GlyphSetRecipe& set);

BuiltSet buildGlyphSet(const GlyphSetRecipe& set, Faces& faces);

}  // namespace ledfonts

namespace ledfonts {
// One font rendered at a fixed scale with its named widths, without fitting: for tuning.
std::vector<Columns> renderFont(const GlyphSetRecipe& set, const FontRecipe& font, Faces& faces, double scale);
}  // namespace ledfonts
