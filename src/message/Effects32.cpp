// The effects of the 32..96-row player: moves, rolls, wipes, rotations, flows, the special
// effects, the graphics, the line scrolls, time and date. Every effect stays inside its work area.
#include <algorithm>

#include "message/GlyphCodes.h"
#include "message/LedGraphics.h"
#include "message/MessagePlayer32.h"
#include "message/SolarDate.h"

namespace ledshow {

namespace {
// Indexed by digit value: time() takes each entry with a value % 10 or a value / 10 % 10.
constexpr uint8_t kLatinDigits[10] = {159, 150, 151, 152, 153, 154, 155, 156, 157, 158};
// Indexed by digit value; date() draws each number with these, one digit per glyph.
constexpr uint8_t kPersianDigits[10] = {81, 72, 73, 74, 75, 76, 77, 78, 79, 80};
// One row per weekday, chosen by the clock's weekday clamped to 1..7, minus one. date() draws all
// eight codes of the row in order, zeros included, before the date numbers.
constexpr uint8_t kWeekdays[7][8] = {{0, 66, 51, 27, 59, 4, 64, 0},  {0, 20, 61, 27, 59, 4, 64, 0},
                                     {25, 64, 0, 27, 59, 4, 64, 0},  {14, 63, 3, 22, 27, 59, 4, 64},
                                     {6, 59, 12, 27, 59, 4, 64, 0},  {0, 0, 12, 57, 40, 64, 0, 0},
                                     {0, 0, 27, 59, 4, 64, 0, 0}};
// time() gives the colon a fixed 3-column cell between digit pairs; date() puts the separator
// between day, month and year.
constexpr uint8_t kColon = 175, kDateSeparator = 96;
}  // namespace

// A feeder of line columns (c1, c2) from the message text, one glyph at a time.
struct Effects32 {
    // The player whose work and page planes, primitives, flags and stop state every effect drives.
    // The three references are bound once per Dispatch32 call, so nothing outlives it.
    MessagePlayer32& p;
    LayoutState32& s;
    WorkArea32& a;

    // Used throughout as the number of columns from Y1 to Y2 - 1; V() is used as the number of
    // rows from X1 to X2 - 1.
    int A() const { return a.width(); }
    int V() const { return a.height(); }
    // Band loops run b = top() .. bottom() - 1. bottom() is clamped to the bands the work buffer
    // has, so a work area taller than the buffer never indexes past it. Example: x1 8, x2 40 with
    // 3 bands gives top 1 and bottom min(5, 3) = 3.
    int top() const { return a.x1 / 8; }
    int bottom() const { return std::min(a.x2 / 8, p.work.bands); }
    uint8_t& wk(int plane, int band, int col) { return p.work.at(plane, band, col); }
    // A column counts only inside Y1..Y2 - 1 and below the player width w_, so pg() reads 0 for
    // any column outside either bound.
    bool inArea(int col) const { return col >= a.y1 && col < a.y2 && col < p.w_; }
    uint8_t pg(int plane, int band, int col) const { return inArea(col) ? p.page.at(plane, band, col) : 0; }
    // Each caller returns at once when this gives true, which is how a stop request ends an effect
    // part-way through.
    bool frame(int k, int c) { return p.frameAndWait(k, c); }
    // Bit 0 of the item flags chooses whether the effect starts from a blank work area or from
    // what the previous item left.
    void clearIfAsked() {
        if (p.flags & 1) p.ClearWorkArea32();
    }
    // The low two bits of attribute byte 1 are the text size passed to FetchGlyph32 and
    // PutLineColumnPair32.
    int size() const { return s.attribute[1] & 3; }

    // ---- text feeders (Move, Text Right / Left) ----
    struct Glyph {
        // A glyph keeps the attribute and both fonts in force where it stood, so colouring it
        // later gives the same look even after later records changed the state.
        uint8_t code;
        PlayerAttribute32 attr;
        int persian, english;
    };
    // A record becomes the player attribute, its font resolved.
    template <typename Bytes>
    void takeRecord(const Bytes& bytes, int at, int end) {
        // A record is seven bytes from its lead byte; any that would lie at or past `end` read as
        // 0.
        for (int q = 0; q < 7; ++q) s.attribute[q] = at + q < end ? bytes[at + q] : 0;
        // Codes 0..7 from resolveFont32 select the Persian font and higher codes the English one,
        // so a record changes only one of the two.
        const int f = resolveFont32(s.attribute[2], p.host_.random());
        if (f <= 7) s.persianFont = f;
        else s.englishFont = f;
    }
    // Glyphs of the display-order text, in order.
    std::vector<Glyph> displayGlyphs() {
        std::vector<Glyph> out;
        // Scanning stops at textLength or at the end byte, whichever comes first.
        for (int i = 0; i < s.textLength;) {
            const uint8_t b = s.text[i];
            if (b == kEndByte32) break;
            // A record produces no glyph: it only changes the attribute and fonts for the glyphs
            // after it.
            if (b == kRecordLead32) {
                // The bound passed is textLength + 1, so a record's bytes may be read up to the
                // byte at index textLength.
                takeRecord(s.text, i, s.textLength + 1);
                i += 7;
                continue;
            }
            out.push_back({b, s.attribute, s.persianFont, s.englishFont});
            ++i;
        }
        return out;
    }
    // Glyphs of the reading-order text, each word last-first (records take effect where they stand).
    std::vector<Glyph> readingGlyphsWordsReversed() {
        std::vector<Glyph> out, word;
        // Reads s.order up to its size or the end byte, whichever comes first.
        const int n = static_cast<int>(s.order.size());
        for (int i = 0; i < n;) {
            const uint8_t b = s.order[i];
            if (b == kEndByte32) break;
            if (b == kRecordLead32) {
                takeRecord(s.order, i, n);
                i += 7;
                continue;
            }
            word.push_back({b, s.attribute, s.persianFont, s.englishFont});
            // A word closes on a space whose next byte is not a space, so a run of spaces stays
            // with the word before it and is reversed with it. Example: "ab␣c" gives the word
            // "ab␣", pushed as "␣ba", then "c" at the end.
            const bool wordEnds = b == kSpaceGlyph && i + 1 < n && s.order[i + 1] != kSpaceGlyph;
            ++i;
            // A word also closes just before the end byte, so the last word is flushed even when
            // the text stops without a trailing space.
            if (wordEnds || (i < n && s.order[i] == kEndByte32)) {
                out.insert(out.end(), word.rbegin(), word.rend());
                word.clear();
            }
        }
        // Flushes a word still open when the scan ran past n without meeting the end byte.
        out.insert(out.end(), word.rbegin(), word.rend());
        return out;
    }
    // Colours one glyph alone into the line planes; returns its width.
    int colourAlone(const Glyph& g) {
        // This overwrites the shared attribute and fonts, so after any feed the layout state holds
        // those of the last glyph coloured.
        s.attribute = g.attr;
        s.persianFont = g.persian;
        s.englishFont = g.english;
        // Clearing the planes and resetting lineWidth to 0 makes s.c1 / s.c2 hold only this glyph,
        // its columns starting at index 0.
        p.ClearLinePlanes32();
        s.lineWidth = 0;
        FetchGlyph32(p.tables_, g.code, s.persianFont, s.englishFont, size(), s.glyph);
        ColourGlyph32(s);
        return s.lineWidth;
    }
    // Line columns of a whole glyph list, in feed order (right-most first, or left-most first).
    std::vector<std::pair<uint32_t, uint32_t>> columnsOf(const std::vector<Glyph>& glyphs, bool leftFirst,
                                                         int& textSize) {
        std::vector<std::pair<uint32_t, uint32_t>> cols;
        for (const Glyph& g : glyphs) {
            const int w = colourAlone(g);
            textSize = size();
            for (int j = 0; j < w; ++j) {
                const int k = leftFirst ? w - 1 - j : j;
                cols.push_back({s.c1[k], s.c2[k]});
            }
        }
        return cols;
    }

    // ---- Move ----
    void move(bool right) {
        // Right moves feed display-order glyphs with columns 0..w - 1; left moves feed the
        // reversed reading-order words with columns w - 1..0. Each column is one frame.
        clearIfAsked();
        const std::vector<Glyph> glyphs = right ? displayGlyphs() : readingGlyphsWordsReversed();
        bool stopped = false;
        for (const Glyph& g : glyphs) {
            const int w = colourAlone(g);
            for (int j = 0; j < w && !stopped; ++j) {
                const int k = right ? j : w - 1 - j;
                stepIn(right, size(), s.c1[k], s.c2[k]);
                // The inner loop checks `stopped` so that a stop ends the glyph at once, and the
                // outer check then leaves before the blank tail.
                stopped = frame(20, 5);
            }
            if (stopped) return;
        }
        // w_ blank steps push the last text column across the whole player width. textEnd is set
        // only when this tail finishes without a stop.
        for (int i = 0; i < p.w_; ++i) {
            stepIn(right, 0, 0, 0);
            if (frame(20, 5)) return;
        }
        s.textEnd = true;
    }
    void stepIn(bool right, int sz, uint32_t c1, uint32_t c2) {
        if (right) {
            // Shifting runs from the far end toward the entry column so each column moves before
            // its neighbour is shifted into it. The new column then enters at Y1, or at Y2 - 1 for
            // a left move.
            for (int c = a.y2 - 2; c >= a.y1; --c) p.ShiftColumnRight32(c);
            p.PutLineColumnPair32(sz, a.y1, c1, c2);
        } else {
            for (int c = a.y1; c <= a.y2 - 2; ++c) p.ShiftColumnLeft32(c);
            p.PutLineColumnPair32(sz, a.y2 - 1, c1, c2);
        }
    }
    void clearColumn(int c) {
        // Zeroes both planes of one column over the area's bands; a column outside the area is
        // left alone.
        for (int b = top(); b < bottom(); ++b)
            if (inArea(c)) wk(0, b, c) = wk(1, b, c) = 0;
    }

    // ---- Roll ----
    uint8_t middleMask(int b) const {
        // M is the middle row of the area. Bands wholly above it get 0, a band that M splits gets
        // 0xF0, and bands at or below it get 0xFF. Example: x1 0, x2 24 gives M 12, so band 0
        // gives 0, band 1 gives 0xF0 and band 2 gives 0xFF.
        const int M = (a.x1 + a.x2) / 2;
        if (8 * b + 8 <= M) return 0;
        if (8 * b < M) return 0xF0;
        return 0xFF;
    }
    // Rows outside `keepLeft` move left and take page column pl at Y2 - 1; rows in `rightRows`
    // move right and take page column pr at Y1.
    void splitMove(int b, uint8_t leftRows, int pl, int pr) {
        // rightRows is the complement of leftRows, so each row of the band takes part in exactly
        // one of the two moves.
        const uint8_t rightRows = static_cast<uint8_t>(~leftRows);
        for (int c = a.y1; c <= a.y2 - 2; ++c) p.MergeWorkColumn32(b, c, c + 1, rightRows);
        p.MergePageColumn32(b, a.y2 - 1, pl, rightRows);
        for (int c = a.y2 - 1; c >= a.y1 + 1; --c) p.MergeWorkColumn32(b, c, c - 1, leftRows);
        p.MergePageColumn32(b, a.y1, pr, leftRows);
    }
    void roll(int code) {
        clearIfAsked();
        const int y1 = a.y1, y2 = a.y2;
        // Codes 1 and 2 run V() frames; each rolls every column of the area at row X2 - 1 - t
        // (code 1) or X1 + t (code 2).
        if (code == 1 || code == 2) {
            for (int t = 0; t < V(); ++t) {
                for (int c = y1; c < y2; ++c) {
                    if (code == 1) p.RollColumnDown32(c, a.x2 - 1 - t);
                    else p.RollColumnUp32(c, a.x1 + t);
                }
                if (frame(40, 20)) return;
            }
            return;
        }
        if (code == 3 || code == 4) {
            // c is the left of the two middle columns; for Y1 0 and Y2 64 it is 31. Code 3 pushes
            // both halves outward and brings page columns c - t and c + 1 + t in at the two edges.
            // Code 4 pushes inward and brings the edge page columns in at the middle. Both run A()
            // / 2 frames.
            const int c = (y1 + y2 - 1) / 2;
            for (int t = 0; t < A() / 2; ++t) {
                if (code == 3) {
                    for (int i = c - 1; i >= y1; --i) p.ShiftColumnRight32(i);
                    for (int i = c + 2; i <= y2 - 1; ++i) p.ShiftColumnLeft32(i - 1);
                    p.CopyPageColumn32(y1, c - t);
                    p.CopyPageColumn32(y2 - 1, c + 1 + t);
                } else {
                    for (int i = y1; i + 1 <= c; ++i) p.ShiftColumnLeft32(i);
                    for (int i = y2 - 2; i >= c + 1; --i) p.ShiftColumnRight32(i);
                    p.CopyPageColumn32(c, y1 + t);
                    p.CopyPageColumn32(c + 1, y2 - 1 - t);
                }
                if (frame(40, 20)) return;
            }
            return;
        }
        // Codes 5 and 6 scroll the page in from one edge, one column per frame. Codes 7..10 split
        // each band's rows between a left and a right scroll.
        for (int t = 0; t < A(); ++t) {
            if (code == 5) {
                for (int i = y1; i <= y2 - 2; ++i) p.ShiftColumnLeft32(i);
                p.CopyPageColumn32(y2 - 1, y1 + t);
            } else if (code == 6) {
                for (int i = y2 - 2; i >= y1; --i) p.ShiftColumnRight32(i);
                p.CopyPageColumn32(y1, y2 - 1 - t);
            } else {
                for (int b = top(); b < bottom(); ++b) {
                    uint8_t leftRows = 0;
                    // Code 7 sends the rows above the middle left, code 8 the rows below it, code
                    // 9 the rows 0xF0 selects in every band, and code 10 alternate rows (0x55).
                    if (code == 7) leftRows = static_cast<uint8_t>(~middleMask(b));
                    if (code == 8) leftRows = middleMask(b);
                    if (code == 9) leftRows = 0xF0;
                    if (code == 10) leftRows = 0x55;
                    splitMove(b, leftRows, y1 + t, y2 - 1 - t);
                }
            }
            if (frame(40, 20)) return;
        }
    }

    // ---- Wipe ----
    void revealRow(int row) {
        // Rows outside X1..X2 - 1 are ignored. A row is bit row % 8 of band row / 8, and every
        // column of the area takes that one row from the page.
        if (row < a.x1 || row >= a.x2) return;
        const uint8_t bit = static_cast<uint8_t>(1u << (row % 8));
        for (int c = a.y1; c < a.y2; ++c) p.MergePageColumn32(row / 8, c, c, static_cast<uint8_t>(~bit));
    }
    // The mask given is the complement of the rows to take, so useMask false (mask 0) takes the
    // whole column, the same result as `all`.
    void revealColumn(int c, uint8_t rowsPerBand(const Effects32&, int), bool useMask) {
        for (int b = top(); b < bottom(); ++b)
            p.MergePageColumn32(b, c, c, useMask ? static_cast<uint8_t>(~rowsPerBand(*this, b)) : 0);
    }
    void wipe(int code) {
        clearIfAsked();
        // m is the first column right of the middle; codes 14 and 23 grow outward from m and m -
        // 1.
        const int y1 = a.y1, y2 = a.y2, m = (y1 + y2) / 2;
        // The row selectors are lambdas without captures so they convert to the plain function
        // pointer revealColumn takes.
        auto cols = [&](std::initializer_list<int> list, uint8_t (*rowsOf)(const Effects32&, int)) {
            for (int c : list) revealColumn(c, rowsOf, rowsOf != nullptr);
        };
        auto all = [](const Effects32&, int) -> uint8_t { return 0xFF; };
        auto lower = [](const Effects32& e, int b) -> uint8_t { return e.middleMask(b); };
        auto upper = [](const Effects32& e, int b) -> uint8_t { return static_cast<uint8_t>(~e.middleMask(b)); };
        auto low4 = [](const Effects32&, int) -> uint8_t { return 0x0F; };
        auto high4 = [](const Effects32&, int) -> uint8_t { return 0xF0; };
        switch (code) {
            case 11:
            case 12:
                // Code 11 reveals one row per frame from X1 onward; code 12 starts from X2 - 1.
                for (int f = 0; f < V(); ++f) {
                    revealRow(code == 11 ? a.x1 + f : a.x2 - 1 - f);
                    if (frame(40, 50)) return;
                }
                return;
            case 17:
                // Code 17 reveals a row from each edge per frame, so the two sweeps meet in the
                // middle after V() / 2 frames and then cross.
                for (int f = 0; f < V(); ++f) {
                    revealRow(a.x1 + f);
                    revealRow(a.x2 - 1 - f);
                    if (frame(40, 50)) return;
                }
                return;
            case 18: {
                const int M = (a.x1 + a.x2) / 2;
                // Code 18 reveals the two rows either side of the middle row M first, then moves
                // outward, for V() / 2 frames.
                for (int f = 0; f < V() / 2; ++f) {
                    revealRow(M - 1 - f);
                    revealRow(M + f);
                    if (frame(40, 50)) return;
                }
                return;
            }
            case 13:
            case 14:
                // Code 13 reveals columns in from both side edges; code 14 reveals them out from
                // the middle, two per frame over A() / 2 frames.
                for (int f = 0; f < A() / 2; ++f) {
                    if (code == 13) cols({y1 + f, y2 - 1 - f}, all);
                    else cols({m + f, m - 1 - f}, all);
                    if (frame(30, 40)) return;
                }
                return;
            case 15:
            case 16:
                // Code 15 reveals one column per frame starting at Y2 - 1; code 16 starts at Y1.
                for (int f = 0; f < A(); ++f) {
                    cols({code == 15 ? y2 - 1 - f : y1 + f}, all);
                    if (frame(40, 40)) return;
                }
                return;
            case 19:
            case 20:
            case 21:
                for (int f = 0; f < A(); ++f) {
                    // Each frame reveals two columns moving in opposite directions, each for one
                    // part of the rows: upper or lower half split at the middle row (19, 20), or
                    // the 0x0F and 0xF0 rows of every band (21).
                    if (code == 19) cols({y2 - 1 - f}, upper), cols({y1 + f}, lower);
                    if (code == 20) cols({y1 + f}, upper), cols({y2 - 1 - f}, lower);
                    if (code == 21) cols({y1 + f}, low4), cols({y2 - 1 - f}, high4);
                    if (frame(40, 50)) return;
                }
                return;
            case 22:
            case 23:
                // Two sweeps reveal every other column: the first sweep takes even offsets and the
                // second odd ones. Example: A() 64 gives offsets 0, 2 .. 30 then 1, 3 .. 31,
                // sixteen frames each.
                for (int sweep = 0; sweep < 2; ++sweep)
                    for (int j = 0; j < A() / 2 - sweep; j += 2) {
                        if (code == 22) cols({y1 + j + sweep, y2 - 1 - j - sweep}, all);
                        else cols({m - 1 - j - sweep, m + j + sweep}, all);
                        if (frame(40, 50)) return;
                    }
                return;
        }
    }

    // ---- Rotate ----
    void rotate(int code) {
        // Codes 26, 27 and 28 pass anchor 0, 1 and 2 to DrawRotated32.
        const int anchor = code == 26 ? 0 : code == 27 ? 1 : 2;
        // Flags bits 0..1 give the number of turns minus one; bits 4..5 and 6..7 give the start
        // and end selectors.
        const int turns = (p.flags & 3) + 1;
        const int sb = p.flags >> 4 & 3, eb = p.flags >> 6 & 3;
        for (int turn = 0; turn < turns; ++turn) {
            if (anchor != 1) {
                // For anchors 0 and 2 the start is 90 for selector 1 or 2, else 0. The end is 90
                // for selector 1 or 2, 0 for selector 3 and 180 for selector 0. Example: sb 0, eb
                // 0 steps 0, 5 .. 180, which is 37 frames.
                const int start = (sb == 1 || sb == 2) ? 90 : 0;
                const int end = (eb == 1 || eb == 2) ? 90 : eb == 3 ? 0 : 180;
                const int step = end >= start ? 5 : -5;
                // Every start and end is a multiple of 5 and the step points toward the end, so
                // the equality test always ends the loop, including when start equals end.
                for (int angle = start;; angle += step) {
                    p.DrawRotated32(angle, anchor);
                    frame(20, 5);
                    // On reaching 90 the frame is held for speed() * 1000 + 1000 before the sweep
                    // goes on.
                    if (angle == 90) {
                        p.ShowFrame32();
                        p.PlayerWait32(p.speed() * 1000 + 1000);
                        if (p.stop) return;
                    }
                    if (angle == end) break;
                }
            } else {
                // For anchor 1 the start is 0, 90 or 180 for selectors 0, 1 and 2 (3 gives 0). The
                // end is 180 for selectors 0 and 1, 90 for 2 and 0 for 3.
                const int start = sb == 1 ? 90 : sb == 2 ? 180 : 0;
                const int end = eb <= 1 ? 180 : eb == 2 ? 90 : 0;
                const int step = end >= start ? 5 : -5;
                for (int angle = start;; angle += step) {
                    p.DrawRotated32(angle, anchor);
                    if (frame(20, 5)) return;
                    if (angle == end) break;
                }
                // With end selector 0 the drawing returns from 180 down to 5 after the forward
                // sweep.
                if (eb == 0)
                    for (int angle = 180; angle >= 5; angle -= 5) {
                        p.DrawRotated32(angle, anchor);
                        frame(20, 5);
                    }
            }
        }
    }

    // ---- Flow and Elastic ----
    // Column c counted from the left edge, or mirrored from the right.
    int col(bool mirror, int offset) const { return mirror ? a.y2 - 1 - offset : a.y1 + offset; }
    void flow(bool elastic, bool mirror) {
        p.ClearWorkArea32();
        // Frame t writes page column t into output t and stretches later sources over the rest of
        // the area. The area is cleared only once, so columns below t keep earlier frames' writes,
        // which are their own page columns. Elastic repeats source u (u - t + 1) times; the plain
        // flow repeats it u + 1 times. Example: elastic t 0 gives column 0 from 0, columns 1..2
        // from 1 and columns 3..5 from 2.
        for (int t = 0; t < A(); ++t) {
            int o = t;
            // The loop ends because each repeat advances o, and it stops once o reaches A().
            for (int u = t; o < A(); ++u) {
                const int copies = elastic ? u - t + 1 : u + 1;
                for (int k = 0; k < copies && o < A(); ++k, ++o) p.CopyPageColumn32(col(mirror, o), col(mirror, u));
            }
            if (frame(20, 10)) return;
        }
    }
    void flowCentre(bool elastic) {
        p.ClearWorkArea32();
        // The same stretch as flow() runs on each half from the centre: columns m + o come from m
        // + u, and the left half mirrors them from m - 1.
        const int m = (a.y1 + a.y2) / 2, half = A() / 2;
        for (int t = 0; t < half; ++t) {
            int o = t;
            for (int u = t; o < half; ++u) {
                const int copies = elastic ? u - t + 1 : u + 1;
                for (int k = 0; k < copies && o < half; ++k, ++o) {
                    p.CopyPageColumn32(m + o, m + u);
                    p.CopyPageColumn32(m - 1 - o, m - 1 - u);
                }
            }
            if (frame(20, 10)) return;
        }
    }
    void flowBlock(bool mirror, bool bandlook) {
        p.ClearWorkArea32();
        // b cycles 4, 1, 2, 3, so a new page column enters at the far edge on every fourth step.
        // The first column takes A() - 1 steps and every later one 3. Example: A() 64 gives 63 +
        // 63 * 3 = 252 steps and 63 entries.
        int b = 4, entered = 0;
        for (int i = a.y1; i < a.y2; ++i) {
            const int reps = i == a.y1 ? A() - 1 : 3;
            for (int r = 0; r < reps; ++r) {
                const bool entering = b == 4;
                if (entering) p.CopyPageColumn32(col(mirror, A() - 1), col(mirror, entered++));
                if (frame(20, 10)) return;
                const int settled = i - a.y1;
                // Shifting starts at column i, or at its mirror, so columns already passed stay
                // where they are while the rest keep moving toward them.
                if (!mirror)
                    for (int c = i; c <= a.y2 - 2; ++c) p.ShiftColumnLeft32(c);
                else
                    for (int c = a.y2 + a.y1 - i - 2; c >= a.y1; --c) p.ShiftColumnRight32(c);
                (void)settled;
                // The band variants blank the far column after an entering step, except for the
                // last two columns.
                if (bandlook && entering && i < a.y2 - 2) clearColumn(col(mirror, A() - 1));
                b = b == 4 ? 1 : b + 1;
            }
        }
    }
    void flowDown() {
        p.ClearWorkArea32();
        for (int band = bottom() - 1; band >= top(); --band)
            for (int r = 7; r >= 0; --r) {
                // Band by band from the bottom and row by row from row 7 up, row r keeps the page
                // rows r..7 of its band, and every row above it takes row r's value. Example: r 5
                // gives kept 0xE0; a lit bit 5 fills bits 0..4 and every band above with 0xFF.
                const uint8_t kept = static_cast<uint8_t>(0xFF << r);
                for (int c = a.y1; c < a.y2 && c < p.w_; ++c)
                    for (int pl = 0; pl < 2; ++pl) {
                        const uint8_t src = pg(pl, band, c);
                        const bool lit = src >> r & 1;
                        wk(pl, band, c) = static_cast<uint8_t>((src & kept) | (lit ? ~kept : 0));
                        // Bands below the current one keep the values written when they finished
                        // (r 0, all rows from the page).
                        for (int up = top(); up < band; ++up) wk(pl, up, c) = lit ? 0xFF : 0;
                    }
                if (frame(30, 30)) return;
            }
    }

    // ---- simple effects ----
    void combLike() {
        clearIfAsked();
        for (int t = 0; t < V(); ++t) {
            for (int c = a.y1; c < a.y2; ++c) {
                // Odd columns roll at X2 - 1 - t and even columns at X1 + t, so neighbours move in
                // opposite directions for V() frames.
                if (c % 2) p.RollColumnDown32(c, a.x2 - 1 - t);
                else p.RollColumnUp32(c, a.x1 + t);
            }
            if (frame(30, 20)) return;
        }
    }
    void flash() {
        // Three blink cycles: a blank area held for speed() * 300 + 200, then the BankCopy32(12)
        // content held for 200.
        for (int k = 0; k < 3; ++k) {
            p.ClearWorkArea32();
            p.ShowFrame32();
            p.PlayerWait32(p.speed() * 300 + 200);
            if (p.stop) return;
            p.BankCopy32(12);
            p.ShowFrame32();
            p.PlayerWait32(200);
            if (p.stop) return;
        }
    }
    void hold() {
        p.BankCopy32(12);
        p.ShowFrame32();
        p.PlayerWait32(p.speed() * 300 + 200);
    }
    void invert() {
        p.BankCopy32(12);
        // Six frames each invert plane 0 of the area, so the shows alternate between inverted and
        // as copied; plane 1 is untouched.
        for (int k = 0; k < 6; ++k) {
            for (int b = top(); b < bottom(); ++b)
                for (int c = a.y1; c < a.y2; ++c) wk(0, b, c) = static_cast<uint8_t>(~wk(0, b, c));
            p.ShowFrame32();
            p.PlayerWait32(p.speed() * 300 + 200);
            if (p.stop) return;
        }
    }
    void shrink() {
        p.ClearWorkArea32();
        const int m = (a.y1 + a.y2) / 2;
        // c starts at the smallest power of two not below A() / 2 and halves each frame down to 2.
        // Example: A() 64 runs c = 32, 16, 8, 4, 2 for five frames.
        int c = 1;
        while (c < A() / 2) c *= 2;
        for (; c > 1; c /= 2) {
            // In each half the n middle source columns are each widened to c / 2 copies; at c 2
            // every column copies itself, so the last frame is the page as it stands.
            const int n = A() / c, half = c / 2;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < half; ++k) {
                    p.CopyPageColumn32(m + i * half + k, m + i);
                    p.CopyPageColumn32(m - 1 - i * half - k, m - 1 - i);
                }
            // When A() is not a multiple of c, the A() % c columns at each edge are filled from
            // one source column beyond those the middle copies used.
            for (int j = 0; j < A() % c; ++j) {
                p.CopyPageColumn32(a.y1 + j, m + n + 1);
                p.CopyPageColumn32(a.y2 - 1 - j, m - n - 2);
            }
            if (frame(100, 100)) return;
        }
    }
    void snow() {
        p.ClearWorkArea32();
        // The order in which the eight column phases (x % 8) pick up falling rows, one phase per
        // sub-frame.
        static constexpr int q[8] = {3, 6, 4, 7, 2, 5, 1, 0};
        std::vector<uint8_t> settled(p.work.bands, 0);
        int b = bottom() - 1;
        int counter = 0;
        // Each source row, from X2 - 1 up to X1, gets eight sub-frames. One row falls into each
        // phase's columns in the top band.
        for (int sr = a.x2 - 1; sr >= a.x1; --sr)
            for (int f = 0; f < 8; ++f) {
                for (int band = b; band >= top(); --band)
                    for (int x = a.y1; x < a.y2 && x < p.w_; ++x)
                        for (int pl = 0; pl < 2; ++pl) {
                            const uint8_t S = settled[band], old = wk(pl, band, x);
                            // Settled bits S stay; the other bits move up one bit, that is one row
                            // lower. The bottom row of the band above (bit 7) enters at bit 0, and
                            // the top band takes the page row sr instead.
                            uint8_t v = static_cast<uint8_t>((old & S) | ((old & ~S) << 1));
                            uint8_t in = 0;
                            if (band > top()) in = wk(pl, band - 1, x) >> 7;
                            else if (x % 8 == q[f]) in = pg(pl, sr / 8, x) >> (sr % 8) & 1;
                            if (!(S & 1)) v = static_cast<uint8_t>((v & 0xFE) | in);
                            wk(pl, band, x) = v;
                        }
                if (frame(20, 10)) return;
                // The first row settles after V() sub-frames and every later one after eight more.
                // Settling sets bits from bit 7 down, and a full band moves b up one band.
                // Example: V() 32 settles after sub-frame 32, then after 40, 48 and so on.
                if (counter == V() - 1) {
                    if (b >= top()) {
                        settled[b] = static_cast<uint8_t>(settled[b] >> 1 | 0x80);
                        if (settled[b] == 0xFF) --b;
                    }
                    counter = V() - 8;
                } else {
                    ++counter;
                }
                if (b < top()) return;
            }
    }
    void sparkle() {
        clearIfAsked();
        // Each column's mask comes from its phase (c - Y1) % 8 and marks the rows revealed in that
        // column, one row at first.
        uint8_t M[8] = {8, 64, 16, 128, 4, 32, 2, 1};
        for (int i = 0; i < 8; ++i) {
            for (int c = a.y1; c < a.y2; ++c)
                for (int b = top(); b < bottom(); ++b)
                    p.MergePageColumn32(b, c, c, static_cast<uint8_t>(~M[(c - a.y1) % 8]));
            if (frame(150, 150)) return;
            const uint8_t gains[8] = {static_cast<uint8_t>(i > 2 ? 0x88 : 0x08), static_cast<uint8_t>(i > 5 ? 0xC0 : 0x40),
                                      static_cast<uint8_t>(i > 3 ? 0x90 : 0x10), 0x80,
                                      static_cast<uint8_t>(i > 1 ? 0x84 : 0x04), static_cast<uint8_t>(i > 4 ? 0xA0 : 0x20),
                                      static_cast<uint8_t>(i > 0 ? 0x82 : 0x02), 0x81};
            // After each frame every mask shifts one row and takes new bits from gains, which turn
            // on at a different pass per phase, so lit rows spread unevenly. Example: phase 3
            // grows 0x80, 0xC0, 0xE0 and so on.
            for (int k = 0; k < 8; ++k) M[k] = static_cast<uint8_t>(M[k] >> 1 | gains[k]);
        }
    }
    void spray(bool mirror) {
        p.ClearWorkArea32();
        // One row pattern per sub-step k; the eight patterns share no bits and together cover all
        // eight rows.
        static constexpr uint8_t R[8] = {8, 64, 2, 16, 1, 32, 4, 128};
        // Offsets from the right edge (Spray Right), mirrored for Spray Left.
        auto wc = [&](int c) { return mirror ? a.y1 + a.y2 - 1 - c : c; };
        // Copies, or ORs, one work column into another on both planes; nothing is written when
        // either mirrored column lies outside the area.
        auto copyWork = [&](int to, int from, bool orInto) {
            if (!inArea(wc(to)) || !inArea(wc(from))) return;
            for (int b = top(); b < bottom(); ++b)
                for (int pl = 0; pl < 2; ++pl) {
                    const uint8_t v = wk(pl, b, wc(from));
                    wk(pl, b, wc(to)) = orInto ? static_cast<uint8_t>(wk(pl, b, wc(to)) | v) : v;
                }
        };
        int P = 0, n = 0, B = 0;
        const int y1 = a.y1, y2 = a.y2;
        // P counts columns already filled from the far edge, in blocks of 8, and B is the page
        // offset of the block entering. guard caps the outer passes at 4096.
        for (int guard = 0; P < A() && guard < 4096; ++guard) {
            for (int k = 0; k < 8; ++k) {
                for (int l = P + 16; l < A(); l += 8)
                    for (int j = 0; j < 8; ++j) copyWork(y2 + j - l, y2 + j - l - 8, false);
                for (int j = 0; j < 8; ++j) {
                    const int to = wc(y1 + j);
                    if (!inArea(to)) continue;
                    for (int b = top(); b < bottom(); ++b)
                        for (int pl = 0; pl < 2; ++pl) {
                            // While blocks are still travelling, the entry columns take the page
                            // columns at offset B through the row pattern R[k]. Once P reaches A()
                            // - 8 they OR in their own page columns instead.
                            if (P < A() - 8) wk(pl, b, to) = static_cast<uint8_t>(pg(pl, b, wc(y2 - 8 - B + j)) & R[k]);
                            else wk(pl, b, to) = static_cast<uint8_t>(wk(pl, b, to) | (pg(pl, b, to) & R[k]));
                        }
                }
                if (frame(40, 40)) return;
                // The first block moves on after A() / 8 + 6 sub-steps and later ones after 7.
                // Example: A() 64 advances P first at n 14.
                if ((P > 0 && n == 7) || n == A() / 8 + 6) {
                    P += 8;
                    n = 0;
                }
                if (P < A() - 8)
                    for (int j = 0; j < 8; ++j) copyWork(y2 - P - 8 + j, y2 - P - 16 + j, true);
                ++n;
            }
            B += 8;
        }
    }
    void twinkle() {
        p.ClearWorkArea32();
        for (int f = 0; f < 64; ++f) {
            for (int c = a.y1; c < a.y2 && c < p.w_; ++c) {
                // Each column hides one row, (f + c % 8) % 8, which moves by one row per frame
                // over 64 frames.
                const uint8_t mask = static_cast<uint8_t>(~(1u << ((f + c % 8) % 8)));
                for (int b = top(); b < bottom(); ++b)
                    for (int pl = 0; pl < 2; ++pl) wk(pl, b, c) = pg(pl, b, c) & mask;
            }
            if (frame(30, 20)) return;
        }
    }

    // ---- graphics ----
    struct Graphic {
        int columns = 0, frames = 0, size = 0;  // columns of the drawn picture, text size 0 or 2
        // Frame f's column i sits at f * columns + i; for double size both vectors already hold
        // the doubled columns.
        std::vector<uint32_t> c1, c2;              // frame f, column i at f x columns + i
        bool ok() const { return frames > 0 && columns > 0; }
    };
    Graphic loadGraphic() {
        Graphic g;
        const bool colour = p.colourMode_ != 0;
        const int n = p.graphic;
        // The graphic number is 1-based and checked against the colour or mono count; out of
        // range, or no frames, leaves ok() false.
        if (n < 1 || n > (colour ? kColourGraphics32 : kMonoGraphics32)) return g;
        const GraphicListView& list = colour ? p.tables_.colourGraphics : p.tables_.monoGraphics;
        const GraphicFrames fr = expandGraphic(graphicRecord32(list, n), colour);
        if (fr.empty()) return g;
        // Flags bit 0 doubles the width and uses text size 2; bit 1 reads the source columns from
        // the right end.
        const bool dbl = p.flags & 1, mirrorPic = p.flags & 2;
        g.frames = fr.frames;
        g.columns = dbl ? 2 * fr.columns : fr.columns;
        g.size = dbl ? 2 : 0;
        g.c1.assign(static_cast<size_t>(g.frames) * g.columns, 0);
        g.c2 = g.c1;
        for (int f = 0; f < fr.frames; ++f) {
            const auto p1 = fr.plane1(f);
            const auto p2 = colour ? fr.plane2(f) : p1;
            for (int i = 0; i < fr.columns; ++i) {
                const int src = mirrorPic ? fr.columns - 1 - i : i;
                // Mono graphics keep plane 2 at 0 whatever plane1 holds.
                const uint16_t a1 = p1[src], a2 = colour ? p2[src] : 0;
                if (dbl) {
                    GlyphBuffer32 b1, b2;
                    DoubleColumn32(a1, b1, 0);
                    DoubleColumn32(a2, b2, 0);
                    for (int k = 0; k < 2; ++k) {
                        g.c1[f * g.columns + 2 * i + k] = b1.columns[k];
                        g.c2[f * g.columns + 2 * i + k] = b2.columns[k];
                    }
                } else {
                    // Undoubled 16-bit columns are moved up 8 bits into the 32-bit line column.
                    g.c1[f * g.columns + i] = static_cast<uint32_t>(a1) << 8;
                    g.c2[f * g.columns + i] = static_cast<uint32_t>(a2) << 8;
                }
            }
        }
        return g;
    }
    // Draws graphic frame `step / 3` with its column i at `at(i)`.
    template <typename At>
    void drawGraphic(const Graphic& g, int step, At at, int mode) {
        // The picture changes frame every three steps and wraps after its last frame; columns
        // outside the area are skipped.
        const int f = (step / 3) % g.frames;
        const bool colour = p.colourMode_ != 0;
        for (int i = 0; i < g.columns; ++i) {
            const int c = at(i);
            if (!inArea(c)) continue;
            const uint32_t a1 = g.c1[f * g.columns + i], a2 = colour ? g.c2[f * g.columns + i] : 0;
            // Mode 0 passes 0 as the last argument; any other mode passes 2 for colour and 1 for
            // mono.
            p.PutLineColumnPair32(g.size, c, a1, a2, mode == 0 ? 0 : (colour ? 2 : 1));
        }
    }
    void graphicEffect(int code) {
        const Graphic g = loadGraphic();
        // A graphic that cannot load ends the message's text for this item instead of showing
        // nothing.
        if (!g.ok()) {
            s.textEnd = true;
            return;
        }
        const int C = g.columns, y1 = a.y1, y2 = a.y2;
        switch (code) {
            case 71:
            case 75: {
                // Codes 71 and 75 keep the picture fixed at the far edge (Y2 - 1 - i or Y1 + i).
                // Text scrolls only in the columns left beside it, so shifting stops C columns
                // short.
                const bool right = code == 71;
                p.ClearWorkArea32();
                int ts = 0;
                auto cols = columnsOf(right ? displayGlyphs() : readingGlyphsWordsReversed(), !right, ts);
                // cols.size() + w_ - 1 steps let the last text column cross the player width.
                const size_t steps = cols.size() + p.w_ - 1;
                for (size_t st = 0; st < steps; ++st) {
                    const auto col = st < cols.size() ? cols[st] : std::pair<uint32_t, uint32_t>{0, 0};
                    if (right) {
                        for (int c = y2 - C - 2; c >= y1; --c) p.ShiftColumnRight32(c);
                        p.PutLineColumnPair32(ts, y1, col.first, col.second);
                        drawGraphic(g, static_cast<int>(st), [&](int i) { return y2 - 1 - i; }, 0);
                    } else {
                        for (int c = y1 + C; c <= y2 - 2; ++c) p.ShiftColumnLeft32(c);
                        p.PutLineColumnPair32(ts, y2 - 1, col.first, col.second);
                        drawGraphic(g, static_cast<int>(st), [&](int i) { return y1 + i; }, 0);
                    }
                    if (frame(20, 5)) return;
                }
                s.textEnd = true;
                return;
            }
            case 72:
            case 73:
            case 76:
            case 77: {
                // 72 and 73 run rightward, 76 and 77 leftward; only 72 and 76 carry text. The
                // picture leads, with its trailing column blanked each step, and the text follows
                // C + 4 steps behind.
                const bool right = code == 72 || code == 73, withText = code == 72 || code == 76;
                p.ClearWorkArea32();
                int ts = 0;
                std::vector<std::pair<uint32_t, uint32_t>> cols;
                if (withText) cols = columnsOf(right ? displayGlyphs() : readingGlyphsWordsReversed(), !right, ts);
                const int textSteps = static_cast<int>(cols.size()) + A();
                // Ends once the picture has crossed (C + A() steps) and, with text, once the text
                // index passes textSteps; 1 << 20 bounds the loop.
                for (int st = 0; st < 1 << 20; ++st) {
                    const int ti = st - (C + 4);
                    if (st >= C + A() && (!withText || ti > textSteps)) break;
                    const auto col = ti >= 0 && ti < static_cast<int>(cols.size()) ? cols[ti]
                                                                                   : std::pair<uint32_t, uint32_t>{0, 0};
                    if (right) {
                        for (int c = y2 - 2; c >= y1; --c) p.ShiftColumnRight32(c);
                        p.PutLineColumnPair32(ts, y1, col.first, col.second);
                        clearColumn(y1 + st - C);
                        drawGraphic(g, st, [&](int i) { return y1 + st - i; }, 0);
                    } else {
                        for (int c = y1; c <= y2 - 2; ++c) p.ShiftColumnLeft32(c);
                        p.PutLineColumnPair32(ts, y2 - 1, col.first, col.second);
                        clearColumn(y2 - 1 - st + C);
                        drawGraphic(g, st, [&](int i) { return y2 - 1 - st + i; }, 0);
                    }
                    if (frame(20, 5)) return;
                }
                s.textEnd = true;
                return;
            }
            case 74:
            case 78: {
                const bool right = code == 74;
                // Codes 74 and 78 redraw the BankCopy32(12) content each step and pass the picture
                // over it with mode 1, for A() + C steps.
                for (int st = 0; st < A() + C; ++st) {
                    p.BankCopy32(12);
                    if (right) drawGraphic(g, st, [&](int i) { return y1 + st - i; }, 1);
                    else drawGraphic(g, st, [&](int i) { return y2 - 1 - st + i; }, 1);
                    if (frame(40, 30)) return;
                }
                return;
            }
            case 79: {
                p.BankCopy32(21);
                p.ClearWorkArea32();
                // A picture narrower than the area is centred; a wider one starts at Y1 and is cut
                // at Y2.
                const int first = C < A() ? y1 + (A() - C) / 2 : y1;
                for (int k = 0; k < 5; ++k)
                    for (int f = 0; f < g.frames; ++f) {
                        // Step 3 * f draws frame f exactly, since drawGraphic divides the step by
                        // 3. The frames play five times.
                        drawGraphic(g, 3 * f, [&](int i) { return first + i; }, 0);
                        // A stop still ends with BankCopy32(12), as the normal end does.
                        if (frame(40, 40)) {
                            p.BankCopy32(12);
                            return;
                        }
                    }
                p.BankCopy32(12);
                return;
            }
        }
    }

    // ---- Time and Date ----
    void placeLineAtTop(int width) {
        s.lineWidth = width;
        s.lineHeight = 16;
        s.currentRow = a.x1;
        p.PlaceLine32();
    }
    void time() {
        // The size byte and lineWidth are saved and restored at the end; meanwhile the size bits
        // are cleared and English font 9 is used.
        const uint8_t sizeByte = s.attribute[1];
        const int lineWidth = s.lineWidth;
        s.attribute[1] = static_cast<uint8_t>(sizeByte & ~3);
        s.englishFont = 9;
        Clock& clock = p.host_.clock();
        // Six updates, each drawn when the second changes or after a one-second wait.
        for (int k = 0; k < 6; ++k) {
            const LocalDateTime now = clock.localNow();
            p.ClearLinePlanes32();
            p.ClearPageArea32();
            s.lineWidth = 0;
            // Seconds are shown only when the area has at least 61 columns: 6 digits of 9 plus 2
            // colons of 3 make 60. Without seconds the line is 39 columns.
            const bool wide = A() >= 61;
            struct Cell {
                uint8_t code;
                int width;
            };
            std::vector<Cell> cells;
            if (wide) {
                // Cells go units first, as date() does, with each cell placed at the running
                // offset `at`.
                cells.push_back({kLatinDigits[now.second % 10], 9});
                cells.push_back({kLatinDigits[now.second / 10 % 10], 9});
                cells.push_back({kColon, 3});
            }
            cells.push_back({kLatinDigits[now.minute % 10], 9});
            cells.push_back({kLatinDigits[now.minute / 10 % 10], 9});
            cells.push_back({kColon, 3});
            cells.push_back({kLatinDigits[now.hour % 10], 9});
            cells.push_back({kLatinDigits[now.hour / 10 % 10], 9});
            int at = 0;
            for (const Cell& c : cells) {
                FetchGlyph32(p.tables_, c.code, s.persianFont, s.englishFont, 0, s.glyph);
                // A glyph wider than its cell is cut to the cell width, so every digit takes
                // exactly 9 columns.
                s.glyph.count = static_cast<uint8_t>(std::min<int>(s.glyph.count, c.width));
                s.lineWidth = at;
                ColourGlyph32(s);
                at += c.width;
            }
            placeLineAtTop(std::min(at, A()));
            p.BankCopy32(12);
            p.ShowFrame32();
            if (p.stop) break;
            // The next second, through the host (bounded, should the clock stand still).
            const int64_t started = clock.nowMs();
            // Polls every 10 until the second changes, stop is set or 1000 ms pass, so a clock
            // that stands still cannot hang the loop.
            while (!p.stop && clock.localNow().second == now.second && clock.nowMs() - started < 1000)
                p.host_.wait(10);
        }
        s.attribute[1] = sizeByte;
        s.lineWidth = lineWidth;
    }
    void date() {
        const uint8_t sizeByte = s.attribute[1];
        // Size bits are set to 1 while the date is built, and the caller's size byte is restored
        // afterward; the Persian font is picked at random from 0..7.
        s.attribute[1] = static_cast<uint8_t>((sizeByte & ~3) | 1);
        s.lineWidth = 0;
        s.persianFont = static_cast<int>(p.host_.random().below(8));
        const LocalDateTime now = p.host_.clock().localNow();
        const SolarDate sd = toSolarDate(now.year, now.month, now.day);
        p.ClearLinePlanes32();
        // Weekday is clamped to 1..7 so the row index stays within kWeekdays.
        const int wd = std::clamp(now.weekday, 1, 7) - 1;
        auto glyph = [&](uint8_t code) {
            FetchGlyph32(p.tables_, code, s.persianFont, s.englishFont, 1, s.glyph);
            ColourGlyph32(s);
        };
        for (uint8_t code : kWeekdays[wd]) {
            glyph(code);
            // Each weekday glyph stores its spacing flag for the next glyph; codes beyond the
            // table get 0.
            s.previousSpacing = code < p.tables_.spacingFlags.size() ? p.tables_.spacingFlags[code] : 0;
        }
        // A 5-column gap separates the weekday from the numbers.
        s.lineWidth += 5;
        auto number = [&](int v) {
            // Units first: the line is assembled from its right end.
            do {
                glyph(kPersianDigits[v % 10]);
                v /= 10;
            } while (v > 0);
        };
        // Since the line grows from its right end, the day ends up right-most and the year
        // left-most, with the separators between them.
        number(sd.day);
        glyph(kDateSeparator);
        number(sd.month);
        glyph(kDateSeparator);
        number(sd.year);
        ScrollLineRight();
        s.attribute[1] = sizeByte;
    }
    void ScrollLineRight() {
        // ScrollLine32 may change p.flags, so they are saved and restored around the scroll.
        const uint8_t f = p.flags;
        p.ScrollLine32(true, 1);
        p.flags = f;
    }
};

void MessagePlayer32::ScrollLine32(bool right, int size) {
    ClearPlayerPlanes32();
    const int w = layout.lineWidth;
    // w_ + w steps: the line enters column by column and then leaves the player width entirely. A
    // right scroll feeds c1[0] first at Y1; a left scroll feeds c1[w - 1] first at Y2 - 1.
    for (int i = 0; i < w_ + w; ++i) {
        uint32_t a = 0, b = 0;
        if (right) {
            for (int c = area.y2 - 2; c >= area.y1; --c) ShiftColumnRight32(c);
            if (i < w) a = layout.c1[i], b = layout.c2[i];
            PutLineColumnPair32(size, area.y1, a, b);
        } else {
            for (int c = area.y1; c <= area.y2 - 2; ++c) ShiftColumnLeft32(c);
            if (i < w) a = layout.c1[w - 1 - i], b = layout.c2[w - 1 - i];
            PutLineColumnPair32(size, area.y2 - 1, a, b);
        }
        ShowFrame32();
        PlayerWait32(speed() * 20 + 5);
        // A rightward scroll ends early when stop is set; a leftward one runs all w_ + w steps.
        if (right && stop) return;
    }
}

void MessagePlayer32::Dispatch32(int code) {
    // The effect object holds references to this player's layout and area, so every routine edits
    // the player state directly.
    Effects32 e{*this, layout, area};
    if (code >= 1 && code <= 10) return e.roll(code);
    if (code >= 11 && code <= 23) return e.wipe(code);
    switch (code) {
        case 26:
        case 27:
        case 28: return e.rotate(code);
        case 30: return e.flowBlock(false, false);
        case 31: return e.flowBlock(true, false);
        case 32: return e.flowCentre(false);
        case 33: return e.flowDown();
        case 34: return e.flow(false, false);
        case 35: return e.flow(false, true);
        case 36: return e.flowCentre(true);
        case 37: return e.flow(true, false);
        case 38: return e.flow(true, true);
        case 39: return e.combLike();
        case 40: return e.flash();
        case 41: return e.hold();
        case 42: return e.invert();
        case 45: return e.flowBlock(false, true);
        case 46: return e.flowBlock(true, true);
        case 50: return e.shrink();
        case 51: return e.snow();
        case 52: return e.sparkle();
        case 53: return e.spray(true);
        case 54: return e.spray(false);
        case 55: return e.twinkle();
        case 66: return e.move(false);
        case 67: return e.move(true);
        case 68: return e.time();
        case 69: return e.date();
        case 80:
        // Code 80 scrolls right and 81 left, at size 2 for 32-row lines and size 0 otherwise.
        case 81: return ScrollLine32(code == 80, layout.lineHeight == 32 ? 2 : 0);
        default:
            if (code >= 71 && code <= 79) {
                if (code == 73 || code == 74 || code == 77 || code == 78 || code == 79) {
                    // These follow a page fill already done by the loop.
                }
                return e.graphicEffect(code);
            }
            // Codes not listed, such as 24, 25, 29, 43, 44 or 56..65, change nothing here.
            return;  // no routine: nothing shows, the pause still takes place
    }
}

}  // namespace ledshow
