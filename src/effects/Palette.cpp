/*
 * Reads and edits the palette string and the saved-list string by splitting them on their
 * separators. It builds the colour grid once and turns a dragged grid rectangle into appended
 * colour items. It also does the palette cursor's track arithmetic. The cursor functions share one
 * PaletteCursor: a press starts a drag and fixes the cell width, each move shifts the left edge by
 * whole cells and updates the position, and a release ends the drag.
 */
#include "effects/Palette.h"

#include <algorithm>

#include "show/PaletteSeeds.h"

namespace ledshow {
namespace {

int countOf(std::string_view s, char ch) { return static_cast<int>(std::count(s.begin(), s.end(), ch)); }

// The items between the separators, after the leading one; a missing closing separator still
// ends the last item.
std::vector<std::string_view> splitItems(std::string_view s, char sep) {
    std::vector<std::string_view> items;
    if (s.size() < 2) return items;
    // The first character is taken as the leading separator and skipped. "/a/b/" gives a and b,
    // "//" gives one empty item, and strings shorter than two characters give none.
    size_t pos = 1;
    while (pos < s.size()) {
        size_t end = s.find(sep, pos);
        if (end == std::string_view::npos) end = s.size();
        items.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return items;
}

// Cuts everything after the separator before the last character (the last item goes).
void dropLastItem(std::string& s, char sep) {
    if (s.size() <= 1) return;
    // Starts just before the closing separator and walks back to the previous one. "/a/b/" becomes
    // "/a/", and "/a/" becomes "/" because the walk stops at index 0.
    size_t i = s.size() - 2;
    while (i > 0 && s[i] != sep) --i;
    s.resize(i + 1);
}

}  // namespace

PaletteColors readPalette(std::string_view palette) {
    PaletteColors out;
    for (std::string_view item : splitItems(palette, '/')) {
        const auto c = readColorItem(item);
        // Only the first unreadable item is recorded; later unreadable items just become black.
        if (!c && !out.bad) out.bad = std::string(item);
        out.colors.push_back(c.value_or(kBlack));
    }
    return out;
}

std::string badColorItemText(std::string_view item) {
    return "'" + std::string(item) + "' is not a valid colour: the palette holds an unreadable item.";
}

std::string emptyPaletteText() {
    return "The palette holds no colour. Add colours to it before running this effect.";
}

int paletteColorCount(std::string_view palette) { return std::max(0, countOf(palette, '/') - 1); }

void clearPalette(std::string& palette) { palette = "/"; }

void deleteLastColor(std::string& palette) { dropLastItem(palette, '/'); }

void saveCurrentPalette(std::string& list, const std::string& palette) {
    // A list that never had its opening "!" gets one, so the saved palette can be found again.
    if (list.empty()) list = "!";
    list += palette + "!";
}

void removeLastPalette(std::string& list) { dropLastItem(list, '!'); }

std::string savedPaletteAt(std::string_view list, int k) {
    const auto all = splitItems(list, '!');
    if (k < 0 || static_cast<size_t>(k) >= all.size()) return {};
    return std::string(all[static_cast<size_t>(k)]);
}

std::vector<std::string> savedPalettes(std::string_view list) {
    std::vector<std::string> out;
    for (auto p : splitItems(list, '!')) out.emplace_back(p);
    return out;
}

std::string paletteCaption(std::string_view palette) {
    return std::to_string(paletteColorCount(palette)) + " Color";
}

const Picture& paletteGridPicture() {
    // Built on first use and kept for the program's life, so every call returns the same picture.
    static const Picture grid = [] {
        constexpr TColor hues[7] = {makeColor(255, 0, 0), makeColor(255, 255, 0), makeColor(0, 255, 0),
                                    makeColor(0, 255, 255), makeColor(0, 0, 255), makeColor(255, 0, 255),
                                    makeColor(255, 255, 255)};
        Picture p(kGridWidth, kGridHeight);
        for (int y = 0; y < kGridHeight; ++y)
            for (int x = 0; x < kGridWidth; ++x) {
                if (x % kGridCell == 0 || y % kGridCell == 0) {
                    p.set(x, y, makeColor(128, 128, 128));
                    continue;
                }
                // Grey lines take every x or y that is a multiple of 12, so y = 84 never gets here
                // and y / 12 stays within the seven hues. Column 15 gets level 255 - 255 = 0.
                const TColor hue = hues[y / kGridCell];
                const auto v = static_cast<uint8_t>(255 - 17 * (x / kGridCell));
                p.set(x, y, makeColor(redOf(hue) ? v : 0, greenOf(hue) ? v : 0, blueOf(hue) ? v : 0));
            }
        return p;
    }();
    return grid;
}

void appendGridColors(std::string& palette, GridPoint from, GridPoint to) {
    // A drop beyond the grid counts as the nearest cell.
    auto cellX = [](int x) { return std::clamp(x, 0, kGridWidth - 1) / kGridCell; };
    // Rows are held to the seven colour rows, so the bottom grey line at y = 84 is never picked.
    auto cellY = [](int y) { return std::clamp(y, 0, 7 * kGridCell - 1) / kGridCell; };
    const int c0 = cellX(from.x), c1 = cellX(to.x), r0 = cellY(from.y), r1 = cellY(to.y);
    const int dc = c1 >= c0 ? 1 : -1, dr = r1 >= r0 ? 1 : -1;
    const Picture& grid = paletteGridPicture();
    for (int r = r0;; r += dr) {
        for (int c = c0;; c += dc) {
            // Samples each cell's centre, six pixels in, which is clear of the grey lines. Each
            // item is appended with its closing "/", so the palette is expected to end in one
            // already. A drag from x 5 to x 30 in row 0 adds columns 0, 1 and 2.
            palette += colorItemText(grid.at(c * kGridCell + 6, r * kGridCell + 6)) + "/";
            if (c == c1) break;
        }
        if (r == r1) break;
    }
}

void cursorAfterRefresh(PaletteCursor& c, std::string_view palette) {
    c.count = std::max(1, countOf(palette, '/'));
}

bool cursorPress(PaletteCursor& c, std::string_view palette, int x) {
    // Counts the "/" before the final character, which is the colour count of a closed palette:
    // "/a/b/" gives 2.
    const int colors = palette.empty() ? 0 : countOf(palette.substr(0, palette.size() - 1), '/');
    if (colors <= 0) return false;  // no colour to point at
    c.dragActive = true;
    c.count = colors;
    c.cellWidth = std::max(1, kCursorTrack / colors);
    // The press point is snapped down to a cell boundary. With 3 colours a cell is 66 pixels wide,
    // so x 70 with left 0 gives origin 66.
    c.originX = x + c.left - x % c.cellWidth;
    return true;
}

void cursorMove(PaletteCursor& c, int x, int y, int top) {
    if (!c.dragActive) return;
    const int w = c.cellWidth;
    const int sx = c.left + x - x % w;
    // Shifts the edge by the snapped distance moved since the last origin. An edge outside 0..199
    // is not taken, but the origin still follows the pointer.
    const int newLeft = c.left - c.originX + sx;
    c.originX = sx;
    c.originY = top + y - y % w;
    if (newLeft >= 0 && newLeft < kCursorTrack) c.left = newLeft;
    // With count 4 and left 100, the position is 2.
    c.position = c.left * c.count / kCursorTrack;
}

void cursorRelease(PaletteCursor& c) { c.dragActive = false; }

void cursorWriteBack(PaletteCursor& c, int position) {
    c.position = position;
    // Reverses the move's mapping: position 2 of count 4 puts the edge at 100. The max keeps a
    // zero count from dividing.
    c.left = position * kCursorTrack / std::max(1, c.count);
}

}  // namespace ledshow
