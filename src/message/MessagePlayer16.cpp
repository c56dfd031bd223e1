// The 16-row player's core: the play loop, page layout with colour types, contours and shadows,
// centring, the banks and the frame path. The effect routines are in MessageEffects16.cpp.
#include "message/MessagePlayer16.h"

#include "message/GraphicEffects16.h"

#include <algorithm>

namespace ledshow {

// Columns are stored right to left, so screen x reads column width - 1 - x; with width 64, x = 0
// reads column 63. Bit y of the two planes picks the colour: both set gives colors[2], Color1 only
// gives colors[0], Color2 only gives colors[1], and neither gives black, as does any point outside
// the frame.
TColor PlayerFrame16::pixel(int x, int y) const {
    const int c = width() - 1 - x;
    if (c < 0 || c >= width() || y < 0 || y > 15) return kBlack;
    const int a = (color1[c] >> y) & 1, b = (color2[c] >> y) & 1;
    if (a && b) return colors[2];
    if (a) return colors[0];
    if (b) return colors[1];
    return kBlack;
}

// Writes planeCount byte planes of w * h each, column-major with index x * h + y. With w 64 and h
// 16 a plane is 1024 bytes, and pixel x 2, y 5 sits at 37 in red and at 1061 in green. An out span
// too small for all planes is left untouched. Rows from 16 up and columns past the frame stay
// zero.
void framePixels16(const PlayerFrame16& f, int w, int h, int planeCount, std::span<uint8_t> out) {
    const size_t plane = size_t(w) * h;
    if (out.size() < plane * planeCount) return;
    std::fill(out.begin(), out.begin() + plane * planeCount, 0);
    const int rows = std::min(h, 16);
    for (int x = 0; x < w && x < f.width(); ++x) {
        const int c = f.width() - 1 - x;
        const uint16_t a = f.color1[c], b = f.color2[c];
        // Empty columns are skipped because the fill above already zeroed them.
        if ((a | b) == 0) continue;
        for (int y = 0; y < rows; ++y) {
            const int sel = ((a >> y) & 1) | (((b >> y) & 1) << 1);
            if (!sel) continue;
            const TColor col = f.colors[sel == 1 ? 0 : sel == 2 ? 1 : 2];
            const size_t i = size_t(x) * h + y;
            out[i] = redOf(col);
            if (planeCount >= 2) out[plane + i] = greenOf(col);
            if (planeCount >= 3) out[2 * plane + i] = blueOf(col);
        }
    }
}

namespace {

// Masks of colour types 0..8 and 10..15 (Color1 plane, Color2 plane); types 9, 16, 17 and 18 step
// the rainbow counter and borrow these.
constexpr std::array<std::array<uint16_t, 2>, 19> kTypeMasks{{
    {0xFFFF, 0},      {0, 0xFFFF},      {0xFFFF, 0xFFFF}, {0xFF00, 0x00FF}, {0x00FF, 0xFF00},
    {0xFFFF, 0x00FF}, {0xFFFF, 0xFF00}, {0xFF00, 0xFFFF}, {0x00FF, 0xFFFF}, {0, 0},
    {0xFFE0, 0x07FF}, {0xFFE0, 0xF81F}, {0xF81F, 0x07FF}, {0x07FF, 0xF81F}, {0x07FF, 0xFFE0},
    {0xF81F, 0xFFE0}, {0, 0},           {0xFFFF, 0xFFFF}, {0, 0},
}};
// Rows of kTypeMasks that colour types 9, 16 and 18 take in turn, indexed by rainbow_.
constexpr std::array<int, 3> kRainbow{4, 5, 7}, kRainbow1{13, 10, 15}, kMix{1, 0, 2};

}  // namespace

MessagePlayer16::MessagePlayer16(PlayerHost& host, PlayerConfig16 config, const LedTables16& tables)
    : host_(host), t_(tables) {
    setConfig(config);
}

// Clamps a negative width to 0 and resizes the five banks only when their size differs from w_;
// the layout is not sized here, it grows in layoutSet.
void MessagePlayer16::setConfig(PlayerConfig16 c) {
    cfg_ = c;
    w_ = std::max(0, c.width);
    for (Planes16* p : {&display_, &shown_, &incoming_, &spare_, &previous_})
        if (p->size() != size_t(w_)) p->resize(w_);
}

// Takes at most w_ columns of each plane; a shorter input leaves the remaining columns zero.
void MessagePlayer16::setDisplay(const Planes16& p) {
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < w_; ++c) display_.p[k][c] = c < int(p.size()) ? p.p[k][c] : 0;
}
// This is the screen that bankCopy(15) brings back when an effect starts over the previous page.
void MessagePlayer16::setPreviousScreen(const Planes16& p) {
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < w_; ++c) previous_.p[k][c] = c < int(p.size()) ? p.p[k][c] : 0;
}

// ---- play loop ----

void MessagePlayer16::play(std::span<const uint8_t> block, bool capture) {
    block_ = block;
    capture_ = capture;
    done_ = false;
    refused_ = false;
    rainbow_ = 0;
    // The page list begins at byte 20, and byte 1 of the block gives the page count.
    size_t ptr = 20;
    const int pages = at(1);
    for (int pg = 0; pg < pages && !stop_ && ptr < block_.size(); ++pg) {
        // An animation page starts with 253 and carries its own length in bytes 4 and 5, low byte
        // first, counted from the page start; for example 0x10, 0x02 gives 528.
        if (at(ptr) == 253) {
            const size_t len = at(ptr + 4) | (size_t(at(ptr + 5)) << 8);
            playAnimationPage(ptr);
            if (len == 0) break;  // a page of no bytes would only repeat itself
            ptr += len;
            continue;
        }
        // loadPage returns the position just after the page's text. The 10-byte item list that
        // follows holds four (code, parameter) pairs at +0..+7, the repeat count at +8 and the
        // hold at +9.
        ptr = loadPage(block_, ptr);
        // Items: (code, parameter) pairs up to four, stopping before a code 255 (the first is
        // always taken); then repeat and hold.
        std::array<std::pair<uint8_t, uint8_t>, 4> items{};
        int n = 0;
        for (; n < 4; ++n) {
            const uint8_t code = at(ptr + 2 * n);
            // For codes 5, 255, …, n is 1. A 255 in the first slot is still taken as an item.
            if (n > 0 && code == 255) break;
            items[n] = {code, at(ptr + 2 * n + 1)};
        }
        // With repeat 0 no effect runs, but loadPage has already put the page into the display
        // bank.
        const int repeat = at(ptr + 8), hold = at(ptr + 9);
        for (int r = 0; r < repeat; ++r) {
            for (int i = 0; i < n; ++i) {
                param_ = items[i].second;
                runEffect(items[i].first, items[i].second);
                if (items[i].first != kPreviewItemCode16)
                    for (int k = 0; k < hold && !stop_; ++k) wait(500);
                if (items[i].first != kPreviewItemCode16 && host_.pump()) stop_ = true;  // a stop during the pause
                // render returns early while stop_ is set. The flag is therefore cleared for one
                // render so that the blanked frame is actually presented, then set again so every
                // outer loop ends.
                if (stop_) {
                    clearDisplay();
                    stop_ = false;
                    render();  // the blank frame
                    stop_ = true;
                    break;
                }
            }
            if (stop_) break;  // nothing would show; the rest of the list is not run again
        }
        // Skips the 10-byte item list to reach the next page.
        ptr += 10;
    }
    done_ = true;
}

void MessagePlayer16::runEffect(uint8_t code, uint8_t param) {
    param_ = param;
    // Several codes share one routine with different arguments. For code 48 on a one-colour sign,
    // the page is shown once instead of cycled.
    switch (code) {
    case 1: return rollVertical(1);
    case 2: return rollVertical(0);
    case 3: return rollInOut(0);
    case 4: return rollInOut(1);
    case 5: return rollSideways(0);
    case 6: return rollSideways(1);
    case 7: case 8: case 9: case 10: return rollSplit(code - 7);
    case 11: return wipeVertical(0);
    case 12: return wipeVertical(3);
    case 13: return wipeInOut(0);
    case 14: return wipeInOut(1);
    case 15: return wipeSideways(0);
    case 16: return wipeSideways(1);
    case 17: return wipeVertical(1);
    case 18: return wipeVertical(2);
    case 19: case 20: case 21: return wipeSplit(code - 19);
    case 22: return wipeDouble(0);
    case 23: return wipeDouble(1);
    case 24: return rotateMiddle(5);
    case 25: return rotateEdge(4);
    case 26: return rotateEdge(1);
    case 27: return rotateMiddle(2);
    case 28: return rotateEdge(0);
    case 29: return rotateEdge(3);
    case 30: return flowBlock(2);
    case 31: return flowBlock(3);
    case 32: return flowElastic(5);
    case 33: return flowDown();
    case 34: return flowElastic(3);
    case 35: return flowElastic(4);
    case 36: return flowElastic(2);
    case 37: return flowElastic(0);
    case 38: return flowElastic(1);
    case 39: return rollVertical(2);
    case 40: return flashEffect(false);
    case 41: return holdEffect();
    case 42: return flashEffect(true);
    case 43: return zoomIn();
    case 44: return zoomOut();
    case 45: return flowBlock(0);
    case 46: return flowBlock(1);
    case 47: return clockEffect();
    case 48:
        if (cfg_.oneColour) {
            showFrame();
            return;
        }
        return colorCycle();
    case 49: return explode();
    case 50: return shrink();
    case 51: return snow();
    case 52: return sparkle();
    case 53: return spray(0);
    case 54: return spray(1);
    case 55: return twinkle();
    case 56: return wordLeft();
    case 57: return wordRight();
    case 58: return wordWalk(0, true);
    case 59: return wordWalk(1, true);
    case 60: return wordWalk(0, false);
    case 61: return wordWalk(1, false);
    case 66: return moveEffect(0);
    case 67: return moveEffect(1);
    case 68: return timeEffect();
    case 69: return dateEffect();
    case 70: return temperatureEffect();
    case 71: case 72: case 73: case 74: case 75: case 76: case 77: case 78: case 79: {
        // The stage is built for each effect and holds spans into display_ and layout_, which must
        // not be resized while it runs.
        EffectStage16 stage = effectStage();
        PlayGraphicItem16(stage, t_, code, param);
        return;
    }
    case 80: {
        EffectStage16 stage = effectStage();
        BmpScrollEffect16(stage, block_, param);
        return;
    }
    case kPreviewItemCode16: return drawStaticPreview();
    default: return;  // 0, 62..65, 81..90 and the rest
    }
}

// The graphic effects and BMP Scroll work on the display and the laid-out page; each frame is
// shown, then paused.
EffectStage16 MessagePlayer16::effectStage() {
    // The layout may have grown past the page, because layoutSet doubles its size, so the spans
    // stop at cursor_ (clamped to 0..size). Each frame the callback shows the display, then
    // pauses, and it returns false once the play is stopped.
    const size_t l = std::min<size_t>(size_t(std::max(cursor_, 0)), layout_.size());
    return EffectStage16(display_.p[0], display_.p[1], std::span<const uint16_t>(layout_.p[0]).first(l),
                         std::span<const uint16_t>(layout_.p[1]).first(l), !cfg_.oneColour, [this](int d) {
                             const bool go = showFrame();
                             wait(d);
                             return go;
                         });
}

// ---- layout ----

uint16_t MessagePlayer16::layoutAt(int plane, int64_t col) const {
    // Reads outside the layout give 0, so neighbour lookups at -1 or past the end see blank
    // columns.
    return col >= 0 && col < int64_t(layout_.size()) ? layout_.p[plane][col] : 0;
}

// Negative columns are ignored. A write past the end grows both planes, zero-filled, to the larger
// of col + 1 and twice the size (size 300 and col 310 give 600). A zero past the end is dropped,
// since reading there already gives 0.
void MessagePlayer16::layoutSet(int plane, int64_t col, uint16_t v) {
    if (col < 0) return;
    if (col >= int64_t(layout_.size())) {
        if (v == 0) return;
        const size_t n = std::max<size_t>(size_t(col) + 1, layout_.size() * 2);
        layout_.p[0].resize(n, 0);
        layout_.p[1].resize(n, 0);
    }
    layout_.p[plane][col] = v;
}

// Cursor, widths, preview offset, fonts and layout start afresh for each page. attribute_,
// colourType_, prevSpacing_ and rainbow_ are not reset, so a page without a leading record keeps
// the previous page's values.
size_t MessagePlayer16::loadPage(std::span<const uint8_t> block, size_t ptr) {
    block_ = block;
    cursor_ = 0;
    widths_.clear();
    previewOffset_ = 0;
    persianFont_ = kStartPersianFont16;
    englishFont_ = kStartEnglishFont16;
    layout_.clear();
    // An image page is the 254, 0 record with bit 7 of its third byte set; its column count minus
    // one, L, follows at +3 and +4.
    if (at(ptr) == 254 && at(ptr + 1) == 0 && (at(ptr + 2) & 0x80)) {
        // Image page: L + 1 columns, the i-th read into layout column L - i (Color1 only).
        const int l = at(ptr + 3) | (at(ptr + 4) << 8);
        size_t p = ptr + 5;
        // Pairs are read low byte first in reverse: with L = 2, the words at p, p + 2 and p + 4 go
        // to columns 2, 1 and 0, and cursor_ becomes 3.
        for (int i = 0; i <= l; ++i, p += 2) layoutSet(0, l - i, uint16_t(at(p) | (at(p + 1) << 8)));
        cursor_ = l + 1;
        ptr = std::min(p, block_.size());
    } else {
        int k = 0;
        GlyphBuffer16 g;
        while (ptr < block_.size() && at(ptr) != 255) {
            // A page ends at 255 wherever it stands, inside a record too.
            if (at(ptr) == 254 || at(ptr) == 253) {
                if (at(ptr + 1) == 255) {
                    ptr += 1;
                    break;
                }
                if (at(ptr + 2) == 255) {
                    ptr += 2;
                    break;
                }
            }
            if (at(ptr) == 254) {
                const uint8_t f = at(ptr + 1);
                // Font indices above 9 set the English font, the others the Persian one. For
                // example, 0x4B selects English font 11, and its bit 6 makes placeGlyph invert
                // Color2.
                attribute_ = f;
                if ((f & 0x3F) > 9)
                    englishFont_ = f & 0x3F;
                else
                    persianFont_ = f & 0x3F;
                colourType_ = at(ptr + 2);
                ptr += 3;
                continue;
            }
            uint8_t last;
            if (at(ptr) == 253) {
                FetchSymbol16(t_, at(ptr + 1), g);
                // The third byte of a symbol record decides the spacing seen by the next glyph,
                // just as a glyph code does.
                last = at(ptr + 2);
                ptr += 3;
            } else {
                last = at(ptr);
                FetchGlyph16(t_, last, persianFont_, englishFont_, g);
                ptr += 1;
            }
            placeGlyph(g);
            ++k;
            // k counts glyphs and symbols. When the layout has passed 285 columns at the glyph
            // before the caret, the preview scrolls so that it starts 275 columns back; a cursor
            // of 300 gives offset 25.
            if (cursor_ > 285 && cfg_.caret == k + 1) previewOffset_ = cursor_ - 275;
            // Codes beyond the spacing table count as spaced.
            prevSpacing_ = last < t_.spacingFlags.size() ? t_.spacingFlags[last] : kSpacedFlag;
        }
        // Steps over the closing 255, or stops at the end of the block.
        ptr = std::min(ptr + 1, block_.size());
    }
    // The screen being replaced is saved as the previous bank before the new page goes into the
    // display and is centred.
    bankCopy(51);
    copyLayoutToDisplay();
    centrePage();
    return ptr;
}

// Writes the glyph at cursor_ into both layout planes according to colour type. Types up to 18 use
// masks, 19..27 outlines, 28..33 a bold contour and 34..39 a shadow; any other type gives blank
// columns. The cursor then advances, and the inversion bits of attribute_ are applied.
void MessagePlayer16::placeGlyph(GlyphBuffer16 g) {
    const int type = colourType_;
    const int64_t p = cursor_;
    auto put = [&](int64_t i, uint16_t a, uint16_t b) {
        layoutSet(0, p + i, a);
        layoutSet(1, p + i, b);
    };
    // A contour glyph after a spaced one is shifted right by one column, with an empty first
    // column, provided the buffer has room.
    if (type >= 28 && type <= 33 && prevSpacing_ == kSpacedFlag && g.count < g.columns.size()) {
        // The bold contour needs a column of room on its spaced side.
        std::copy_backward(g.columns.begin(), g.columns.begin() + g.count, g.columns.begin() + g.count + 1);
        g.columns[0] = 0;
        ++g.count;
    }
    const int n = g.count;
    auto G = [&](int i) -> uint16_t { return i >= 0 && i < n ? g.columns[i] : 0; };
    if (type <= 18) {
        int mt = type;
        // rainbow_ advances after each such glyph, so successive glyphs cycle through three mask
        // rows; only play resets the counter.
        if (type == 9) mt = kRainbow[rainbow_];
        if (type == 16) mt = kRainbow1[rainbow_];
        if (type == 18) mt = kMix[rainbow_];
        const auto m = kTypeMasks[mt];
        for (int i = 0; i < n; ++i) put(i, G(i) & m[0], G(i) & m[1]);
        // Type 17 starts from full masks, then removes one plane from thirds of the glyph. With n
        // = 9 and rainbow_ 0, columns 0..2 lose Color1, 3..5 lose Color2, and 6..8 keep both.
        if (type == 17) {
            const int t = n / 3;
            for (int i = 0; i < n; ++i) {
                const int64_t c = p + i;
                bool lose1 = false, lose2 = false;
                if (rainbow_ == 0) {
                    lose1 = c < p + t;
                    lose2 = !lose1 && c < p + 2 * t;
                } else if (rainbow_ == 1) {
                    lose2 = c > p + 2 * t;
                    lose1 = c > p + t && c <= p + 2 * t;
                } else {
                    lose2 = c < p + t;
                    lose1 = c > p + 2 * t;
                }
                if (lose1) layoutSet(0, c, 0);
                if (lose2) layoutSet(1, c, 0);
            }
        }
        if (type == 9 || type == 16 || type == 17 || type == 18) rainbow_ = (rainbow_ + 1) % 3;
    } else if (type <= 27) {
        for (int i = 0; i < n; ++i) {
            const uint16_t v = G(i);
            // Edge bits: a lit bit whose row above or below is unlit, plus the ends of horizontal
            // runs. For v with bits 4..6 lit, k holds bits 4 and 6 and in holds bit 5. The left
            // end counts at column 0 only when prevSpacing_ is nonzero, and the last column gets
            // no right edge.
            uint16_t k = (v & ~uint16_t(v << 1)) | (v & ~(v >> 1));  // tops and bottoms of runs
            if (i > 0 || prevSpacing_ != 0) k |= v & ~G(i - 1);      // first column of a row run
            if (i < n - 1) k |= v & ~G(i + 1);                        // last column, ending inside
            const uint16_t in = v & ~k;
            switch (type) {
            case 19: put(i, in, k); break;
            case 20: put(i, v, k); break;
            case 21: put(i, k, in); break;
            case 22: put(i, k, v); break;
            case 23: put(i, v, in); break;
            case 24: put(i, in, v); break;
            case 25: put(i, 0, k); break;
            case 26: put(i, k, 0); break;
            default: put(i, k, k); break;
            }
        }
    } else if (type <= 33) {
        for (int i = 0; i < n; ++i) {
            const uint16_t v = G(i);
            // The ring is every unlit bit that touches a lit one vertically or in an adjacent
            // column. A single lit bit 4 with empty neighbours gives bits 3 and 5.
            const uint16_t r = uint16_t((v >> 1) | (v << 1) | G(i + 1) | G(i - 1)) & ~v;
            switch (type) {
            case 28: put(i, v, r); break;
            case 29: put(i, v | r, r); break;
            case 30: put(i, r, v); break;
            case 31: put(i, r, v | r); break;
            case 32: put(i, v, v | r); break;
            default: put(i, v | r, v); break;
            }
        }
    } else if (type <= 39) {
        for (int i = 0; i < n; ++i) {
            const uint16_t v = G(i);
            // The shadow is the previous column moved down one row, where the current column is
            // unlit. If G(i - 1) is bit 4 and v is 0, s is bit 5. Column 0 has no shadow.
            const uint16_t s = i == 0 ? 0 : uint16_t(G(i - 1) << 1) & ~v;
            switch (type) {
            case 34: put(i, s, v | s); break;
            case 35: put(i, s, v); break;
            case 36: put(i, v | s, s); break;
            case 37: put(i, v, s); break;
            case 38: put(i, v, v | s); break;
            default: put(i, v | s, v); break;
            }
        }
    } else {
        for (int i = 0; i < n; ++i) put(i, 0, 0);  // no such colour type: blank columns
    }
    cursor_ += n;
    const int c2 = cursor_;
    // c2 is the cursor after the advance; while it is inside the sign, widths_ gets n, clipped to
    // w_ - c2. With w_ 64, c2 60 and n 6, it gets 4.
    if (c2 < w_) widths_.push_back(c2 + n > w_ ? w_ - c2 : n);
    // Inversion applies to all n columns after colouring, so the glyph's blank pixels become lit
    // in the inverted plane.
    for (int i = 0; i < n; ++i) {
        if (attribute_ & 0x40) layoutSet(1, p + i, ~layoutAt(1, p + i));
        if (attribute_ & 0x80) layoutSet(0, p + i, ~layoutAt(0, p + i));
    }
}

void MessagePlayer16::playAnimationPage(size_t page) {
    // The header holds the type at +1, the frame count at +2 and +3, the length at +4 and +5, and
    // the loop count and speed in the low and high nibbles of +6. Frames start at +11 and write
    // Color1 only.
    const size_t end = std::min(block_.size(), page + (at(page + 4) | (size_t(at(page + 5)) << 8)));
    const int type = at(page + 1);
    const int count = at(page + 2) | (at(page + 3) << 8);
    const int loops = at(page + 6) & 15, v = at(page + 6) >> 4;
    display_.clear();
    for (int l = 0; l < loops && !stop_; ++l) {
        size_t p = page + 11;
        for (int f = 0; f < count && p < end && !stop_; ++f) {
            if (type == 0) {
                // Type 0 frames are w_ little-endian words, the first going to the rightmost
                // column; words past the page end give 0.
                for (int i = 0; i < w_; ++i, p += 2) setD(0, w_ - 1 - i, p + 1 < end ? uint16_t(at(p) | (at(p + 1) << 8)) : 0);
            } else {
                // Runs over the rows from row 0, each row from column W - 1 down to 0.
                const int64_t total = int64_t(16) * w_;
                int64_t pos = 0;
                auto setPixel = [&](int64_t q, bool lit) {
                    // Pixels run row by row; with w_ 64, pixel 70 is row 1, column 57. Each byte
                    // is a run of its low 7 bits, lit when bit 7 is set.
                    const int row = int(q / w_), col = w_ - 1 - int(q % w_);
                    uint16_t c = d(0, col);
                    c = lit ? uint16_t(c | (1u << row)) : uint16_t(c & ~(1u << row));
                    setD(0, col, c);
                };
                while (pos < total && p < end) {
                    const uint8_t b = at(p);
                    // In type 2, a 255 is skipped and 254 with a two-byte count jumps over pixels,
                    // leaving them as the previous frame drew them. The display is cleared only
                    // once, before all loops.
                    if (type == 2 && b == 255) {
                        ++p;
                        continue;
                    }
                    if (type == 2 && b == 254) {
                        pos += at(p + 1) + 256 * at(p + 2);
                        p += 3;
                        continue;
                    }
                    ++p;
                    for (int r = 0; r < (b & 0x7F) && pos < total; ++r) setPixel(pos++, b & 0x80);
                }
            }
            // Speed v gives host waits of 50v + 11, none while capturing.
            wait(25 * v + 5);
            showFrame();
        }
    }
}

// ---- screen operations ----

Planes16& MessagePlayer16::bank(Bank b) {
    switch (b) {
    case Display: return display_;
    case Incoming: return incoming_;
    case Spare: return spare_;
    default: return previous_;
    }
}

// Two-digit codes name the source bank, then the target: 1 display, 2 incoming, 3 spare, 5
// previous. So 21 copies display to incoming, and any other code does nothing. Each copy takes w_
// columns of both planes.
void MessagePlayer16::bankCopy(int code) {
    Bank from, to;
    switch (code) {
    case 21: from = Display, to = Incoming; break;
    case 12: from = Incoming, to = Display; break;
    case 31: from = Display, to = Spare; break;
    case 13: from = Spare, to = Display; break;
    case 51: from = Display, to = Previous; break;
    case 15: from = Previous, to = Display; break;
    default: return;
    }
    for (int k = 0; k < 2; ++k) std::copy_n(bank(from).p[k].begin(), w_, bank(to).p[k].begin());
}

// Only the first w_ layout columns reach the display; effects reach the rest through the layout
// spans.
void MessagePlayer16::copyLayoutToDisplay() {
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < w_; ++c) display_.p[k][c] = layoutAt(k, c);
}

// A page narrower than the sign is shifted right by s = (w_ - c) / 2, and its margins are recorded
// at both ends of widths_, the right one longer by c's odd bit. With w_ 64 and c 25 the margins
// are 19 and 20. The loop runs downwards, so each source is read before it is overwritten.
void MessagePlayer16::centrePage() {
    const int c = cursor_;
    if (c >= w_) return;
    const int s = (w_ - c) / 2;
    widths_.insert(widths_.begin(), s);
    widths_.push_back(s + (c & 1));
    for (int k = 0; k < 2; ++k) {
        auto& v = display_.p[k];
        for (int i = w_ - 1; i >= 0; --i) v[i] = i >= s ? v[i - s] : 0;
    }
}

// shown_ is cleared too, so the next render presents a blank frame.
void MessagePlayer16::clearDisplay() {
    display_.clear();
    shown_.clear();
}

// The new page is saved to the incoming bank and the display blanked. When parameter bit 0 is
// clear, the previous page's screen is then put back into the display.
void MessagePlayer16::beginEffect() {
    bankCopy(21);
    clearDisplay();
    if (!(param_ & 1)) bankCopy(15);
}

// Like beginEffect, but the display always starts blank.
void MessagePlayer16::flowStart() {
    bankCopy(21);
    display_.clear();
}

void MessagePlayer16::moveDisplayColumn(int64_t to, int64_t from) {
    for (int k = 0; k < 2; ++k) setD(k, to, d(k, from));
}
void MessagePlayer16::takeIncomingColumn(int64_t to, int64_t from) {
    for (int k = 0; k < 2; ++k) setD(k, to, in(k, from));
}
// Bits set in mask keep the display, the others come from the incoming column. A mask of 0x00FF
// keeps rows 0..7 and takes rows 8..15.
void MessagePlayer16::mergeIncomingColumn(int64_t to, int64_t from, uint16_t mask) {
    for (int k = 0; k < 2; ++k) setD(k, to, uint16_t((in(k, from) & ~mask) | (d(k, to) & mask)));
}
void MessagePlayer16::mergeDisplayColumn(int64_t to, int64_t from, uint16_t mask) {
    for (int k = 0; k < 2; ++k) setD(k, to, uint16_t((d(k, from) & ~mask) | (d(k, to) & mask)));
}
void MessagePlayer16::fillDisplayColumn(int64_t c, uint16_t v) {
    for (int k = 0; k < 2; ++k) setD(k, c, v);
}

// On a one-colour sign Color2 is shown as zero. When the host refuses a captured frame, refused_
// and stop_ are set. The result is false once the play is stopped.
bool MessagePlayer16::showFrame() {
    std::copy(display_.p[0].begin(), display_.p[0].end(), shown_.p[0].begin());
    if (cfg_.oneColour)
        std::fill(shown_.p[1].begin(), shown_.p[1].end(), 0);
    else
        std::copy(display_.p[1].begin(), display_.p[1].end(), shown_.p[1].begin());
    render();
    if (capture_ && !stop_) {
        PlayerFrame16 f{shown_.p[0], shown_.p[1], cfg_.colors ? *cfg_.colors : std::array<TColor, 3>{}};
        if (!host_.capture(f)) {
            refused_ = true;
            stop_ = true;
        }
    }
    return !stop_;
}

void MessagePlayer16::render() {
    // The host is pumped on every frame so that a stop request takes effect; once stopped, nothing
    // is presented.
    if (host_.pump()) stop_ = true;
    if (stop_) return;
    PlayerFrame16 f{shown_.p[0], shown_.p[1], cfg_.colors ? *cfg_.colors : std::array<TColor, 3>{}};
    host_.present(f);
}

void MessagePlayer16::wait(int64_t dl) {
    // No pause while capturing or stopped; otherwise the host gets 2 * dl + 1, so wait(500) passes
    // 1001.
    if (capture_ || stop_) return;
    host_.wait(2 * dl + 1);
}

// Draws kPreviewColumns16 layout columns from previewOffset_ as 2 x 2 blocks, mirrored: column k
// fills x 579 - 2k and 580 - 2k, and row r fills y 2r and 2r + 1. Negative x is skipped, and
// Color2 is ignored on a one-colour sign.
void MessagePlayer16::drawStaticPreview() {
    preview_.assign(size_t(kPreviewWidth16) * kPreviewHeight16, kBlack);
    const std::array<TColor, 3> colors = cfg_.colors ? *cfg_.colors : std::array<TColor, 3>{};
    for (int k = 0; k < kPreviewColumns16; ++k) {
        const int64_t col = int64_t(previewOffset_) + k;
        const uint16_t a = layoutAt(0, col), b = cfg_.oneColour ? 0 : layoutAt(1, col);
        for (int r = 0; r < 16; ++r) {
            const int sel = ((a >> r) & 1) | (((b >> r) & 1) << 1);
            if (!sel) continue;
            const TColor c = colors[sel - 1];
            for (int x : {579 - 2 * k, 580 - 2 * k})
                for (int y : {2 * r, 2 * r + 1})
                    if (x >= 0) preview_[size_t(y) * kPreviewWidth16 + x] = c;
        }
    }
    host_.presentPreview(preview_);
}

}  // namespace ledshow
