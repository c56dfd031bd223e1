/*
 * Checks two Add Text dialog helpers: how typing into the font list picks the top row and whether
 * the whole name is selected, and how the style row and two flags map to font attributes, along
 * with point-to-pixel conversion.
 */
#include <gtest/gtest.h>

#include "show/AddText.h"

using namespace ledshow;

TEST(AddText, NameSearchScrollsToTheFirstPrefixAndSelectsAWholeName) {
    const std::vector<std::string> fonts = {"Arial", "Arial Black", "Courier New", "DejaVu Sans", "DejaVu Sans Mono",
                                            "Tahoma"};
    struct Case {
        const char* typed;
        int top;
        bool select;
    };
    // Matching ignores case: "DEJAVU SANS" finds row 3 and selects it. top is the first name that
    // starts with the typed text, and select is set only when the text is that whole name. "dejavu
    // sans m" goes to row 4 because "DejaVu Sans" does not start with it. No match, empty text, or
    // text longer than every name gives row 0 with nothing selected.
    const Case cases[] = {
        {"dej", 3, false},          {"DEJAVU SANS", 3, true}, {"dejavu sans m", 4, false},
        {"Arial", 0, true},         {"arial b", 1, false},    {"zzz", 0, false},
        {"", 0, false},             {"Tahoma Bold", 0, false},
    };
    for (const Case& c : cases) {
        const ListMatch m = matchListItem(fonts, c.typed);
        EXPECT_EQ(m.top, c.top) << c.typed;
        EXPECT_EQ(m.select, c.select) << c.typed;
    }
    EXPECT_EQ(matchListItem({}, "a").top, 0);
}

TEST(AddText, StyleRowsAndPointSizes) {
    // Row 3 gives bold and italic, row 2 bold, row 1 italic, and -1 neither. The second argument
    // sets underline and the third sets strike-out.
    const AddTextStyle boldItalic = addTextStyle(3, true, false);
    EXPECT_TRUE(boldItalic.bold && boldItalic.italic && boldItalic.underline && !boldItalic.strikeOut);
    const AddTextStyle italic = addTextStyle(1, false, true);
    EXPECT_TRUE(!italic.bold && italic.italic && italic.strikeOut);
    const AddTextStyle none = addTextStyle(-1, false, false);
    EXPECT_FALSE(none.bold || none.italic);
    EXPECT_TRUE(addTextStyle(2, false, false).bold);
    // 96 pixels to the inch, 72 points to the inch.
    for (auto [pt, px] : {std::pair{8, 11}, {10, 13}, {12, 16}, {72, 96}}) EXPECT_EQ(pointsToPixels(pt), px) << pt;
}
