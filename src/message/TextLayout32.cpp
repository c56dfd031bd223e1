// Text layout of the 32..96-row player: reading order, line breaking, colour types, contours,
// shadows, placing and centring a page, and the editor's preview line.
#include <algorithm>

#include "message/GlyphCodes.h"
#include "message/MessagePlayer32.h"

namespace ledshow {

namespace {

// Mask with bits a..b inclusive set, bit r being row r; for example rows(0, 15) is 0xFFFF.
constexpr uint32_t rows(int a, int b) {
    uint32_t m = 0;
    for (int r = a; r <= b; ++r) m |= 1u << r;
    return m;
}
constexpr uint32_t kTopHalf = rows(0, 15), kBottomHalf = rows(16, 31);
struct Thirds {
    uint32_t top, middle, bottom;
};
// Indexed by the size bits of attribute byte 1. Each entry splits a glyph's rows into three bands
// for colour types 10..15; at size 0 rows 10..21 are split four rows apiece.
constexpr Thirds kThirds[4] = {{rows(10, 13), rows(14, 17), rows(18, 21)},
                               {rows(8, 12), rows(13, 18), rows(19, 23)},
                               {rows(4, 11), rows(12, 19), rows(20, 27)},
                               {rows(0, 10), rows(11, 20), rows(21, 31)}};

bool isSpace(uint8_t b) { return b == kSpaceGlyph; }

}  // namespace

// Font byte 0..7 is kept, 8 draws random.below(8), and 9..11 map to 8..10. 12 draws 8 plus
// random.below(3), and anything else gives 0. For example, 10 resolves to 9.
int resolveFont32(uint8_t fontByte, Random& random) {
    if (fontByte <= 7) return fontByte;
    if (fontByte == 8) return static_cast<int>(random.below(8));
    if (fontByte <= 11) return fontByte - 1;
    if (fontByte == 12) return 8 + static_cast<int>(random.below(3));
    return 0;
}

// One transformation serves both directions: a Latin run's words are emitted last-first, each
// after the attribute record it stands under.
size_t reorderRuns32(std::span<const uint8_t> in, std::span<uint8_t> out, bool lineMode) {
    const size_t n = in.size();
    size_t i = 0, o = 0;
    // Bytes past out's end are dropped silently, while o still counts only what was written and is
    // what the function returns.
    auto put = [&](uint8_t b) {
        if (o < out.size()) out[o++] = b;
    };
    // A 7-byte record opened by kRecordLead32 is Latin when its font byte at offset 2 is above 7
    // in line mode, or 9 and up in text mode. recordEnd clips a record truncated by the end of
    // input.
    auto englishRecord = [&](size_t at) { return at + 2 < n && (lineMode ? in[at + 2] > 7 : in[at + 2] >= 9); };
    auto recordEnd = [&](size_t at) { return std::min(n, at + 7); };
    while (i < n) {
        const uint8_t b = in[i];
        bool runStart = false;
        if (b == kRecordLead32) {
            // A non-Latin record is copied whole and never starts a run.
            if (!englishRecord(i)) {
                for (size_t e = recordEnd(i); i < e; ++i) put(in[i]);
                continue;
            }
            runStart = true;
        } else if (isLatinGlyph(b)) {
            runStart = true;
        } else if (!lineMode && isSpace(b) && i + 1 < n && isLatinGlyph(in[i + 1])) {
            runStart = true;
        }
        if (!runStart) {
            put(b);
            ++i;
            // Copying stops after the end byte; nothing beyond it is read.
            if (b == kEndByte32) break;
            continue;
        }
        // The run: Latin glyphs, spaces and records up to the first other byte.
        size_t end = i;
        while (end < n) {
            if (in[end] == kRecordLead32) {
                end = recordEnd(end);
            } else if (isLatinGlyph(in[end]) || isSpace(in[end])) {
                ++end;
            } else {
                break;
            }
        }
        // Split points in text order; a record split is remembered as such. A run without a record
        // at its start splits there all the same.
        struct Split {
            size_t at;
            bool record;
        };
        std::vector<Split> splits;
        // Position 0 in splits is always a group start, so a run that opens with a glyph gets an
        // artificial start here.
        if (in[i] != kRecordLead32) splits.push_back({i, false});
        for (size_t p = i; p < end;) {
            if (in[p] == kRecordLead32) {
                // In line mode a record preceded by a space inside the run stays inside its
                // segment; otherwise it begins a new group.
                const bool split = !lineMode || p == i || !isSpace(in[p - 1]);
                if (split) splits.push_back({p, true});
                const size_t after = recordEnd(p);
                if (after < end && isLatinGlyph(in[after])) splits.push_back({after, false});
                p = after;
                continue;
            }
            if (isSpace(in[p]) && p + 1 < end + 1 && p + 1 < n && !isSpace(in[p + 1]) &&
                !(lineMode && p + 1 == n)) {
                // Each word start after a space, strictly inside the run, becomes a segment
                // boundary.
                if (p + 1 < end) splits.push_back({p + 1, false});
            }
            ++p;
        }
        // Boundaries from the different rules can coincide, so they are ordered and only one split
        // per position is kept.
        std::sort(splits.begin(), splits.end(), [](const Split& a, const Split& b) { return a.at < b.at; });
        splits.erase(std::unique(splits.begin(), splits.end(),
                                 [](const Split& a, const Split& b) {
                                     return a.at == b.at;
                                 }),
                     splits.end());
        // Groups: a record (or the run's start) and the segments up to the next record.
        size_t groupEnd = end;
        // Groups are emitted last-first. Each record split, plus split 0, opens a group reaching
        // to groupEnd; the other splits are boundaries inside a group.
        for (size_t g = splits.size(); g-- > 0;) {
            if (!splits[g].record && g != 0) continue;
            const size_t start = splits[g].at;
            size_t segFrom = start;
            if (splits[g].record) {
                for (size_t k = start; k < recordEnd(start); ++k) put(in[k]);
                segFrom = recordEnd(start);
            }
            // The segment boundaries inside this group, emitted last-first.
            std::vector<size_t> bounds{segFrom};
            for (size_t k = g + 1; k < splits.size() && splits[k].at < groupEnd; ++k)
                if (!splits[k].record && splits[k].at > segFrom) bounds.push_back(splits[k].at);
            bounds.push_back(groupEnd);
            // Segments are put out last-first, each followed by a space unless it already ends in
            // one. For example, run "AB CD" has bounds {0, 3, 5} and becomes "CD AB ".
            for (size_t s = bounds.size() - 1; s-- > 0;) {
                const size_t a = bounds[s], z = bounds[s + 1];
                if (a >= z) continue;
                for (size_t k = a; k < z; ++k) put(in[k]);
                if (!isSpace(in[z - 1])) put(kSpaceGlyph);
            }
            groupEnd = start;
        }
        i = end;
    }
    return o;
}

// Builds s.contour from the glyph columns: its own edge pixels when not bold, and the unlit pixels
// touching the glyph when bold. A bold glyph after a spaced one is first shifted right by one
// blank column, if room remains, so the outer outline has a left column.
void ComputeContour32(LayoutState32& s, bool bold) {
    GlyphBuffer32& g = s.glyph;
    if (bold && s.previousSpacing == kSpacedFlag && g.count < g.columns.size() - 1) {
        for (int i = g.count; i > 0; --i) g.columns[i] = g.columns[i - 1];
        g.columns[0] = 0;
        ++g.count;
    }
    const int n = g.count;
    std::fill(s.contour.columns.begin(), s.contour.columns.end(), 0u);
    s.contour.count = g.count;
    auto& k = s.contour.columns;
    for (int c = 0; c < n; ++c) {
        const uint32_t col = g.columns[c];
        if (!bold) {
            // First and last lit row of every vertical run.
            k[c] |= (col & ~(col << 1)) | (col & ~(col >> 1));
        } else {
            const uint32_t above = (col >> 1) | (col << 31);  // the row above row 0 wraps to 31
            // Unlit rows with a lit row directly above or below.
            k[c] |= (above | (col << 1)) & ~col;
        }
    }
    // Horizontal pass, row by row. A non-bold left edge at column 0 counts only after a spaced
    // glyph, and a right edge in the last column never counts.
    for (int r = 0; r < 32; ++r) {
        const uint32_t bit = 1u << r;
        for (int c = 0; c < n; ++c) {
            const bool lit = g.columns[c] & bit;
            const bool prev = c > 0 && (g.columns[c - 1] & bit);
            const bool next = c + 1 < n && (g.columns[c + 1] & bit);
            if (!bold) {
                if (lit && !prev && (c > 0 || s.previousSpacing == kSpacedFlag)) k[c] |= bit;
                if (lit && !next && c + 1 < n) k[c] |= bit;
            } else if (!lit && (prev || next)) {
                k[c] |= bit;
            }
        }
    }
}

// Shadow is the previous column moved down one row, minus this column's lit pixels: one pixel
// right and down. Column 0 never has one.
void ComputeShadow32(LayoutState32& s) {
    const GlyphBuffer32& g = s.glyph;
    s.shadow[0] = 0;
    for (int i = 1; i < g.count; ++i) s.shadow[i] = (g.columns[i - 1] << 1) & ~g.columns[i];
}

// Writes the glyph's columns into planes c1 and c2 at s.lineWidth, chosen by colour type
// attribute[3], then advances lineWidth. Types 19..33 use the contour, with 28 and up bold, and
// 34..39 use the shadow.
void ColourGlyph32(LayoutState32& s) {
    const int type = s.attribute[3];
    const int size = s.attribute[1] & 3;
    const Thirds th = kThirds[size];
    if (type >= 19 && type <= 33) ComputeContour32(s, type >= 28);
    if (type >= 34 && type <= 39) ComputeShadow32(s);
    const int n = s.glyph.count;
    const size_t need = static_cast<size_t>(s.lineWidth) + n;
    // The planes grow with kLinePlaneColumns32 spare columns, so most glyphs need no resize; new
    // columns start at 0.
    if (need > s.c1.size()) {
        s.c1.resize(need + kLinePlaneColumns32, 0);
        s.c2.resize(need + kLinePlaneColumns32, 0);
    }
    int t = type;
    const int counter = s.rainbow;
    // Types 9 and 16 cycle through three fixed types by the rainbow counter: 9 gives 4, 5 then 7,
    // and 16 gives 13, 10 then 15.
    if (type == 9) t = counter == 0 ? 4 : counter == 1 ? 5 : 7;
    if (type == 16) t = counter == 0 ? 13 : counter == 1 ? 10 : 15;
    const uint32_t top = th.top, mid = th.middle, bot = th.bottom;
    for (int i = 0; i < n; ++i) {
        const uint32_t G = s.glyph.columns[i];
        const uint32_t K = s.contour.columns[i];
        const uint32_t S = s.shadow[i];
        uint32_t a = 0, b = 0;
        bool writeA = true, writeB = true;
        switch (t) {
            case 0: a = G; break;
            case 1: b = G; break;
            case 2: a = b = G; break;
            // a goes to plane c1 and b to plane c2; the halves are rows 0..15 and 16..31.
            case 3: a = G & kBottomHalf, b = G & kTopHalf; break;
            case 4: a = G & kTopHalf, b = G & kBottomHalf; break;
            case 5: a = G, b = G & kTopHalf; break;
            case 6: a = G, b = G & kBottomHalf; break;
            case 7: a = G & kBottomHalf, b = G; break;
            case 8: a = G & kTopHalf, b = G; break;
            case 10: a = G & (mid | bot), b = G & (top | mid); break;
            case 11: a = G & (mid | bot), b = G & (top | bot); break;
            case 12: a = G & (top | bot), b = G & (top | mid); break;
            case 13: a = G & (top | mid), b = G & (top | bot); break;
            case 14: a = G & (top | mid), b = G & (mid | bot); break;
            case 15: a = G & (top | bot), b = G & (mid | bot); break;
            case 17: {
                a = b = G;
                // Glyph columns split into thirds of n / 3, with the counter choosing which third
                // loses which plane. For n = 9, counter 0 gives columns 0..2 plane 2 only, 3..5
                // plane 1 only and 6..8 both.
                const int h = n / 3;
                if (counter == 0) {
                    if (i < h) a = 0;
                    else if (i < 2 * h) b = 0;
                } else if (counter == 1) {
                    if (i > h && i <= 2 * h) a = 0;
                    else if (i > 2 * h) b = 0;
                } else {
                    if (i < h) b = 0;
                    else if (i > 2 * h) a = 0;
                }
                break;
            }
            case 18:
                // The whole glyph takes one colour per counter step: plane 2, plane 1, then both.
                if (counter == 0) b = G;
                else if (counter == 1) a = G;
                else a = b = G;
                break;
            case 19: a = G ^ K, b = K; break;
            case 20: a = G, b = K; break;
            case 21: a = K, b = G ^ K; break;
            case 22: a = K, b = G; break;
            case 23: a = G, b = G ^ K; break;
            case 24: a = G ^ K, b = G; break;
            // 25 and 26 leave the other plane's column as it already was.
            case 25: writeA = false, b = K; break;
            case 26: a = K, writeB = false; break;
            case 27: a = b = K; break;
            case 28: a = G, b = K; break;
            case 29: a = G | K, b = K; break;
            case 30: a = K, b = G; break;
            case 31: a = K, b = G | K; break;
            case 32: a = G, b = G | K; break;
            case 33: a = G | K, b = G; break;
            case 34: a = S, b = S | G; break;
            case 35: a = S, b = G; break;
            case 36: a = S | G, b = S; break;
            case 37: a = G, b = S; break;
            case 38: a = G, b = S | G; break;
            case 39: a = S | G, b = G; break;
            default: writeA = writeB = false; break;  // 40 and above stay dark
        }
        const size_t at = static_cast<size_t>(s.lineWidth) + i;
        if (writeA) s.c1[at] = a;
        if (writeB) s.c2[at] = b;
        // Attribute byte 4 inverts plane 1 (0x80) and plane 2 (0x40) after the type's write, even
        // for types that wrote nothing.
        if (s.attribute[4] & 0x80) s.c1[at] = ~s.c1[at];
        if (s.attribute[4] & 0x40) s.c2[at] = ~s.c2[at];
    }
    s.lineWidth += n;
    // Only the cycling types advance the counter, mod 3, and it lives in the layout state, so it
    // carries across glyphs and lines.
    if (type == 9 || type == 16 || type == 17 || type == 18) s.rainbow = (s.rainbow + 1) % 3;
}

void MessagePlayer32::ClearLinePlanes32() {
    std::fill(layout.c1.begin(), layout.c1.end(), 0u);
    std::fill(layout.c2.begin(), layout.c2.end(), 0u);
}

// Takes resolved indices only: 0..7 set the Persian font and 8..10 the English one; anything else
// changes neither.
void MessagePlayer32::setFontsFor(uint8_t fontIndex) {
    if (fontIndex <= 7) layout.persianFont = fontIndex;
    else if (fontIndex <= 10) layout.englishFont = fontIndex;
}

void MessagePlayer32::appendGlyph(uint8_t code) {
    FetchGlyph32(tables_, code, layout.persianFont, layout.englishFont, layout.attribute[1] & 3, layout.glyph);
    ColourGlyph32(layout);
}

// Copies the message at messagePosition into s.text, whole 7-byte records or nothing, stopping at
// the end byte or the length limit. It then appends a space and the end byte; textLength counts
// the space but not the end byte.
void MessagePlayer32::LoadMessageText32() {
    LayoutState32& s = layout;
    size_t p = messagePosition;
    int n = 0;
    const int limit = kMessageText32Bytes - 2;  // room for the space and the end byte
    while (p < block_.size() && block_[p] != kEndByte32) {
        if (block_[p] == kRecordLead32) {
            if (n + 7 > limit) break;
            for (int k = 0; k < 7; ++k) s.text[n++] = blockAt(p + k);
            p += 7;
        } else {
            if (n + 1 > limit) break;
            s.text[n++] = block_[p++];
        }
    }
    // The item table follows the message's own end byte, wherever the copy stopped.
    while (p < block_.size() && block_[p] != kEndByte32) {
        // Skipping to the end byte by record and glyph steps means a record's 7 bytes are never
        // read as a lead or end byte.
        p += block_[p] == kRecordLead32 ? 7 : 1;
    }
    s.text[n++] = kSpaceGlyph;
    s.text[n] = kEndByte32;
    s.textLength = n;
    // Clamped, so a block without an end byte gives its own size.
    itemTableOffset = std::min(p + 1, block_.size());
}

void MessagePlayer32::ReorderText32() {
    LayoutState32& s = layout;
    // Prefilling with end bytes makes any unwritten tail read as the end; len includes text's end
    // byte, so reorderRuns32 stops right after copying it.
    std::fill(s.order.begin(), s.order.end(), kEndByte32);
    const size_t len = static_cast<size_t>(s.textLength) + 1;
    size_t o = reorderRuns32({s.text.data(), len}, s.order, false);
    // The end byte stands over the copy of the trailing space, or right after a run's closing
    // space.
    if (o >= 2 && s.order[o - 1] == kEndByte32 && s.order[o - 2] == kSpaceGlyph) {
        // Did the text end inside a Latin run? Then keep its closing space.
        size_t k = static_cast<size_t>(s.textLength) - 1;
        // Scans back from the byte before the appended space over spaces; reaching a Latin glyph
        // first means the text ended inside a run.
        bool inRun = false;
        while (k-- > 0) {
            const uint8_t b = s.text[k];
            if (isLatinGlyph(b)) {
                inRun = true;
                break;
            }
            if (!isSpace(b)) break;
        }
        // Otherwise the trailing space's copy is dropped by turning it into the end byte.
        if (!inRun) s.order[o - 2] = kEndByte32;
    }
    // Stamps an end byte after the written output, clamped to the last slot when output filled the
    // buffer.
    if (o > 0 && o <= s.order.size()) s.order[std::min(o, s.order.size() - 1)] = kEndByte32;
}

// Lays out one line from s.textPosition in reading order, then reorders it for display and draws
// it with appendGlyph. It stops at the end byte, at 250 line bytes, or at a break chosen once the
// width reaches the area. It also records the attribute in force at the line's end, the line
// height and the end or overflow flags.
void MessagePlayer32::LayoutLine32() {
    LayoutState32& s = layout;
    Random& random = host_.random();
    const int A = area.width();
    s.line.clear();
    s.lineWidth = 0;
    s.lineHeight = 0;
    ClearLinePlanes32();
    // Lets a break at a space rewind pos to the order position right after that space.
    std::vector<int> source;  // text position of each line byte (-1 for the carried record)
    int pos = s.textPosition;
    const int orderSize = static_cast<int>(s.order.size());
    PlayerAttribute32 inForce = s.attribute;
    uint8_t fontIndex = 0;
    // The line copy carries the resolved font, so a random choice holds for the whole line, while
    // inForce keeps the record as written.
    auto takeRecord = [&](const PlayerAttribute32& r, int from) {
        PlayerAttribute32 copy = r;
        fontIndex = static_cast<uint8_t>(resolveFont32(r[2], random));
        copy[2] = fontIndex;
        for (int k = 0; k < 7; ++k) {
            s.line.push_back(copy[k]);
            source.push_back(from < 0 ? -1 : from + k);
        }
        inForce = r;
        setFontsFor(fontIndex);
    };
    // A line that does not open with a record is led by the carried attribute, so it draws in the
    // attribute left by the previous placed line.
    if (pos >= orderSize || s.order[pos] != kRecordLead32) takeRecord(s.carried, -1);
    int width = 0, spaces = 0, lastSpace = -1;
    bool endedAtEnd = false;
    PlayerAttribute32 lastTaken = s.carried;
    while (true) {
        if (pos >= orderSize || pos >= s.textLength + 8) {
            endedAtEnd = true;
            break;
        }
        const uint8_t b = s.order[pos];
        if (b == kEndByte32) {
            endedAtEnd = true;
            ++pos;
            break;
        }
        if (b == kRecordLead32) {
            PlayerAttribute32 r{};
            for (int k = 0; k < 7; ++k) r[k] = pos + k < orderSize ? s.order[pos + k] : 0;
            takeRecord(r, pos);
            pos += 7;
            continue;
        }
        if (s.line.size() >= 250) break;  // the line bytes are full: the rest starts the next line
        width += MeasureGlyph32(tables_, b, s.persianFont, s.englishFont, inForce[1] & 3);
        s.line.push_back(b);
        source.push_back(pos);
        ++pos;
        if (isSpace(b)) {
            ++spaces;
            lastSpace = static_cast<int>(s.line.size()) - 1;
        }
        // With no space yet, the line keeps growing past A until a space arrives or it passes 3A -
        // 20 (for A = 96, 268 columns). The resulting overwide line is flagged below.
        if (width >= A) {
            if (width > 3 * A - 20) break;
            if (spaces > 0) {
                // Back to the last space, which stays on the line.
                s.line.resize(lastSpace + 1);
                pos = source[lastSpace] + 1;
                break;
            }
        }
    }
    // The attribute in force at the line's end (in reading order) carries on.
    bool empty = true;
    // lastTaken follows records in reading order; the carried record's source is -1, so it reads
    // s.carried. A line holding only records stays empty.
    for (size_t k = 0; k < s.line.size();) {
        if (s.line[k] == kRecordLead32 && k + 6 < s.line.size()) {
            const int from = source[k];
            for (int q = 0; q < 7; ++q) lastTaken[q] = from < 0 ? s.carried[q] : s.order[from + q];
            k += 7;
        } else {
            empty = false;
            ++k;
        }
    }
    // Display order again.
    std::vector<uint8_t> display(s.line.size() + 64, kEndByte32);
    const size_t dn = reorderRuns32(s.line, display, true);
    display.resize(dn);
    s.line = display;
    // Draw.
    for (size_t k = 0; k < s.line.size();) {
        const uint8_t b = s.line[k];
        if (b == kRecordLead32 && k + 6 < s.line.size()) {
            const uint8_t keptFont = s.attribute[2];
            for (int q = 0; q < 7; ++q) s.attribute[q] = s.line[k + q];
            s.attribute[2] = keptFont;
            setFontsFor(s.line[k + 2]);
            const int size = s.attribute[1] & 3;
            if (size >= 2) s.lineHeight = 32;
            else if (s.lineHeight == 0) s.lineHeight = 16;
            k += 7;
            continue;
        }
        appendGlyph(b);
        ++k;
    }
    if (s.lineHeight == 0) s.lineHeight = 16;
    // The attribute carried forward is the last in reading order, not the last drawn in display
    // order.
    s.attribute = lastTaken;
    if (!empty) {
        // The text ends here only when the line reached the end byte and either fits the width or
        // sits on row 0.
        if (endedAtEnd && (s.lineWidth < A || s.currentRow == 0)) s.textEnd = true;
        if (s.lineWidth > A) s.lineTooWide = true;
        s.textPosition = pos;
    } else {
        // A line of records alone still moves on, so the text always comes to its end.
        s.textPosition = std::max(s.textPosition, pos);
        if (endedAtEnd) s.textEnd = true;
    }
    if (s.textPosition >= s.textLength) s.textEnd = true;
}

// Copies the drawn line into the page at row s.currentRow, centred across columns F.. and
// mirrored, since plane column w - 1 lands at F. For example, A = 96 and w = 60 give F = y1 + 18.
// put clips to the area's bands and columns, page.bands and w_.
bool MessagePlayer32::PlaceLine32() {
    LayoutState32& s = layout;
    const int A = area.width(), w = s.lineWidth, h = s.lineHeight;
    const int F = area.y1 + (A - w) / 2;
    int& R = s.currentRow;
    auto put = [&](int band, int lineBand, int i, int col) {
        if (band < area.x1 / 8 || band >= area.x2 / 8 || band >= page.bands) return;
        if (col < area.y1 || col >= area.y2 || col >= w_) return;
        page.at(0, band, col) = static_cast<uint8_t>(s.c1[w - 1 - i] >> (8 * lineBand));
        page.at(1, band, col) = static_cast<uint8_t>(s.c2[w - 1 - i] >> (8 * lineBand));
    };
    bool placed = false;
    // When the line does not fit below R, its top three bytes are placed only if the area is
    // shorter than the line. R advances either way, which ends FillPage32's loop.
    if (R + h > area.x2) {
        const int V = area.height();
        if (V < h) {
            for (int i = 0; i < w; ++i) {
                put(R / 8, 0, i, F + i);
                if (V > 8) put(R / 8 + 1, 1, i, F + i);
                if (V > 16) put(R / 8 + 2, 2, i, F + i);
            }
            placed = true;
        }
        R += h;
    } else {
        for (int i = 0; i < w; ++i) {
            // A 16-row line uses column bytes 1 and 2 (rows 8..23); a 32-row line uses all four.
            if (h == 16) {
                put(R / 8, 1, i, F + i);
                put(R / 8 + 1, 2, i, F + i);
            } else {
                for (int q = 0; q < 4; ++q) put(R / 8 + q, q, i, F + i);
            }
        }
        placed = true;
        R += h;
    }
    // Only a placed line updates the carried attribute, so a skipped line is laid out again with
    // the same start.
    if (placed) s.carried = s.attribute;
    if (s.textEnd || s.lineTooWide) CentrePage32();
    // With text left over and the page overflowed, textEnd is cleared so the next page continues.
    if (s.textPosition < s.textLength && s.textEnd && R > area.x2) s.textEnd = false;
    return placed;
}

// Moves the filled bands down by half the empty bands below them, working upward so nothing is
// overwritten. For example, with x2 = 32 and R = 16, u = 2 and sh = 1: bands 1 and 0 move to 2 and
// 1.
void MessagePlayer32::CentrePage32() {
    const int R = layout.currentRow;
    if (R >= area.x2) return;
    const int u = R / 8;
    const int sh = (area.x2 / 8 - u) / 2;
    if (u < area.x1 / 8 + 1 || sh == 0) return;
    for (int b = u - 1; b >= area.x1 / 8; --b) {
        if (b + sh >= page.bands) continue;
        for (int c = area.y1; c < area.y2 && c < w_; ++c)
            for (int p = 0; p < 2; ++p) {
                page.at(p, b + sh, c) = page.at(p, b, c);
                page.at(p, b, c) = 0;
            }
    }
}

// Lays out and places lines until the area is full, the text ends or a line is too wide.
void MessagePlayer32::FillPage32() {
    LayoutState32& s = layout;
    while (s.currentRow < area.x2 && !s.textEnd && !s.lineTooWide) {
        const int remembered = s.textPosition;
        LayoutLine32();
        if (s.lineWidth > area.width()) {
            // A too-wide line below the first row is discarded: the page is centred and position
            // and flags are restored, so that line starts the next page. On the first row the
            // flags stay set for the caller.
            if (s.currentRow != area.x1) {
                CentrePage32();
                s.lineWidth = 0;
                s.textPosition = remembered;
                s.textEnd = false;
                s.lineTooWide = false;
            }
            return;
        }
        // An unplaced line's text is restored so the next page starts with it.
        if (!PlaceLine32()) s.textPosition = remembered;
    }
}

// Draws the whole message, in text order and without reordering or line breaks, into one line for
// the preview. Font bytes are decoded like resolveFont32, but each random choice is fixed: 8 draws
// Latin glyphs in English font 8, and 12 sets font 8.
void MessagePlayer32::FillPreviewLine32(int caretIndex) {
    LayoutState32& s = layout;
    s.lineWidth = 0;
    s.previewOffset = 0;
    ClearLinePlanes32();
    size_t p = messagePosition;
    int glyphs = 0;
    bool latinUse8 = false;
    while (p < block_.size() && block_[p] != kEndByte32) {
        if (block_[p] == kRecordLead32) {
            for (int q = 0; q < 7; ++q) s.attribute[q] = blockAt(p + q);
            const uint8_t f = s.attribute[2];
            latinUse8 = false;
            if (f <= 7) s.persianFont = f;
            else if (f == 8) latinUse8 = true;
            else if (f <= 11) s.englishFont = f - 1;
            else if (f == 12) s.englishFont = 8;
            p += 7;
            continue;  // a record after a record is a record; the end byte ends the line
        }
        const uint8_t code = block_[p++];
        const int english = s.englishFont;
        if (latinUse8) s.englishFont = 8;
        appendGlyph(code);
        s.englishFont = english;
        ++glyphs;
        // Once the glyph just before the caret ends at column 621 or beyond, the preview scrolls
        // so it ends at column 600; for example, width 700 gives offset 100.
        if (glyphs == caretIndex - 1 && s.lineWidth >= 621) s.previewOffset = s.lineWidth - 600;
    }
    itemTableOffset = std::min(p + 1, block_.size());
}

}  // namespace ledshow
