/*
 * Plays the 16-row sign's graphic effects and BMP Scroll on an EffectStage16. PlayGraphicFrames16
 * builds a GraphicRun, which copies the display into its bank. It clears the display for every
 * variant but the two overlays, runs one variant's loop and then writes the bank back. Each loop
 * step draws through put, overlay or fromLayout, shifts columns with moveRight or moveLeft and
 * hands the frame over through show, which also steps the animation; a false return from showFrame
 * ends the loop at once. BMP Scroll feeds a picture slot, found by slotRecordInBlock16, row by row
 * up through a centred window.
 */
#include "message/GraphicEffects16.h"

#include "message/PictureSlots.h"

namespace ledshow {

namespace {

// Variant 8, the last one; it alone takes the longer pauses and a frame change at every step.
constexpr int kGraphCenter = 8;

void clearDisplay(EffectStage16& s) {
    std::fill(s.color1.begin(), s.color1.end(), 0);
    std::fill(s.color2.begin(), s.color2.end(), 0);
}

// One run of a graphic worker: the display, the bank it started from, the frame cursor.
class GraphicRun {
public:
    // The bank holds the first width() columns of both planes as they are when the run is built.
    GraphicRun(EffectStage16& stage, const GraphicFrames& g, int pause)
        : s_(stage),
          g_(g),
          bank1_(stage.color1.begin(), stage.color1.begin() + stage.width()),
          bank2_(stage.color2.begin(), stage.color2.begin() + stage.width()),
          pause_(pause),
          w_(stage.width()),
          c_(g.columns) {}

    int width() const { return w_; }
    int columns() const { return c_; }
    int layoutWidth() const { return s_.layoutWidth(); }

    // Frame column j at display column x, where x lies on the sign.
    void put(int x, int j) {
        if (x < 0 || x >= w_ || j < 0 || j >= c_) return;
        s_.color1[x] = g_.plane1(frame_)[j];
        // A one-colour sign gets no second plane, so Color2 is cleared rather than kept.
        s_.color2[x] = s_.colour ? g_.plane2(frame_)[j] : 0;
    }
    // Frame column j laid over the page at display column x: the graphic's lit pixels replace
    // the page's colour, elsewhere the page shows.
    void overlay(int x, int j) {
        if (x < 0 || x >= w_ || j < 0 || j >= c_) return;
        const uint16_t g1 = g_.plane1(frame_)[j];
        uint16_t& d1 = s_.color1[x];
        if (!s_.colour) {
            d1 = static_cast<uint16_t>(d1 | g1);
            return;
        }
        const uint16_t g2 = g_.plane2(frame_)[j];
        uint16_t& d2 = s_.color2[x];
        const uint16_t p1 = d1, p2 = d2;
        // Any lit graphic bit sets both planes to the graphic's colour; where neither graphic
        // plane is lit the page stays. For example g1 = 1, g2 = 0 over p1 = 0, p2 = 1 gives d1 =
        // 1, d2 = 0: red replaces green.
        d1 = static_cast<uint16_t>((p1 | g1) & (g1 | ~g2));
        d2 = static_cast<uint16_t>(g2 | (p2 & ~g1));
    }
    // Layout column k at display column x; blank outside the layout.
    void fromLayout(int x, int k) {
        if (x < 0 || x >= w_) return;
        const bool in = k >= 0 && k < layoutWidth();
        s_.color1[x] = in ? s_.layout1[k] : 0;
        s_.color2[x] = in && s_.colour ? s_.layout2[k] : 0;
    }
    void copyColumn(int to, int from) {
        if (to < 0 || to >= w_ || from < 0 || from >= w_) return;
        s_.color1[to] = s_.color1[from];
        s_.color2[to] = s_.color2[from];
    }
    // Columns lo..hi each take their left neighbour (the content moves right, to lower columns).
    void moveRight(int lo, int hi) {
        // Ascending order reads column x + 1 before it is overwritten; the other order would smear
        // one column across the range.
        for (int x = std::max(lo, 0); x <= std::min(hi, w_ - 1); ++x) copyColumn(x, x + 1);
    }
    // Columns hi..lo each take their right neighbour (the content moves left).
    void moveLeft(int lo, int hi) {
        // Descending order, for the same reason as moveRight.
        for (int x = std::min(hi, w_ - 1); x >= std::max(lo, 0); --x) copyColumn(x, x - 1);
    }
    // Shows the display; the frame advances every third step, or every step in Graph Center.
    bool show(bool everyStep = false) {
        // The frame steps even when showFrame asks to stop; with no showFrame every step goes on.
        const bool go = s_.showFrame ? s_.showFrame(pause_) : true;
        ++step_;
        if (everyStep || step_ % 3 == 0) frame_ = (frame_ + 1) % g_.frames;
        return go;
    }
    void restoreBank() {
        std::copy(bank1_.begin(), bank1_.end(), s_.color1.begin());
        std::copy(bank2_.begin(), bank2_.end(), s_.color2.begin());
    }

private:
    EffectStage16& s_;
    const GraphicFrames& g_;
    const std::vector<uint16_t> bank1_, bank2_;  // the incoming bank: the display as it was
    int pause_, w_, c_;
    int frame_ = 0, step_ = 0;
};

// The graphic stays on columns 0..c-1 while the message enters at the left-most column, layout
// column 0 first, and scrolls right until it runs under the graphic; after the layout, w - c + 1
// blank steps carry it across. For example w = 160, c = 20, l = 50 gives k = 0..190, 191 steps.
bool textRight(GraphicRun& r) {
    const int w = r.width(), c = r.columns(), l = r.layoutWidth();
    for (int k = 0; k <= l + w - c; ++k) {
        for (int j = 0; j < c; ++j) r.put(j, j);
        r.moveRight(c, w - 2);
        r.fromLayout(w - 1, k);  // also over a graphic as wide as the sign
        if (!r.show()) return false;
    }
    return true;
}

// Mirror of textRight: the graphic holds the left-most c columns and the text enters at column 0
// from layout column l - 1 on; once l - 1 - k drops below 0 the fed column is blank.
bool textLeft(GraphicRun& r) {
    const int w = r.width(), c = r.columns(), l = r.layoutWidth();
    for (int k = 0; k <= l + w - c; ++k) {
        for (int j = 0; j < c; ++j) r.put(w - c + j, j);
        r.moveLeft(1, w - c - 1);
        r.fromLayout(0, l - 1 - k);
        if (!r.show()) return false;
    }
    return true;
}

// Gr Text Right and Graph Right; `shift` draws the mono form one column further right.
bool leadRight(GraphicRun& r, bool withText, int shift) {
    // The graphic enters from the left edge over the first c steps, its column 0 leading. Each
    // later step redraws it, with the current frame, where the last move left it, then shifts
    // columns 0..w-2 right, so graphic and the text fed behind it at column w - 1 travel together.
    // With w = 160, c = 20, shift 0, step 19 has it on 140..159, and step 20 moves it to 139..158.
    const int w = r.width(), c = r.columns(), e = withText ? r.layoutWidth() : 1;
    for (int k = 0; k < c + w + e; ++k) {
        if (k < c) {
            for (int j = 0; j <= k; ++j) r.put(w - 1 - k + j - shift, j);
        } else {
            // Nothing is drawn on column 0, which the move below overwrites with column 1.
            for (int j = 0; j < c; ++j)
                if (w - k + j - shift >= 1) r.put(w - k + j - shift, j);
            r.moveRight(0, w - 2);
            r.fromLayout(w - 1, withText ? k - c : -1);
        }
        if (!r.show()) return false;
    }
    return true;
}

// Gr Text Left and Graph Left: the mirror image, the graphic in its stored order.
bool leadLeft(GraphicRun& r, bool withText) {
    // Mirror of leadRight: the graphic enters from the right edge with its last column leading,
    // then moves left with the text, from layout column l - 1 down, fed in at column 0.
    const int w = r.width(), c = r.columns(), l = r.layoutWidth(), e = withText ? l : 1;
    for (int k = 0; k < c + w + e; ++k) {
        if (k < c) {
            for (int j = c - 1 - k; j < c; ++j) r.put(j - (c - 1 - k), j);
        } else {
            // Column w - 1 is skipped, as the move copies column w - 2 over it.
            for (int j = 0; j < c; ++j)
                if (k - c + j <= w - 2) r.put(k - c + j, j);
            r.moveLeft(1, w - 1);
            r.fromLayout(0, withText ? l - 1 - (k - c) : -1);
        }
        if (!r.show()) return false;
    }
    return true;
}

// The graphic crosses the page from left to right, two columns per step; restoring the bank before
// each step redraws the page, so the graphic leaves no trail. Column 0 is never drawn.
bool overRight(GraphicRun& r) {
    const int w = r.width(), c = r.columns();
    for (int k = 0; k < c + w + 2; k += 2) {
        r.restoreBank();
        for (int j = 0; j < c; ++j) {
            const int x = k < c ? w - 2 - k + j : w - k + j;
            if (x >= 1) r.overlay(x, j);
        }
        if (!r.show()) return false;
    }
    return true;
}

// Mirror of overRight, crossing from right to left and never drawing column w - 1.
bool overLeft(GraphicRun& r) {
    const int w = r.width(), c = r.columns();
    for (int k = 0; k < c + w + 2; k += 2) {
        r.restoreBank();
        for (int j = 0; j < c; ++j) {
            const int x = k < c ? k + 2 - c + j : k - c + j;
            if (x <= w - 2) r.overlay(x, j);
        }
        if (!r.show()) return false;
    }
    return true;
}

// The graphic stands centred, for example on columns 70..89 for w = 160, c = 20, and its frame
// cycle plays four times, one frame per step; a graphic as wide as the sign starts at column 0 and
// put clips the rest.
bool center(GraphicRun& r, int frames) {
    const int w = r.width(), c = r.columns();
    const int s = c < w ? (w - c) / 2 : 0;
    for (int pass = 0; pass < 4; ++pass)
        for (int f = 0; f < frames; ++f) {
            for (int j = 0; j < c; ++j) r.put(s + j, j);
            if (!r.show(true)) return false;
        }
    return true;
}

}  // namespace

GraphicFrames graphicForItem16(const LedTables16& t, uint8_t parameter, bool colour) {
    // Bit 7 is the speed flag read by PlayGraphicFrames16, so only bits 0..6 number the graphic,
    // counted from 1.
    const int n = parameter & 0x7F;
    const GraphicListView& list = colour ? t.colourGraphics : t.monoGraphics;
    return expandGraphic(graphicRecord16(list, n - 1), list.colour);
}

bool PlayGraphicFrames16(EffectStage16& stage, const GraphicFrames& g, int variant, uint8_t parameter) {
    // Nothing to play counts as not stopped; the range test also leaves the default case below to
    // variant 8 alone.
    if (g.empty() || variant < 0 || variant > kGraphCenter || stage.width() == 0) return true;
    const bool slow = parameter & 0x80;
    const int pause = variant == kGraphCenter ? (slow ? 60 : 25) : (slow ? 15 : 5);
    // Built before clearDisplay, so the bank holds the page as it was.
    GraphicRun r(stage, g, pause);
    const bool over = variant == 3 || variant == 7;
    if (!over) clearDisplay(stage);
    bool go = true;
    switch (variant) {
        case 0: go = textRight(r); break;
        case 1: go = leadRight(r, true, stage.colour ? 0 : 1); break;
        case 2: go = leadRight(r, false, stage.colour ? 0 : 1); break;
        case 3: go = overRight(r); break;
        case 4: go = textLeft(r); break;
        case 5: go = leadLeft(r, true); break;
        case 6: go = leadLeft(r, false); break;
        case 7: go = overLeft(r); break;
        default: go = center(r, g.frames); break;
    }
    // Restored even when stopped, so the page the effect began on comes back.
    if (!over) r.restoreBank();
    return go;
}

bool PlayGraphicItem16(EffectStage16& stage, const LedTables16& t, int code, uint8_t parameter) {
    const GraphicFrames g = graphicForItem16(t, parameter, stage.colour);
    // Codes 71..79 become variants 0..8; any other code fails the range test and plays nothing.
    return PlayGraphicFrames16(stage, g, code - 71, parameter);
}

std::span<const uint8_t> slotRecordInBlock16(std::span<const uint8_t> block, int slot) {
    // All offsets are little-endian: bytes 2..3 locate a directory of one 2-byte record offset per
    // slot, and each record is a 3-byte header and its data. Every read is checked against the
    // block, so a short block gives an empty span. A directory at 0x10 puts slot 3's entry at
    // 0x14.
    if (slot < 1 || slot > kPictureSlots || block.size() < 4) return {};
    const size_t d = block[2] | size_t(block[3]) << 8;
    const size_t entry = d + 2 * size_t(slot - 1);
    if (entry + 2 > block.size()) return {};
    const size_t at = block[entry] | size_t(block[entry + 1]) << 8;
    if (at + 3 > block.size()) return {};
    const SlotHeader h{block[at], block[at + 1], block[at + 2]};
    if (!h.valid() || at + 3 + h.dataBytes() > block.size()) return {};
    return block.subspan(at, 3 + h.dataBytes());
}

bool BmpScrollEffect16(EffectStage16& stage, std::span<const uint8_t> block, uint8_t parameter) {
    // Bits 0..2 equal to 0 fail the slot test and play nothing.
    const auto rec = slotRecordInBlock16(block, parameter & 7);
    const int width = stage.width();
    if (rec.empty() || width == 0) return true;
    const SlotHeader h{rec[0], rec[1], rec[2]};
    const auto data = rec.subspan(3);
    // Bits 6..7 give 5, 25, 45 or 65 units per frame.
    const int pause = (parameter >> 6) * 20 + 5;
    const std::vector<uint16_t> bank1(stage.color1.begin(), stage.color1.begin() + width),
        bank2(stage.color2.begin(), stage.color2.begin() + width);
    clearDisplay(stage);
    // v counts the picture columns shown: all, or two fewer than the sign when the picture is
    // wider. x0 centres them, rounded down to an even column: width 160 and 33 columns give 63,
    // then 62.
    const int w = h.width, v = width < w ? width - 2 : w;
    int x0 = (width - v) / 2;
    if (x0 % 2 != 0) x0 -= 1;
    // Bit 0 is the top row, so shifting right moves every row up and frees bit 15, the bottom row,
    // for the next picture row.
    const auto up = [&](int x) {
        stage.color1[x] >>= 1;
        stage.color2[x] >>= 1;
    };
    bool go = true;
    // Bands of eight rows, each w bytes per plane with plane 2 right after plane 1; rows past the
    // last whole band are not shown.
    for (int b = 0; go && b < h.height / 8; ++b) {
        const auto band1 = data.subspan(size_t(b) * w * h.planes, w);
        const auto band2 = h.planes == 2 ? data.subspan(size_t(b) * w * 2 + w, w) : std::span<const uint8_t>();
        for (int r = 0; go && r < 8; ++r) {
            for (int i = 0; i < v; ++i) {
                // i = 0, the lowest display column shown, takes picture column w - 1.
                const int x = x0 + i, col = w - 1 - i;
                if (x < 0 || x >= width) continue;
                up(x);
                if (band1[col] >> r & 1) stage.color1[x] |= 0x8000;
                if (!band2.empty() && (band2[col] >> r & 1) && stage.colour) stage.color2[x] |= 0x8000;
            }
            go = stage.showFrame ? stage.showFrame(pause) : true;
        }
    }
    // Seventeen more shifts with nothing entering move every picture row off the top of the 16-bit
    // columns.
    for (int f = 0; go && f < 17; ++f) {
        for (int i = 0; i < v; ++i)
            if (x0 + i >= 0 && x0 + i < width) up(x0 + i);
        go = stage.showFrame ? stage.showFrame(pause) : true;
    }
    std::copy(bank1.begin(), bank1.end(), stage.color1.begin());
    std::copy(bank2.begin(), bank2.end(), stage.color2.begin());
    return go;
}

}  // namespace ledshow
