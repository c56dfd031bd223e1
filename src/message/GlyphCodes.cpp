/*
 * Maps code page 1256 bytes to sign glyph codes by contextual form, and shapes byte strings into
 * sequences of glyph codes. At compile time the letter and punctuation rows are expanded into one
 * 256-entry table per form, plus right-joining and neutral flags. The per-form lookups read those
 * tables and turn a missing entry into the language's substitute glyph. shapeGlyph picks a byte's
 * form from its neighbours' flags, and shapeText runs it over every position, dropping the
 * non-joiner and folding lam-alef into one code.
 */
#include "message/GlyphCodes.h"

#include <array>
#include <initializer_list>

namespace ledshow {

namespace {

// Glyph codes only reach 180, so 0xFF cannot clash with a real code.
constexpr uint8_t kNone = 0xFF;  // no entry: the substitute glyph results

// One row per letter; a form the letter lacks holds kNone. Right-joining letters repeat their
// isolated code in the initial column, because that entry is their unattached shape.
struct LetterRow {
    uint8_t byte, isolated, final, initial, medial, joinedFinal;
};

// Code page 1256 letters and the glyph of each form ("-" in the font tables is kNone).
constexpr LetterRow kLetters[] = {
    {0xC2, 1, kNone, kNone, kNone, kNone},  // alef madda
    {0xC7, 2, 2, 2, kNone, 3},              // alef
    {0xC8, 5, 5, 4, 4, kNone},              // beh
    {0x81, 7, 7, 6, 6, kNone},              // peh
    {0xCA, 9, 9, 8, 8, kNone},              // teh
    {0xCB, 11, 11, 10, 10, kNone},          // theh
    {0xCC, 13, 13, 12, 12, kNone},          // jeem
    {0x8D, 15, 15, 14, 14, kNone},          // tcheh
    {0xCD, 17, 17, 16, 16, kNone},          // hah
    {0xCE, 19, 19, 18, 18, kNone},          // khah
    {0xCF, 20, 20, 20, kNone, 20},          // dal
    {0xD0, 21, 21, 21, kNone, 21},          // thal
    {0xD1, 22, 22, 22, kNone, 22},          // reh
    {0xD2, 23, 23, 23, kNone, 23},          // zain
    {0x8E, 24, 24, 24, kNone, 24},          // jeh
    {0xD3, 26, 26, 25, 25, kNone},          // seen
    {0xD4, 28, 28, 27, 27, kNone},          // sheen
    {0xD5, 31, 31, 29, 30, kNone},          // sad
    {0xD6, 34, 34, 32, 33, kNone},          // dad
    {0xD8, 36, 36, 35, 35, kNone},          // tah
    {0xD9, 38, 38, 37, 37, kNone},          // zah
    {0xDA, 42, 41, 39, 40, kNone},          // ain
    {0xDB, 46, 45, 43, 44, kNone},          // ghain
    {0xDD, 48, 48, 47, 47, kNone},          // feh
    {0xDE, 50, 50, 49, 49, kNone},          // qaf
    {0x98, 52, 52, 51, 51, kNone},          // keheh
    {0xDF, 52, 52, 51, 51, kNone},          // kaf
    {0x90, 54, 54, 53, 53, kNone},          // gaf
    {0xE1, 56, 56, 55, 55, kNone},          // lam
    {0xE3, 58, 58, 57, 57, kNone},          // meem
    {0xE4, 60, 60, 59, 59, kNone},          // noon
    {0xE6, 61, 61, 61, kNone, 61},          // waw
    {0xE5, 65, 64, 62, 63, kNone},          // heh
    {0xEC, 68, 67, 66, 66, kNone},          // alef maksura
    {0xED, 68, 67, 66, 66, kNone},          // yeh
    {0xC1, 69, kNone, kNone, kNone, kNone},  // hamza
    {0xC6, kNone, kNone, 70, 70, kNone},    // yeh with hamza above
    {0xDC, 97, 97, 97, 97, kNone},          // tatweel
    {0xD7, 88, kNone, kNone, kNone, kNone},  // multiplication sign
    {0xA1, 94, kNone, kNone, kNone, kNone},  // Arabic comma
    {0xBF, 82, kNone, kNone, kNone, kNone},  // Arabic question mark
};

// Digits and punctuation of the isolated table: Persian and Latin glyph (the same where the
// language flag makes no difference).
struct PunctRow {
    char ch;
    uint8_t persian, latin;
};
// The '0' row is the only source of digit zero, since the digit loop in makeTables starts at 1.
constexpr PunctRow kPunct[] = {
    {' ', 0, 0},     {'0', 81, 159},  {'!', 83, 161},  {'.', 84, 162},  {'=', 85, 163},  {'-', 86, 164},
    {'+', 87, 165},  {'_', 89, 167},  {'%', 90, 168},  {'\'', 91, 169}, {'(', 92, 171},  {')', 93, 170},
    {':', 95, 175},  {'/', 96, 176},  {'?', 160, 160}, {'*', 166, 166}, {'&', 172, 172}, {'$', 173, 173},
    {',', 174, 174}, {';', 177, 177}, {'<', 178, 178}, {'>', 179, 179}, {'@', 180, 180},
};

struct Tables {
    std::array<uint8_t, 256> isolatedPersian{}, isolatedLatin{}, final{}, initial{}, medial{}, joinedFinal{};
    std::array<bool, 256> rightJoining{}, neutral{};
};

constexpr Tables makeTables() {
    Tables t;
    // Every entry starts as kNone, so any byte no row names ends up as the substitute glyph.
    for (auto* a : {&t.isolatedPersian, &t.isolatedLatin, &t.final, &t.initial, &t.medial, &t.joinedFinal})
        a->fill(kNone);
    for (const LetterRow& r : kLetters) {
        t.isolatedPersian[r.byte] = t.isolatedLatin[r.byte] = r.isolated;
        t.final[r.byte] = r.final;
        t.initial[r.byte] = r.initial;
        t.medial[r.byte] = r.medial;
        t.joinedFinal[r.byte] = r.joinedFinal;
    }
    for (const PunctRow& r : kPunct) {
        t.isolatedPersian[static_cast<uint8_t>(r.ch)] = r.persian;
        t.isolatedLatin[static_cast<uint8_t>(r.ch)] = r.latin;
    }
    // Digits 1..9 run on consecutively from each language's first digit: for example, '3' gives
    // kFirstPersianDigit + 2 or kFirstLatinDigit + 2.
    for (int d = 1; d <= 9; ++d) {
        t.isolatedPersian['0' + d] = static_cast<uint8_t>(kFirstPersianDigit + d - 1);
        t.isolatedLatin['0' + d] = static_cast<uint8_t>(kFirstLatinDigit + d - 1);
    }
    // Latin letters get the same code under both flags.
    for (int i = 0; i < 26; ++i) {
        t.isolatedPersian['A' + i] = t.isolatedLatin['A' + i] = static_cast<uint8_t>(kFirstLatinCapital + i);
        t.isolatedPersian['a' + i] = t.isolatedLatin['a' + i] = static_cast<uint8_t>(kFirstLatinSmall + i);
    }
    // These letters connect only to the letter before them, so the letter after them starts a new
    // join.
    for (int b : {0xC2, 0xC7, 0xCF, 0xD0, 0xD1, 0xD2, 0x8E, 0xE6}) t.rightJoining[b] = true;
    // The 90 bytes that never join, and the non-joiner.
    for (int i = 0; i < 26; ++i) t.neutral['A' + i] = t.neutral['a' + i] = true;
    for (int d = 0; d <= 9; ++d) t.neutral['0' + d] = true;
    for (int b : std::initializer_list<int>{'-', '%', '"', 0xC1, ')', '(', '&', '*', 0xA1, 0x91, '\'', ',', 0xBA, ';', 0x92, '?',
                      0xBF, '!', '.', '=', '_', '+', 0x00, ' ', 0xC2, '<', '>', '/'})
        t.neutral[b] = true;
    // The non-joiner is also neutral, so the letters on both sides of it break.
    t.neutral[kZwnjByte] = true;
    return t;
}

// Built as a constant, so every lookup below is a plain array read.
constexpr Tables kTables = makeTables();

// kNone becomes the flag's substitute glyph.
inline uint8_t orSubstitute(uint8_t g, LanguageFlag flag) { return g == kNone ? substituteGlyph(flag) : g; }

}  // namespace

// Any flag other than Latin reads the Persian table.
uint8_t isolatedGlyph(uint8_t byte, LanguageFlag flag) {
    const auto& t = flag == LanguageFlag::Latin ? kTables.isolatedLatin : kTables.isolatedPersian;
    return orSubstitute(t[byte], flag);
}
uint8_t finalGlyph(uint8_t byte, LanguageFlag flag) { return orSubstitute(kTables.final[byte], flag); }
uint8_t initialGlyph(uint8_t byte, LanguageFlag flag) { return orSubstitute(kTables.initial[byte], flag); }
uint8_t medialGlyph(uint8_t byte, LanguageFlag flag) { return orSubstitute(kTables.medial[byte], flag); }
uint8_t joinedFinalGlyph(uint8_t byte, LanguageFlag flag) { return orSubstitute(kTables.joinedFinal[byte], flag); }

// 0xC2 is both right-joining and neutral; shapeGlyph tests neutral first, so it is always
// isolated.
bool isRightJoining(uint8_t byte) { return kTables.rightJoining[byte]; }
bool isNeutral(uint8_t byte) { return kTables.neutral[byte]; }

// Positions are 1-based. The result is the glyph code together with the form that was chosen.
ShapedGlyph shapeGlyph(std::string_view text, size_t position, LanguageFlag flag) {
    if (position == 0 || position > text.size()) return {0, GlyphForm::NoGlyph};
    // Out-of-range neighbours read as 0, which is neutral, so the start and end of the text break
    // joining like punctuation.
    const auto at = [&](size_t p) { return p >= 1 && p <= text.size() ? static_cast<uint8_t>(text[p - 1]) : 0; };
    const uint8_t cur = at(position), prev = at(position - 1), next = at(position + 1);
    if (cur == kZwnjByte) return {0, GlyphForm::NoGlyph};
    if (kTables.neutral[cur]) return {isolatedGlyph(cur, flag), GlyphForm::Isolated};
    // A right-joining previous letter does not connect forward, so it breaks like a neutral one.
    const bool prevBreaks = kTables.rightJoining[prev] || kTables.neutral[prev];
    const bool nextBreaks = kTables.neutral[next];  // a right-joining next still joins
    const bool curRight = kTables.rightJoining[cur];
    // Example: in bytes C8 E4 (beh, noon), beh has the text start before it and noon after it,
    // giving initial 4. Noon follows beh, which joins, and has the end after it, giving final 60.
    if (prevBreaks && nextBreaks) return {isolatedGlyph(cur, flag), GlyphForm::Isolated};
    // A right-joining letter never reaches the final or medial case: it is isolated, joined final,
    // or initial.
    if (curRight && !prevBreaks) return {joinedFinalGlyph(cur, flag), GlyphForm::JoinedFinal};
    if (prevBreaks) return {initialGlyph(cur, flag), GlyphForm::Initial};
    if (nextBreaks) return {finalGlyph(cur, flag), GlyphForm::Final};
    return {medialGlyph(cur, flag), GlyphForm::Medial};
}

// Each byte yields at most one code, so the reserve covers the whole output.
std::vector<uint8_t> shapeText(std::string_view text, LanguageFlag flag) {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    for (size_t m = 1; m <= text.size(); ++m) {
        const ShapedGlyph g = shapeGlyph(text, m, flag);
        if (!g.hasGlyph()) continue;
        // When a ligature starts here, the byte after it is consumed too, so the pair becomes the
        // single lam-alef code.
        if (startsLamAlef(g, text, m)) {
            out.push_back(kLamAlefGlyph);
            ++m;
        } else {
            out.push_back(g.code);
        }
    }
    return out;
}

}  // namespace ledshow
