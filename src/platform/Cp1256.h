#pragma once
// Code page 1256 (Windows Arabic), the character set of the message editors' text: one UTF-16 unit
// becomes one byte. Our own table, because glibc's iconv lacks the Persian yeh and the Persian
// digits that the Persian keyboard layout types; those and the Arabic-Indic digits and separators
// are fitted onto the nearest byte the sign fonts know.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledshow::cp1256 {

// The byte for characters that have no byte of their own, as the platform's converter writes it.
constexpr uint8_t kDefaultByte = '?';

// Byte to UTF-16, all 256 bytes (the code page defines every byte).
extern const std::array<char16_t, 256> kToUnicode;

inline char16_t toUnicode(uint8_t b) { return kToUnicode[b]; }

// The byte that shows the character: its own byte, else its best-fit byte, else nothing.
std::optional<uint8_t> fromUnicode(char16_t u);
// True when the character has a byte of its own (no best fit).
bool holdsExactly(char16_t u);

// Whole strings; a unit without a byte becomes kDefaultByte, so lengths and positions match.
std::string fromUtf16(std::u16string_view text);
std::u16string toUtf16(std::string_view bytes);

}  // namespace ledshow::cp1256
