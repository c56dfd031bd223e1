/*
 * Builds the four seed palettes as text, each colour an item between slashes, and converts single
 * colour items to and from text. Items are looked up in a table of named colours first; otherwise
 * they are a '$' hex number or a signed decimal. The seeds are generated once from hue ramps and
 * fades, and are joined with '!' for the palette list.
 */
#include "show/PaletteSeeds.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace ledshow {
namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// colorItemText returns the first name whose value matches; readColorItem compares names
// case-insensitively.
constexpr std::array<NamedColor, 20> kNamedColors = {{
    {"clBlack", makeColor(0, 0, 0)},         {"clMaroon", makeColor(128, 0, 0)},
    {"clGreen", makeColor(0, 128, 0)},       {"clOlive", makeColor(128, 128, 0)},
    {"clNavy", makeColor(0, 0, 128)},        {"clPurple", makeColor(128, 0, 128)},
    {"clTeal", makeColor(0, 128, 128)},      {"clGray", makeColor(128, 128, 128)},
    {"clSilver", makeColor(192, 192, 192)},  {"clRed", makeColor(255, 0, 0)},
    {"clLime", makeColor(0, 255, 0)},        {"clYellow", makeColor(255, 255, 0)},
    {"clBlue", makeColor(0, 0, 255)},        {"clFuchsia", makeColor(255, 0, 255)},
    {"clAqua", makeColor(0, 255, 255)},      {"clWhite", makeColor(255, 255, 255)},
    {"clMoneyGreen", makeColor(192, 220, 192)}, {"clSkyBlue", makeColor(166, 202, 240)},
    {"clCream", makeColor(255, 251, 240)},   {"clMedGray", makeColor(160, 160, 164)},
}};

// A hue as the channels it lights: red, green, blue.
struct Hue {
    bool r, g, b;
};
constexpr Hue kRedHue{true, false, false}, kYellowHue{true, true, false}, kLimeHue{false, true, false},
    kAquaHue{false, true, true}, kBlueHue{false, false, true}, kFuchsiaHue{true, false, true},
    kWhiteHue{true, true, true};

// Lights each channel of the hue at level v, e.g. kYellowHue at 128 gives red 128, green 128, blue
// 0.
TColor level(Hue h, int v) {
    const auto c = static_cast<uint8_t>(v);
    return makeColor(h.r ? c : 0, h.g ? c : 0, h.b ? c : 0);
}

std::string paletteText(const std::vector<TColor>& colors) {
    // A slash opens the text and follows every item: two colours give "/a/b/", and none gives "/".
    std::string s = "/";
    for (TColor c : colors) s += colorItemText(c) + "/";
    return s;
}

std::string rainbow() {
    std::vector<TColor> c;
    auto ramp = [&](TColor first, auto colorAt) {
        c.push_back(first);
        // Each ramp adds its first colour and 31 more, so the six ramps give 192 colours; the
        // first ramp raises green from 7 to 247 in steps of 8.
        for (int k = 0; k <= 30; ++k) c.push_back(colorAt(k));
    };
    ramp(makeColor(255, 0, 0), [](int k) { return makeColor(255, uint8_t(7 + 8 * k), 0); });
    ramp(makeColor(255, 255, 0), [](int k) { return makeColor(uint8_t(248 - 8 * k), 255, 0); });
    ramp(makeColor(0, 255, 0), [](int k) { return makeColor(0, 255, uint8_t(7 + 8 * k)); });
    ramp(makeColor(0, 255, 255), [](int k) { return makeColor(0, uint8_t(248 - 8 * k), 255); });
    ramp(makeColor(0, 0, 255), [](int k) { return makeColor(uint8_t(7 + 8 * k), 0, 255); });
    ramp(makeColor(254, 0, 248), [](int k) { return makeColor(255, 0, uint8_t(248 - 8 * k)); });
    return paletteText(c);
}

std::string fadesThroughBlack() {
    constexpr std::array<Hue, 7> hues = {kRedHue, kYellowHue, kLimeHue, kAquaHue, kBlueHue, kFuchsiaHue, kWhiteHue};
    std::vector<TColor> c;
    for (size_t i = 0; i < hues.size(); ++i) {
        const Hue h = hues[i], next = hues[(i + 1) % hues.size()];
        c.push_back(level(h, 255));
        // Per hue this adds the full level, 15 levels from 240 down to 16, black, then 15 rising
        // levels of the next hue: 32 colours. White wraps to red, and a final red closes the
        // 225-colour list.
        for (int v = 240; v >= 16; v -= 16) c.push_back(level(h, v));
        c.push_back(kBlack);
        for (int v = 15; v <= 239; v += 16) c.push_back(level(next, v));
    }
    c.push_back(level(kRedHue, 255));
    return paletteText(c);
}

std::string fadesToBlack() {
    std::vector<TColor> c;
    for (Hue h : {kRedHue, kLimeHue, kBlueHue}) {
        c.push_back(level(h, 255));
        // Each of the three hues gives 255, then 31 levels from 248 down to 8, then black: 99
        // colours in all.
        for (int v = 248; v >= 8; v -= 8) c.push_back(level(h, v));
        c.push_back(kBlack);
    }
    return paletteText(c);
}

}  // namespace

std::string colorItemText(TColor c) {
    for (const auto& n : kNamedColors)
        if (n.value == c) return n.name;
    char buf[16];
    // Unnamed colours are written as eight hex digits after '$', e.g. 0x123456 as "$00123456".
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
    return buf;
}

std::optional<TColor> readColorItem(std::string_view item) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const auto& n : kNamedColors) {
        const std::string_view name = n.name;
        if (name.size() != item.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) same = lower(name[i]) == lower(item[i]);
        if (same) return n.value;
    }
    std::string_view digits = item;
    int base = 10;
    bool negative = false;
    // A sign may come before the '$', so "-$10" is read as 0xFFFFFFF0.
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (!digits.empty() && digits[0] == '$') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    uint64_t v = 0;
    for (char ch : digits) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (base == 16 && lower(ch) >= 'a' && lower(ch) <= 'f')
            d = lower(ch) - 'a' + 10;
        else
            return std::nullopt;
        v = v * uint64_t(base) + uint64_t(d);
        // Checking after every digit keeps the 64-bit accumulator from overflowing and rejects
        // anything above 32 bits.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    // A 32-bit integer: "-1" is $FFFFFFFF as a colour.
    if (negative) v = (~v + 1) & 0xFFFFFFFFull;
    return static_cast<TColor>(v);
}

const std::string& seedPalette(int n) {
    // Built on the first call and kept. The third seed is red, lime and blue, each followed by
    // four blacks.
    static const std::array<std::string, 4> seeds = {
        rainbow(), fadesThroughBlack(),
        "/clRed/clBlack/clBlack/clBlack/clBlack/clLime/clBlack/clBlack/clBlack/clBlack/clBlue/clBlack/clBlack/"
        "clBlack/clBlack/",
        fadesToBlack()};
    // n runs from 1 to 4; any other n makes at() throw std::out_of_range.
    return seeds.at(static_cast<size_t>(n - 1));
}

std::string seedPaletteList() {
    // A leading '!' is followed by each palette and another '!', giving "!p1!p2!p3!p4!".
    std::string s = "!";
    for (int n = 1; n <= 4; ++n) s += seedPalette(n) + "!";
    return s;
}

}  // namespace ledshow
