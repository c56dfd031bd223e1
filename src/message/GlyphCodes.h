#pragma once
// Sign glyph codes and Persian contextual shaping, shared by both message families.
//
// A glyph code is one byte per glyph of the built-in LED fonts. It already carries the contextual
// form of a Persian letter and the script of digits and punctuation, so the players never look at
// characters: they draw the columns of glyph g in the font the governing attribute record names.
// Codes 1..97 are drawn with the Persian font, 98..180 with the English one; the message stream
// keeps 252..255 for its records.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ledshow {

// Glyph code ranges.
constexpr uint8_t kSpaceGlyph = 0;           // the same in both scripts
constexpr uint8_t kFirstPersianLetter = 1;   // 1..70 Persian letter forms
constexpr uint8_t kLastPersianLetter = 70;
constexpr uint8_t kLamAlefGlyph = 71;
constexpr uint8_t kFirstPersianDigit = 72;   // 72..80 one to nine, 81 zero
constexpr uint8_t kPersianZeroGlyph = 81;
constexpr uint8_t kPersianSubstitute = 82;   // also Persian-script punctuation up to 97
constexpr uint8_t kLastPersianGlyph = 97;
constexpr uint8_t kFirstLatinCapital = 98;   // A..Z
constexpr uint8_t kFirstLatinSmall = 124;    // a..z
constexpr uint8_t kFirstLatinDigit = 150;    // 150..158 one to nine, 159 zero
constexpr uint8_t kLatinZeroGlyph = 159;
constexpr uint8_t kLatinSubstitute = 160;    // also Latin punctuation up to 180
constexpr uint8_t kLastLatinGlyph = 180;
constexpr uint8_t kLamJoiningGlyph = 55;     // lam in its initial or medial form

constexpr bool isPersianGlyph(uint8_t g) { return g >= kFirstPersianLetter && g <= kLastPersianGlyph; }
constexpr bool isLatinGlyph(uint8_t g) { return g >= kFirstLatinCapital && g <= kLastLatinGlyph; }

// The language flag: one byte per family, 1 = Latin glyphs for digits and the substitute.
enum class LanguageFlag : uint8_t { Persian = 0, Latin = 1 };

constexpr uint8_t substituteGlyph(LanguageFlag f) {
    return f == LanguageFlag::Latin ? kLatinSubstitute : kPersianSubstitute;
}

// The two editor families and where their sign-font lists turn from Persian to English.
enum class MessageFamily { Rows16, Rows32 };
constexpr int persianFontCount(MessageFamily f) { return f == MessageFamily::Rows16 ? 10 : 9; }
// What a re-encoder sets the flag to when it writes an attribute record with this font index.
constexpr LanguageFlag languageFlagForFont(MessageFamily f, int fontIndex) {
    return fontIndex >= persianFontCount(f) ? LanguageFlag::Latin : LanguageFlag::Persian;
}

// The five form tables, code page 1256 byte to glyph code, each falling back to the substitute.
uint8_t isolatedGlyph(uint8_t byte, LanguageFlag flag);
uint8_t finalGlyph(uint8_t byte, LanguageFlag flag);
uint8_t initialGlyph(uint8_t byte, LanguageFlag flag);
uint8_t medialGlyph(uint8_t byte, LanguageFlag flag);
uint8_t joinedFinalGlyph(uint8_t byte, LanguageFlag flag);

// Letters that join only to the letter before them, and bytes that never join.
bool isRightJoining(uint8_t byte);
bool isNeutral(uint8_t byte);

// The zero-width non-joiner (Shift+Space on the Persian layout): it breaks joining and has no glyph.
constexpr uint8_t kZwnjByte = 0x9D;
constexpr uint8_t kAlefByte = 0xC7;

enum class GlyphForm : uint8_t { Isolated, Final, Initial, Medial, JoinedFinal, NoGlyph };

struct ShapedGlyph {
    uint8_t code = 0;  // meaningless when form is NoGlyph
    GlyphForm form = GlyphForm::Isolated;
    bool hasGlyph() const { return form != GlyphForm::NoGlyph; }
};

// The glyph of the character at position (counted from 1) of the whole message text. The places
// before the first and after the last character read as the byte 0, which is neutral.
ShapedGlyph shapeGlyph(std::string_view text, size_t position, LanguageFlag flag);

// Lam-alef: lam in its joining form followed by alef is written as the one glyph 71, and the alef
// is skipped.
inline bool startsLamAlef(const ShapedGlyph& g, std::string_view text, size_t position) {
    return g.hasGlyph() && g.code == kLamJoiningGlyph && position < text.size() &&
           static_cast<uint8_t>(text[position]) == kAlefByte;
}

// The glyph codes of a whole text in text order, with the lam-alef rule applied and characters
// without a glyph left out: the glyph part of what a re-encoder writes, without its records.
std::vector<uint8_t> shapeText(std::string_view text, LanguageFlag flag);

}  // namespace ledshow
