/*
 * Implements the Add Text dialog's helpers that need no window. A style row and two check boxes
 * become a style, a typed prefix finds a list row with case ignored, and a point size becomes
 * pixels.
 */
#include "show/AddText.h"

#include <algorithm>
#include <cctype>

namespace ledshow {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return prefix.size() <= text.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return upper(a) == upper(b); });
}

}  // namespace

AddTextStyle addTextStyle(int styleRow, bool underline, bool strikeOut) {
    AddTextStyle s;
    s.italic = styleRow == 1 || styleRow == 3;
    s.bold = styleRow == 2 || styleRow == 3;
    s.underline = underline;
    s.strikeOut = strikeOut;
    return s;
}

ListMatch matchListItem(const std::vector<std::string>& items, const std::string& typed) {
    for (size_t i = 0; i < items.size(); ++i)
        if (startsWithNoCase(items[i], typed)) return {static_cast<int>(i), items[i].size() == typed.size()};
    // When no item begins with the typed text, the result is top 0 with nothing selected.
    return {};
}

int pointsToPixels(int points) {
    // Adding 36, which is half of 72, rounds to the nearest pixel: 10 points gives (960 + 36) / 72
    // = 13.
    const long long px = (static_cast<long long>(points) * 96 + 36) / 72;
    return static_cast<int>(std::clamp<long long>(px, 1, 100000));
}

}  // namespace ledshow
