// The 16-row message player without a window: the play loop, layout and colour types, and every
// effect routine through a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>

#include "message/GlyphCodes.h"
#include "message/MessagePlayer16.h"
#include "support/LedFixtures.h"
#include "support/PlayerRecording.h"

// Qt last: its keyword macros would rename the fixtures' members.
#include <QImage>
#include <QString>

using namespace ledshow;
using ledshow::test::RecordedFrame16;
using ledshow::test::RecordingHost;

namespace {

// Color1, Color2 and Color3 in order. framePixels16 below shows them as red, green and yellow.
const std::array<TColor, 3> kColours{0x0000FF, 0x00FF00, 0x00FFFF};

// Tables where only the listed glyph slots have columns (font 2 for codes up to 97, font 12 above).
struct Tables {
    // bounds holds kGlyphSlots16 + 1 running column counts, so slot s owns cols[bounds[s]] up to,
    // but not including, cols[bounds[s + 1]].
    std::vector<uint16_t> bounds, cols;
    // All symbol bounds are zero, so every symbol is empty.
    std::vector<uint16_t> symBounds = std::vector<uint16_t>(kSymbolCount16 + 1, 0), symCols;
    // Tests change entries of flags after construction, for example to make a glyph join, and
    // expect the player to follow the change.
    std::vector<uint8_t> flags = ledshow::testing::spacingFlagsFixture();
    LedTables16 view;
    explicit Tables(const std::map<int, std::vector<uint16_t>>& glyphMap) {
        bounds.push_back(0);
        for (int s = 0; s < kGlyphSlots16; ++s) {
            // Slots missing from the map add no columns, so their two bounds are equal and they
            // fetch as empty.
            if (auto it = glyphMap.find(s); it != glyphMap.end()) cols.insert(cols.end(), it->second.begin(), it->second.end());
            bounds.push_back(uint16_t(cols.size()));
        }
        view = {{bounds, cols}, flags, {symBounds, symCols}, {}, {}};
    }
};

const LedTables16& noGlyphs() {
    // Built once on first use. These tables have no glyph columns at all, which is enough for
    // image pages.
    static const Tables t{std::map<int, std::vector<uint16_t>>{}};
    return t.view;
}

// Image page of the given layout columns (column 0 first), Color1 only.
std::vector<uint8_t> imagePage(const std::vector<uint16_t>& cols) {
    // l is the last column index, stored little-endian after 254, 0, 0x80. Columns are then
    // written from the last one back to column 0, low byte first. For example, {a, b, c} gives
    // 254, 0, 0x80, 2, 0, then c, b, a.
    const int l = int(cols.size()) - 1;
    std::vector<uint8_t> p{254, 0, 0x80, uint8_t(l), uint8_t(l >> 8)};
    for (int i = 0; i <= l; ++i) p.push_back(uint8_t(cols[l - i])), p.push_back(uint8_t(cols[l - i] >> 8));
    return p;
}

// Lays out a 20-byte header with the page count in byte 1. Each page is followed by a 10-byte item
// table: up to four code and parameter pairs (unused ones are 255), then repeat in byte 8 and hold
// in byte 9. Every page gets the same items.
std::vector<uint8_t> block(const std::vector<std::vector<uint8_t>>& pages, std::vector<std::pair<uint8_t, uint8_t>> items,
                           uint8_t repeat = 1, uint8_t hold = 0) {
    std::vector<uint8_t> b(20, 0);
    b[1] = uint8_t(pages.size());
    for (const auto& p : pages) {
        b.insert(b.end(), p.begin(), p.end());
        std::array<uint8_t, 10> t;
        t.fill(255);
        for (size_t i = 0; i < items.size(); ++i) t[2 * i] = items[i].first, t[2 * i + 1] = items[i].second;
        t[8] = repeat, t[9] = hold;
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

// A page of distinct columns, narrower than the sign by 10 so it is centred.
std::vector<uint16_t> samplePage(int w) {
    std::vector<uint16_t> c(w - 10);
    // Produces distinct columns, each with bit 0 set, so no page column is blank. Being w − 10
    // wide leaves 5 spare columns on each side.
    for (size_t i = 0; i < c.size(); ++i) c[i] = uint16_t((i * 40503u + 12345u) ^ (i << 9)) | 1;
    return c;
}

Planes16 planes(std::vector<uint16_t> a, std::vector<uint16_t> b = {}) {
    Planes16 p;
    p.p[0] = std::move(a);
    // Without a second plane, p[1] is zeros of the same width.
    p.p[1] = b.empty() ? std::vector<uint16_t>(p.p[0].size(), 0) : std::move(b);
    return p;
}

struct ItemRun {
    RecordingHost host;
    std::vector<RecordedFrame16> frames;
    std::vector<int64_t> waits;
    Planes16 final, page;
};

enum class Mode { Simulate, Apply };

// Runs one item on a page over a previous screen; frames are what the sign showed.
std::unique_ptr<ItemRun> runItem(uint8_t code, uint8_t param, int w, const std::vector<uint8_t>& page,
                                 const Planes16* previous = nullptr, Mode mode = Mode::Simulate, int stopAfter = -1,
                                 const LedTables16* tables = nullptr) {
    auto r = std::make_unique<ItemRun>();
    const auto b = block({page}, {{code, param}});
    {
        // A separate player only loads the page, starting at offset 20 just past the header. Its
        // display is the page as laid out, which the final state of the real run is compared with.
        RecordingHost probe;
        MessagePlayer16 p(probe, {w, false, 0, &kColours}, tables ? *tables : noGlyphs());
        p.loadPage(b, 20);
        r->page = p.display();
    }
    r->host.stopAfterFrames = stopAfter;
    MessagePlayer16 p(r->host, {w, false, 0, &kColours}, tables ? *tables : noGlyphs());
    // The previous screen is set before play, so effects that uncover or replace it start from it.
    if (previous) p.setDisplay(*previous);
    // true selects Apply, in which frames go to host.captured and no waits are made. false selects
    // Simulate.
    p.play(b, mode == Mode::Apply);
    r->frames = r->host.presented;
    r->waits = r->host.waits;
    r->final = p.display();
    return r;
}

RecordedFrame16 frameOf(const Planes16& p) { return {p.p[0], p.p[1]}; }

// ---- effect table ----

struct Row {
    uint8_t code;
    int (*frames)(int w);  // nullptr: by glyphs or blocks
    int (*pause)(int s);
    bool endsOnPage;  // the last display is the incoming page
};

// Finds the smallest power of two n not below w / 2, starting from 1, and returns log2 n. For
// example, w = 64 gives n = 32 and 5, while w = 72 gives n = 64 and 6.
int log2Steps(int w) {
    int n = 1, k = 0;
    while (n < w / 2) n *= 2;
    for (; n >= 2; n /= 2) ++k;
    return k;
}

// For each effect code, gives the frame count at sign width w (null where it depends on glyphs or
// blocks) and the pause at speed s. The test expects the first wait to be 2 × pause + 1. Codes
// 62..65 have no row.
const Row kRows[] = {
    {1, [](int) { return 16; }, [](int s) { return 40 * s + 20; }, true},
    {2, [](int) { return 16; }, [](int s) { return 40 * s + 20; }, true},
    {3, [](int w) { return w / 2; }, [](int s) { return 20 * s; }, false},
    {4, [](int w) { return w / 2; }, [](int s) { return 20 * s; }, false},
    {5, [](int w) { return w; }, [](int s) { return 5 * s; }, true},
    {6, [](int w) { return w; }, [](int s) { return 5 * s; }, true},
    {7, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {8, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {9, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {10, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {11, [](int) { return 17; }, [](int s) { return 150 * s + 150; }, true},
    {12, [](int) { return 17; }, [](int s) { return 150 * s + 150; }, true},
    {13, [](int w) { return w / 2; }, [](int s) { return 20 * s; }, true},
    {14, [](int w) { return w / 2; }, [](int s) { return 20 * s; }, true},
    {15, [](int w) { return w; }, [](int s) { return 30 * s + 1; }, true},
    {16, [](int w) { return w; }, [](int s) { return 30 * s + 1; }, true},
    {17, [](int) { return 17; }, [](int s) { return 150 * s + 150; }, true},
    {18, [](int) { return 17; }, [](int s) { return 150 * s + 150; }, true},
    {19, [](int w) { return w; }, [](int s) { return 20 * s; }, true},
    {20, [](int w) { return w; }, [](int s) { return 20 * s; }, true},
    {21, [](int w) { return w; }, [](int s) { return 20 * s; }, true},
    {22, [](int w) { return 2 * (w / 4); }, [](int s) { return 20 * s + 20; }, true},
    {23, [](int w) { return 2 * (w / 4); }, [](int s) { return 20 * s + 20; }, true},
    {24, [](int) { return 37 + 36 + 1; }, [](int s) { return 20 * s; }, true},
    {25, [](int) { return 37 + 1 + 1; }, [](int s) { return 20 * s; }, true},
    {26, [](int) { return 37 + 1 + 1; }, [](int s) { return 20 * s; }, true},
    {27, [](int) { return 37 + 36 + 1; }, [](int s) { return 20 * s; }, true},
    {28, [](int) { return 37 + 1 + 1; }, [](int s) { return 20 * s; }, true},
    {29, [](int) { return 37 + 1 + 1; }, [](int s) { return 20 * s; }, true},
    {30, [](int w) { return 4 * (w - 1) + 1; }, [](int s) { return 10 * s; }, true},
    {31, [](int w) { return 4 * (w - 1) + 1; }, [](int s) { return 10 * s; }, true},
    {32, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {33, [](int) { return 16; }, [](int s) { return 40 * s + 150; }, true},
    {34, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {35, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {36, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {37, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {38, [](int w) { return w; }, [](int s) { return 10 * s; }, true},
    {39, [](int) { return 16; }, [](int s) { return 40 * s + 20; }, true},
    {40, [](int) { return 6; }, [](int s) { return 150 * s + 200; }, true},
    {41, [](int) { return 1; }, [](int s) { return 150 * s + 200; }, true},
    {42, [](int) { return 6; }, [](int s) { return 150 * s + 200; }, true},
    {43, [](int) { return 4; }, [](int s) { return 500 * s + 500; }, true},
    {44, [](int) { return 4; }, [](int s) { return 500 * s + 500; }, true},
    {45, [](int w) { return 4 * (w - 1) + 1; }, [](int s) { return 10 * s; }, true},
    {46, [](int w) { return 4 * (w - 1) + 1; }, [](int s) { return 10 * s; }, true},
    {47, [](int) { return 36; }, [](int s) { return 40 * s + 15; }, true},
    {48, [](int) { return 41; }, [](int s) { return 40 * s + 20; }, false},
    {49, [](int) { return 8; }, [](int s) { return 40 * s + 30; }, false},
    {50, log2Steps, [](int s) { return 110 * s + 130; }, true},
    {51, [](int) { return 129; }, [](int s) { return 20 * s; }, true},
    {52, [](int) { return 8; }, [](int s) { return 50 * s + 50; }, true},
    {53, nullptr, [](int s) { return 20 * s; }, false},
    {54, nullptr, [](int s) { return 20 * s; }, false},
    {55, [](int) { return 121; }, [](int s) { return 30 * s; }, true},
    {56, nullptr, [](int s) { return 20 * s + 25; }, false},
    {57, nullptr, [](int s) { return 20 * s + 25; }, false},
    {58, nullptr, [](int s) { return 3 * s + 30; }, false},
    {59, nullptr, [](int s) { return 3 * s + 30; }, false},
    {60, nullptr, [](int s) { return 300 * s + 300; }, false},
    {61, nullptr, [](int s) { return 300 * s + 300; }, false},
    {66, [](int w) { return (w - 10) + w + 1; }, [](int s) { return 5 * s + 2; }, false},
    {67, [](int w) { return (w - 10) + w + 1; }, [](int s) { return 5 * s + 2; }, false},
};

TEST(Effects16, EveryCodeFramesPausesFinalStateAndStop) {
    // Widths 64 and 72 make log2Steps and w / 4 differ between the two passes.
    for (int w : {64, 72}) {
        const auto page = imagePage(samplePage(w));
        for (const Row& row : kRows) {
            SCOPED_TRACE(::testing::Message() << "code " << int(row.code) << " W " << w);
            std::unique_ptr<ItemRun> first;
            for (int s : {0, 3}) {
                // Speed s is passed in parameter bits 2 and up, so s = 3 is param 12. For example,
                // code 1 at speed 3 expects a first wait of 2 × (40 × 3 + 20) + 1 = 281.
                auto sim = runItem(row.code, uint8_t(s << 2), w, page);
                if (row.frames) {
                    EXPECT_EQ(int(sim->frames.size()), row.frames(w)) << "speed " << s;
                }
                ASSERT_FALSE(sim->waits.empty());
                EXPECT_EQ(sim->waits.front(), 2 * row.pause(s) + 1) << "speed " << s;
                // The speed 0 run is kept because Apply below also runs with param 0, so the two
                // frame lists must match.
                if (!first) first = std::move(sim);
            }
            auto apply = runItem(row.code, 0, w, page, nullptr, Mode::Apply);
            EXPECT_TRUE(apply->waits.empty()) << "Apply waits for nothing";
            EXPECT_EQ(apply->host.captured, first->frames) << "Apply keeps exactly the frames Simulate shows";
            if (row.endsOnPage) {
                EXPECT_EQ(frameOf(first->final), frameOf(first->page));
            }
            // A stop after frame 3: nothing more is captured and the sign ends blank.
            auto stopped = runItem(row.code, 0, w, page, nullptr, Mode::Apply, 3);
            EXPECT_LE(stopped->host.captured.size(), 3u);
            if (stopped->frames.size() > 3) {
                EXPECT_EQ(stopped->frames.size(), 4u);
                EXPECT_EQ(stopped->frames.back().c1, std::vector<uint16_t>(w, 0));
            }
        }
    }
}

TEST(Effects16, EveryCodeStaysInsideTheSign) {
    // Sanitizer build: any write outside the W columns or the tables shows here.
    for (int w : {48, 72, 512}) {
        const auto page = imagePage(samplePage(w));
        // A page of w − 1 columns centres to margins of 0 and 1. This puts a zero-width entry into
        // the width list that the word effects 56..61 walk, and their frame count is bounded by 16
        // × w + 16.
        std::vector<uint16_t> narrow(w - 1, 0x5A5A);  // leaves a zero-width margin in the width list
        const auto narrowPage = imagePage(narrow);
        for (int code = 0; code <= 255; ++code) {
            if (code == 68 || code == 69) continue;  // paced by the clock, below
            for (uint8_t param : {uint8_t(0), uint8_t(0xFF)}) {
                auto r = runItem(uint8_t(code), param, w, page, nullptr, Mode::Apply);
                // Checks all 256 codes with parameters 0 and 0xFF, so a loop that never ends shows
                // as a huge frame count.
                EXPECT_LT(r->host.captured.size(), 200000u);
            }
            if (code >= 56 && code <= 61) {
                auto r = runItem(uint8_t(code), 0, w, narrowPage, nullptr, Mode::Apply);
                EXPECT_LT(r->host.captured.size(), size_t(16 * w + 16)) << "code " << code;
            }
        }
    }
}

// ---- worked cases at W = 16 ----

TEST(Effects16, MoveInBothModes) {
    const std::vector<uint16_t> msg{0x0001, 0x0002, 0x0004};  // 3 columns, layout column 0 first
    for (uint8_t variant : {uint8_t(66), uint8_t(67)}) {
        // With param 0x02 the message stops once it is in, after m + 1 = 4 frames. With 0 it
        // travels on and off, taking m + W + 1 = 20 frames and ending blank, as kRows gives for
        // codes 66 and 67.
        auto only = runItem(variant, 0x02, 16, imagePage(msg), nullptr, Mode::Simulate);
        ASSERT_EQ(only->frames.size(), 3u + 1);
        auto out = runItem(variant, 0x00, 16, imagePage(msg));
        ASSERT_EQ(out->frames.size(), 3u + 16 + 1);
        EXPECT_EQ(out->frames.back().c1, std::vector<uint16_t>(16, 0)) << "the last frame is blank";
        const auto& last = only->frames.back().c1;
        if (variant == 66) {
            // Enters at the right edge, its left end first: after m + 1 steps one blank column
            // separates it from the edge.
            EXPECT_EQ(last[0], 0);
            EXPECT_EQ(last[1], 0x0001);
            EXPECT_EQ(last[2], 0x0002);
            EXPECT_EQ(last[3], 0x0004);
            // Index 0 is the right edge. The first frame shows only msg[2], the message's left
            // end, there.
            EXPECT_EQ(only->frames[0].c1[0], 0x0004);
        } else {
            // Code 67 comes in from index 15, the left edge: msg[0] shows there first, and the
            // message ends at indexes 12..14 with index 15 left blank.
            EXPECT_EQ(last[15], 0);
            EXPECT_EQ(last[14], 0x0004);
            EXPECT_EQ(last[12], 0x0001);
            EXPECT_EQ(only->frames[0].c1[15], 0x0001);
        }
    }
}

TEST(Effects16, RollUpBringsRowsInFromTheBottom) {
    std::vector<uint16_t> page(16, 0);
    page[5] = 0x0003;  // rows 0 and 1 of one column
    // Param 0x01 is speed 0. Page row r shows at row 15 − f + r in frame f. For example, frame 2
    // has rows 13 and 14 lit, which is 0x6000.
    auto r = runItem(2, 0x01, 16, imagePage(page));
    ASSERT_EQ(r->frames.size(), 16u);
    EXPECT_EQ(r->frames[0].c1[5], 0x8000) << "row 0 enters at row 15";
    EXPECT_EQ(r->frames[1].c1[5], 0xC000);
    EXPECT_EQ(r->frames[2].c1[5], 0x6000);
    EXPECT_EQ(r->frames[15].c1[5], 0x0003);
}

TEST(Effects16, WipeOutVerticalOpensFromTheMiddle) {
    const auto page = imagePage(std::vector<uint16_t>(16, 0xFFFF));
    const Planes16 prev = planes(std::vector<uint16_t>(16, 0));
    // Both the page and the previous screen are single-plane and fully lit or dark, so only c1 is
    // checked.
    auto r = runItem(18, 0, 16, page, &prev);
    ASSERT_EQ(r->frames.size(), 17u);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(r->frames[f].c1[0], 0) << "frame " << f;
    // Frames 0..4 leave the previous dark screen. From frame 5 + k, rows 7 − k through 8 + k show
    // the page, so k = 7 at frame 12 covers rows 0..15.
    EXPECT_EQ(r->frames[5].c1[0], 0x0180) << "rows 7 and 8 first";
    EXPECT_EQ(r->frames[6].c1[0], 0x03C0);
    EXPECT_EQ(r->frames[12].c1[0], 0xFFFF) << "complete at step 11";
}

TEST(Effects16, RotationsAndTheirPauses) {
    std::vector<uint16_t> page(16);
    // Column i lights only row i, so each rotated frame shows which source column reached each
    // place.
    for (int i = 0; i < 16; ++i) page[i] = uint16_t(1u << i);
    // Rotate Right 0..180: 37 rotation frames, a blank frame held at 90 degrees, the final frame.
    auto right = runItem(28, 0x04, 16, imagePage(page));
    // 37 frames cover 0..180 degrees in 5-degree steps, so frame 18 is 90 degrees and frame 12 is
    // 60. Frame 19 is the dark one, and frame 38 is the final page. The single 4001 wait is the
    // hold at 90 degrees.
    ASSERT_EQ(right->frames.size(), 39u);
    EXPECT_EQ(right->frames[0], right->frames[38]) << "0 degrees shows the page";
    EXPECT_EQ(right->frames[19], RecordedFrame16(std::vector<uint16_t>(16, 0), std::vector<uint16_t>(16, 0)));
    EXPECT_EQ(std::count(right->waits.begin(), right->waits.end(), 2 * (1000 + 1000) + 1), 1);
    // At 90 degrees only the first column is taken; at 60 (b = 125) every second one.
    EXPECT_EQ(right->frames[18].c1[0], 0x0001);
    EXPECT_EQ(std::count_if(right->frames[18].c1.begin(), right->frames[18].c1.end(), [](uint16_t v) { return v; }), 1);
    // At 60 degrees, column 1 shows source column 2, whose lit row is row 2 (0x0004).
    EXPECT_EQ(right->frames[12].c1[1], 0x0004);
    // Rotate Center sweeps 0..180 and back: 180 degrees twice in a row, shown upside down.
    std::vector<uint16_t> top(16, 0x0001);
    // Frames 36 and 37 are both at 180 degrees, where row 0 appears at row 15.
    auto centre = runItem(24, 0, 16, imagePage(top));
    ASSERT_EQ(centre->frames.size(), 74u);
    EXPECT_EQ(centre->frames[36], centre->frames[37]);
    EXPECT_EQ(centre->frames[36].c1[0], 0x8000);
    // Rotate Middle from 180 to 90: no rotation frame, the page restored and shown.
    auto middle = runItem(27, 0x20 | 0x80, 16, imagePage(page));
    // The only frame shown is the restored page.
    ASSERT_EQ(middle->frames.size(), 1u);
    EXPECT_EQ(middle->frames[0].c1, page);
}

TEST(Effects16, FlowDownFillsFromTheTestRow) {
    std::vector<uint16_t> page(16, 0);
    // Rows 0 and 15 are lit in column 3. Column 4 is dark and must stay dark.
    page[3] = 0x8001;
    auto r = runItem(33, 0, 16, imagePage(page));
    ASSERT_EQ(r->frames.size(), 16u);
    EXPECT_EQ(r->frames[0].c1[3], 0xFFFF) << "row 15 lit fills every row";
    EXPECT_EQ(r->frames[1].c1[3], 0x8000) << "row 14 dark clears rows 0..14";
    EXPECT_EQ(r->frames[15].c1[3], 0x8001);
    EXPECT_EQ(r->frames[0].c1[4], 0);
}

TEST(Effects16, PixelEffectsFrameByFrame) {
    const auto full = imagePage(std::vector<uint16_t>(16, 0xFFFF));
    // Sparkle: eight steps, complete at the last.
    auto sparkle = runItem(52, 1, 16, full);
    // Sparkle at speed 0 takes eight frames, the last one the full page.
    ASSERT_EQ(sparkle->frames.size(), 8u);
    EXPECT_EQ(sparkle->frames[0].c1[0], 0x2020);
    EXPECT_EQ(sparkle->frames[0].c1[1], 0x0101);
    EXPECT_EQ(sparkle->frames[7].c1, std::vector<uint16_t>(16, 0xFFFF));
    // Explode: the new page unfolds from rows 7 and 8 and the centre.
    auto explode = runItem(49, 1, 16, full);
    ASSERT_EQ(explode->frames.size(), 8u);
    // Frame 0 of Explode shows only rows 7 and 8 of the two centre columns, 7 and 8.
    EXPECT_EQ(explode->frames[0].c1[8], 0x0180);
    EXPECT_EQ(explode->frames[0].c1[7], 0x0180);
    EXPECT_EQ(explode->frames[0].c1[6], 0);
    EXPECT_EQ(explode->frames[7].c1, std::vector<uint16_t>(16, 0xFFFF));
    // Snow 129, Twinkle 121, Clock 36, Color Cycle 41 frames; each ends on the page.
    EXPECT_EQ(runItem(51, 0, 16, full)->frames.size(), 129u);
    EXPECT_EQ(runItem(55, 0, 16, full)->frames.size(), 121u);
    auto clock = runItem(47, 1, 16, full);
    ASSERT_EQ(clock->frames.size(), 36u);
    EXPECT_EQ(clock->frames[35].c1, std::vector<uint16_t>(16, 0xFFFF));
    auto cycle = runItem(48, 1, 16, full);
    ASSERT_EQ(cycle->frames.size(), 41u);
    // In frame 0, c1 | c2 = 0xFFFF. Shifting down gives 0x3CF3 >> 1 = 0x1E79. Its row 9 is lit, so
    // row 15 turns on, giving 0x9E79.
    EXPECT_EQ(cycle->frames[0].c1[0], 0x3CF3);
    EXPECT_EQ(cycle->frames[0].c2[0], 0xCF3C) << "the page turns Color3, striped";
    EXPECT_EQ(cycle->frames[1].c1[0], 0x9E79) << "one row up, row 15 set from the new row 9";
}

TEST(Effects16, WordLeftSlidesEachGlyphInFromTheRightEdge) {
    // Two glyphs of 3 and 2 columns on a 16-column sign: margins 5 and 6.
    Tables t({{2 * 97 + 0, {0x0101, 0x0102, 0x0104}}, {2 * 97 + 2, {0x0808, 0x0810}}});
    const std::vector<uint8_t> page{254, 2, 0, 1, 3, 255};
    t.flags[1] = 0, t.flags[3] = 0;  // joined: no spacing columns
    RecordingHost host;
    MessagePlayer16 p(host, {16, false, 0, &kColours}, t.view);
    const auto b = block({page}, {{56, 0}});
    p.play(b, false);
    // Width list entries run from index 0, the right edge: right margin 5, code 1 with 3, code 3
    // with 2, left margin 6. Their sum is 16.
    EXPECT_EQ(p.widthList(), (std::vector<int>{5, 3, 2, 6}));
    // From the last entry: the left margin (columns 10..15) slides 12, 6, 0; glyph 3 (columns 8..9)
    // 8, 6, 4, 2, 0; glyph 1 (5..7) 6, 3, 0; the right margin 0: twelve frames.
    ASSERT_EQ(host.presented.size(), 3u + 5u + 3u + 1u);
    // Frame 3 is the first step of code 3. Its layout columns 8 and 9 are shifted 8 places toward
    // index 0, so column 9 lands at index 1 and column 8 falls off.
    EXPECT_EQ(host.presented[3].c1[1], 0x0810) << "first step: at the right edge, column 0 never written";
    EXPECT_EQ(host.presented[3].c1[0], 0);
    EXPECT_EQ(host.presented[7].c1[8], 0x0808);
    EXPECT_EQ(host.presented[7].c1[9], 0x0810);
    EXPECT_EQ(host.presented[4].c1[2], 0x0808);
    EXPECT_EQ(host.presented[4].c1[1], 0x0810) << "earlier positions are not erased";
    EXPECT_EQ(host.presented.back().c1, p.display().p[0]);
}

TEST(Effects16, WordEffectsOnAMessageOneColumnNarrower) {
    // Five joined glyphs of 3 columns on 16: the width list is 0, 3, 3, 3, 3, 1, 1. The zero-width
    // margin takes no step and divides nothing.
    Tables t({{2 * 97 + 0, {0x00F0, 0x0F00, 0xF000}}});
    t.flags[1] = 0;
    const std::vector<uint8_t> page{254, 2, 0, 1, 1, 1, 1, 1, 255};
    // Word Left slides each entry in by its own width from the smallest multiple not below its
    // start; Word Right from the smallest multiple that reaches the left edge.
    const std::map<uint8_t, size_t> frames{{56, 14 + 13 + 4 + 3 + 2 + 1}, {57, 6 + 5 + 4 + 3 + 4 + 3}, {58, 6 * 16},
                                           {59, 6 * 16}, {60, 6}, {61, 6}};
    // Codes 56..61 are the ones whose frame count kRows leaves null. Apply counts each one from
    // the frames captured.
    for (uint8_t code = 56; code <= 61; ++code) {
        auto r = runItem(code, 1, 16, page, nullptr, Mode::Apply, -1, &t.view);
        EXPECT_EQ(r->host.captured.size(), frames.at(code)) << int(code);
    }
}

// ---- play loop ----

TEST(Player16, StopBlanksTheSignAndEndsThePlay) {
    const auto page = imagePage(samplePage(64));
    RecordingHost host;
    host.stopAfterFrames = 5;
    MessagePlayer16 p(host, {64, false, 0, &kColours}, noGlyphs());
    // Two pages, each with items 5 and 6, repeat 3 and hold 1. The stop after frame 5 must cut all
    // of that short.
    const auto b = block({page, page}, {{5, 0}, {6, 0}}, 3, 1);
    p.play(b, false);
    EXPECT_TRUE(p.done());
    ASSERT_EQ(host.presented.size(), 6u) << "five frames, then the blank one; no further page or repeat";
    EXPECT_EQ(host.presented.back().c1, std::vector<uint16_t>(64, 0));
    EXPECT_EQ(p.display().p[0], std::vector<uint16_t>(64, 0));
}

TEST(Player16, ApplyStopsWhenTheShowIsFullAndKeepsWhatFitted) {
    const auto page = imagePage(samplePage(64));
    RecordingHost host;
    // The host accepts 10 captured frames and refuses the rest.
    host.captureRoom = 10;
    MessagePlayer16 p(host, {64, false, 0, &kColours}, noGlyphs());
    p.play(block({page}, {{5, 0}, {6, 0}}), true);
    // captureRefused reports the refusal so the caller can tell that the show is incomplete.
    EXPECT_TRUE(p.captureRefused());
    EXPECT_EQ(host.captured.size(), 10u);
    ASSERT_EQ(host.presented.size(), 12u) << "nothing more is played after the refusal";
    EXPECT_EQ(host.presented.back().c1, std::vector<uint16_t>(64, 0)) << "the sign ends blank";
}

TEST(Player16, CentringAndTheWidthList) {
    for (int extra : {-3, -1, 5}) {
        // The page widths are 61, 63 and 69 on a 64-column sign.
        const int w = 64, c = w + extra;
        std::vector<uint16_t> cols(c, 0);
        cols[0] = 0x0001;
        cols[c - 1] = 0x8000;
        RecordingHost host;
        MessagePlayer16 p(host, {w, false, 0, &kColours}, noGlyphs());
        p.loadPage(block({imagePage(cols)}, {{41, 0}}), 20);
        if (c < w) {
            // Spare columns are split with the odd one on the left (higher indexes). For example,
            // c = 61 gives s = 1 and a width list of {1, 2}, and c = 63 gives {0, 1}.
            const int s = (w - c) / 2;
            EXPECT_EQ(p.display().p[0][s], 0x0001) << extra;
            EXPECT_EQ(p.display().p[0][s + c - 1], 0x8000) << extra;
            EXPECT_EQ(p.widthList(), (std::vector<int>{s, s + (c & 1)})) << "odd spare column on the left";
        } else {
            EXPECT_EQ(p.display().p[0][0], 0x0001) << "a wide page starts at the right edge";
            EXPECT_TRUE(p.widthList().empty());
        }
    }
}

TEST(Player16, OneColourSignKeepsColor2Dark) {
    Tables t(std::map<int, std::vector<uint16_t>>{{2 * 97 + 0, {0xFFFF, 0xFFFF}}});
    // Record byte 3 is the colour type, and type 2 is Color3, which uses both planes on a
    // two-colour sign.
    const std::vector<uint8_t> page{254, 2, 2, 1, 255};  // Color3
    RecordingHost host;
    // The second config field set true is the one-colour sign this test checks.
    MessagePlayer16 p(host, {16, true, 0, &kColours}, t.view);
    p.play(block({page}, {{41, 0}}), false);
    ASSERT_EQ(host.presented.size(), 1u);
    EXPECT_EQ(host.presented[0].c2, std::vector<uint16_t>(16, 0));
    EXPECT_NE(host.presented[0].c1, std::vector<uint16_t>(16, 0));
}

// ---- colour types ----

struct ColourTypes : ::testing::Test {
    // A 3 x 3 block at rows 4..6 in a glyph of 3 columns (code 1 spaced, code 4 joining).
    Tables t{{{2 * 97 + 0, {0x0070, 0x0070, 0x0070}}, {2 * 97 + 3, {0x0070, 0x0070, 0x0070}}}};
    // Lays out a previous glyph of type 0, then code in the given colour type. Both planes are
    // returned from the code's first column up to layoutCursor, with zeros past the layout's end.
    Planes16 lay(uint8_t code, int type, uint8_t prevCode, uint8_t font = 2) {
        RecordingHost host;
        MessagePlayer16 p(host, {64, false, 0, &kColours}, t.view);
        // A first glyph sets the previous spacing flag (space: spaced, code 4: joining).
        const std::vector<uint8_t> page{254, font, 0, prevCode, 254, font, uint8_t(type), code, 255};
        p.loadPage(block({page}, {{41, 0}}), 20);
        Planes16 out;
        // A space is 4 columns wide. Code 4 is 3 columns and joins, so the next glyph starts at 4
        // or 3.
        const int start = prevCode == 0 ? 4 : 3;
        for (int k = 0; k < 2; ++k)
            for (int i = start; i < p.layoutCursor(); ++i)
                out.p[k].push_back(size_t(i) < p.layout().size() ? p.layout().p[k][i] : 0);
        return out;
    }
};

TEST_F(ColourTypes, EveryTypeAndSpacing) {
    const std::vector<uint16_t> g{0x0070, 0x0070, 0x0070, 0};  // spaced: a blank column after
    struct Case {
        int type;
        std::vector<uint16_t> c1, c2;
    };
    // The glyph's rows 4..6 are 0x0070. k keeps rows 4 and 6 only, which is its top and bottom.
    const uint16_t k = 0x0050, e = 0x0070;  // small contour: tops, bottoms, first and last columns
    const std::vector<Case> spaced = {
        {0, g, {0, 0, 0, 0}},
        {1, {0, 0, 0, 0}, g},
        {3, {0, 0, 0, 0}, g},
        {4, g, {0, 0, 0, 0}},
        {10, {0x0060, 0x0060, 0x0060, 0}, {0x0070, 0x0070, 0x0070, 0}},
        {19, {0, 0x0020, 0, 0}, {e, k, e, 0}},
        {26, {e, k, e, 0}, {0, 0, 0, 0}},
        {37, g, {0, 0x0080, 0x0080, 0x00E0}},
        {39, {0x0070, 0x00F0, 0x00F0, 0x00E0}, g},
    };
    // Each case lays code 1 after a space and checks both planes against the table.
    for (const Case& c : spaced) {
        const Planes16 p = lay(1, c.type, 0);
        EXPECT_EQ(p.p[0], c.c1) << "type " << c.type;
        EXPECT_EQ(p.p[1], c.c2) << "type " << c.type;
    }
    // A joined glyph has no small-contour edge on its joined side (column 0).
    const Planes16 joined = lay(1, 26, 4);
    // After a joining glyph, column 0 lacks the contour's first-column edge, so it shows only rows
    // 4 and 6.
    EXPECT_EQ(joined.p[0][0], 0x0050);
    // A bold contour after a spaced glyph is one column wider than after a joined one.
    EXPECT_EQ(lay(1, 28, 0).p[0].size(), lay(1, 28, 4).p[0].size() + 1);
    const Planes16 bold = lay(1, 28, 0);
    EXPECT_EQ(bold.p[1][0], 0x0070) << "the ring's column before the glyph";
    // The bold ring starts one column before the glyph. Above and below is rows 3 and 7, 0x0088.
    EXPECT_EQ(bold.p[1][2], 0x0088) << "above and below";
    // Every type writes only glyph, contour or shadow pixels; types above 39 write nothing.
    for (int type = 0; type < 48; ++type) {
        const Planes16 p = lay(1, type, 0);
        for (size_t i = 0; i < p.p[0].size(); ++i) {
            // near is rows 3..7: the glyph's rows 4..6 and one row on each side.
            const uint16_t near = uint16_t(0x00F8 | 0x0070);
            EXPECT_EQ((p.p[0][i] | p.p[1][i]) & ~near, 0) << "type " << type << " column " << i;
            if (type >= kColourTypes16) {
                EXPECT_EQ(p.p[0][i] | p.p[1][i], 0) << type;
            }
        }
    }
}

TEST_F(ColourTypes, RainbowCounterRunsAcrossPagesAndResetsPerPlay) {
    const std::vector<uint8_t> page{254, 2, 9, 1, 1, 255};
    RecordingHost host;
    MessagePlayer16 p(host, {64, false, 0, &kColours}, t.view);
    const auto b = block({page, page}, {{41, 0}});
    // The loop plays the same block twice on one player. The second play must show exactly what
    // the first one did.
    for (int play = 0; play < 2; ++play) {
        host.presented.clear();
        p.play(b, false);
        ASSERT_EQ(host.presented.size(), 2u);
        // Glyphs 1, 2 on page 1: types 4 (Color1 rows 0..7), 5; glyphs 3, 4 on page 2: 7, 4.
        const auto& f1 = host.presented[0];
        const auto& f2 = host.presented[1];
        // Two spaced 3-column glyphs are 8 columns wide, so the page starts at (64 − 8) / 2 = 28.
        const int s = (64 - 8) / 2;
        EXPECT_EQ(f1.c2[s], 0) << "counter 0: Color1,Color2 (rows 4..6 are Color1)";
        EXPECT_EQ(f1.c2[s + 4], 0x0070) << "counter 1: Color3,Color1";
        EXPECT_EQ(f2.c1[s], 0) << "counter 2: Color2,Color3";
        EXPECT_EQ(f2.c2[s + 4], 0) << "counter 0 again on the next page";
    }
}

// ---- static preview ----

TEST(Player16, StaticPreviewDrawsTheLayoutFromTheRightAndShowsNoFrame) {
    Tables t(std::map<int, std::vector<uint16_t>>{{2 * 97 + 0, {0x0001}}});
    const std::vector<uint8_t> page{254, 2, 0, 1, 255};
    RecordingHost host;
    MessagePlayer16 p(host, {64, false, 0, &kColours}, t.view);
    // The preview item with Apply on, and hold 1, still yields no frame, capture or wait. It fills
    // only host.preview.
    p.play(block({page}, {{kPreviewItemCode16, 0}}, 1, 1), true);
    EXPECT_TRUE(host.presented.empty());
    EXPECT_TRUE(host.captured.empty());
    EXPECT_TRUE(host.waits.empty()) << "no hold after the preview";
    ASSERT_EQ(host.preview.size(), size_t(kPreviewWidth16 * kPreviewHeight16));
    // The glyph's single lit pixel shows Color1 at these two preview places, and the places
    // checked next to them stay kBlack.
    EXPECT_EQ(host.preview[579], kColours[0]);
    EXPECT_EQ(host.preview[580 + kPreviewWidth16], kColours[0]);
    EXPECT_EQ(host.preview[577], kBlack);
    EXPECT_EQ(host.preview[2 * kPreviewWidth16 + 579], kBlack);
}

TEST(Player16, FramePixelsFollowTheColoursAndTheColumnOrder) {
    std::vector<uint16_t> a(4, 0), b(4, 0);
    a[3] = 0x0001;  // left-most column, row 0: Color1
    b[0] = 0x0002;  // right-most column, row 1: Color2
    a[1] = b[1] = 0x0004;
    PlayerFrame16 f{a, b, kColours};
    // Prefilling with 0xEE shows any byte framePixels16 leaves unwritten. The bytes are three
    // planes of 64, each indexed by x × 16 + y.
    std::vector<uint8_t> px(3 * 4 * 16, 0xEE);
    // Frame column i is drawn at x = W − 1 − i, so a[3] lands at x 0 and b[0] at x 3.
    framePixels16(f, 4, 16, 3, px);
    const int plane = 64;
    EXPECT_EQ(px[0 * 16 + 0], 0xFF);  // x 0, y 0 red
    EXPECT_EQ(px[plane + 0], 0);
    EXPECT_EQ(px[3 * 16 + 1], 0);  // x 3, y 1 green
    EXPECT_EQ(px[plane + 3 * 16 + 1], 0xFF);
    EXPECT_EQ(px[2 * 16 + 2], 0xFF);  // column 1 is x 2: Color3 yellow
    EXPECT_EQ(px[plane + 2 * 16 + 2], 0xFF);
    EXPECT_EQ(px[2 * plane + 2 * 16 + 2], 0);
    EXPECT_EQ(px[5], 0) << "off pixels are black";
}

}  // namespace

// ---- contact sheet ----

// LEDSHOW_CONTACT_SHEET=<folder> writes one PNG per effect code (every frame of a two-colour
// message at W = 96, one row of LEDs per frame row), for review before frames are pinned.
TEST(Effects16, ContactSheet) {
    const char* dir = std::getenv("LEDSHOW_CONTACT_SHEET");
    // Skipped unless the variable names an output folder.
    if (!dir) GTEST_SKIP() << "set LEDSHOW_CONTACT_SHEET to a folder to write the sheets";
    std::string text = "Demo 16";
    std::reverse(text.begin(), text.end());  // laid out from the right edge
    // The record sets font 10 and colour type 3 for the shaped text.
    std::vector<uint8_t> page{254, 10, 3};
    for (uint8_t c : shapeText(text, LanguageFlag::Latin)) page.push_back(c);
    page.push_back(255);
    for (int code = 1; code <= 70; ++code) {
        if (code > 61 && code < 66) continue;
        auto r = runItem(uint8_t(code), 0, 96, page, nullptr, Mode::Apply, -1, &ledTables16());
        const auto& fr = r->host.captured;
        if (fr.empty()) continue;
        const int w = 96, rows = int(fr.size());
        // Each LED becomes 2 × 2 pixels. Each frame takes 17 LED rows: 16 for the sign and 1 gap
        // that keeps the 0xFF303030 fill.
        QImage img(w * 2, rows * 17 * 2, QImage::Format_RGB32);
        img.fill(0xFF303030);
        for (int f = 0; f < rows; ++f)
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < 16; ++y) {
                    const PlayerFrame16 pf{fr[f].c1, fr[f].c2, kColours};
                    const QRgb c = toArgb(pf.pixel(x, y));
                    for (int dx = 0; dx < 2; ++dx)
                        for (int dy = 0; dy < 2; ++dy) img.setPixel(2 * x + dx, (f * 17 + y) * 2 + dy, c);
                }
        // Names the files effect01.png to effect70.png, with the code padded to two digits.
        img.save(QString("%1/effect%2.png").arg(dir).arg(code, 2, 10, QChar('0')));
    }
}

// Every frame of every effect at W = 72 over a two-colour previous screen, pinned after the contact
// sheets were reviewed. A change here changes what the sign shows.
TEST(Effects16, GoldenFrames) {
    std::vector<uint16_t> prevA(72), prevB(72);
    // Both previous planes are striped with different periods, so an effect that mixes the planes
    // or shifts columns changes the hash.
    for (int i = 0; i < 72; ++i) prevA[i] = uint16_t(0x0F0F << (i % 4)), prevB[i] = uint16_t(0x3C3C >> (i % 3));
    const Planes16 prev = planes(prevA, prevB);
    const auto page = imagePage(samplePage(72));
    std::map<int, uint64_t> got;
    for (int code = 1; code <= 70; ++code) {
        if ((code > 61 && code < 66) || code == 68 || code == 69) continue;
        // 0x14 is speed 5 in the s << 2 encoding used above.
        auto r = runItem(uint8_t(code), 0x14, 72, page, &prev, Mode::Apply);
        // FNV-1a over every captured column of both planes. XORing in the frame count makes a run
        // that differs only in length give a different hash.
        uint64_t h = 1469598103934665603ull;
        for (const auto& f : r->host.captured)
            for (const auto* pl : {&f.c1, &f.c2})
                for (uint16_t v : *pl) h = (h ^ v) * 1099511628211ull;
        got[code] = h ^ r->host.captured.size();
    }
    // With LEDSHOW_PRINT_GOLDEN set, prints lines in the form of golden_effects16.inc so the
    // pinned values can be replaced.
    if (std::getenv("LEDSHOW_PRINT_GOLDEN"))
        for (auto [c, h] : got) std::printf("        {%d, 0x%016llxull},\n", c, (unsigned long long)h);
    const std::map<int, uint64_t> want = {
#include "golden_effects16.inc"
    };
    // A code missing from the pinned table is compared with 0, so it fails until it is added.
    for (auto [c, h] : got) EXPECT_EQ(h, want.count(c) ? want.at(c) : 0) << "code " << c;
}

TEST(Player16, AnimationPagesRawAndRunLength) {
    // Builds an animation record: 253, the encoding type, the frame count, 0, the record length
    // little-endian (the 11 header bytes plus the frame bytes), then 1 | (2 << 4) and four zeros.
    auto animation = [](uint8_t type, std::vector<uint8_t> frames, int count) {
        std::vector<uint8_t> b(20, 0);
        b[1] = 1;
        const size_t len = 11 + frames.size();
        for (int v : {253, int(type), count, 0, int(len & 255), int(len >> 8), 1 | (2 << 4), 0, 0, 0, 0}) b.push_back(uint8_t(v));
        b.insert(b.end(), frames.begin(), frames.end());
        return b;
    };
    std::vector<uint8_t> raw;
    // Type 0 frames are 16 columns from the left, 2 bytes each, low byte first. Column i lights
    // row i, and it shows at index 15 − i.
    for (int i = 0; i < 16; ++i) raw.push_back(uint8_t(i < 8 ? 1u << i : 0)), raw.push_back(uint8_t(i >= 8 ? 1u << (i - 8) : 0));
    RecordingHost host;
    MessagePlayer16 p(host, {16, false, 0, &kColours}, noGlyphs());
    p.play(animation(0, raw, 1), false);
    ASSERT_EQ(host.presented.size(), 1u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(host.presented[0].c1[15 - i], uint16_t(1u << i)) << "column " << i;
    // The first wait with this record is 111.
    EXPECT_EQ(host.waits.front(), 2 * (25 * 2 + 5) + 1);
    // Run-length: row 0 lit over the first 10 columns from the left, the rest dark.
    std::vector<uint8_t> rle{0x80 | 10, 6};
    for (int r = 1; r < 16; ++r) rle.push_back(16);
    RecordingHost host2;
    MessagePlayer16 p2(host2, {16, false, 0, &kColours}, noGlyphs());
    p2.play(animation(1, rle, 5), false);
    ASSERT_EQ(host2.presented.size(), 1u) << "the page's bytes end after one frame";
    EXPECT_EQ(host2.presented[0].c1[15], 0x0001);
    EXPECT_EQ(host2.presented[0].c1[6], 0x0001);
    // The 10 lit columns from the left are indexes 15 down to 6, so index 5 is dark.
    EXPECT_EQ(host2.presented[0].c1[5], 0);
}

TEST(Player16, APageEndsAt255InsideARecord) {
    RecordingHost host;
    MessagePlayer16 p(host, {64, false, 0, &kColours}, noGlyphs());
    // An attribute record cut by 255, then bytes that must not be laid out; the item table follows.
    std::vector<uint8_t> b(20, 0);
    b[1] = 1;
    // After 254, 2, 255 the next ten bytes are the item table: item 41 with param 0, three unused
    // pairs, repeat 1 and hold 0.
    for (int v : {254, 2, 255, 41, 0, 255, 255, 255, 255, 255, 255, 1, 0}) b.push_back(uint8_t(v));
    p.play(b, false);
    EXPECT_EQ(host.presented.size(), 1u) << "the item after the 255 is Hold";
}
