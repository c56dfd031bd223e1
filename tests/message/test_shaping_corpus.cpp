// The shaping rule over Debian's Persian word list (myspell-fa, installed by scripts/setup): every
// word goes through the text box's filter, words of letters the fonts have show no substitute, and
// every letter joins its neighbours as GNU FriBidi's Arabic joining says, except for the rule's
// known quirks listed below.
#include <gtest/gtest.h>

#include <fribidi.h>

#include <QString>
#include <fstream>
#include <set>

#include "message/GlyphCodes.h"
#include "message/TextFilter.h"
#include "platform/Cp1256.h"

using namespace ledshow;

namespace {

const char* kWordList = "/usr/share/hunspell/fa_IR.dic";

// The code page bytes of the letters the sign fonts have.
const std::set<uint8_t> kFontLetters = {0xC2, 0xC7, 0xC8, 0x81, 0xCA, 0xCB, 0xCC, 0x8D, 0xCD, 0xCE, 0xCF,
                                        0xD0, 0xD1, 0xD2, 0x8E, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xD9, 0xDA,
                                        0xDB, 0xDD, 0xDE, 0x98, 0xDF, 0x90, 0xE1, 0xE3, 0xE4, 0xE6, 0xE5,
                                        0xEC, 0xED, 0xC1, 0xC6, 0xDC};

struct Joins {
    bool before, after;  // joined to the letter before it / after it, in text order
    bool operator==(const Joins&) const = default;
};

Joins ourJoins(const ShapedGlyph& g, uint8_t byte) {
    switch (g.form) {
        case GlyphForm::Initial: return {false, !isRightJoining(byte)};
        case GlyphForm::Medial: return {true, true};
        case GlyphForm::Final:
        case GlyphForm::JoinedFinal: return {true, false};
        default: return {false, false};
    }
}

std::vector<Joins> fribidiJoins(const std::u16string& word) {
    const auto n = static_cast<FriBidiStrIndex>(word.size());
    std::vector<FriBidiChar> str(word.begin(), word.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    std::vector<FriBidiArabicProp> props(n);
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_RTL;
    const FriBidiLevel maxLevel = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data());
    EXPECT_GT(maxLevel, 0);
    fribidi_get_joining_types(str.data(), n, props.data());
    fribidi_join_arabic(types.data(), n, levels.data(), props.data());
    std::vector<Joins> out(n);
    // In right-to-left text "right" is the letter before.
    for (int i = 0; i < n; ++i) out[i] = {FRIBIDI_JOINS_RIGHT(props[i]) != 0, FRIBIDI_JOINS_LEFT(props[i]) != 0};
    return out;
}

}  // namespace

TEST(ShapingCorpus, PersianWordListShapesAsFriBidiJoins) {
    std::ifstream in(kWordList);
    ASSERT_TRUE(in) << kWordList << " is missing: scripts/setup installs myspell-fa";
    std::string line;
    size_t words = 0, compared = 0, quirkWords = 0;
    std::vector<std::string> faults;
    while (std::getline(in, line)) {
        const QString q = QString::fromUtf8(line).section('/', 0, 0).trimmed();
        if (q.isEmpty() || q.at(0).isDigit()) continue;
        ++words;
        const std::u16string word = q.toStdU16String();
        const FilteredText f = filterMessageText(word);
        if (f.refused) {
            faults.push_back(line + ": refused");
            continue;
        }
        const std::string text = cp1256::fromUtf16(f.text);
        bool allFontLetters = true, hasMadda = false;
        for (char c : text) {
            const auto b = static_cast<uint8_t>(c);
            allFontLetters &= kFontLetters.count(b) != 0 || b == kZwnjByte;
            hasMadda |= b == 0xC2;
        }
        if (!allFontLetters) continue;
        // Quirks of the rule: alef madda is neutral, so it never joins and the letter before it
        // does not join it either; yeh with hamza ending a word has no glyph (82).
        const bool endsInYehHamza = static_cast<uint8_t>(text.back()) == 0xC6;
        if (hasMadda || endsInYehHamza) {
            ++quirkWords;
            continue;
        }
        const std::vector<uint8_t> codes = shapeText(text, LanguageFlag::Persian);
        for (uint8_t g : codes)
            if (g == kPersianSubstitute) faults.push_back(line + ": substitute glyph");
        const std::vector<Joins> theirs = fribidiJoins(f.text);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<uint8_t>(text[i]);
            if (b == kZwnjByte) continue;
            const ShapedGlyph g = shapeGlyph(text, i + 1, LanguageFlag::Persian);
            ++compared;
            if (!(ourJoins(g, b) == theirs[i]))
                faults.push_back(line + ": letter " + std::to_string(i + 1) + " joins differently");
        }
        if (faults.size() > 20) break;
    }
    RecordProperty("words", static_cast<int>(words));
    RecordProperty("letters", static_cast<int>(compared));
    EXPECT_GT(words, 300000u);
    EXPECT_GT(compared, 2000000u);
    EXPECT_GT(quirkWords, 0u);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}
