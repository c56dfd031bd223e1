/*
 * Converts between code page 1256 bytes and UTF-16 through tables built at compile time: one
 * forward table covers all 256 bytes, and the reverse lookup is derived from it, so both
 * directions agree. fromUnicode tries ASCII first, then an exact byte, then a small set of
 * best-fit mappings. The string functions work one unit at a time, so the output always has as
 * many units as the input.
 */
#include "platform/Cp1256.h"

namespace ledshow::cp1256 {

namespace {

// Bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr std::array<char16_t, 128> kUpper = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,  // 0xC0
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,  // 0xD0
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,  // 0xF0
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

constexpr std::array<char16_t, 256> makeToUnicode() {
    std::array<char16_t, 256> t{};
    // The lower half maps each byte to the code unit of the same value.
    for (int b = 0; b < 128; ++b) t[b] = static_cast<char16_t>(b);
    for (int b = 128; b < 256; ++b) t[b] = kUpper[b - 128];
    return t;
}

// Reverse lookup in three parts: U+0000..00FF and U+0600..06FF through 256-entry tables (0 = no
// byte; U+0000 itself is handled apart), everything else through the few remaining characters.
struct Reverse {
    std::array<uint8_t, 256> latin{};
    std::array<uint8_t, 256> arabic{};
    std::array<char16_t, 40> otherChar{};
    std::array<uint8_t, 40> otherByte{};
    int otherCount = 0;
};

constexpr Reverse makeReverse() {
    Reverse r;
    const auto t = makeToUnicode();
    // Byte 0 is skipped because a 0 entry in the latin and arabic tables means no byte; exact()
    // answers U+0000 itself.
    for (int b = 1; b < 256; ++b) {
        const char16_t u = t[b];
        // Characters below U+0100 index latin directly, while U+0600..06FF index arabic by their
        // low byte, e.g. U+0627 lands at arabic[0x27]; anything else goes to the short linear
        // list.
        if (u < 0x100)
            r.latin[u] = static_cast<uint8_t>(b);
        else if ((u >> 8) == 0x06)
            r.arabic[u & 0xFF] = static_cast<uint8_t>(b);
        else {
            r.otherChar[r.otherCount] = u;
            r.otherByte[r.otherCount++] = static_cast<uint8_t>(b);
        }
    }
    return r;
}

// Built once during compilation, so lookups cost no start-up work.
constexpr Reverse kReverse = makeReverse();

std::optional<uint8_t> exact(char16_t u) {
    // Checked first because a zero in the tables would otherwise read as no byte.
    if (u == 0) return uint8_t{0};
    if (u < 0x100) {
        if (uint8_t b = kReverse.latin[u]) return b;
        return std::nullopt;
    }
    if ((u >> 8) == 0x06) {
        if (uint8_t b = kReverse.arabic[u & 0xFF]) return b;
        return std::nullopt;
    }
    // A linear scan is enough for the handful of characters outside both blocks.
    for (int i = 0; i < kReverse.otherCount; ++i)
        if (kReverse.otherChar[i] == u) return kReverse.otherByte[i];
    return std::nullopt;
}

std::optional<uint8_t> bestFit(char16_t u) {
    // Reached only after exact() found no byte, so these never override a character the code page
    // holds itself.
    if (u == 0x06CC) return uint8_t{0xED};                                           // Persian yeh -> yeh
    if (u >= 0x06F0 && u <= 0x06F9) return static_cast<uint8_t>('0' + (u - 0x06F0));  // Persian digits
    if (u >= 0x0660 && u <= 0x0669) return static_cast<uint8_t>('0' + (u - 0x0660));  // Arabic-Indic digits
    if (u == 0x066A) return uint8_t{'%'};
    if (u == 0x066B) return uint8_t{'.'};
    if (u == 0x066C) return uint8_t{','};
    return std::nullopt;
}

}  // namespace

const std::array<char16_t, 256> kToUnicode = makeToUnicode();

std::optional<uint8_t> fromUnicode(char16_t u) {
    // ASCII maps to itself and skips every table.
    if (u < 0x80) return static_cast<uint8_t>(u);
    if (auto b = exact(u)) return b;
    return bestFit(u);
}

bool holdsExactly(char16_t u) { return exact(u).has_value(); }

std::string fromUtf16(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // Each UTF-16 unit is converted alone, so a character outside the BMP arrives as two
        // surrogate units and becomes two kDefaultByte bytes, keeping positions aligned.
        out[i] = static_cast<char>(u < 0x80 ? static_cast<uint8_t>(u) : fromUnicode(u).value_or(kDefaultByte));
    }
    return out;
}

std::u16string toUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    // Every byte has an entry, so this direction never fails or substitutes.
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = kToUnicode[static_cast<uint8_t>(bytes[i])];
    return out;
}

}  // namespace ledshow::cp1256
