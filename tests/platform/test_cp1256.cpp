// Code page 1256 against glibc's own CP1256 converter, and the best-fit characters glibc lacks.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

#include "platform/Cp1256.h"

using namespace ledshow;

namespace {

// glibc's decoding of one byte, as one UTF-16 unit (every CP1256 byte is in the BMP).
char16_t glibcDecode(uint8_t b) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1256");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(b)};
    unsigned char out[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = sizeof out;
    const size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<size_t>(-1)) << "byte " << int(b) << " errno " << errno;
    EXPECT_EQ(sizeof out - ol, 2u) << "byte " << int(b);
    return static_cast<char16_t>(out[0] | (out[1] << 8));
}

}  // namespace

TEST(Cp1256, EveryByteDecodesAsGlibcAndEncodesBack) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        EXPECT_EQ(cp1256::toUnicode(byte), glibcDecode(byte)) << "byte 0x" << std::hex << b;
        EXPECT_EQ(cp1256::fromUnicode(cp1256::toUnicode(byte)), byte) << "byte 0x" << std::hex << b;
        EXPECT_TRUE(cp1256::holdsExactly(cp1256::toUnicode(byte)));
    }
}

TEST(Cp1256, BestFitCharactersAndUnmappedOnes) {
    struct Row {
        char16_t u;
        std::optional<uint8_t> byte;
    } rows[] = {
        {0x06CC, 0xED},  // Persian yeh shows as yeh
        {0x06F0, '0'}, {0x06F4, '4'}, {0x06F9, '9'},  // Persian digits
        {0x0660, '0'}, {0x0665, '5'}, {0x0669, '9'},  // Arabic-Indic digits
        {0x066A, '%'}, {0x066B, '.'}, {0x066C, ','},
        {0x064A, 0xED}, {0x06A9, 0x98}, {0x200C, 0x9D},  // exact ones beside them
        {0x06F0 - 1, std::nullopt}, {0x06FA, std::nullopt}, {0x0400, std::nullopt}, {0x00C0, std::nullopt},
        {0x20AD, std::nullopt}, {0xD83D, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(cp1256::fromUnicode(r.u), r.byte) << "U+" << std::hex << int(r.u);
        const bool fitted = r.byte && r.u != 0x06A9 && r.u != 0x064A && r.u != 0x200C;
        EXPECT_EQ(cp1256::holdsExactly(r.u), r.byte && !fitted) << "U+" << std::hex << int(r.u);
    }
}

TEST(Cp1256, StringsKeepOneBytePerUnit) {
    // "سلام ۱۲" with a Persian yeh, then an emoji's surrogate pair and a Cyrillic letter.
    const std::u16string text = u"\u0633\u0644\u0627\u0645 \u06F1\u06F2\u06CC\U0001F600\u0416";
    const std::string bytes = cp1256::fromUtf16(text);
    EXPECT_EQ(bytes, std::string("\xD3\xE1\xC7\xE3 12\xED???"));
    EXPECT_EQ(cp1256::toUtf16("\xD3\xE1\xC7\xE3"), u"\u0633\u0644\u0627\u0645");
    EXPECT_EQ(cp1256::toUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}
