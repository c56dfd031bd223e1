#pragma once
// The 208 inline symbols of the 16-row family and the built-in graphics of both families.
#include <vector>

#include "Glyphs.h"
#include "Recipe.h"

namespace ledfonts {

// Characters of the symbol face, then code-drawn dividers sharing the rest of the column total.
std::vector<Columns> buildSymbols(const SymbolRecipe& recipe, Faces& faces, int count);

// A graphic list's records (header words and frames), C and F chosen to meet its word total.
std::vector<std::vector<uint16_t>> buildGraphics(const GraphicListRecipe& recipe);

}  // namespace ledfonts
