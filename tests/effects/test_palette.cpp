/*
 * Tests the palette helpers on plain strings: reading one colour item by name, decimal number or
 * `$`-hex, splitting a slash-separated palette and reporting its bad item, editing the current
 * palette and the "!"-separated list of saved palettes, captioning the seed list, appending grid
 * cells picked by a drag, and mapping a cursor's track position to a palette index. Each test
 * builds its inputs inline and checks results by value, so the expected strings show the exact
 * text format the helpers read and write.
 */
#include <gtest/gtest.h>

#include "effects/Palette.h"
#include "show/PaletteSeeds.h"

using namespace ledshow;

// Each case pairs an item with the colour it must read as, or nullopt where the reader must refuse
// it; names match in any letter case, while trailing junk ("12a", "clRedd") or a hex value wider
// than 32 bits is refused.
TEST(Palette, ColorItemsReadNamesNumbersAndHexAndRefuseTheRest) {
    struct Case {
        const char* item;
        std::optional<TColor> value;
    } cases[] = {
        {"clred", makeColor(255, 0, 0)},      {"CLMONEYGREEN", makeColor(192, 220, 192)},
        {"255", makeColor(255, 0, 0)},        {"$ff", makeColor(255, 0, 0)},
        {"$00808080", makeColor(128, 128, 128)}, {"$000007FF", makeColor(255, 7, 0)},
        {"xyz", std::nullopt},                {"", std::nullopt},
        {"$", std::nullopt},                  {"12a", std::nullopt},
        {"$100000000", std::nullopt},         {"clRedd", std::nullopt},
    };
    // `$ff` and `$000007FF` show that the hex value is a whole colour with red in its lowest byte
    // and green in the next byte.
    for (const auto& c : cases) EXPECT_EQ(readColorItem(c.item), c.value) << c.item;
    // The writer spells a named value by its name, so a read and a write round trip to the name.
    EXPECT_EQ(colorItemText(*readColorItem("$00808080")), "clGray");

    // One unreadable item fails the palette but not the reading: the item is kept in `bad` and
    // stands as `kBlack` in `colors`, so the later colours keep their positions.
    const auto p = readPalette("/clRed/xyz/$0000FF00/");
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(*p.bad, "xyz");
    // The message for a bad item quotes the item's text.
    EXPECT_NE(badColorItemText(*p.bad).find("'xyz'"), std::string::npos);
    EXPECT_EQ(p.colors, (std::vector<TColor>{makeColor(255, 0, 0), kBlack, makeColor(0, 255, 0)}));
}

TEST(Palette, EditsOfBothStrings) {
    struct Case {
        std::string before;
        std::string afterDelete;
    } deletes[] = {{"/", "/"}, {"", ""}, {"/a/", "/"}, {"/a/bb/", "/a/"}, {"/a/b", "/a/"}};
    // An unterminated last item ("/a/b") is removed like a terminated one, and "/" or an empty
    // string is left as it is.
    for (auto& c : deletes) {
        std::string s = c.before;
        deleteLastColor(s);
        EXPECT_EQ(s, c.afterDelete) << c.before;
    }
    std::string p = "/clRed/clLime/";
    clearPalette(p);
    EXPECT_EQ(p, "/");
    EXPECT_EQ(paletteColorCount(p), 0);
    EXPECT_EQ(readPalette(p).colors.size(), 0u);

    // A saved list holds each palette between "!" marks; `savedPaletteAt` counts from 0 and gives
    // an empty string for any index out of range.
    std::string list = "!";
    saveCurrentPalette(list, "/clRed/");
    saveCurrentPalette(list, "/clLime/clBlue/");
    EXPECT_EQ(list, "!/clRed/!/clLime/clBlue/!");
    EXPECT_EQ(savedPaletteAt(list, 1), "/clLime/clBlue/");
    EXPECT_EQ(savedPaletteAt(list, 2), "");  // gone: nothing to select
    EXPECT_EQ(savedPaletteAt(list, -1), "");
    removeLastPalette(list);
    EXPECT_EQ(list, "!/clRed/!");
    removeLastPalette(list);
    EXPECT_EQ(list, "!");
    // Removing from a list that holds no palette leaves the lone "!" in place.
    removeLastPalette(list);
    EXPECT_EQ(list, "!");
    // A list that was never seeded keeps its opening "!" after a save.
    std::string empty;
    saveCurrentPalette(empty, "/clRed/");
    EXPECT_EQ(empty, "!/clRed/!");
    EXPECT_EQ(savedPalettes(empty), std::vector<std::string>{"/clRed/"});
}

TEST(Palette, TheSeedListShowsItsFourCaptions) {
    std::vector<std::string> captions;
    // The captions are compared in order, so this also pins the order of the seed palettes.
    for (const auto& p : savedPalettes(seedPaletteList())) captions.push_back(paletteCaption(p));
    EXPECT_EQ(captions, (std::vector<std::string>{"192 Color", "225 Color", "15 Color", "99 Color"}));
    EXPECT_TRUE(readPalette(seedPalette(2)).ok());
}

TEST(Palette, GridDragsAppendCellsFromTheStartCorner) {
    // The grid picture is 192 x 85; grey frame lines separate its colour cells.
    const Picture& g = paletteGridPicture();
    ASSERT_EQ(g.width, 192);
    ASSERT_EQ(g.height, 85);
    EXPECT_EQ(g.at(12, 40), makeColor(128, 128, 128));  // a frame line
    EXPECT_EQ(g.at(84, 84), makeColor(128, 128, 128));
    EXPECT_EQ(g.at(191, 80), kBlack);                   // white at level 0
    // `item` builds the expected text of an unnamed level from the writer itself, while named
    // colours such as clYellow are spelled out.
    auto item = [](int v, bool r, bool gr, bool b) {
        const auto c = uint8_t(v);
        return colorItemText(makeColor(r ? c : 0, gr ? c : 0, b ? c : 0));
    };
    std::string p = "/";
    // Lower right to upper left over 2 x 2 cells: the bottom row first, right to left.
    appendGridColors(p, {20, 20}, {5, 5});
    EXPECT_EQ(p, "/" + item(238, 1, 1, 0) + "/clYellow/" + item(238, 1, 0, 0) + "/clRed/");
    p = "/";
    appendGridColors(p, {40, 65}, {44, 70});  // one cell, once
    EXPECT_EQ(p, "/" + item(255 - 3 * 17, 1, 0, 1) + "/");
    p = "/";
    // Coordinates past any edge, in either corner of the drag, are held to the nearest cell, so
    // the drop here still picks only one cell.
    appendGridColors(p, {185, 80}, {500, 900});  // a drop past the grid stays on its last cell
    EXPECT_EQ(p, "/clBlack/");
    p = "/";
    appendGridColors(p, {-30, -1}, {-5, 2});
    EXPECT_EQ(p, "/clRed/");
}

TEST(Palette, CursorMapsItsTrackToPalettePositions) {
    const std::string rainbow = seedPalette(1);
    PaletteCursor c;
    // After a refresh, `count` is the number of colours plus one (193 for the 192-colour seed); a
    // press resets it to the number of colours.
    cursorAfterRefresh(c, rainbow);
    EXPECT_EQ(c.count, 193);
    ASSERT_TRUE(cursorPress(c, rainbow, 0));
    // The track is 200 wide, so the cell width is 200 div 192 = 1 here and 200 div 3 = 66 for
    // three colours.
    EXPECT_EQ(c.cellWidth, 1);
    EXPECT_EQ(c.count, 192);
    cursorMove(c, 100, 0, 0);
    EXPECT_EQ(c.left, 100);
    EXPECT_EQ(c.position, 96);
    cursorMove(c, 150, 0, 0);  // past the track's end: the cursor stays
    EXPECT_EQ(c.left, 100);
    cursorRelease(c);
    // After the release, moves are ignored until the next press.
    cursorMove(c, -50, 0, 0);
    EXPECT_EQ(c.left, 100);

    PaletteCursor three;
    ASSERT_TRUE(cursorPress(three, "/clRed/clLime/clBlue/", 5));
    EXPECT_EQ(three.cellWidth, 66);
    cursorMove(three, 70, 0, 0);  // snaps to whole cells
    EXPECT_EQ(three.left, 66);
    EXPECT_EQ(three.position, 0);
    cursorMove(three, 70, 0, 0);
    EXPECT_EQ(three.left, 132);
    EXPECT_EQ(three.position, 1);

    PaletteCursor none;
    EXPECT_FALSE(cursorPress(none, "/", 10));
    EXPECT_FALSE(none.dragActive);
    cursorAfterRefresh(none, "");
    EXPECT_EQ(none.count, 1);

    PaletteCursor back;
    cursorAfterRefresh(back, "/1/2/3/4/5/6/7/8/9/10/");  // 11 = colours + 1
    cursorWriteBack(back, 5);
    // The write-back places the cursor at position * 200 / count, here 5 * 200 / 11 = 90.
    EXPECT_EQ(back.left, 5 * 200 / 11);
}
