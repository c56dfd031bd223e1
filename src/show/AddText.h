#pragma once
// The Add Text dialog's logic that needs no window: its lists, the name search of its font and
// style edits, and the pixel size of a point size on a 96-dpi screen.
#include <array>
#include <string>
#include <vector>

namespace ledshow {

inline const std::array<const char*, 4> kAddTextStyles = {"Regular", "Italic", "Bold", "Bold Italic"};
inline const std::array<const char*, 16> kAddTextSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                          "20", "22", "24", "26", "28", "36", "48", "72"};
// The sample panel's caption while no text is typed.
inline constexpr const char* kAddTextSample = "AaBaYyZz";

struct AddTextStyle {
    bool bold = false, italic = false, underline = false, strikeOut = false;
};
// The style of the style list's row (-1 or out of range: regular) with the two check boxes.
AddTextStyle addTextStyle(int styleRow, bool underline, bool strikeOut);

// Typing into the name or style edit: the first item whose text begins with the typed text (case
// ignored) scrolls to the top of the list (the first item when none does); it is also selected, and
// its text written back into the edit, when the whole text matches.
struct ListMatch {
    int top = 0;
    bool select = false;
};
ListMatch matchListItem(const std::vector<std::string>& items, const std::string& typed);

// The pixel height of a font of `points` on a 96-dpi screen (rounded).
int pointsToPixels(int points);

}  // namespace ledshow
