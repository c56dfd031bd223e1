#pragma once
// Palette strings as text: a colour item is a colour name or "$" and eight upper-case hex digits
// ($00BBGGRR); a palette is "/" c1 "/" c2 ... "/", the saved list "!" p1 "!" p2 ... "!".
// A new sign starts with the four seed palettes below.
#include <optional>
#include <string>
#include <string_view>

#include "show/Color.h"

namespace ledshow {

// The text the palette writer uses for one colour: its name when it has one, else "$00BBGGRR".
std::string colorItemText(TColor c);

// Reads one colour item: a colour name of the writer's table (letters in any case), a decimal
// integer or "$" and hex digits. Anything else, an empty item or a value past 32 bits, is nullopt.
std::optional<TColor> readColorItem(std::string_view item);

// Seed palette 1..4: the rainbow (192 colours), fades through black (225), a three-colour
// chase (15) and three fades to black (99).
const std::string& seedPalette(int n);

// "!" P1 "!" P2 "!" P3 "!" P4 "!": the saved palettes of a new sign.
std::string seedPaletteList();

}  // namespace ledshow
