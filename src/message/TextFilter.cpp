/*
 * Filters text headed for the message box and works out which script it is in. filterMessageText
 * drops Arabic diacritics and control characters, and stops at the first character it refuses.
 * That is either a surrogate pair, which is rebuilt into its code point, or a unit that
 * cp1256::fromUnicode gives no value for. Any refusal empties the whole result.
 * refusedCharacterText turns a refused code point into the user's message. firstScriptCue scans
 * for the first letter or digit that hints at a script.
 */
#include "message/TextFilter.h"

#include <cstdio>

#include "platform/Cp1256.h"

namespace ledshow {

namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

bool isArabicScriptLetter(char16_t u) {
    // Letters of the Arabic block and the Persian ones beyond it; tatweel and marks are no cue.
    return (u >= 0x0621 && u <= 0x063A) || (u >= 0x0641 && u <= 0x064A) || (u >= 0x0671 && u <= 0x06D3) ||
           u == 0x06D5;
}
bool isPersianDigit(char16_t u) { return (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669); }
bool isLatinLetter(char16_t u) {
    // Latin letters include the Latin-1 Supplement through Latin Extended-B, minus the
    // multiplication and division signs at 0xD7 and 0xF7.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7);
}

}  // namespace

FilteredText filterMessageText(std::u16string_view inserted) {
    FilteredText out;
    out.text.reserve(inserted.size());
    for (size_t i = 0; i < inserted.size(); ++i) {
        const char16_t u = inserted[i];
        if (isArabicDiacritic(u) || u < 0x20 || u == 0x7F) continue;
        // A valid pair becomes one code point, for example D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600. A lone surrogate falls through to the code page check.
        if (isHighSurrogate(u) && i + 1 < inserted.size() && isLowSurrogate(inserted[i + 1])) {
            out.refused = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (inserted[i + 1] - 0xDC00);
            break;
        }
        if (!cp1256::fromUnicode(u)) {
            out.refused = u;
            break;
        }
        out.text.push_back(u);
    }
    // All or nothing: a refused character takes every earlier accepted character with it.
    if (out.refused) out.text.clear();
    return out;
}

std::string refusedCharacterText(char32_t c) {
    std::string utf8;
    // UTF-8 by range. For example, U+0628 is below 0x800 and becomes 0xD8 0xA8.
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    char code[16];
    // The code is padded to at least four hex digits, and five-digit points such as U+1F600 still
    // fit in 16 bytes.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "The sign fonts have no character \"" + utf8 + "\" (" + code + "); nothing was inserted.";
}

ScriptCue firstScriptCue(std::u16string_view text) {
    // Characters that are neither cue are skipped, so leading digits 0-9 or punctuation decide
    // nothing.
    for (char16_t u : text) {
        if (isArabicScriptLetter(u) || isPersianDigit(u)) return ScriptCue::Persian;
        if (isLatinLetter(u)) return ScriptCue::English;
    }
    return ScriptCue::None;
}

}  // namespace ledshow
