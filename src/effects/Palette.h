#pragma once
// The Auto Lighting palette as text: the current palette "/" c1 "/" ... "/" (empty: "/"), the saved
// list "!" p1 "!" ... "!", their edits, the colour grid the user drags colours from, the strip and
// combo pictures' colours and the palette cursor's arithmetic over its 200-pixel track.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow {

// The colours of a palette string. A colour item that cannot be read leaves `bad` naming it; the
// colours then hold black in its place (so a strip can still be drawn).
struct PaletteColors {
    std::vector<TColor> colors;
    std::optional<std::string> bad;
    bool ok() const { return !bad.has_value(); }
};
PaletteColors readPalette(std::string_view palette);
// What the user is told about an unreadable item.
std::string badColorItemText(std::string_view item);
// What the user is told when an effect needs a colour and the palette has none.
std::string emptyPaletteText();
// The number of colours: the "/" characters less one (0 for "/" or "").
int paletteColorCount(std::string_view palette);

// Edits of the two strings.
void clearPalette(std::string& palette);
void deleteLastColor(std::string& palette);  // nothing on "/" or shorter
void saveCurrentPalette(std::string& list, const std::string& palette);
void removeLastPalette(std::string& list);  // nothing on "!" or shorter
// The palette at position k of the saved list (what the combo's item k selects); empty past the end.
std::string savedPaletteAt(std::string_view list, int k);
// Every saved palette in order, as the combo lists them.
std::vector<std::string> savedPalettes(std::string_view list);
// The combo caption of a saved palette: its colour count and " Color".
std::string paletteCaption(std::string_view palette);

// The colour grid: 16 columns by 7 rows of 12-pixel cells with grey lines on the multiples of 12;
// row r has the hue red, yellow, lime, aqua, blue, fuchsia, white, column k the level 255 - 17k.
constexpr int kGridWidth = 192, kGridHeight = 85, kGridCell = 12;
const Picture& paletteGridPicture();
// Appends the cells of the rectangle dragged from `from` to `to` (grid pixels), row by row from
// the start corner's row and within a row from its column toward the end corner. Points outside
// the grid are held to its cells.
struct GridPoint {
    int x = 0, y = 0;
};
void appendGridColors(std::string& palette, GridPoint from, GridPoint to);

// The palette cursor moves over a 200-pixel track; its left edge maps to a palette position.
constexpr int kCursorTrack = 200;
struct PaletteCursor {
    int position = 0;   // where the automatic effects start
    int count = 1;      // the track's divisor, never 0
    int cellWidth = 1;  // pixels per palette cell
    int left = 0;       // the cursor image's left edge
    bool dragActive = false;
    int originX = 0, originY = 0;
};
// After the palette changed: the divisor is the number of "/" (colours + 1), at least 1.
void cursorAfterRefresh(PaletteCursor& c, std::string_view palette);
// Left button down at x (in the cursor image); false (nothing done) on a palette of no colour.
bool cursorPress(PaletteCursor& c, std::string_view palette, int x);
// Mouse move at (x, y) in the cursor image whose top is `top`; moves `left` while dragging.
void cursorMove(PaletteCursor& c, int x, int y, int top);
void cursorRelease(PaletteCursor& c);
// Where the cursor image goes after an applied effect stored `position`.
void cursorWriteBack(PaletteCursor& c, int position);

}  // namespace ledshow
