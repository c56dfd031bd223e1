#include "message/GlyphChars.h"

#include <array>

#include "platform/Cp1256.h"

namespace ledshow {

namespace {

constexpr char16_t kZwj = 0x200D;

using TableFn = uint8_t (*)(uint8_t, LanguageFlag);

// Forms in the order in which the drawn one is chosen: joined shapes first.
constexpr struct {
    GlyphForm form;
    TableFn table;
} kFormTables[] = {
    {GlyphForm::JoinedFinal, joinedFinalGlyph}, {GlyphForm::Medial, medialGlyph}, {GlyphForm::Final, finalGlyph},
    {GlyphForm::Initial, initialGlyph},         {GlyphForm::Isolated, isolatedGlyph},
};

constexpr int formRank(GlyphForm f) {
    for (int i = 0; i < 5; ++i)
        if (kFormTables[i].form == f) return i;
    return 5;
}

std::u16string shownFor(uint8_t byte, uint8_t code) {
    if (byte == 0xEC || byte == 0xED) return u"\u06CC";  // the Persian yeh, dotless at the end
    if (byte == 0xDF) return u"\u06A9";                  // kaf is drawn as keheh
    if (code >= kFirstPersianDigit && code <= kPersianZeroGlyph) {
        const int digit = code == kPersianZeroGlyph ? 0 : code - kFirstPersianDigit + 1;
        return std::u16string(1, static_cast<char16_t>(0x06F0 + digit));
    }
    if (code == 92) return u")";  // "(" read right to left
    if (code == 93) return u"(";
    return std::u16string(1, cp1256::toUnicode(byte));
}

std::array<GlyphChar, kLastLatinGlyph + 1> build() {
    std::array<GlyphChar, kLastLatinGlyph + 1> map{};
    std::array<bool, kLastLatinGlyph + 1> seen{};
    const auto add = [&](uint8_t code, uint8_t byte, GlyphForm form) {
        GlyphChar& g = map[code];
        if (!seen[code]) {
            seen[code] = true;
            g.code = code;
            g.byte = byte;
            g.shown = shownFor(byte, code);
            g.form = form;
        } else if (formRank(form) < formRank(g.form)) {
            g.form = form;
        }
        g.forms |= formBit(form);
    };
    // Bytes in ascending order, so keheh (0x98) names the kaf glyphs and the Arabic question mark
    // (0xBF) the substitute glyph 82.
    for (LanguageFlag flag : {LanguageFlag::Persian, LanguageFlag::Latin}) {
        for (int b = 1; b < 256; ++b) {
            const auto byte = static_cast<uint8_t>(b);
            if (byte == kZwnjByte) continue;
            for (const auto& t : kFormTables) {
                // Only the forms shaping can reach: a neutral byte is always isolated, and a
                // right-joining letter is joined final or unattached (its initial entry).
                if (isNeutral(byte) && t.form != GlyphForm::Isolated) continue;
                if (isRightJoining(byte) && (t.form == GlyphForm::Final || t.form == GlyphForm::Medial)) continue;
                const uint8_t code = t.table(byte, flag);
                // A substitute from an empty entry is no form of this byte.
                const bool ownEntry = t.form == GlyphForm::Isolated && (byte == 0xBF || byte == '?');
                if (code == substituteGlyph(flag) && !ownEntry) continue;
                // A right-joining letter's initial entry is its unattached, isolated shape.
                const bool unattached = isRightJoining(byte) && t.form == GlyphForm::Initial;
                add(code, byte, unattached ? GlyphForm::Isolated : t.form);
            }
        }
    }
    // Lam-alef: after a break lam is initial and the ligature isolated, after a joining letter
    // medial and the ligature final.
    add(kLamAlefGlyph, 0xE1, GlyphForm::Isolated);
    add(kLamAlefGlyph, 0xE1, GlyphForm::Final);
    map[kLamAlefGlyph].shown = u"\u0644\u0627";
    return map;
}

const std::array<GlyphChar, kLastLatinGlyph + 1>& table() {
    static const auto map = build();
    return map;
}

}  // namespace

std::span<const GlyphChar> glyphChars() { return table(); }

const GlyphChar* glyphChar(uint8_t code) { return code <= kLastLatinGlyph ? &table()[code] : nullptr; }

std::u16string glyphRenderText(const GlyphChar& g) {
    switch (g.form) {
        case GlyphForm::Initial: return g.shown + kZwj;
        case GlyphForm::Medial: return kZwj + g.shown + kZwj;
        case GlyphForm::Final:
        case GlyphForm::JoinedFinal: return kZwj + g.shown;
        default: return g.shown;
    }
}

}  // namespace ledshow
