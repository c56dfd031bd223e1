// The module button's choice of editor and the image editor's zoom, and the editors' control logic:
// colour snapping, presets, colour groups, font refusal, the appended space and the script switches.
#include <gtest/gtest.h>

#include "message/EditorControls.h"
#include "message/MessageEntry.h"

using namespace ledshow;

// Each case pairs a width and height with the editor chosen or the exact refusal text. The edges
// are tested on both sides: 512 columns passes the 16-row editor and 520 fails it, 256 x 96 passes
// the 32-to-96-row editor and 384 x 32 fails it, and heights of 112 or more are refused whichever
// width.
TEST(MessageEntry, SignSizeChoosesTheEditorOrSaysWhyNot) {
    struct Case {
        int w, h;
        MessageEditor editor;
        std::string refusal;
    } cases[] = {
        {128, 16, MessageEditor::Rows16, ""},
        {512, 16, MessageEditor::Rows16, ""},
        {520, 16, MessageEditor::None,
         "The 16-row message editor serves signs up to 512 columns wide; this sign has 520 columns."},
        {128, 32, MessageEditor::Rows32, ""},
        {256, 96, MessageEditor::Rows32, ""},
        {384, 32, MessageEditor::None,
         "The message editor for signs 32 to 96 rows high serves signs up to 256 columns wide; this sign has 384 "
         "columns."},
        {128, 112, MessageEditor::None, "The message editors serve signs 16 to 96 rows high; this sign has 112 rows."},
        {128, 128, MessageEditor::None, "The message editors serve signs 16 to 96 rows high; this sign has 128 rows."},
    };
    for (const Case& c : cases) {
        // The third geometry field is 5 in every case, so only width and height vary the outcome.
        const MessageEntry e = chooseMessageEditor(SignGeometry{uint16_t(c.w), uint16_t(c.h), 5});
        EXPECT_EQ(e.editor, c.editor) << c.w << " x " << c.h;
        // A chosen editor always comes with an empty refusal, and a refusal always comes with
        // MessageEditor::None.
        EXPECT_EQ(e.refusal, c.refusal);
    }
}

TEST(MessageEntry, ZoomFitsTheScrollBoxAndCentresFollowIt) {
    struct Case {
        int h, w, zoom;
    } cases[] = {{32, 128, 6}, {96, 48, 2}, {48, 48, 5}, {32, 256, 3}, {16, 48, 16}};
    // Note the argument order: the table lists height first, but editor32ZoomFor takes width
    // first.
    for (const Case& c : cases) EXPECT_EQ(editor32ZoomFor(c.w, c.h), c.zoom) << c.h << " x " << c.w;

    MessageState m;
    enterMessageModule(m, SignGeometry{128, 32, 1}, MessageEditor::Rows32);
    EXPECT_EQ(m.sign32ColorMode, 3);  // mode 1 is kept as 3
    EXPECT_EQ(m.sign32Width, 128);
    EXPECT_EQ(m.editor32Zoom, 6);
    // Centres sit at half a cell: with zoom 6, cell (5, 2) lies at 5 * 6 + 3 = 33 and 2 * 6 + 3 =
    // 15. The array is indexed column * 256 + row.
    EXPECT_EQ(m.editor32CellCenters[0], (CellCenter{3, 3}));
    EXPECT_EQ(m.editor32CellCenters[5 * 256 + 2], (CellCenter{33, 15}));
    EXPECT_EQ(m.editor32CellCenters[127 * 256 + 31], (CellCenter{765, 189}));
    // fillCellCenters recomputes every centre from the zoom it is given: with zoom 2, cell (5, 2)
    // lies at 5 * 2 + 1 = 11 and 2 * 2 + 1 = 5.
    fillCellCenters(m, 2);  // after a zoom change
    EXPECT_EQ(m.editor32CellCenters[5 * 256 + 2], (CellCenter{11, 5}));

    enterMessageModule(m, SignGeometry{64, 16, 1}, MessageEditor::Rows16);
    // The 16-row family keeps mode 1 as 1, unlike the 32-row family above.
    EXPECT_EQ(m.sign16ColorMode, 1);
    EXPECT_EQ(m.sign16Width, 64);
    EXPECT_EQ(m.sign32Width, 128);  // the other family's copies stay
}

TEST(EditorControls, SelectorColoursSnapToTheColourMode) {
    struct Case {
        TColor in;
        int mode;
        TColor out;
    } cases[] = {
        {0xFF0000, 1, 0},          {0x0080FF, 1, 0xFFFF},     {0x00FF00, 1, 0xFF00},   {0x00007F, 1, 0},
        {0x0000C0, 1, 0xFF},       {0xFF8040, 2, 0xFFFF00},   {0x7F80FF, 2, 0x00FFFF}, {0x808080, 2, 0xFFFFFF},
        {0x123456, 3, 0x56},       {0xFFFFFF, 3, 0xFF},       {0x123456, 4, 0x3456},   {0x11FFFF, 5, 0x10FFFF},
        {0x123456, 0, 0x123456},
    };
    // Modes 1 and 2 snap each kept byte at 0x80: 0x7F goes to 0 and 0x80 or 0xC0 to 0xFF. Mode 1
    // also clears the top byte, so 0x0080FF becomes 0xFFFF. Modes 3 and 4 keep one or two low
    // bytes unsnapped, as in 0x123456 becoming 0x56. Mode 0 passes the colour through.
    for (const Case& c : cases) EXPECT_EQ(snapSelectorColor(c.in, c.mode), c.out) << std::hex << c.in << " mode " << c.mode;

    EXPECT_EQ(selectorPresets(0).colors, (std::array<TColor, 3>{0xFF, 0, 0}));
    // Mode 0 still reports preset colours, but the presets are disabled.
    EXPECT_FALSE(selectorPresets(0).enabled);
    EXPECT_EQ(selectorPresets(3).colors, (std::array<TColor, 3>{255, 127, 63}));
    EXPECT_EQ(selectorPresets(4).colors, (std::array<TColor, 3>{0xFF, 0xFF00, 0xFFFF}));
    EXPECT_EQ(selectorPresets(5).colors, (std::array<TColor, 3>{0xFF, 0xFF00, 0xFF0000}));
    // The status text is "(height*width)" followed by the mode's name.
    EXPECT_EQ(signStatusText(16, 128, 5), "(16*128) 3 Color");
    EXPECT_EQ(signStatusText(16, 128, 0), "(16*128) One Color");
}

TEST(EditorControls, ColourGroupsAndTypes) {
    EXPECT_EQ(kColourTypeNames[34], std::string("Color2 With Color3 Shadow"));
    EXPECT_EQ(kColourTypeNames[9], std::string("Rainbow"));
    // The pairs mark group edges: types 2 and 3 fall on either side of one edge, 9 and 10 of
    // another, 18 and 19 of a third, and 33 and 34 of a fourth.
    for (auto [type, group] : {std::pair{0, 0}, {2, 0}, {3, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 3}, {33, 4}, {34, 5}, {39, 5}})
        EXPECT_EQ(colourGroupOf(type), group) << type;
    Editor16State e;
    chooseColourGroup(e, 5);  // "Shadow" without touching the type list
    EXPECT_EQ(e.current.colourType, 34);
    // The type is the group's first type plus the index: group 2 starts at 10, so index 3 gives
    // 13.
    chooseColourType(e, 2, 3);
    EXPECT_EQ(e.current.colourType, 13);
    Editor32State e32;
    e32.current.size = 0x91;
    // The 0x90 part of the size byte survives and the choice lands in the low bits, so 0x91
    // becomes 0x93.
    chooseTextSize(e32, 3);
    EXPECT_EQ(e32.current.size, 0x93);
}

TEST(EditorControls, FontsOfTheOtherScriptAreRefusedAndPersianFontsStartAWord) {
    Editor16State e;
    resetEditor16(e);
    setInvert(e, kInvertColor1Bit, true);
    // A refused choice leaves the font byte exactly as resetEditor16 set it.
    EXPECT_FALSE(chooseFont(e, 3));  // English mode: "Homa" refused
    EXPECT_EQ(e.current.fontByte, 0x80 | 10);
    EXPECT_TRUE(chooseFont(e, 12));
    // Only the font index changes; the bits above it stay.
    EXPECT_EQ(e.current.fontByte, 0x80 | 12);  // inverts kept
    // The English slot saves the whole byte, inverts included.
    EXPECT_EQ(e.savedEnglishFont, 0x80 | 12);
    toggleScript(e);
    // The 16-row fonts 10 to 12 belong to English mode, while 3 and 9 belong to Persian mode.
    EXPECT_FALSE(chooseFont(e, 11));  // "Arial(Eng)" in Persian mode
    EXPECT_EQ(currentFontIndex(e), 0);
    EXPECT_TRUE(chooseFont(e, 9));
    EXPECT_EQ(e.savedPersianFont, 9);

    Editor32State f;
    resetEditor32(f);
    // In the 32-row family, font 8 belongs to the other script and is refused in the mode
    // resetEditor32 leaves.
    EXPECT_FALSE(chooseFont(f, 8));
    EXPECT_TRUE(chooseFont(f, 12));
    EXPECT_EQ(f.savedEnglishFont, 12);

    struct Case {
        std::string text;
        int caret;
        bool persian, appends;
    } cases[] = {
        {"\xD3\xE1\xC7\xE3", 4, true, true},   // a Persian word, caret at the end
        {"\xD3\xE1\xC7\xE3 ", 5, true, false},  // already after a space
        {"\xD3\xE1\xC7\xE3", 2, true, false},   // caret inside
        {"", 0, true, false},                   // column 0
        {"ab", 2, false, false},                // an English font
    };
    // A space is appended only for a Persian font with the caret at the end of text whose last
    // character is not a space. An empty text at column 0 gets no space.
    for (const Case& c : cases) {
        MessageEditorState s;
        s.text = c.text;
        s.caret = c.caret;
        EXPECT_EQ(fontChangeAppendsSpace(s, c.persian), c.appends) << c.text << " caret " << c.caret;
    }
    MessageEditorState s;
    s.text = "abc";
    s.caret = 3;
    // A caret at the end of the text means nothing needs re-encoding.
    EXPECT_FALSE(attributeChangeReencodes(s));
    s.caret = 1;
    EXPECT_TRUE(attributeChangeReencodes(s));
    // A caret inside the text both reports true and records the attribute edit as pending.
    EXPECT_EQ(s.pendingEdit, kEditAttribute);
}

TEST(EditorControls, ScriptSwitchesOfBothFamilies) {
    // The En/Fa button trades whole font bytes.
    Editor16State e;
    resetEditor16(e);
    e.savedPersianFont = 0x40 | 5;
    e.current.fontByte = 0x80 | 11;
    // Whole bytes move both ways, so the saved Persian byte 0x40 | 5 comes back with its own high
    // bits and the English byte 0x80 | 11 is parked intact.
    toggleScript(e);
    EXPECT_FALSE(e.englishMode);
    EXPECT_EQ(e.languageFlag, LanguageFlag::Persian);
    EXPECT_EQ(e.current.fontByte, 0x40 | 5);
    EXPECT_EQ(e.savedEnglishFont, 0x80 | 11);
    toggleScript(e);
    EXPECT_EQ(e.current.fontByte, 0x80 | 11);
    EXPECT_EQ(e.savedPersianFont, 0x40 | 5);

    // The typed script's switch keeps the current inverts and trades font indices.
    EXPECT_FALSE(followScript(e, false));  // already English
    // The current high bits 0x80 stay on the byte, and only the indices 5 and 11 swap. The saved
    // English entry therefore holds a bare 11.
    EXPECT_TRUE(followScript(e, true));
    EXPECT_EQ(e.current.fontByte, 0x80 | 5);
    EXPECT_EQ(e.savedEnglishFont, 11);
    EXPECT_EQ(e.languageFlag, LanguageFlag::Persian);
    EXPECT_TRUE(followScript(e, false));
    EXPECT_EQ(e.current.fontByte, 0x80 | 11);
    EXPECT_EQ(e.savedPersianFont, 5);

    // 32 rows: a saved English font below 9 is raised, a saved Persian one of 9 or more dropped to 0.
    Editor32State f;
    resetEditor32(f);
    f.savedPersianFont = 10;
    // The saved Persian font 10 is 9 or more, so it arrives as 0.
    EXPECT_TRUE(followScript(f, true));
    EXPECT_EQ(f.current.font, 0);
    EXPECT_EQ(f.savedEnglishFont, 9);
    f.current.font = 4;
    f.savedEnglishFont = 2;
    EXPECT_TRUE(followScript(f, false));
    // The saved English font 2 is below 9, so it is raised to 9, and the outgoing Persian font 4
    // is saved as it is.
    EXPECT_EQ(f.current.font, 9);
    EXPECT_EQ(f.savedPersianFont, 4);
    EXPECT_TRUE(f.englishMode);
    toggleScript(f);
    // toggleScript swaps the fonts back unchanged: the raised 9 goes to the English slot and 4
    // returns.
    EXPECT_EQ(f.current.font, 4);
    EXPECT_EQ(f.savedEnglishFont, 9);
}
