// Glyph codes and Persian contextual shaping: every letter in every context, the edge cases of the
// joining rule, digits under both language flags, and the code-to-character map the LED fonts use.
#include <gtest/gtest.h>

#include "message/GlyphChars.h"
#include "message/GlyphCodes.h"
#include "platform/Cp1256.h"

using namespace ledshow;

namespace {

constexpr auto P = LanguageFlag::Persian;
constexpr auto L = LanguageFlag::Latin;
constexpr int kSub = 82;  // "-" in the form table: the Persian substitute

std::string bytes(std::u16string_view u) { return cp1256::fromUtf16(u); }
std::vector<uint8_t> codes(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

// The letter table: byte, isolated, final, initial, medial, joined final (-1 for letters that are
// not right-joining).
struct Letter {
    uint8_t byte;
    int iso, fin, ini, med, joined;
};
const Letter kLetters[] = {
    {0xC2, 1, kSub, kSub, kSub, kSub}, {0xC7, 2, 2, 2, kSub, 3},   {0xC8, 5, 5, 4, 4, -1},
    {0x81, 7, 7, 6, 6, -1},            {0xCA, 9, 9, 8, 8, -1},     {0xCB, 11, 11, 10, 10, -1},
    {0xCC, 13, 13, 12, 12, -1},        {0x8D, 15, 15, 14, 14, -1}, {0xCD, 17, 17, 16, 16, -1},
    {0xCE, 19, 19, 18, 18, -1},        {0xCF, 20, 20, 20, kSub, 20}, {0xD0, 21, 21, 21, kSub, 21},
    {0xD1, 22, 22, 22, kSub, 22},      {0xD2, 23, 23, 23, kSub, 23}, {0x8E, 24, 24, 24, kSub, 24},
    {0xD3, 26, 26, 25, 25, -1},        {0xD4, 28, 28, 27, 27, -1}, {0xD5, 31, 31, 29, 30, -1},
    {0xD6, 34, 34, 32, 33, -1},        {0xD8, 36, 36, 35, 35, -1}, {0xD9, 38, 38, 37, 37, -1},
    {0xDA, 42, 41, 39, 40, -1},        {0xDB, 46, 45, 43, 44, -1}, {0xDD, 48, 48, 47, 47, -1},
    {0xDE, 50, 50, 49, 49, -1},        {0x98, 52, 52, 51, 51, -1}, {0xDF, 52, 52, 51, 51, -1},
    {0x90, 54, 54, 53, 53, -1},        {0xE1, 56, 56, 55, 55, -1}, {0xE3, 58, 58, 57, 57, -1},
    {0xE4, 60, 60, 59, 59, -1},        {0xE6, 61, 61, 61, kSub, 61}, {0xE5, 65, 64, 62, 63, -1},
    {0xEC, 68, 67, 66, 66, -1},        {0xED, 68, 67, 66, 66, -1}, {0xC1, 69, kSub, kSub, kSub, -1},
    {0xC6, kSub, kSub, 70, 70, -1},    {0xDC, 97, 97, 97, 97, -1}, {0xD7, 88, kSub, kSub, kSub, -1},
    {0xA1, 94, kSub, kSub, kSub, -1},  {0xBF, 82, kSub, kSub, kSub, -1},
};

}  // namespace

// Each letter between tatweels (a dual-joining letter of one glyph, 97, in every form): alone,
// starting, inside and ending a word.
TEST(ShapeGlyph, EveryLetterInEveryContext) {
    const char t = static_cast<char>(0xDC);
    for (const Letter& l : kLetters) {
        const char c = static_cast<char>(l.byte);
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(l.byte));
        const bool neutral = isNeutral(l.byte);
        const bool right = l.joined >= 0;
        EXPECT_EQ(shapeGlyph(std::string{c}, 1, P).code, l.iso);
        EXPECT_EQ(shapeGlyph(std::string{c, t}, 1, P).code, neutral ? l.iso : l.ini);
        EXPECT_EQ(shapeGlyph(std::string{t, c}, 2, P).code, neutral ? l.iso : right ? l.joined : l.fin);
        EXPECT_EQ(shapeGlyph(std::string{t, c, t}, 2, P).code, neutral ? l.iso : right ? l.joined : l.med);
        // The tatweel after a right-joining letter starts afresh.
        if (right && !neutral) {
            EXPECT_EQ(shapeGlyph(std::string{t, c, t, t}, 3, P).form, GlyphForm::Initial);
        }
    }
}

TEST(ShapeGlyph, TextsToCodes) {
    struct Case {
        std::u16string text;
        LanguageFlag flag;
        std::vector<uint8_t> codes;
    } cases[] = {
        {u"\u0628", P, codes({5})},                                // one letter: isolated
        {u"\u0633\u0644\u0627\u0645", P, codes({25, 71, 58})},     // salam: lam-alef
        {u"\u0644\u0622", P, codes({56, 1})},                      // lam before alef madda: no ligature
        {u"\u0628\u0622", P, codes({5, 1})},                       // beh before alef madda stays isolated
        {u"\u0640\u0627 \u0627\u062F\u0627", P, codes({97, 3, 0, 2, 20, 2})},  // alef joined, after space, after dal
        {u"\u0640\u0644\u0627", P, codes({97, 71})},               // medial lam also takes the ligature
        {u"\u0628A\u06281", P, codes({5, 98, 5, 72})},             // Latin letters and digits break joining
        {u"1234567890", P, codes({72, 73, 74, 75, 76, 77, 78, 79, 80, 81})},
        {u"1234567890", L, codes({150, 151, 152, 153, 154, 155, 156, 157, 158, 159})},
        {u"\u06F1\u06F0", L, codes({150, 159})},                   // Persian digits are digits
        {u"?\u061F", P, codes({160, 82})},
        {u"?\u061F", L, codes({160, 82})},
        {u"Hello Zz", L, codes({105, 128, 135, 135, 138, 0, 123, 149})},
        {u"!.=-+_%'():/", P, codes({83, 84, 85, 86, 87, 89, 90, 91, 92, 93, 95, 96})},
        {u"!.=-+_%')(:/*&$,;<>@", L,
         codes({161, 162, 163, 164, 165, 167, 168, 169, 170, 171, 175, 176, 166, 172, 173, 174, 177, 178, 179, 180})},
        {u"[#\u00E9", P, codes({82, 82, 82})},                     // no glyph: the substitute of the flag
        {u"[#\u00E9", L, codes({160, 160, 160})},
        // "$", ":", "@" and the multiplication sign are not neutral: beside letters they make them
        // join and fall back to the substitute themselves.
        {u"\u0628$\u0628", P, codes({4, 82, 5})},
        {u"\u0628$\u0628", L, codes({4, 160, 5})},
        {u"\u0628:", P, codes({4, 82})},
        {u"\u0628@", L, codes({4, 160})},
        {u"\u0628\u00D7\u0628", P, codes({4, 82, 5})},
        {u"\u00D7", P, codes({88})},
        {u"\u0628\u0626", P, codes({4, 82})},                      // yeh with hamza ending a word
        {u"\u0628\u0626\u0628", P, codes({4, 70, 5})},
        // The non-joiner breaks joining and shows nothing: "mikhaham" as written.
        {u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", P, codes({57, 67, 18, 61, 2, 62, 58})},
        {u"\u0628\u0628\u0628", P, codes({4, 4, 5})},
        {u"", P, codes({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shapeText(bytes(c.text), c.flag), c.codes)
            << std::string(c.text.begin(), c.text.end()).size() << " units, flag " << int(c.flag);
}

TEST(ShapeGlyph, ReportsTheFormAndNoGlyphOutsideTheText) {
    const std::string s = bytes(u"\u0640\u0627\u0628\u0628\u0628\u200C");
    EXPECT_EQ(shapeGlyph(s, 2, P).form, GlyphForm::JoinedFinal);
    EXPECT_EQ(shapeGlyph(s, 3, P).form, GlyphForm::Initial);
    EXPECT_EQ(shapeGlyph(s, 4, P).form, GlyphForm::Medial);
    EXPECT_EQ(shapeGlyph(s, 5, P).form, GlyphForm::Final);  // the non-joiner after it breaks
    EXPECT_FALSE(shapeGlyph(s, 6, P).hasGlyph());
    EXPECT_FALSE(shapeGlyph(s, 0, P).hasGlyph());
    EXPECT_FALSE(shapeGlyph(s, 7, P).hasGlyph());
}

TEST(ShapeGlyph, LanguageFlagFollowsTheFontPerFamily) {
    EXPECT_EQ(languageFlagForFont(MessageFamily::Rows16, 9), P);
    EXPECT_EQ(languageFlagForFont(MessageFamily::Rows16, 10), L);
    EXPECT_EQ(languageFlagForFont(MessageFamily::Rows32, 8), P);
    EXPECT_EQ(languageFlagForFont(MessageFamily::Rows32, 9), L);
}

// Every code 0..180 names what it shows, and shaping that character in that form gives the code back.
TEST(GlyphChars, EveryCodeShowsACharacterThatShapesBackToIt) {
    const char t = static_cast<char>(0xDC);
    ASSERT_EQ(glyphChars().size(), 181u);
    for (const GlyphChar& g : glyphChars()) {
        SCOPED_TRACE(testing::Message() << "code " << int(g.code));
        EXPECT_EQ(&g, glyphChar(g.code));
        EXPECT_FALSE(g.shown.empty());
        EXPECT_TRUE(g.forms & formBit(g.form));
        if (g.code == kLamAlefGlyph) continue;
        const LanguageFlag flag = g.persianFont() || g.code == 0 ? P : L;
        const char c = static_cast<char>(g.byte);
        std::string text;
        size_t pos = 1;
        switch (g.form) {
            case GlyphForm::Isolated: text = {c}; break;
            case GlyphForm::Initial: text = {c, t}; break;
            case GlyphForm::Medial: text = {t, c, t}, pos = 2; break;
            default: text = {t, c}, pos = 2; break;
        }
        const ShapedGlyph s = shapeGlyph(text, pos, flag);
        EXPECT_EQ(s.code, g.code);
        EXPECT_EQ(s.form, g.form);
    }
    EXPECT_EQ(glyphChar(181), nullptr);
    EXPECT_EQ(glyphChar(255), nullptr);
}

TEST(GlyphChars, WhatTheFontsDraw) {
    const char16_t zwj = 0x200D;
    struct Row {
        uint8_t code;
        std::u16string shown;
        GlyphForm form;
        uint8_t forms;
        std::u16string render;
    } rows[] = {
        {0, u" ", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u" "},
        {1, u"\u0622", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"\u0622"},
        {3, u"\u0627", GlyphForm::JoinedFinal, formBit(GlyphForm::JoinedFinal), std::u16string{zwj, 0x0627}},
        // One code for isolated and final, one for initial and medial: the joined shape is drawn.
        {5, u"\u0628", GlyphForm::Final, formBit(GlyphForm::Isolated) | formBit(GlyphForm::Final),
         std::u16string{zwj, 0x0628}},
        {4, u"\u0628", GlyphForm::Medial, formBit(GlyphForm::Initial) | formBit(GlyphForm::Medial),
         std::u16string{zwj, 0x0628, zwj}},
        {39, u"\u0639", GlyphForm::Initial, formBit(GlyphForm::Initial), std::u16string{0x0639, zwj}},
        {52, u"\u06A9", GlyphForm::Final, formBit(GlyphForm::Isolated) | formBit(GlyphForm::Final),
         std::u16string{zwj, 0x06A9}},
        {68, u"\u06CC", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"\u06CC"},
        {71, u"\u0644\u0627", GlyphForm::Final, formBit(GlyphForm::Isolated) | formBit(GlyphForm::Final),
         std::u16string{zwj, 0x0644, 0x0627}},
        {72, u"\u06F1", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"\u06F1"},
        {81, u"\u06F0", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"\u06F0"},
        {82, u"\u061F", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"\u061F"},
        {92, u")", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u")"},  // "(" read right to left
        {171, u"(", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"("},
        {88, u"\u00D7", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"\u00D7"},
        {150, u"1", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"1"},
        {180, u"@", GlyphForm::Isolated, formBit(GlyphForm::Isolated), u"@"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << int(r.code));
        const GlyphChar& g = *glyphChar(r.code);
        EXPECT_EQ(g.shown, r.shown);
        EXPECT_EQ(g.form, r.form);
        EXPECT_EQ(g.forms, r.forms);
        EXPECT_EQ(glyphRenderText(g), r.render);
    }
}
