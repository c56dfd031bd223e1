// The text box's filter and the script follower's cue.
#include <gtest/gtest.h>

#include "message/TextFilter.h"

using namespace ledshow;

// A refused input gives empty text and names the character that caused it, even one above U+FFFF,
// such as the emoji. Tabs and line breaks are dropped, not refused, and ZWNJ and the euro sign
// pass through.
TEST(MessageTextFilter, PassesTheCodePageDropsMarksRefusesTheRest) {
    struct Case {
        std::u16string in, out;
        std::optional<char32_t> refused;
    } cases[] = {
        {u"Hello \u0633\u0644\u0627\u0645 \u06CC\u06F1", u"Hello \u0633\u0644\u0627\u0645 \u06CC\u06F1", {}},
        {u"\u0628\u064E\u0650\u0652\u0628", u"\u0628\u0628", {}},      // diacritics dropped
        {u"a\tb\r\n", u"ab", {}},                                       // no line breaks in one line
        {u"\u200C\u20AC", u"\u200C\u20AC", {}},
        {u"ab\u0416c", u"", U'\u0416'},                                // Cyrillic: refused whole
        {u"x\U0001F600", u"", U'\U0001F600'},
    };
    for (const Case& c : cases) {
        const FilteredText f = filterMessageText(c.in);
        EXPECT_EQ(f.text, c.out);
        EXPECT_EQ(f.refused, c.refused);
    }
    // The message quotes the refused character as UTF-8 bytes along with its U+ code.
    EXPECT_EQ(refusedCharacterText(0x0416),
              "The sign fonts have no character \"\xD0\x96\" (U+0416); nothing was inserted.");
}

// Latin digits, punctuation, ZWNJ and tatweel give no cue. A Persian digit does, and in the
// parenthesised text the Latin h comes before the Persian letter, so the cue is English.
TEST(MessageTextFilter, FirstLetterOrPersianDigitGivesTheScript) {
    EXPECT_EQ(firstScriptCue(u"\u0633\u0644\u0627\u0645"), ScriptCue::Persian);
    EXPECT_EQ(firstScriptCue(u"12 \u06F1"), ScriptCue::Persian);
    EXPECT_EQ(firstScriptCue(u"(hello \u0633)"), ScriptCue::English);
    EXPECT_EQ(firstScriptCue(u"\u00E9"), ScriptCue::English);
    EXPECT_EQ(firstScriptCue(u"12 ?!\u200C\u0640"), ScriptCue::None);
}
