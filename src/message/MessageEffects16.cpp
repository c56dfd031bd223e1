// The 16-row player's effect routines: moves, rolls, wipes, rotations, flows, the pixel and screen
// effects, the glyph-by-glyph effects, and time, date and temperature. Each shows its frames
// through showFrame(), which reports a stop request.
#include <algorithm>

#include "message/MessagePlayer16.h"
#include "message/SolarDate.h"

namespace ledshow {

namespace {

// Entries are scaled so that 250 takes every source column or row and 0 takes only the first.
// rotateFrame indexes the table by angle / 5 and folds angles past 90 back.
constexpr std::array<int, 19> kRotationCosine16{250, 249, 246, 241, 235, 226, 216, 205, 191, 177,
                                                160, 143, 125, 105, 85,  65,  44,  20,  0};
// Gives, for each of the eight frames per snow source row, the column phase x % 8 that receives a
// new flake. Each phase from 0 to 7 appears once.
constexpr std::array<int, 8> kSnowPhases{3, 6, 4, 7, 2, 5, 1, 0};
// sparkle starts its per-column masks (indexed by x % 8) from these values, and spray uses them as
// per-frame masks.
constexpr std::array<uint16_t, 8> kSparkleStart{0x2020, 0x0101, 0x4040, 0x0202, 0x1010, 0x8080, 0x0808, 0x0404};
// Edge masks for the clock sweep's partial columns. The row is chosen by the sweep step and the
// entry by q, from 0 to 5.
constexpr std::array<std::array<uint16_t, 6>, 4> kClockEdges{{
    {0xFFF8, 0xFFF0, 0xFFE0, 0xFFC0, 0xFF80, 0xFF00},
    {0x00FF, 0x20FF, 0x30FF, 0x38FF, 0x3CFF, 0x3EFF},
    {0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF},
    {0x3F00, 0x3F04, 0x3F0C, 0x3F1C, 0x3F3C, 0x3F7C},
}};
// Pairs of (source row, target row) that zoomHalf uses to pack eight of the 16 rows into rows
// 4..11. It drops the other rows.
constexpr std::array<std::pair<int, int>, 8> kZoomRows{{{0, 4}, {2, 5}, {4, 6}, {6, 7}, {9, 8}, {11, 9}, {13, 10}, {15, 11}}};

// Glyph codes for digits 0..9, indexed by the digit's value.
constexpr std::array<uint8_t, 10> kLatinDigitCodes16{159, 150, 151, 152, 153, 154, 155, 156, 157, 158};
constexpr std::array<uint8_t, 10> kPersianDigitCodes16{81, 72, 73, 74, 75, 76, 77, 78, 79, 80};
// One row of eight codes per weekday, from 1 to 7. dateEffect places all eight codes, zeros
// included.
constexpr uint8_t kPersianWeekdayNames16[7][8] = {
    {0, 66, 51, 27, 59, 4, 64, 0},  {0, 20, 61, 27, 59, 4, 64, 0}, {25, 64, 0, 27, 59, 4, 64, 0},
    {14, 63, 3, 22, 27, 59, 4, 64}, {6, 59, 12, 27, 59, 4, 64, 0}, {0, 0, 12, 57, 40, 64, 0, 0},
    {0, 0, 27, 59, 4, 64, 0, 0},
};
constexpr uint8_t kDateSlashGlyph = 96;

// Gives the sweep slope for step k of 36. It rises from 1 to 255 at k = 9 and k = 27 and falls
// back. At k = 18 the previous value is kept, and every other step gives 1.
int clockSlope(int k, int previous) {
    switch (k) {
    case 2: case 16: case 20: case 34: return 2;
    case 3: case 15: case 21: case 33: return 3;
    case 4: case 14: case 22: case 32: return 5;
    case 5: case 13: case 23: case 31: return 7;
    case 6: case 12: case 24: case 30: return 10;
    case 7: case 11: case 25: case 29: return 16;
    case 8: case 10: case 26: case 28: return 34;
    case 9: case 27: return 255;
    case 18: return previous;
    default: return 1;
    }
}

// Rotates a 16-bit column by n bits; callers pass 1.
constexpr uint16_t rotl16(uint16_t v, int n) { return uint16_t((v << n) | (v >> (16 - n))); }
constexpr uint16_t rotr16(uint16_t v, int n) { return uint16_t((v >> n) | (v << (16 - n))); }

}  // namespace

// ---- Move ----

void MessagePlayer16::moveEffect(int variant) {
    bankCopy(15);
    // With bit 0 of param_ the move starts from a blank display; otherwise the old content scrolls
    // away.
    if (param_ & 1) display_.clear();
    const int64_t m = cursor_;
    // Without bit 1, w_ extra blank columns follow the layout's m columns, so the whole layout
    // scrolls off; with bit 1 the move stops once the layout has entered.
    const int64_t last = (param_ & 2) ? m : m + w_;
    const int s = speed();
    for (int64_t k = 0; k <= last; ++k) {
        for (int p = 0; p < 2; ++p) {
            auto& v = display_.p[p];
            if (w_ == 0) break;
            if (variant == 0) {
                // Variant 0 shifts every column one index up and feeds column 0 from the layout's
                // last column backwards. Variant 1 shifts one index down and feeds column w_ - 1
                // from layout column 0 on.
                std::copy_backward(v.begin(), v.end() - 1, v.end());
                v[0] = k < m ? layoutAt(p, m - 1 - k) : 0;
            } else {
                std::copy(v.begin() + 1, v.end(), v.begin());
                v[w_ - 1] = k < m ? layoutAt(p, k) : 0;
            }
        }
        if (!showFrame()) return;
        wait(5 * s + 2);
    }
}

// ---- Rolls ----

void MessagePlayer16::rollVertical(int variant) {
    beginEffect();
    const int s = speed();
    // In each step every column shifts one row and takes one row of its incoming column. Up moves
    // take incoming row k into bit 15, and down moves take row 15 - k into bit 0. After 16 steps
    // each column equals its incoming column.
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < w_; ++c) {
            // Variant 2 alternates per column: odd columns roll up and even columns roll down.
            const bool up = variant == 0 || (variant == 2 && (c & 1));
            const int test = up ? k : 15 - k;
            for (int p = 0; p < 2; ++p) {
                uint16_t v = display_.p[p][c];
                const bool lit = (incoming_.p[p][c] >> test) & 1;
                v = up ? uint16_t((v >> 1) | (lit ? 0x8000 : 0)) : uint16_t((v << 1) | (lit ? 1 : 0));
                display_.p[p][c] = v;
            }
        }
        if (!showFrame()) return;
        wait(40 * s + 20);
    }
}

void MessagePlayer16::rollInOut(int variant) {
    beginEffect();
    const int h = w_ / 2, s = speed();
    for (int k = 0; k < h; ++k) {
        if (variant == 0) {
            for (int j = 0; j <= h - 2; ++j) moveDisplayColumn(h + j, h + j + 1);
            for (int j = 0; j <= h - 2; ++j) moveDisplayColumn(h - 1 - j, h - 2 - j);
            // Variant 0 takes incoming columns from the centre outward into the outer edges,
            // columns w_ - 1 and 0. Variant 1 takes them from the outer edges inward into the
            // centre columns h and h - 1.
            takeIncomingColumn(w_ - 1, h + k);
            takeIncomingColumn(0, h - 1 - k);
        } else {
            for (int j = 0; j <= h - 2; ++j) moveDisplayColumn(j, j + 1);
            for (int j = 0; j <= h - 2; ++j) moveDisplayColumn(w_ - 1 - j, w_ - 2 - j);
            takeIncomingColumn(h, w_ - 1 - k);
            takeIncomingColumn(h - 1, k);
        }
        if (!showFrame()) return;
        wait(20 * s);
    }
}

void MessagePlayer16::rollSideways(int variant) {
    beginEffect();
    const int s = speed();
    for (int k = 0; k < w_; ++k) {
        if (variant == 0) {
            for (int i = w_ - 1; i >= 1; --i) moveDisplayColumn(i, i - 1);
            // Variant 0 feeds column 0 with incoming columns from w_ - 1 down, and variant 1 feeds
            // column w_ - 1 with incoming columns from 0 up.
            takeIncomingColumn(0, w_ - 1 - k);
        } else {
            for (int i = 0; i <= w_ - 2; ++i) moveDisplayColumn(i, i + 1);
            takeIncomingColumn(w_ - 1, k);
        }
        if (!showFrame()) return;
        wait(5 * s);
    }
}

void MessagePlayer16::rollSplit(int variant) {
    // Selects rows per variant, so variant must be 0..3.
    static constexpr uint16_t kMasks[] = {0xFF00, 0x00FF, 0xCCCC, 0x5555};
    beginEffect();
    const uint16_t m = kMasks[variant];
    const int s = speed();
    for (int k = 0; k < w_; ++k) {
        // The rows of m move one column right (towards column 0), the others one column left.
        for (int j = 0; j <= w_ - 2; ++j) mergeDisplayColumn(j, j + 1, uint16_t(~m));
        for (int j = w_ - 1; j >= 1; --j) mergeDisplayColumn(j, j - 1, m);
        // The ~m rows enter at column w_ - 1 from incoming columns 0 up. The m rows enter at
        // column 0 from incoming columns w_ - 1 down.
        mergeIncomingColumn(w_ - 1, k, uint16_t(~m));
        mergeIncomingColumn(0, w_ - 1 - k, m);
        if (!showFrame()) return;
        wait(10 * s);
    }
}

// ---- Wipes ----

void MessagePlayer16::wipeVertical(int variant) {
    beginEffect();
    const int s = speed();
    // Shows the starting frame once, because inside the loop each wait comes before its frame.
    if (!showFrame()) return;
    for (int k = 0; k < 16; ++k) {
        // Bits set in keep hold the display's rows, and the other rows come from incoming. At k =
        // 15 both a and c are 0, so every variant ends with the incoming page whole.
        const uint16_t a = uint16_t(0xFFFF << (k + 1)), c = uint16_t(0xFFFF >> (k + 1));
        uint16_t keep;
        switch (variant) {
        case 0: keep = a; break;
        case 3: keep = c; break;
        // a ^ c starts as 0x8001, so rows 0 and 15 turn first. The wipe closes towards the middle
        // and is complete at k = 7, when a ^ c is 0xFFFF.
        case 1: keep = uint16_t(~(a ^ c)); break;
        // keep stays 0xFFFF up to k = 3. At k = 4 it is 0xFE7F, turning rows 7 and 8, and it
        // reaches 0 at k = 11. The wipe grows from the middle rows outward.
        default: keep = uint16_t(((a << 4) & 0xFF00) | ((c >> 4) & 0x00FF)); break;
        }
        for (int x = 0; x < w_; ++x) mergeIncomingColumn(x, x, keep);
        wait(150 * s + 150);
        if (!showFrame()) return;
    }
}

void MessagePlayer16::wipeInOut(int variant) {
    beginEffect();
    const int h = w_ / 2, s = speed();
    // Variant 1 starts at the centre pair and moves outward; other variants start at the outer
    // edges and move inward.
    int j = variant == 1 ? 0 : h - 1;
    for (int k = 0; k < h; ++k, j += variant == 1 ? 1 : -1) {
        takeIncomingColumn(h + j, h + j);
        takeIncomingColumn(h - 1 - j, h - 1 - j);
        if (!showFrame()) return;
        wait(20 * s);
    }
}

void MessagePlayer16::wipeSideways(int variant) {
    beginEffect();
    const int s = speed();
    for (int k = 0; k < w_; ++k) {
        // Variant 0 wipes from column 0 upward; other variants wipe from column w_ - 1 down.
        const int c = variant == 0 ? k : w_ - 1 - k;
        takeIncomingColumn(c, c);
        if (!showFrame()) return;
        wait(30 * s + 1);
    }
}

void MessagePlayer16::wipeSplit(int variant) {
    // Selects rows per variant, so variant must be 0..2. The ~m rows sweep from column 0 while the
    // m rows sweep from column w_ - 1.
    static constexpr uint16_t kMasks[] = {0x00FF, 0xFF00, 0xCCCC};
    beginEffect();
    const uint16_t m = kMasks[variant];
    const int s = speed();
    for (int k = 0; k < w_; ++k) {
        mergeIncomingColumn(k, k, uint16_t(~m));
        mergeIncomingColumn(w_ - 1 - k, w_ - 1 - k, m);
        if (!showFrame()) return;
        wait(20 * s);
    }
}

void MessagePlayer16::wipeDouble(int variant) {
    beginEffect();
    const int h = w_ / 2, s = speed();
    for (int p = 0; p < 2; ++p) {
        // Pass 0 fills columns at even offsets and pass 1 fills the odd offsets next to them, from
        // both ends. With w_ = 16 and variant 0, pass 0 fills columns 0, 2, 4, 6 and 15, 13, 11,
        // 9. Variant 1 runs from the centre outward.
        int j = variant == 0 ? 0 : h - 2;
        for (int k = 0; k < w_ / 4; ++k, j += variant == 0 ? 2 : -2) {
            takeIncomingColumn(j + p, j + p);
            takeIncomingColumn(w_ - 1 - (j + p), w_ - 1 - (j + p));
            if (!showFrame()) return;
            wait(20 * s + 20);
        }
    }
}

// ---- Rotations ----

void MessagePlayer16::rotateFrame(int a, int form) {
    clearDisplay();
    // Angles past 90 fold back, so 120 uses index 60 / 5 = 12.
    int64_t b = kRotationCosine16[std::clamp(a <= 90 ? a / 5 : (180 - a) / 5, 0, 18)];
    // Forms 2 and 5 turn the factor negative from 95 degrees on, so their second half of the turn
    // is mirrored.
    if ((form == 2 || form == 5) && a >= 95) b = -b;
    const int64_t ab = b < 0 ? -b : b;
    const int h = w_ / 2;
    // Walks source indices 0..n-1 and calls take(i, t) for every one taken into output t.
    auto sample = [&](int n, auto take) {
        // Source i is taken when ab × i reaches 250 × t. With ab = 125, sources 0, 2, 4 and so on
        // go to outputs 0, 1, 2; with ab = 0, only source 0 is taken.
        int64_t t = 0, threshold = 0;
        for (int i = 0; i < n; ++i)
            if (ab * i >= threshold) {
                take(i, int(t));
                ++t;
                threshold = 250 * t;
            }
    };
    switch (form) {
    // Forms 0 and 1 pack the taken columns against column 0 and column w_ - 1. The display was
    // cleared first, so the columns left over stay blank.
    case 0: sample(w_, [&](int i, int t) { takeIncomingColumn(t, i); }); break;
    case 1: sample(w_, [&](int i, int t) { takeIncomingColumn(w_ - 1 - t, w_ - 1 - i); }); break;
    // Form 2 packs both halves towards the centre column h. A negative factor swaps the halves,
    // which mirrors the image.
    case 2:
        sample(h, [&](int i, int t) {
            if (b >= 0) {
                takeIncomingColumn(h + t, h + i);
                takeIncomingColumn(h - t, h - i);
            } else {
                takeIncomingColumn(h - t - 1, h + i + 1);
                takeIncomingColumn(h + t, h - i - 1);
            }
        });
        break;
    case 3:
    // Forms 3 and 4 pack each column's taken rows against row 0 or against row 15.
    case 4:
        for (int p = 0; p < 2; ++p)
            for (int x = 0; x < w_; ++x) {
                const uint16_t src = incoming_.p[p][x];
                uint16_t out = 0;
                sample(16, [&](int i, int t) {
                    const int from = form == 3 ? i : 15 - i, to = form == 3 ? t : 15 - t;
                    if ((src >> from) & 1) out |= uint16_t(1u << to);
                });
                display_.p[p][x] = out;
            }
        break;
    default:
        // Other forms pack rows outward from the middle pair of rows, 7 and 8. A factor below 1
        // swaps the upper and lower halves.
        for (int p = 0; p < 2; ++p)
            for (int x = 0; x < w_; ++x) {
                const uint16_t src = incoming_.p[p][x];
                uint16_t out = 0;
                sample(8, [&](int i, int t) {
                    const bool upper = (src >> (7 - i)) & 1, lower = (src >> (8 + i)) & 1;
                    const bool flip = b < 1;
                    if (flip ? upper : lower) out |= uint16_t(1u << (8 + t));
                    if (flip ? lower : upper) out |= uint16_t(1u << (7 - t));
                });
                display_.p[p][x] = out;
            }
        break;
    }
}

void MessagePlayer16::rotateEdge(int variant) {
    bankCopy(21);
    // Bits 4..5 of param_ choose the start angle and bits 6..7 the end angle, where code 3 resumes
    // from lastAngle_. Bits 0..1 give one to four passes.
    const int startCode = (param_ >> 4) & 3, endCode = (param_ >> 6) & 3;
    const int start = startCode == 0 ? 0 : startCode == 3 ? lastAngle_ : 90;
    const int end = endCode == 0 ? 180 : endCode == 3 ? lastAngle_ : 90;
    const int s = speed();
    for (int r = 0; r <= (param_ & 3); ++r) {
        for (int a = start; a <= end; a += 5) {
            lastAngle_ = a;
            rotateFrame(a, variant);
            showFrame();
            wait(20 * s);
            // At 90 degrees a blank frame is held for 1000 × speed + 1000, and stop_ is checked
            // there.
            if (a == 90) {
                clearDisplay();
                showFrame();
                wait(1000 * s + 1000);
                if (stop_) return;
            }
        }
    }
    bankCopy(12);
    showFrame();
}

void MessagePlayer16::rotateMiddle(int variant) {
    bankCopy(21);
    const int startCode = (param_ >> 4) & 3, endCode = (param_ >> 6) & 3;
    // When start ends up above end, for example 180 to 90, the inner loop shows no frames.
    const int start = startCode == 0 ? 0 : startCode == 1 ? 90 : startCode == 2 ? 180 : lastAngle_;
    const int end = endCode <= 1 ? 180 : endCode == 2 ? 90 : lastAngle_;
    const int s = speed();
    for (int r = 0; r <= (param_ & 3); ++r) {
        for (int a = start; a <= end; a += 5) {
            lastAngle_ = a;
            rotateFrame(a, variant);
            if (!showFrame()) return;
            wait(20 * s);
        }
        // End code 0 also turns back from 180 down to 5.
        if (endCode == 0)
            for (int a = 180; a >= 5; a -= 5) {
                lastAngle_ = a;
                rotateFrame(a, variant);
                if (!showFrame()) return;
                wait(20 * s);
            }
    }
    bankCopy(12);
    showFrame();
}

// ---- Flows ----

void MessagePlayer16::flowBlock(int variant) {
    flowStart();
    // Variants 1 and 3 feed at column w_ - 1 with incoming columns from 0 up, and variants 0 and 2
    // feed at column 0. The band variants 0 and 1 blank the feed column after each shift.
    const bool right = variant == 1 || variant == 3, band = variant <= 1;
    const int feed = right ? w_ - 1 : 0, s = speed();
    int next = 0, counter = 4;
    // Each pass p shifts only columns p..w_ - 2, so every pass leaves one more column fixed. The
    // first pass runs w_ - 1 frames and each later pass 3.
    for (int p = 0; p < w_; ++p) {
        const int frames = p == 0 ? w_ - 1 : 3;
        for (int f = 0; f < frames; ++f) {
            // counter starts at 4 and wraps to 1, so a new incoming column is fed on the first
            // frame and then on every fourth frame.
            if (counter == 4) {
                takeIncomingColumn(feed, right ? next : w_ - 1 - next);
                ++next;
            }
            if (!showFrame()) return;
            wait(10 * s);
            if (right)
                for (int j = p; j <= w_ - 2; ++j) moveDisplayColumn(j, j + 1);
            else
                for (int j = p; j <= w_ - 2; ++j) moveDisplayColumn(w_ - 1 - j, w_ - 2 - j);
            if (counter == 4) {
                if (band) fillDisplayColumn(feed, 0);
                counter = 0;
            }
            ++counter;
        }
    }
    bankCopy(12);
    showFrame();
}

void MessagePlayer16::flowElastic(int variant) {
    flowStart();
    const int h = w_ / 2, s = speed();
    // Variants 1 and 4 fill from column 0 and variants 0 and 3 fill mirrored from column w_ - 1.
    // Variants 2 and 5 fill both halves outward from the centre up to h.
    const bool centre = variant == 2 || variant == 5, elastic = variant <= 2;
    const int limit = centre ? h : w_;
    for (int a = 0; a < w_; ++a) {
        int t = a;
        for (int c = a; t < limit; ++c) {
            // Elastic variants repeat column c (c - a + 1) times, so frame 0 lays out incoming
            // columns 0, 1, 1, 2, 2, 2 and so on. Output a is always incoming column a, so one
            // more column settles in place per frame.
            const int times = elastic ? c - a + 1 : c + 1;
            for (int r = 0; r < times && t < limit; ++r, ++t) {
                if (variant == 1 || variant == 4)
                    takeIncomingColumn(t, c);
                else if (variant == 0 || variant == 3)
                    takeIncomingColumn(w_ - 1 - t, w_ - 1 - c);
                else {
                    takeIncomingColumn(h - 1 - t, h - 1 - c);
                    takeIncomingColumn(h + t, h + c);
                }
            }
        }
        if (!showFrame()) return;
        wait(10 * s);
    }
}

void MessagePlayer16::flowDown() {
    flowStart();
    const int s = speed();
    for (int k = 0; k < 16; ++k) {
        const int test = 15 - k;
        // r covers rows 0..15 - k, so each step sets or clears those rows from incoming row 15 -
        // k. After 16 steps each row j holds incoming row j.
        const uint16_t r = uint16_t((1u << (16 - k)) - 1);
        for (int p = 0; p < 2; ++p)
            for (int x = 0; x < w_; ++x) {
                uint16_t& v = display_.p[p][x];
                v = ((incoming_.p[p][x] >> test) & 1) ? uint16_t(v | r) : uint16_t(v & ~r);
            }
        if (!showFrame()) return;
        wait(40 * s + 150);
    }
}

// ---- Screen effects ----

void MessagePlayer16::flashEffect(bool invert) {
    bankCopy(21);
    const int s = speed();
    // Runs three rounds. Each shows an altered frame, inverted or blank, then bankCopy(12)'s
    // frame, each held for 150 × speed + 200.
    for (int i = 0; i < 3; ++i) {
        if (invert) {
            for (auto& pl : display_.p)
                for (auto& v : pl) v = uint16_t(~v);
        } else {
            display_.clear();
        }
        showFrame();
        wait(150 * s + 200);
        bankCopy(12);
        showFrame();
        wait(150 * s + 200);
        if (stop_) return;
    }
}

void MessagePlayer16::holdEffect() {
    showFrame();
    wait(150 * speed() + 200);
}

void MessagePlayer16::zoomHalf() {
    clearDisplay();
    const int h = w_ / 2;
    // Takes every second incoming column from the centre outward, so the image covers half the
    // width around h.
    for (int b = 0; b < h; b += 2) {
        takeIncomingColumn(h + b / 2, h + b);
        takeIncomingColumn(h - b / 2 - 1, h - b - 1);
    }
    for (auto& pl : display_.p)
        for (auto& v : pl) {
            uint16_t out = 0;
            // Rows missing from kZoomRows are dropped from the squeezed column.
            for (auto [from, to] : kZoomRows)
                if ((v >> from) & 1) out |= uint16_t(1u << to);
            v = out;
        }
}

void MessagePlayer16::zoomIn() {
    bankCopy(21);
    bankCopy(31);
    const int d = 500 * speed() + 500;
    clearDisplay();
    showFrame();
    wait(d);
    if (stop_) return;
    zoomHalf();
    bankCopy(21);
    zoomHalf();
    showFrame();
    wait(d);
    if (stop_) return;
    bankCopy(13);
    bankCopy(21);
    zoomHalf();
    showFrame();
    wait(d);
    bankCopy(13);
    showFrame();
    wait(d);
}

void MessagePlayer16::zoomOut() {
    bankCopy(31);
    const int d = 500 * speed() + 500;
    showFrame();
    wait(d);
    bankCopy(21);
    zoomHalf();
    showFrame();
    wait(d);
    if (stop_) {
        bankCopy(13);
        return;
    }
    bankCopy(21);
    zoomHalf();
    showFrame();
    wait(d);
    clearDisplay();
    showFrame();
    wait(d);
    bankCopy(13);
}

// ---- Pixel effects ----

void MessagePlayer16::clockEffect() {
    beginEffect();
    const int h = w_ / 2, s = speed();
    int p = 1;
    // Steps 1..17 sweep the left half and steps 18..36 the right half. The slope p comes from
    // clockSlope and sets how many columns next to h take an edge mask.
    for (int k = 1; k <= 36; ++k) {
        p = clockSlope(k, p);
        uint16_t keep = 0xFFFF;
        // keep carries over from column to column. Where q exceeds 5 the column reuses the
        // previous column's mask. For example, with p = 2 column h - 2 gives q = 0 and column h -
        // 1 gives q = 4.
        for (int x = 0; x < w_; ++x) {
            if (k <= 17) {
                if (x >= h)
                    keep = 0xFFFF;
                else if (x < h - p)
                    keep = k <= 9 ? 0xFFFF : 0;
                else {
                    const int q = ((p + x - h) * 8) / p;
                    if (q <= 5) keep = kClockEdges[k <= 9 ? 0 : 1][q];
                }
            } else {
                if (x < h)
                    keep = 0;
                else if (x > h + p - 1)
                    keep = k <= 26 ? 0xFFFF : 0;
                else {
                    const int q = ((p + h - x) * 8) / p;
                    if (q <= 5) keep = kClockEdges[k <= 27 ? 2 : 3][q];
                }
            }
            mergeIncomingColumn(x, x, keep);
        }
        if (!showFrame()) return;
        wait(40 * s + 15);
    }
}

void MessagePlayer16::colorCycle() {
    beginEffect();
    for (int x = 0; x < w_; ++x) {
        // The first frame shows each column lit in both planes wherever either plane of the
        // incoming column is lit.
        const uint16_t u = incoming_.p[0][x] | incoming_.p[1][x];
        display_.p[0][x] = display_.p[1][x] = u;
    }
    bankCopy(21);
    uint16_t a = 0x3CF3, b = 0xCF3C;
    const int s = speed();
    for (int k = 0; k < 41; ++k) {
        for (int x = 0; x < w_; ++x) {
            display_.p[0][x] = incoming_.p[0][x] & a;
            display_.p[1][x] = incoming_.p[1][x] & b;
        }
        if (!showFrame()) return;
        wait(40 * s + 20);
        // Each mask shifts right one bit, and a set bit 9 puts a bit into bit 15. For example,
        // 0x3CF3 becomes 0x1E79, then 0x9E79.
        for (uint16_t* m : {&a, &b}) {
            *m = uint16_t(*m >> 1);
            if (*m & 0x0200) *m |= 0x8000;
        }
    }
}

void MessagePlayer16::explode() {
    beginEffect();
    // The display splits into blocks bw = w_ / 16 columns wide. Each step moves the left blocks
    // one block towards column 0 and the right blocks one block towards column w_ - 1.
    const int bw = w_ / 16, h = w_ / 2, s = speed();
    // Moves rows 8..14 up one and rows 1..7 down one, away from the middle rows.
    auto pushOut = [](uint16_t v) { return uint16_t(((v & 0x7F00) << 1) | ((v & 0x00FE) >> 1)); };
    for (int k = 1; k <= 8; ++k) {
        if (bw > 0)
            for (int o = 0; o < h - k * bw; o += bw)
                for (int e = 0; e < bw; ++e)
                    for (int p = 0; p < 2; ++p) {
                        setD(p, o + e, pushOut(d(p, bw + o + e)));
                        setD(p, w_ - bw - o + e, pushOut(d(p, w_ - 2 * bw - o + e)));
                    }
        const int r = k * bw;
        const uint16_t low = uint16_t((1u << k) - 1);
        // Shows the incoming page's outer k rows at each edge in the middle rows. At k = 8, low is
        // 0xFF and unfold returns v unchanged.
        auto unfold = [&](uint16_t v) {
            return uint16_t(((v & low) << (8 - k)) | (((v >> (16 - k)) & low) << 8));
        };
        // The 2r middle columns take the incoming page's left and right edge columns. When w_ is a
        // multiple of 16, step 8 gives r = h and the display ends as the incoming page.
        for (int e = 0; e < r; ++e)
            for (int p = 0; p < 2; ++p) {
                setD(p, h + e, unfold(in(p, w_ - r + e)));
                setD(p, h - r + e, unfold(in(p, e)));
            }
        if (!showFrame()) return;
        wait(40 * s + 30);
    }
}

void MessagePlayer16::shrink() {
    flowStart();
    const int h = w_ / 2, s = speed();
    // n is the smallest power of two not below h, and each round halves it down to 2.
    int n = 1;
    while (n < h) n *= 2;
    for (; n >= 2; n /= 2) {
        // Each round repeats every incoming column n / 2 times from the centre outward, so the n =
        // 2 round copies the columns one to one. With w_ = 32 and n = 16, columns 16..23 take
        // incoming 16, 24..31 take 17, 15..8 take 15 and 7..0 take 14.
        const int g = w_ / n, half = n / 2;
        int u = 0, t = 0;
        for (int grp = 0; grp < g; ++grp) {
            for (int e = 0; e < half; ++e) {
                takeIncomingColumn(h + t + e, h + u);
                takeIncomingColumn(h - t - e - 1, h - u - 1);
            }
            ++u;
            t += half;
        }
        ++u;
        // The w_ % n columns left over at each edge take the next incoming column outward.
        for (int e = 0; e < w_ % n; ++e) {
            takeIncomingColumn(e, h - u - 1);
            takeIncomingColumn(w_ - 1 - e, h + u);
        }
        if (!showFrame()) return;
        wait(110 * s + 130);
        if (n < 4) break;
    }
}

void MessagePlayer16::snow() {
    flowStart();
    const int s = speed();
    uint16_t settled = 0;
    int source = 15, t = 0, frames = 0;
    do {
        for (int j = 0; j < 8; ++j) {
            for (int p = 0; p < 2; ++p)
                for (int x = 0; x < w_; ++x) {
                    uint16_t& v = display_.p[p][x];
                    // Shifts every row up one bit, except that rows in settled keep their bits and
                    // block bits shifted into them. A flake enters at bit 0 where the incoming
                    // source row is lit and the column's phase matches this frame.
                    v = uint16_t(((v << 1) & ~(settled << 1)) | (v & settled));
                    if (((incoming_.p[p][x] >> source) & 1) && x % 8 == kSnowPhases[j]) v |= 1;
                }
            if (!showFrame()) return;
            wait(20 * s);
            // The first row, row 15, settles after 16 frames, and one more row settles every 8
            // frames after that.
            if (t == 15) {
                settled = uint16_t((settled >> 1) | 0x8000);
                t = 8;
            }
            ++t;
            ++frames;
        }
        --source;
    } while (frames < 127);
    bankCopy(12);
    showFrame();
}

void MessagePlayer16::sparkle() {
    beginEffect();
    std::array<uint16_t, 8> m = kSparkleStart;
    const int s = speed();
    for (int k = 0; k < 8; ++k) {
        // Rows set in a column's mask come from incoming, so the page appears as the masks fill.
        for (int x = 0; x < w_; ++x) mergeIncomingColumn(x, x, uint16_t(~m[x % 8]));
        // Each mask shifts right, gains its fixed bits and also gains bit 15 from step from on. A
        // from of -1 never adds bit 15.
        auto step = [&](int i, uint16_t add, int from) {
            m[i] = uint16_t((m[i] >> 1) | add | (from >= 0 && k >= from ? 0x8000 : 0));
        };
        step(0, 0x2020, 5);
        step(1, 0x8101, -1);
        step(2, 0x4040, 6);
        step(3, 0x0202, 1);
        step(4, 0x1010, 4);
        step(5, 0x8080, -1);
        step(6, 0x0808, 3);
        step(7, 0x0404, 2);
        if (!showFrame()) return;
        wait(50 * s + 50);
    }
}

void MessagePlayer16::spray(int variant) {
    flowStart();
    // Variant 1 as written; variant 0 mirrors every column.
    auto col = [&](int x) { return variant == 1 ? x : w_ - 1 - x; };
    const int s = speed();
    int f = 0, b = 0, c = 0;
    while (f < w_) {
        for (int j = 0; j < 8; ++j) {
            // From column f + 16 on, the columns move in runs of 8 by one block per frame.
            for (int x = f + 16; x < w_; x += 8)
                for (int i = 0; i < 8; ++i) moveDisplayColumn(col(x + i - 8), col(x + i));
            const uint16_t m = kSparkleStart[j];
            // Once the front reaches the last block, the incoming block is merged there in place.
            // Before that, its lit rows under mask m are drawn into the far eight columns.
            if (f >= w_ - 8) {
                for (int i = 0; i < 8; ++i) mergeIncomingColumn(col(f + i), col(b + i), uint16_t(~m));
            } else {
                for (int i = 0; i < 8; ++i)
                    for (int p = 0; p < 2; ++p) setD(p, col(w_ - 8 + i), uint16_t(in(p, col(b + i)) & m));
            }
            if (!showFrame()) return;
            wait(20 * s);
            // The front advances one block every 8 frames, except the first advance, which waits
            // w_ / 8 + 6 frames.
            if ((f != 0 && c == 7) || c == w_ / 8 + 6) {
                f += 8;
                c = 0;
            }
            // Folds the block behind the front into the front block.
            if (f < w_ - 8)
                for (int i = 0; i < 8; ++i)
                    for (int p = 0; p < 2; ++p) setD(p, col(f + i), uint16_t(d(p, col(f + i)) | d(p, col(f + 8 + i))));
            ++c;
        }
        b += 8;
    }
}

void MessagePlayer16::twinkle() {
    flowStart();
    uint16_t m = 0xEEEE;
    const int s = speed();
    // Each column is masked with a 12-of-16-row pattern. It is rotated one more bit per column
    // within a group of 8 and one bit the other way per frame, for 120 frames.
    for (int k = 0; k < 120; ++k) {
        for (int g = 0; g < w_ - 2; g += 8) {
            uint16_t mi = m;
            for (int i = 0; i < 8; ++i, mi = rotl16(mi, 1))
                for (int p = 0; p < 2; ++p) setD(p, g + i, uint16_t(in(p, g + i) & mi));
        }
        m = rotr16(m, 1);
        if (!showFrame()) return;
        wait(30 * s);
    }
    bankCopy(12);
    showFrame();
}

// ---- Glyph by glyph ----

void MessagePlayer16::wordWalk(int variant, bool down) {
    beginEffect();
    const int s = speed();
    const int n = int(widths_.size());
    int64_t u = 0;
    // Variant 1 starts at the last glyph's first column and steps back one glyph width at a time.
    if (variant == 1)
        for (int i = 0; i + 1 < n; ++i) u += widths_[i];
    int64_t revealed = 0;
    // The walk stops once the glyphs revealed cover w_ columns.
    for (int e = 0; e < n && revealed < w_; ++e) {
        const int idx = variant == 0 ? e : n - 1 - e;
        const int w = widths_[idx];
        if (variant == 1 && e > 0) u -= w;
        if (w > 0) {
            if (down) {
                // Each glyph's columns take one incoming row per step into bit 0, shifting the
                // earlier rows up. After 16 steps the glyph matches incoming.
                for (int k = 0; k < 16; ++k) {
                    for (int64_t c = u; c < u + w; ++c)
                        for (int p = 0; p < 2; ++p)
                            setD(p, c, uint16_t((d(p, c) << 1) | ((in(p, c) >> (15 - k)) & 1)));
                    if (!showFrame()) return;
                    wait(3 * s + 30);
                }
            } else {
                for (int64_t c = u; c < u + w; ++c) takeIncomingColumn(c, c);
                if (!showFrame()) return;
                wait(300 * s + 300);
            }
        }
        revealed += w;
        if (variant == 0) u += w;
    }
}

void MessagePlayer16::wordLeft() {
    beginEffect();
    const int s = speed();
    int64_t total = 0;
    for (int w : widths_) total += w;
    for (int e = int(widths_.size()) - 1; e >= 0; --e) {
        const int64_t w = widths_[e];
        if (w > 0) {
            // For example, with w = 5 and total = 12 (columns 7..11), a is 10 and column 11 lands
            // at 1. Next, a = 5 puts columns 7..11 at 2..6, and a = 0 puts them in place.
            int64_t a = ((total - w + w - 1) / w) * w;  // the smallest multiple of w not below T - w
            for (; a >= 0; a -= w) {
                // c stays above a, so no column lands at 0 or below.
                for (int64_t c = std::max(total - w, a + 1); c < total; ++c) takeIncomingColumn(c - a, c);
                wait(20 * s + 25);
                if (!showFrame()) return;
            }
        }
        total -= w;
    }
}

void MessagePlayer16::wordRight() {
    beginEffect();
    const int s = speed();
    int64_t end = 0;
    for (size_t e = 0; e < widths_.size(); ++e) {
        const int64_t w = widths_[e];
        end += w;
        if (w <= 0) continue;
        // The glyph starts a columns right of its place and moves left one glyph width per frame.
        // For example, with w_ = 32, w = 5 and end = 10, a is 25, so columns 5..9 start at 30..34
        // and take six frames.
        const int64_t a = end >= w_ ? 0 : ((w_ - end + w - 1) / w) * w;
        for (int64_t k = 0; k <= a; k += w) {
            for (int64_t c = end - w; c < end; ++c) takeIncomingColumn(a + c - k, c);
            wait(20 * s + 25);
            if (!showFrame()) return;
        }
    }
}

// ---- Time, date and temperature ----

bool MessagePlayer16::waitNextSecond() {
    // Sleeps through the host in short steps until the clock's second changes; a clock that never
    // moves is left after a little over a second.
    Clock& clock = host_.clock();
    const int second = clock.localNow().second;
    const int64_t start = clock.nowMs();
    while (clock.localNow().second == second && clock.nowMs() - start < 1100) {
        host_.wait(20);
        if (host_.pump()) stop_ = true;
        if (stop_) return false;
    }
    // Returns true when the second changed or the time ran out without a stop request.
    return !stop_;
}

void MessagePlayer16::timeEffect() {
    const int savedCursor = cursor_;
    bankCopy(31);
    GlyphBuffer16 g;
    for (int rep = 0; rep < 6; ++rep) {
        const LocalDateTime now = host_.clock().localNow();
        cursor_ = 0;
        attribute_ = 12;
        englishFont_ = 12;
        colourType_ = 0;
        clearDisplay();
        // Digits are drawn into plane 0 only, with font 12 for both the attribute and the English
        // font.
        auto digit = [&](int v) {
            FetchGlyph16(t_, kLatinDigitCodes16[std::clamp(v, 0, 9)], persianFont_, englishFont_, g);
            for (int i = 0; i < g.count; ++i) setD(0, cursor_ + i, g.columns[i]);
        };
        auto colon = [&] { setD(0, cursor_ + 11, 0x0660); };
        // Ones digits come before tens digits at rising columns: seconds at 0 and 10, then a colon
        // column at 21. Minutes follow at 23 and 33, then a colon at 44, and hours at 46 and 56.
        for (int part : {now.second, now.minute, now.hour}) {
            digit(part % 10);
            cursor_ += 10;
            digit(part / 10 % 10);
            if (part != now.hour) {
                colon();
                cursor_ += 13;
            } else {
                cursor_ += 10;
            }
        }
        centrePage();
        if (!showFrame()) return;
        if (!waitNextSecond()) return;
    }
    bankCopy(13);
    cursor_ = savedCursor;
}

void MessagePlayer16::dateEffect() {
    const int savedCursor = cursor_;
    bankCopy(31);
    cursor_ = 0;
    const LocalDateTime now = host_.clock().localNow();
    GlyphBuffer16 g;
    auto place = [&](uint8_t code) {
        FetchGlyph16(t_, code, persianFont_, englishFont_, g);
        placeGlyph(g);
        // Codes beyond the spacing table count as spaced.
        prevSpacing_ = t_.spacingFlags.size() > code ? t_.spacingFlags[code] : kSpacedFlag;
    };
    // The weekday's name in a Persian font chosen at random.
    widths_.clear();
    prevSpacing_ = kSpacedFlag;
    // The weekday's font index is drawn at random through the host and stays in persianFont_ for
    // the date's digits.
    persianFont_ = int(host_.random().below(10));
    attribute_ = 0;
    layout_.clear();
    for (uint8_t code : kPersianWeekdayNames16[std::clamp(now.weekday, 1, 7) - 1]) place(code);
    copyLayoutToDisplay();
    centrePage();
    bankCopy(51);
    // The Solar Hijri date, yy/mm/dd read from the left.
    cursor_ = 0;
    layout_.clear();
    const SolarDate sd = toSolarDate(now.year, now.month, now.day);
    // Places the ones digit before the tens digit. The tens digit is placed only for values of 10
    // or more, or when twoDigits asks for it.
    auto number = [&](int v, bool twoDigits) {
        place(kPersianDigitCodes16[v % 10]);
        if (twoDigits || v >= 10) place(kPersianDigitCodes16[v / 10 % 10]);
    };
    number(sd.day, false);
    place(kDateSlashGlyph);
    number(sd.month, false);
    place(kDateSlashGlyph);
    // This keeps the year's last two digits in 0..99, negative years included.
    number(((sd.year % 100) + 100) % 100, true);
    copyLayoutToDisplay();
    centrePage();
    bankCopy(21);
    // Alternates bankCopy(12) and bankCopy(15) for six frames, one per change of second, checking
    // the host for a stop request before each frame.
    for (int k = 0; k < 6; ++k) {
        if (host_.pump()) stop_ = true;
        if (stop_) return;
        bankCopy(k % 2 == 0 ? 12 : 15);
        if (!showFrame()) return;
        if (!waitNextSecond()) return;
    }
    bankCopy(13);
    cursor_ = savedCursor;
}

void MessagePlayer16::temperatureEffect() {
    cursor_ = 0;
    attribute_ = 11;
    englishFont_ = 11;
    clearDisplay();
    GlyphBuffer16 g;
    auto glyph = [&](uint8_t code) {
        FetchGlyph16(t_, code, persianFont_, englishFont_, g);
        for (int i = 0; i < g.count; ++i) setD(0, cursor_ + i, g.columns[i]);
        return int(g.count);
    };
    // Draws glyph 100 with two marker columns after it. Then come digit 5 followed by two more
    // marker columns, and digits 0 and 2, all in plane 0 with font 11.
    const int n = glyph(100);
    setD(0, cursor_ + n + 2, 0x000C);
    setD(0, cursor_ + n + 3, 0x000C);
    cursor_ += n + 6;
    glyph(kLatinDigitCodes16[5]);
    setD(0, cursor_ + 10, 0x1800);
    setD(0, cursor_ + 11, 0x1800);
    cursor_ += 13;
    glyph(kLatinDigitCodes16[0]);
    cursor_ += 10;
    glyph(kLatinDigitCodes16[2]);
    cursor_ += 10;
    centrePage();
    showFrame();
    wait(2000);
}

}  // namespace ledshow
