/*
 * Turns a 581 x 32 preview strip into 16-row LED columns, draws those columns back as a 2 x 2 dot
 * preview, and packs them with the font settings into a window-font record. columnsFromPreview16
 * fills a WindowFontColumns whose bit masks are read by both drawColumnPreview16 and
 * buildWindowFontRecord16. alignWindowFontTop16 and fitToStrip16 only inspect or reshape a
 * Picture.
 */
#include "message/WindowFont.h"

#include <algorithm>

#include "platform/Bytes.h"
#include "platform/Cp1256.h"
#include "platform/TColor.h"

namespace ledshow {

std::optional<int> alignWindowFontTop16(const Picture& strip) {
    const int h = std::min(strip.height, kStripHeight16), w = std::min(strip.width, kStripWidth16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((strip.at(x, y) & 0xFFFFFF) == kRed) return y;
    return std::nullopt;
}

WindowFontColumns columnsFromPreview16(const Picture& strip, bool invertRed) {
    WindowFontColumns c;
    // Only columns 0..579 decide last; with nothing lit, last stays 0, so column 0 is still read.
    const int h = std::min(strip.height, 16), w = std::min(strip.width, kStripWidth16 - 1);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (strip.at(x, y) & 0xFFFFFF) c.last = x;
    for (int x = 0; x <= c.last && x < strip.width; ++x) {
        uint16_t bits = 0;
        for (int y = 0; y < h; ++y)
            if (redOf(strip.at(x, y)) > 128) bits = static_cast<uint16_t>(bits | (1u << y));
        c.columns[static_cast<size_t>(x)] = invertRed ? static_cast<uint16_t>(~bits) : bits;
    }
    return c;
}

Picture drawColumnPreview16(const WindowFontColumns& c) {
    Picture p(kStripWidth16, kStripHeight16, kBlack);
    for (int col = c.last; col >= 0; --col) {
        // The last column lands at x = 579 and each earlier column two pixels to its left: with
        // last = 10, column 9 is at 577 and column 0 at 559.
        const int x = kStripWidth16 - 2 - 2 * (c.last - col);
        // Once a column's right pixel is past the left edge, every earlier column is too, so the
        // loop ends.
        if (x + 1 < 0) break;
        for (int r = 0; r < 16; ++r) {
            if (!(c.columns[static_cast<size_t>(col)] & (1u << r))) continue;
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy)
                    if (x + dx >= 0) p.set(x + dx, 2 * r + dy, kRed);
        }
    }
    return p;
}

Picture fitToStrip16(const Picture& src) {
    Picture p(kStripWidth16, kStripHeight16, kBlack);
    for (int y = 0; y < std::min(src.height, kStripHeight16); ++y)
        for (int x = 0; x < std::min(src.width, kStripWidth16); ++x) p.set(x, y, src.at(x, y));
    return p;
}

std::vector<uint8_t> buildWindowFontRecord16(const WindowFontSettings& s, const WindowFontColumns& c) {
    std::string name = cp1256::fromUtf16(s.fontName);
    if (name.size() > 255) name.resize(255);
    int a = 0;
    for (int x = 0; x < kStripWidth16; ++x)
        if (c.columns[static_cast<size_t>(x)]) a = x;
    // With no lit column a would be 0, so it is forced to 1; a lone lit column 0 keeps a = 0.
    if (a == 0 && c.columns[0] == 0) a = 1;  // nothing lit
    const size_t n = name.size();
    // length is the whole record's size: 3 header bytes, 2 for length, 8 settings, n name bytes, 2
    // for a and 2 per column 0..a; n = 5, a = 10 gives 3+2+8+5+2+22 = 42.
    const size_t length = n + 17 + 2 * static_cast<size_t>(a);
    std::vector<uint8_t> r;
    const auto push16 = [&r](size_t v) {
        r.resize(r.size() + 2);
        putLe16(&r[r.size() - 2], static_cast<uint16_t>(v));
    };
    r.insert(r.end(), {254, 0, 128});
    push16(length);
    // shift + 32 maps the spin edit's -32..32 onto 0..64.
    r.insert(r.end(), {static_cast<uint8_t>(s.size), static_cast<uint8_t>(s.style), static_cast<uint8_t>(s.underline),
                       128, static_cast<uint8_t>(s.shift + 32), static_cast<uint8_t>(s.colourIndex),
                       static_cast<uint8_t>(s.invertRed), static_cast<uint8_t>(n)});
    r.insert(r.end(), name.begin(), name.end());
    push16(static_cast<size_t>(a));
    for (int x = 0; x <= a; ++x) push16(c.columns[static_cast<size_t>(x)]);
    return r;
}

}  // namespace ledshow
