// The message byte streams both editors build: edit scripts to logical stream and display copy,
// the records moving with the characters, the attribute under the caret, the room left, the
// 32..96-row image record, and random edit scripts against the stream's invariants.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "message/EditorControls.h"
#include "message/LedFonts16.h"
#include "message/MessageEncoder.h"
#include "platform/Cp1256.h"

using namespace ledshow;

namespace {

using Bytes = std::vector<uint8_t>;

// Converts UTF-16 test text to CP1256, a one-byte-per-character code page, so each character is
// one byte of e.text and caret positions count characters.
std::string cp(std::u16string_view s) { return cp1256::fromUtf16(s); }

// One editor of either family driven as the windows drive it.
template <typename State>
struct Session {
    State e;
    // Chooses the 16-row or 32-row editor functions at compile time; any State other than
    // Editor16State takes the 32-row path.
    static constexpr bool rows16 = std::is_same_v<State, Editor16State>;

    Session() {
        if constexpr (rows16) resetEditor16(e); else resetEditor32(e);
    }
    // Hands the encoder a description of what changed; the editor's text has already been changed
    // by the caller.
    MessageRoom encode(const MessageEdit& edit) {
        if constexpr (rows16) return encodeMessage16(e, edit); else return encodeMessage32(e, edit);
    }
    // Edits the text first, puts the caret after the pasted bytes, then encodes a text edit that
    // removed nothing and inserted these bytes. For example, insert(1, "xyz") on "ab cd" leaves
    // the caret at 4.
    MessageRoom insert(int pos, const std::string& bytes) {
        e.text.insert(static_cast<size_t>(pos), bytes);
        e.caret = pos + static_cast<int>(bytes.size());
        return encode(MessageEdit::text(pos, 0, bytes));
    }
    void type(std::u16string_view s) { insert(e.caret, cp(s)); }
    // Removes count characters at pos, leaves the caret there, and encodes a text edit that
    // removed count characters and inserted none.
    void erase(int pos, int count) {
        e.text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
        e.caret = pos;
        encode(MessageEdit::text(pos, count, {}));
    }
    // Deletes the character before the caret, as the Backspace key does.
    void backspace() { erase(e.caret - 1, 1); }
    void script() { toggleScript(e); }
    // Unlike assigning s.e.caret directly, this also loads the attribute under the new caret into
    // the current controls and englishMode. Tests assign the caret directly when the attribute
    // just chosen must survive the move.
    void caretTo(int c) {
        e.caret = c;
        if constexpr (rows16) showAttributeAtCaret16(e); else showAttributeAtCaret32(e);
    }
    // An attribute control: inside the text it restyles the word under the caret.
    void attribute(const std::function<void(State&)>& set) {
        set(e);
        // When the editor says the change needs no re-encode, it only sets the attribute for the
        // next character typed. The case "recolour with the caret at the end colours the next
        // character typed" relies on this.
        if (attributeChangeReencodes(e)) encode(MessageEdit::attribute());
    }
    void colour(int c) { attribute([c](State& s) { s.current.colourType = static_cast<uint8_t>(c); }); }
    // Inserts symbol n at the current caret; e.text does not change.
    void symbol(uint8_t n) { encode(MessageEdit::inlineSymbol(n)); }
};

using Session16 = Session<Editor16State>;
using Session32 = Session<Editor32State>;

// One scripted 16-row case: the edits to replay and the expected logical stream and display copy.
struct Golden16 {
    const char* name;
    std::function<void(Session16&)> script;
    Bytes stream, display;
};

}  // namespace

// In the expected bytes, 254 opens a 16-row record followed by a font byte and a colour byte. A
// symbol is 253 n 253, and 255 ends the stream. The display copy reverses Latin runs, so "ab"
// 124,125 shows as 125,124, while the Persian runs keep stream order.
TEST(MessageStream16, EditScriptsGiveTheStreamAndItsDisplayCopy) {
    const Golden16 cases[] = {
        {"Latin at the end", [](Session16& s) { s.type(u"ab"); },
         {254, 10, 0, 124, 125, 255}, {254, 10, 0, 125, 124, 255}},
        {"Persian with lam-alef", [](Session16& s) { s.script(); s.type(u"سلام"); },
         {254, 0, 0, 25, 71, 58, 255}, {254, 0, 0, 25, 71, 58, 255}},
        {"Persian after Latin", [](Session16& s) { s.type(u"ab"); s.script(); s.type(u"س"); },
         {254, 10, 0, 124, 125, 254, 0, 0, 26, 255}, {254, 10, 0, 125, 124, 254, 0, 0, 26, 255}},
        {"Persian typed into a coloured Latin word gets switch records",
         [](Session16& s) { s.colour(5); s.type(u"ab"); s.e.caret = 1; s.type(u"س"); },
         {254, 10, 5, 124, 254, 0, 5, 26, 254, 10, 5, 125, 255}, {254, 10, 5, 124, 254, 0, 5, 26, 254, 10, 5, 125, 255}},
        {"a space under an English font belongs to the Latin run",
         [](Session16& s) { s.type(u"a "); s.script(); s.type(u"ب"); },
         {254, 10, 0, 124, 0, 254, 0, 0, 5, 255}, {254, 10, 0, 0, 124, 254, 0, 0, 5, 255}},
        {"a space under a Persian font does not",
         [](Session16& s) { s.script(); s.type(u"ب "); s.script(); s.type(u"a"); },
         {254, 0, 0, 5, 0, 254, 10, 0, 124, 255}, {254, 0, 0, 5, 0, 254, 10, 0, 124, 255}},
        {"recolour inside a word: that word only, the old colour resumes behind it",
         [](Session16& s) { s.type(u"ab cd"); s.caretTo(1); s.colour(3); },
         {254, 10, 3, 124, 125, 0, 254, 10, 0, 126, 127, 255},
         {254, 10, 0, 127, 126, 254, 10, 3, 0, 125, 124, 255}},
        {"recolour the last word: its record is overwritten",
         [](Session16& s) { s.type(u"ab cd"); s.caretTo(1); s.colour(3); s.caretTo(4); s.colour(5); },
         {254, 10, 3, 124, 125, 0, 254, 10, 5, 126, 127, 255},
         {254, 10, 5, 127, 126, 254, 10, 3, 0, 125, 124, 255}},
        {"recolour with the caret at the end colours the next character typed",
         [](Session16& s) { s.type(u"ab"); s.colour(7); s.type(u"c"); },
         {254, 10, 0, 124, 125, 254, 10, 7, 126, 255}, {254, 10, 7, 126, 254, 10, 0, 125, 124, 255}},
        {"deleting the only governed character removes its record",
         [](Session16& s) { s.type(u"ab"); s.colour(7); s.type(u"c"); s.backspace(); },
         {254, 10, 0, 124, 125, 255}, {254, 10, 0, 125, 124, 255}},
        {"Backspace to empty", [](Session16& s) { s.type(u"a"); s.backspace(); }, {255}, {255}},
        {"symbol at the end", [](Session16& s) { s.type(u"ab"); s.symbol(7); },
         {254, 10, 0, 124, 125, 253, 7, 253, 255}, {254, 10, 0, 253, 7, 253, 125, 124, 255}},
        {"symbol at the end under a new attribute", [](Session16& s) { s.type(u"ab"); s.colour(3); s.symbol(7); },
         {254, 10, 0, 124, 125, 254, 10, 3, 253, 7, 253, 255}, {254, 10, 3, 253, 7, 253, 254, 10, 0, 125, 124, 255}},
        {"symbol inside", [](Session16& s) { s.type(u"ab"); s.e.caret = 1; s.symbol(9); },
         {254, 10, 0, 124, 253, 9, 253, 125, 255}, {254, 10, 0, 125, 253, 9, 253, 124, 255}},
        {"symbol into an empty message keeps its end marker", [](Session16& s) { s.symbol(7); },
         {254, 10, 0, 253, 7, 253, 255}, {254, 10, 0, 253, 7, 253, 255}},
        {"a symbol before the first record goes behind it: text behind a leading non-joiner",
         [](Session16& s) { s.type(u"\u200C"); s.type(u"\u060C"); s.e.caret = 0; s.symbol(7); },
         {254, 0, 0, 253, 7, 253, 94, 255}, {254, 0, 0, 253, 7, 253, 94, 255}},
        {"... and between two leading non-joiners",
         [](Session16& s) { s.type(u"\u200C\u200C"); s.type(u"\u060C"); s.e.caret = 1; s.symbol(7); },
         {254, 0, 0, 253, 7, 253, 94, 255}, {254, 0, 0, 253, 7, 253, 94, 255}},
        {"deleting the glyph before a symbol takes the symbol", [](Session16& s) { s.type(u"ab"); s.symbol(7); s.backspace(); },
         {254, 10, 0, 124, 255}, {254, 10, 0, 124, 255}},
        {"Persian digits read left to right", [](Session16& s) { s.script(); s.type(u"ب 12/5 3."); },
         {254, 0, 0, 5, 0, 72, 73, 96, 76, 0, 74, 84, 255}, {254, 0, 0, 5, 0, 76, 96, 73, 72, 0, 74, 84, 255}},
    };
    // Each case replays on a fresh session, so no attribute or caret carries over from the case
    // before; the case name tags each failure.
    for (const Golden16& c : cases) {
        Session16 s;
        c.script(s);
        EXPECT_EQ(s.e.stream, c.stream) << c.name;
        EXPECT_EQ(s.e.display, c.display) << c.name;
    }
}

TEST(MessageStream16, RecordsMoveWithTheCharactersWhateverTheEdit) {
    // "ab cd" is glyphs 124,125, space 0, then 126,127. The colour-5 record stands before "cd"
    // because the colour was chosen with the caret inside that word.
    const Bytes coloured = {254, 10, 0, 124, 125, 0, 254, 10, 5, 126, 127, 255};
    Session16 s;
    s.type(u"ab cd");
    s.caretTo(4);
    s.colour(5);
    ASSERT_EQ(s.e.stream, coloured);
    // A paste in front of the coloured word moves its record by the characters pasted.
    s.insert(1, "xyz");
    // The three pasted characters, glyphs 147..149, land after 'a', and the colour-5 record stays
    // in front of 'c'.
    EXPECT_EQ(s.e.stream, (Bytes{254, 10, 0, 124, 147, 148, 149, 125, 0, 254, 10, 5, 126, 127, 255}));
    // A deleted selection moves it back; so does Backspace that leaves the caret at 0.
    s.erase(1, 3);
    EXPECT_EQ(s.e.stream, coloured);
    s.erase(0, 1);
    // Deleting 'a' leaves "b cd"; the record still stands in front of 'c'.
    EXPECT_EQ(s.e.stream, (Bytes{254, 10, 0, 125, 0, 254, 10, 5, 126, 127, 255}));
    // Deleting the whole coloured word with a selection takes its record.
    s.erase(2, 2);
    EXPECT_EQ(s.e.stream, (Bytes{254, 10, 0, 125, 0, 255}));
}

TEST(MessageStream16, LamAlefStandsForTwoCharacters) {
    Session16 s;
    s.script();
    s.type(u"سل");
    s.colour(3);
    // The record taken at the end falls between lam and alef: it follows the ligature, and stands
    // right before the end, so it goes; the next letter takes the colour.
    s.type(u"ا");
    // Glyphs 25 and 71 cover four characters, sin plus the lam-alef ligature, so glyph positions
    // and character positions drift apart here.
    EXPECT_EQ(s.e.stream, (Bytes{254, 0, 0, 25, 71, 255}));
    s.type(u"م");
    EXPECT_EQ(s.e.stream, (Bytes{254, 0, 0, 25, 71, 254, 0, 3, 58, 255}));
    // The caret queries count the ligature as two characters.
    for (int caret : {1, 2, 3}) {
        // Carets 1..3 report the character before them (sin, lam, alef), all under the first
        // record's colour 0.
        s.caretTo(caret);
        EXPECT_EQ(s.e.current.colourType, 0) << caret;
    }
    s.caretTo(4);
    EXPECT_EQ(s.e.current.colourType, 3);
    // Typing after the ligature keeps the record on the meem.
    s.e.caret = 3;
    s.type(u"ب");
    EXPECT_EQ(s.e.text, cp(u"سلابم"));
    EXPECT_EQ(s.e.stream, (Bytes{254, 0, 0, 25, 71, 4, 254, 0, 3, 58, 255}));
}

TEST(MessageStream16, NonJoinerWritesNoGlyphAndKeepsItsGapsRecords) {
    Session16 s;
    s.script();
    s.type(u"ب\u200C");
    s.colour(3);
    s.type(u"ب");
    // The non-joiner writes no glyph, so each beh is glyph 5 and the colour-3 record sits where
    // the non-joiner was.
    EXPECT_EQ(s.e.stream, (Bytes{254, 0, 0, 5, 254, 0, 3, 5, 255}));
    // Deleting the non-joiner joins the letters and moves no record.
    s.erase(1, 1);
    // With the non-joiner gone, the first beh's glyph changes from 5 to 4, and the record keeps
    // its place before the second beh.
    EXPECT_EQ(s.e.stream, (Bytes{254, 0, 0, 4, 254, 0, 3, 5, 255}));
}

TEST(MessageStream16, AttributeAtCaretSetsTheControlsAndScript) {
    Session16 s;
    // "ab " is typed in English, then colour 4 is chosen with the script switched and the caret at
    // the end, so it applies to the Persian typed after.
    s.type(u"ab ");
    s.script();
    s.colour(4);
    s.type(u"سب");
    s.caretTo(1);
    EXPECT_TRUE(s.e.englishMode);
    // Attribute16 lists font then colour, as in the record bytes 254,10,0.
    EXPECT_EQ(s.e.current, (Attribute16{10, 0}));
    s.caretTo(5);
    EXPECT_FALSE(s.e.englishMode);
    EXPECT_EQ(s.e.current, (Attribute16{0, 4}));
    // With the caret at 0 the stream's first record governs.
    s.caretTo(0);
    EXPECT_EQ(s.e.current, (Attribute16{10, 0}));
}

TEST(MessageStream16, WindowFontRecordIsDroppedWhenTheSignFontsEncode) {
    Session16 s;
    s.type(u"a");
    // The stream and display are overwritten with bytes the editor did not write; typing 'b'
    // re-encodes from the text and model, and none of those bytes survive.
    s.e.stream = s.e.display = {254, 0, 128, 17, 0, 16, 0, 0, 128, 32, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    s.type(u"b");
    EXPECT_EQ(s.e.stream, (Bytes{254, 10, 0, 124, 125, 255}));
}

TEST(MessageRoom, BoundsRefuseWhatThePlayerCannotTake) {
    // 16 rows: spaces lay out 4 columns each, whatever the font; 2,000 columns in all.
    Session16 s;
    // 500 spaces at 4 columns each fill the 2,000 columns exactly, so no columns are left. Bytes
    // left are 65536 minus 3 (the record), 500 (glyphs) and 1 (the end marker), which is 65,032.
    const MessageRoom fits = roomAfter16(s.e, MessageEdit::text(0, 0, std::string(500, ' ')));
    EXPECT_TRUE(fits.fits());
    EXPECT_EQ(fits.columns, 0);
    EXPECT_EQ(fits.bytes, 65536 - (3 + 500 + 1));
    // One more space needs 2,004 columns and is refused.
    EXPECT_FALSE(roomAfter16(s.e, MessageEdit::text(0, 0, std::string(501, ' '))).fits());
    EXPECT_EQ(fits.text(), "Room left: 65,032 bytes, 0 columns");
    // Letters take their LED font's width: as many "m" as the 2,000 columns hold, and no more.
    const int m = glyphWidth16(ledTables16(), 136, kStartPersianFont16, 10);  // "m" in "Albertus(Eng)"
    ASSERT_GT(m, 1);
    EXPECT_TRUE(roomAfter16(s.e, MessageEdit::text(0, 0, std::string(2000 / m, 'm'))).fits());
    // The columns left after 2000 / m letters are the remainder 2000 % m, narrower than one more
    // letter.
    EXPECT_EQ(roomAfter16(s.e, MessageEdit::text(0, 0, std::string(2000 / m, 'm'))).columns, 2000 % m);
    EXPECT_FALSE(roomAfter16(s.e, MessageEdit::text(0, 0, std::string(2000 / m + 1, 'm'))).fits());
    // A bold contour may widen every glyph by a column.
    s.e.current.colourType = 28;
    EXPECT_EQ(roomAfter16(s.e, MessageEdit::text(0, 0, std::string(100, 'm'))).columns, 2000 - 100 * (m + 1));
    s.e.current.colourType = 0;
    // 32 rows: 254 bytes before the end marker, the record included.
    Session32 t;
    // A 7-byte record plus 247 one-byte glyphs makes 254 bytes, leaving exactly 0.
    EXPECT_EQ(roomAfter32(t.e, MessageEdit::text(0, 0, std::string(247, 'a'))).bytes, 0);
    EXPECT_FALSE(roomAfter32(t.e, MessageEdit::text(0, 0, std::string(248, 'a'))).fits());
    // Asking leaves the editor as it was.
    EXPECT_EQ(t.e.stream, (Bytes{254, 1, 9, 0, 0, 0, 0, 255}));
    EXPECT_TRUE(t.e.model.text.empty());
}

// A 32-row record is seven bytes, 254 then six fields. The first field is the size, the second is
// 9 for the Latin font and 0 for Persian, then the colour and the invert byte. A reset message
// already holds a record with no text, but Backspace to empty leaves only the end marker.
TEST(MessageStream32, EditScriptsGiveTheStreamWithSevenByteRecords) {
    struct Case {
        const char* name;
        std::function<void(Session32&)> script;
        Bytes stream, display;
    } cases[] = {
        {"reset", [](Session32&) {}, {254, 1, 9, 0, 0, 0, 0, 255}, {254, 1, 9, 0, 0, 0, 0, 255}},
        {"Latin at the end", [](Session32& s) { s.type(u"ab"); },
         {254, 1, 9, 0, 0, 0, 0, 124, 125, 255}, {254, 1, 9, 0, 0, 0, 0, 125, 124, 255}},
        {"Persian replaces the empty message's record",
         [](Session32& s) { s.script(); s.type(u"سلام"); },
         {254, 1, 0, 0, 0, 0, 0, 25, 71, 58, 255}, {254, 1, 0, 0, 0, 0, 0, 25, 71, 58, 255}},
        {"Persian after Latin",
         [](Session32& s) { s.type(u"ab"); s.script(); s.type(u"س"); },
         {254, 1, 9, 0, 0, 0, 0, 124, 125, 254, 1, 0, 0, 0, 0, 0, 26, 255},
         {254, 1, 9, 0, 0, 0, 0, 125, 124, 254, 1, 0, 0, 0, 0, 0, 26, 255}},
        {"switch records carry size, colour and inverts",
         [](Session32& s) {
             // This sets size 2 and invert 0x80, which appear as the record's first and fourth
             // fields in every switch record that follows.
             s.attribute([](Editor32State& e) { chooseTextSize(e, 2); e.current.invert = 0x80; });
             s.colour(5);
             s.type(u"ab");
             s.e.caret = 1;
             s.type(u"س");
         },
         {254, 2, 9, 5, 128, 0, 0, 124, 254, 2, 0, 5, 128, 0, 0, 26, 254, 2, 9, 5, 128, 0, 0, 125, 255},
         {254, 2, 9, 5, 128, 0, 0, 124, 254, 2, 0, 5, 128, 0, 0, 26, 254, 2, 9, 5, 128, 0, 0, 125, 255}},
        {"size of one word",
         [](Session32& s) { s.type(u"ab cd"); s.caretTo(1); s.attribute([](Editor32State& e) { chooseTextSize(e, 3); }); },
         {254, 3, 9, 0, 0, 0, 0, 124, 125, 0, 254, 1, 9, 0, 0, 0, 0, 126, 127, 255},
         {254, 1, 9, 0, 0, 0, 0, 127, 126, 254, 3, 9, 0, 0, 0, 0, 0, 125, 124, 255}},
        {"deleting the only governed character removes eight bytes",
         [](Session32& s) { s.type(u"ab"); s.colour(2); s.type(u"c"); s.backspace(); },
         {254, 1, 9, 0, 0, 0, 0, 124, 125, 255}, {254, 1, 9, 0, 0, 0, 0, 125, 124, 255}},
        {"Backspace to empty", [](Session32& s) { s.type(u"a"); s.backspace(); }, {255}, {255}},
    };
    for (const auto& c : cases) {
        Session32 s;
        c.script(s);
        EXPECT_EQ(s.e.stream, c.stream) << c.name;
        EXPECT_EQ(s.e.display, c.display) << c.name;
    }
}

TEST(MessageStream32, OverwritingARecordKeepsTheUpperBitsOfItsSizeByte) {
    Session32 s;
    s.e.text = "ab";
    // The model is parsed from a record whose size byte is 0x21, and the text is set to match it
    // so the model and text agree.
    s.e.model = *parseMessage<Format32>(Bytes{254, 0x21, 9, 0, 0, 0, 0, 124, 125, 255}, "ab");
    s.caretTo(1);
    s.attribute([](Editor32State& e) { e.current.size = 3; });
    // Setting size 3 rewrites only the low bits: 0x21 becomes 0x23, and 0x20 is kept.
    EXPECT_EQ(s.e.stream, (Bytes{254, 0x23, 9, 0, 0, 0, 0, 124, 125, 255}));
}

TEST(MessageStream32, AttributeAtCaretFollowsTheScriptOnlyWhenEmpty) {
    Session32 s;
    s.type(u"ab");
    s.e.englishMode = false;  // as if the keyboard layout had changed
    // Inside text the caret query leaves englishMode as it was, although the governing record has
    // the Latin font 9.
    s.caretTo(1);
    EXPECT_FALSE(s.e.englishMode);
    // The fields follow the record's order: size 1, font 9, colour 0, invert 0.
    EXPECT_EQ(s.e.current, (Attribute32{1, 9, 0, 0}));
    Session32 empty;
    empty.e.englishMode = false;
    // In an empty message the caret query does set englishMode.
    empty.caretTo(0);
    EXPECT_TRUE(empty.e.englishMode);
}

TEST(ImageRecord32, DrawingBecomesBandsOfColumnsFromTheRight) {
    struct Cell {
        int col, row;
        uint8_t value;
    };
    struct Case {
        const char* name;
        int width, height;
        uint8_t flag;
        std::vector<Cell> cells;
        Bytes record;
    } cases[] = {
        {"one mono cell", 128, 32, 0, {{5, 13, 1}}, {254, 128, 8, 5, 16, 6, 0, 32}},
        {"colour: two bytes a column, Color1 plane first", 128, 32, 3, {{5, 13, 1}, {6, 13, 2}, {6, 14, 3}},
         {254, 128, 8, 5, 16, 7, 3, 0x40, 0x60, 0x20, 0x00}},
        {"two bands", 64, 32, 0, {{0, 7, 1}, {1, 8, 1}}, {254, 128, 0, 0, 16, 2, 0, 0x00, 0x80, 0x01, 0x00}},
        {"reaching column 255 stores 0 and every column", 256, 32, 0, {{250, 0, 1}, {255, 7, 1}},
         {254, 128, 0, 250, 8, 0, 0, 0x80, 0, 0, 0, 0, 0x01}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cells(kLedCellSide * kLedCellSide, 0);
        // The drawing is column-major: a cell's index is col * kLedCellSide + row.
        for (const Cell& x : c.cells) cells[static_cast<size_t>(x.col) * kLedCellSide + x.row] = x.value;
        EXPECT_EQ(buildImageRecord32(cells, c.width, c.height, c.flag), c.record) << c.name;
    }
    // A drawing with no lit cell gives no record at all.
    EXPECT_EQ(buildImageRecord32(std::vector<uint8_t>(kLedCellSide * kLedCellSide, 0), 128, 32, 0), std::nullopt);
}

namespace {

// The font that governs each glyph must be of the glyph's script; a stream that holds any
// glyph starts with a record.
template <typename Fmt>
void expectGlyphsUnderTheirScript(const Bytes& s, const std::string& where) {
    // A stream longer than its end marker must open with a record, so no glyph is ever read before
    // a font has been set.
    if (s.size() > 1) {
        ASSERT_EQ(s[0], kAttributeMarker) << where;
    }
    int font = -1;
    // The walk stops at the end marker. It steps over records by the format's record size and over
    // symbols by 3 bytes (marker, number, marker), and checks each other byte as a glyph.
    for (size_t i = 0; i < s.size() && s[i] != kEndMarker;) {
        if (s[i] == kAttributeMarker) {
            font = Fmt::font(Fmt::read(&s[i]));
            i += Fmt::recordSize;
        } else if (s[i] == kSymbolMarker) {
            i += 3;
        } else {
            const uint8_t g = s[i++];
            // font is still -1 only when a glyph precedes every record.
            ASSERT_GE(font, 0) << where;
            // Font indices from persianFontCount upward are English fonts.
            const bool english = font >= persianFontCount(Fmt::family);
            if (isPersianGlyph(g)) {
                ASSERT_FALSE(english) << where << " glyph " << int(g);
            }
            if (isLatinGlyph(g)) {
                ASSERT_TRUE(english) << where << " glyph " << int(g);
            }
        }
    }
}

// Each character's governing record, by the caret query.
template <typename Fmt>
std::vector<typename Fmt::Attr> attributes(const MessageModel<Fmt>& m) {
    // Caret j reports the attribute of character j-1, the one before it, as the lam-alef test
    // shows. So carets 1..size give one entry per character, and caret 0 is skipped because it
    // reports the first record.
    std::vector<typename Fmt::Attr> a;
    for (int j = 1; j <= static_cast<int>(m.text.size()); ++j) a.push_back(*attributeAtCaret(m, j));
    return a;
}

template <typename State, typename Fmt>
void randomScripts(uint32_t seed) {
    // A fixed seed makes every round repeat exactly, and the where string names the failing step.
    std::mt19937 rng(seed);
    const std::u16string letters = u"abcXYZ 019.?ابپتسشلامنوهی \u200C";
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    // Each round starts a fresh editor and plays 60 random edits. Ops 0..4, or any op on empty
    // text, insert 1..3 characters. Ops 5..6 delete, op 7 inserts a symbol in the 16-row family,
    // and the rest recolour.
    for (int round = 0; round < 40; ++round) {
        Session<State> s;
        for (int step = 0; step < 60; ++step) {
            // The length is read before the edit, so every position picked lies within the text as
            // it stands.
            const int n = s.e.length();
            const int op = pick(10);
            std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round) + " step " +
                                std::to_string(step) + " op " + std::to_string(op);
            if (op <= 4 || n == 0) {
                std::u16string piece;
                for (int k = pick(3) + 1; k > 0; --k) piece += letters[static_cast<size_t>(pick(int(letters.size())))];
                // A quarter of the inserts switch script first, so Latin and Persian letters land
                // under either font.
                if (pick(4) == 0) s.script();
                s.e.caret = pick(n + 1);
                s.type(piece);
            } else if (op <= 6) {
                const int pos = pick(n);
                // Deletes 1..3 characters, clipped so the run never passes the end of the text.
                s.erase(pos, std::min(n - pos, pick(3) + 1));
            } else if (op == 7 && Session<State>::rows16) {
                s.e.caret = pick(n + 1);
                // Symbol numbers are drawn below 208.
                s.symbol(static_cast<uint8_t>(pick(208)));
            } else {
                // The caret stays below n, so it always has a character after it.
                s.caretTo(pick(n));
                const MessageModel<Fmt> before = s.e.model;
                const int caret = s.e.caret;
                s.colour(pick(40));
                // Only the word under the caret changes attribute.
                const auto a0 = attributes(before), a1 = attributes(s.e.model);
                // Word bounds are found by scanning the CP1256 bytes outward from the caret to the
                // nearest spaces.
                int wordStart = caret, wordEnd = caret;
                while (wordStart > 0 && s.e.text[static_cast<size_t>(wordStart - 1)] != ' ') --wordStart;
                while (wordEnd < n && s.e.text[static_cast<size_t>(wordEnd)] != ' ') ++wordEnd;
                // Only characters that write a glyph are compared. One character of slack is
                // allowed on each side of the word, where a record may legitimately move.
                const std::vector<uint8_t> writers = glyphWriters(s.e.text);
                for (int j = 0; j < n; ++j) {
                    if (writers[static_cast<size_t>(j)] && (j < wordStart - 1 || j > wordEnd)) {
                        ASSERT_EQ(a0[j], a1[j]) << where << " char " << j;
                    }
                }
            }
            // The model's text must track the editor's text after every edit.
            ASSERT_EQ(s.e.model.text, s.e.text) << where;
            expectGlyphsUnderTheirScript<Fmt>(s.e.stream, where);
            // The stream read back and written again is the same stream, and its display copy too.
            const auto parsed = parseMessage<Fmt>(s.e.stream, s.e.text);
            ASSERT_TRUE(parsed) << where;
            // Parsing the stream and emitting it again must give back the same bytes.
            ASSERT_EQ(emitMessage(*parsed, LanguageFlag::Latin), s.e.stream) << where;
            // The display copy only reorders bytes, so its length matches the stream's, and it too
            // ends with the end marker.
            ASSERT_EQ(displayCopy<Fmt>(s.e.stream).size(), s.e.stream.size()) << where;
            ASSERT_EQ(s.e.display.back(), kEndMarker) << where;
        }
    }
}

}  // namespace

// Three fixed seeds for each family keep the random edits reproducible across runs.
TEST(MessageStreamRandom, EditScriptsKeepTheStreamsInvariants) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        randomScripts<Editor16State, Format16>(seed);
        randomScripts<Editor32State, Format32>(seed);
    }
}
