#pragma once
// What the message text box lets in, and which script a piece of typed or pasted text is in.
#include <optional>
#include <string>
#include <string_view>

namespace ledshow {

// Arabic diacritics (fathatan .. sukun): the sign fonts draw none, so they are dropped.
constexpr bool isArabicDiacritic(char16_t u) { return u >= 0x064B && u <= 0x0652; }

struct FilteredText {
    std::u16string text;              // what goes in: diacritics and control characters left out
    std::optional<char32_t> refused;  // the first character the code page cannot hold
};

// Filters text about to be inserted. When a character is refused, nothing of it goes in.
FilteredText filterMessageText(std::u16string_view inserted);

// The message shown for a refused character: names it and its code point.
std::string refusedCharacterText(char32_t c);

enum class ScriptCue { None, Persian, English };

// The script the text is typed in: its first Arabic-script letter or Persian (or Arabic-Indic)
// digit means Persian, its first Latin letter English; whichever comes first.
ScriptCue firstScriptCue(std::u16string_view text);

}  // namespace ledshow
