// The 32..96-row player: layout, colour types, the play loop and every effect code, through a
// recording host without a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "message/ImageEditor32.h"
#include "message/LedGraphics.h"
#include "message/MessageBlocks.h"
#include "message/MessageEncoder.h"
#include "message/MessagePlayer32.h"
#include "message/SolarDate.h"
#include "message/PlayerCapture16.h"
#include "support/ScriptedClock.h"
#include "support/ShowFixtures.h"

namespace ledshow {
namespace {

struct RecordingHost : PlayerHost {
    test::ScriptedClock clk;
    test::ScriptedRandom rnd;
    std::vector<PlayerFrame32> shown, captured;
    int64_t waited = 0;
    size_t room = SIZE_MAX;
    void wait(int64_t ms) override {
        waited += ms;
        clk.sleepMs(ms);
    }
    bool pump() override { return false; }
    void present(const PlayerFrame16&) override {}
    bool capture(const PlayerFrame16&) override { return false; }
    void present(const PlayerFrame32& f) override { shown.push_back(f); }
    bool capture(const PlayerFrame32& f) override {
        if (captured.size() >= room) return false;
        captured.push_back(f);
        return true;
    }
    Clock& clock() override { return clk; }
    Random& random() override { return rnd; }
};

// A block: one message (text bytes, then 255), items, repeat and pause.
std::vector<uint8_t> block(std::vector<uint8_t> text, std::vector<std::array<uint8_t, 8>> items, int repeat = 1,
                           int pause = 0) {
    std::vector<uint8_t> b(40, 0);
    b[1] = 1;
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(255);
    for (int i = 0; i < 4; ++i) {
        std::array<uint8_t, 8> it{255, 255, 255, 255, 255, 255, 255, 255};
        if (i < static_cast<int>(items.size())) it = items[i];
        b.insert(b.end(), it.begin(), it.end());
    }
    b.push_back(static_cast<uint8_t>(repeat));
    b.push_back(static_cast<uint8_t>(pause));
    b[2] = b.size() & 0xFF, b[3] = b.size() >> 8 & 0xFF;
    return b;
}

constexpr uint8_t kA = 98, kB = 99;  // Latin capitals
std::vector<uint8_t> rec(int size, int font, int type, int inv = 0) {
    return {254, static_cast<uint8_t>(size), static_cast<uint8_t>(font), static_cast<uint8_t>(type),
            static_cast<uint8_t>(inv), 0, 0};
}
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SolarDate32, KnownDates) {
    EXPECT_EQ(toSolarDate(2025, 3, 21), (SolarDate{1404, 1, 1}));
    EXPECT_EQ(toSolarDate(2025, 3, 20), (SolarDate{1403, 12, 30}));
    EXPECT_EQ(toSolarDate(2024, 1, 1), (SolarDate{1402, 10, 11}));
    EXPECT_EQ(toSolarDate(2008, 3, 20), (SolarDate{1387, 1, 1}));
}

TEST(Layout32, ReorderLineUndoesReorderText) {
    const std::vector<std::vector<uint8_t>> texts = {
        cat({rec(1, 10, 0), {kA, kB, 0, kB, kA, 0}}),
        cat({rec(1, 10, 0), {kA, 0}, rec(1, 9, 2), {kB, kB, 0}}),
        cat({rec(1, 2, 0), {5, 6, 0}, rec(1, 10, 0), {kA, 0, kB, 0}}),
    };
    for (const auto& x : texts) {
        std::vector<uint8_t> order(x.size() + 64), back(x.size() + 128);
        const size_t n = reorderRuns32(x, order, false);
        order.resize(n);
        const size_t m = reorderRuns32(order, back, true);
        back.resize(m);
        EXPECT_EQ(back, x);
    }
    // Words of a run come back in reading order; a run without a record too.
    const std::vector<uint8_t> plain{kA, kA, 0, kB, 0};
    std::vector<uint8_t> out(64);
    out.resize(reorderRuns32(plain, out, false));
    EXPECT_EQ(out, (std::vector<uint8_t>{kB, 0, kA, kA, 0}));
}

TEST(Layout32, ColourTypesOverALitColumn) {
    LayoutState32 s;
    s.glyph.count = 1;
    s.glyph.columns[0] = 0xFFFFFFFF;
    auto colour = [&](int type, int size) {
        s.attribute = {254, static_cast<uint8_t>(size), 0, static_cast<uint8_t>(type), 0, 0, 0};
        s.lineWidth = 0;
        s.rainbow = 0;
        s.c1[0] = s.c2[0] = 0;
        ColourGlyph32(s);
        return std::pair{s.c1[0], s.c2[0]};
    };
    // Type 4 at 12 rows: Color1 over the top half, Color2 over the bottom one.
    EXPECT_EQ(colour(4, 0), (std::pair{0x0000FFFFu, 0xFFFF0000u}));
    // Type 10 at 32 rows: rows 0..10 Color2, 11..20 Color3, 21..31 Color1.
    auto [c1, c2] = colour(10, 3);
    EXPECT_EQ(c1, 0xFFFFF800u);
    EXPECT_EQ(c2, 0x001FFFFFu);
    EXPECT_EQ(colour(40, 1), (std::pair{0u, 0u}));
    // Invert Color1 lights all 32 rows where the glyph is dark.
    s.glyph.columns[0] = 0;
    s.attribute = {254, 1, 0, 0, 0x80, 0, 0};
    s.lineWidth = 0;
    ColourGlyph32(s);
    EXPECT_EQ(s.c1[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.lineWidth, 1);
}

TEST(Layout32, ContourAndShadowOfASquare) {
    for (uint8_t spacing : {uint8_t{0}, uint8_t{8}}) {
        LayoutState32 s;
        s.previousSpacing = spacing;
        s.glyph.count = 3;
        for (int i = 0; i < 3; ++i) s.glyph.columns[i] = 0x7u << 10;  // rows 10..12
        ComputeContour32(s, false);
        // Small: vertical ends in every column; row edges except column 0 (unless spaced) and the last.
        EXPECT_EQ(s.contour.columns[0], spacing == 8 ? 0x7u << 10 : 0x5u << 10);
        EXPECT_EQ(s.contour.columns[1], 0x5u << 10);
        EXPECT_EQ(s.contour.columns[2], 0x5u << 10);
        ComputeShadow32(s);
        EXPECT_EQ(s.shadow[0], 0u);
        EXPECT_EQ(s.shadow[1], 1u << 13);  // one row lower, where the next column is dark
        LayoutState32 b = s;
        ComputeContour32(b, true);
        const int shift = spacing == 8 ? 1 : 0;
        EXPECT_EQ(b.contour.count, 3 + shift);
        EXPECT_EQ(b.contour.columns[shift + 1], (1u << 9) | (1u << 13));
        if (shift) EXPECT_EQ(b.contour.columns[0], 0x7u << 10);  // the ring's left side
    }
}

// The player on a 64 x 48 sign, area rows 8..40, columns 8..56.
struct PlayerRun {
    RecordingHost host;
    MessagePlayer32 player{host};
    explicit PlayerRun(int w = 64, int h = 48, int mode = 1) { player.setSign(w, h, mode); }
    void play(const std::vector<uint8_t>& b, bool capture) {
        player.loadBlock(b);
        player.capture = capture;
        player.stop = false;
        player.PlayMessageBlock32();
    }
};

const std::vector<uint8_t> kText = cat({rec(1, 10, 2), {kA, kB, 0, kB, kA, 0, kA}});

std::array<uint8_t, 8> item(int code, int flags = 0, int x1 = 8, int y1 = 8, int x2 = 40, int y2 = 56, int g = 1) {
    return {static_cast<uint8_t>(code), static_cast<uint8_t>(flags), static_cast<uint8_t>(x1), static_cast<uint8_t>(y1),
            static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), static_cast<uint8_t>(g), 0};
}

class EveryCode : public ::testing::TestWithParam<int> {};

TEST_P(EveryCode, StaysInsideAndCapturesWhatItShows) {
    const int code = GetParam();
    auto b = block(kText, {item(code, 1)});
    PlayerRun sim, app, again;
    // A sentinel outside the area: the work planes start lit there.
    for (PlayerRun* r : {&sim, &app, &again}) {
        r->host.clk.local = {2025, 3, 21, 9, 5, 7, 6};
        std::fill(r->player.work.c1.begin(), r->player.work.c1.end(), 0xA5);
    }
    sim.play(b, false);
    app.play(b, true);
    again.play(b, false);
    EXPECT_EQ(app.host.captured, app.host.shown);
    EXPECT_EQ(app.host.shown, sim.host.shown);
    EXPECT_EQ(sim.host.shown, again.host.shown);
    const bool darkens = code == 80 || code == 81 || code == 69;
    if (!darkens)
        for (const PlayerFrame32& f : sim.host.shown)
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    if (y >= 8 && y < 40 && x >= 8 && x < 56) continue;
                    ASSERT_EQ(f.at(x, y) == sim.player.colours[0], ((0xA5 >> (y % 8)) & 1) != 0)
                        << "code " << code << " changed (" << x << ", " << y << ")";
                }
    // 70 turns Random once the list has wrapped, like Time and Date.
    if (!hasRoutine32(code) && code != 62 && code != 70) EXPECT_TRUE(sim.host.shown.empty());
    EXPECT_TRUE(sim.player.done);
}

std::vector<int> allCodes() {
    std::vector<int> v;
    for (int c = 1; c <= 91; ++c)
        if (c != 68) v.push_back(c);  // Time is checked on its own (it waits for seconds)
    return v;
}
INSTANTIATE_TEST_SUITE_P(Player32, EveryCode, ::testing::ValuesIn(allCodes()));

TEST(Player32, EveryCodeOnEverySignSize) {
    for (auto [w, h] : {std::pair{48, 32}, std::pair{256, 96}})
            for (int code = 1; code <= 81; ++code) {
                if (code == 68) continue;
                PlayerRun r(w, h);
                r.play(block(kText, {item(code, 1, 0, 0, h, w == 256 ? 0 : w)}), true);
                EXPECT_TRUE(r.player.done);
            }
}

// Frames of one effect over a prepared page.
int framesOf(int code, int w, int h, WorkArea32 a, int flags = 0, MessagePlayer32** out = nullptr) {
    static RecordingHost host;
    host.shown.clear();
    static MessagePlayer32* p = nullptr;
    delete p;
    p = new MessagePlayer32(host);
    p->setSign(w, h, 1);
    p->area = a;
    p->flags = static_cast<uint8_t>(flags);
    p->capture = true;
    for (int c = 0; c < w; ++c)
        for (int b = 0; b < h / 8; ++b) p->page.at(0, b, c) = static_cast<uint8_t>(c + 1);
    p->Dispatch32(code);
    if (out) *out = p;
    return static_cast<int>(host.shown.size());
}

TEST(Player32, WorkedFrameCounts) {
    EXPECT_EQ(framesOf(18, 64, 32, {0, 0, 24, 64}), 12);
    EXPECT_EQ(framesOf(50, 256, 32, {0, 0, 32, 256}), 7);
    EXPECT_EQ(framesOf(52, 64, 32, {0, 0, 32, 64}), 8);
    EXPECT_EQ(framesOf(55, 64, 32, {0, 0, 32, 64}), 64);
    EXPECT_EQ(framesOf(42, 64, 32, {0, 0, 32, 64}), 6);
    EXPECT_EQ(framesOf(1, 64, 32, {0, 0, 32, 64}), 32);
    EXPECT_EQ(framesOf(30, 64, 32, {0, 8, 32, 24}), 4 * 15);
}

TEST(Player32, FlowLeftStretchesThePage) {
    MessagePlayer32* p = nullptr;
    framesOf(34, 64, 32, {0, 0, 32, 8}, 0, &p);
    // The last frame shows the page as it is; the first stretches it (checked from the first frame).
    for (int c = 0; c < 8; ++c) EXPECT_EQ(p->work.at(0, 0, c), c + 1);
    // Stop after the first step to read it.
    struct StopHost : RecordingHost {
        bool pump() override { return true; }
    } sh;
    MessagePlayer32 r(sh);
    r.setSign(64, 32, 1);
    r.area = {0, 0, 32, 8};
    for (int c = 0; c < 64; ++c) r.page.at(0, 0, c) = static_cast<uint8_t>(c + 1);
    r.Dispatch32(34);
    const int expect[8] = {0, 1, 1, 2, 2, 2, 3, 3};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(r.work.at(0, 0, c), expect[c] + 1) << c;
}

TEST(Player32, MessageWithoutItemsPlaysNothing) {
    PlayerRun r;
    r.play(block(kText, {}), false);
    EXPECT_TRUE(r.host.shown.empty());
    EXPECT_TRUE(r.player.done);
}

TEST(Player32, CaptureStopsWhenTheShowIsFull) {
    PlayerRun r;
    r.host.room = 5;
    r.play(block(kText, {item(34), item(1)}), true);
    EXPECT_EQ(r.host.captured.size(), 5u);
    EXPECT_TRUE(r.player.done);
}

TEST(Player32, OverWideLineScrolls) {
    // One long word in a 16-column area.
    std::vector<uint8_t> word = rec(1, 2, 0);
    for (int i = 0; i < 9; ++i) word.push_back(5);
    PlayerRun r;
    r.play(block(word, {item(15, 1, 8, 8, 40, 24)}), false);
    // Scroll 80: the whole sign goes dark and W + w frames run.
    ASSERT_FALSE(r.host.shown.empty());
    EXPECT_GT(static_cast<int>(r.host.shown.size()), 64);
}

TEST(Player32, TimeShowsSixFrames) {
    PlayerRun r;
    r.host.clk.local = {2025, 3, 21, 9, 5, 7, 6};
    r.play(block(kText, {item(68, 0, 8, 0, 40, 64)}, 1), true);
    EXPECT_GE(r.host.captured.size(), 6u);
    EXPECT_GE(r.host.waited, 5000);  // a second between frames, Apply or not
}

TEST(Player32, ImageColumnsLandRightToLeft) {
    std::vector<uint8_t> b(40, 0);
    b[1] = 1;
    b[6] = 32, b[7] = 64;
    // Record: 254, size with bit 7, top 0, left 4, bottom 8, right + 1 = 7, mono.
    std::vector<uint8_t> img{254, 0x80, 0, 4, 8, 7, 0, 0x11, 0x22, 0x33};
    b.insert(b.end(), img.begin(), img.end());
    auto it = item(41, 0, 0, 0, 32, 64);
    b.insert(b.end(), it.begin(), it.end());
    for (int i = 0; i < 24; ++i) b.push_back(255);
    b.push_back(1), b.push_back(0);
    b[2] = b.size() & 0xFF;
    PlayerRun r(64, 32);
    r.play(b, true);
    EXPECT_EQ(r.player.work.at(0, 0, 6), 0x11);
    EXPECT_EQ(r.player.work.at(0, 0, 5), 0x22);
    EXPECT_EQ(r.player.work.at(0, 0, 4), 0x33);
}

TEST(Player32, ApplyAppendsWhatSimulateShowsInThePlanesTheShowHas) {
    for (uint8_t mode : {uint8_t{0}, uint8_t{4}, uint8_t{5}}) {
        Show show(8 << 20);
        test::fillShow(show, {64, 32, mode}, 1);
        PlayerCapture16 cap(show);
        struct CaptureHost : RecordingHost {
            PlayerCapture16* cap = nullptr;
            bool capture(const PlayerFrame32& f) override { return RecordingHost::capture(f) && cap->append(f); }
        } host;
        host.cap = &cap;
        MessagePlayer32 p(host);
        p.setSign(64, 32, 1);
        p.colours = {0x0000FF, 0x00FF00, 0x30C0FF};
        p.loadBlock(block(kText, {item(16, 1, 0, 0, 32, 64)}));
        p.capture = true;
        p.PlayMessageBlock32();
        ASSERT_EQ(cap.added(), host.captured.size());
        EXPECT_EQ(host.waited, 0);  // no waits in Apply
        EXPECT_EQ(show.image.frameCount(), 1 + cap.added());
        EXPECT_EQ(show.image.data()[3] | show.image.data()[4], 0);  // a 16-bit count
        // The last frame's pixels, plane by plane.
        const SignGeometry g = show.geometry;
        const uint8_t* rec = show.image.data() + ShowImage::recordOffset(cap.added(), g) + 2;
        const PlayerFrame32& last = host.captured.back();
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 32; ++y) {
                const size_t i = static_cast<size_t>(x) * 32 + y;
                ASSERT_EQ(rec[i], redOf(last.at(x, y)));
                if (g.planeCount() > 1) ASSERT_EQ(rec[2048 + i], greenOf(last.at(x, y)));
                if (g.planeCount() > 2) ASSERT_EQ(rec[4096 + i], blueOf(last.at(x, y)));
            }
    }
}

}  // namespace
}  // namespace ledshow

namespace ledshow {
namespace {

// A player whose host asks to stop once `stopAfter` frames were shown.
struct StoppingHost : RecordingHost {
    int stopAfter = -1;
    bool pump() override { return stopAfter >= 0 && static_cast<int>(shown.size()) >= stopAfter; }
};

TEST(Layout32, PlacementTable) {
    struct Case {
        int w, A, h, x1, x2;
        int firstCol, firstBand;  // where line column w - 1 lands, and the band of line rows 8..15
    };
    const Case cases[] = {
        {10, 48, 16, 8, 40, 8 + 19, 2},  // (48 - 10) / 2 = 19; a 16-row line fills bands 1..2 of its box
        {11, 48, 16, 8, 40, 8 + 18, 2},  // an odd difference leaves the extra column on the right
        {10, 48, 32, 8, 40, 8 + 19, 2},  // a 32-row line: rows 8..15 in the box's second band
        {10, 48, 32, 8, 24, 8 + 19, 2},  // clipped in a 16-row area: rows 0..15 go to bands 1..2
    };
    for (const Case& c : cases) {
        RecordingHost host;
        MessagePlayer32 p(host);
        p.setSign(64, 48, 1);
        p.area = {c.x1, 8, c.x2, 8 + c.A};
        p.layout.currentRow = c.x1;
        p.layout.lineWidth = c.w;
        p.layout.lineHeight = c.h;
        for (int i = 0; i < c.w; ++i) p.layout.c1[i] = 0xFFFFFFFF;
        EXPECT_TRUE(p.PlaceLine32());
        const bool clipped = c.x2 - c.x1 < c.h;
        const int band = clipped ? c.x1 / 8 + 1 : (c.h == 16 ? c.x1 / 8 : c.x1 / 8 + 1);
        EXPECT_EQ(p.page.at(0, band, c.firstCol), 0xFF) << c.w << " " << c.h;
        EXPECT_EQ(p.page.at(0, band, c.firstCol - 1), 0) << c.w;
        EXPECT_EQ(p.page.at(0, band, c.firstCol + c.w - 1), 0xFF);
        EXPECT_EQ(p.page.at(0, band, c.firstCol + c.w), 0);
        EXPECT_EQ(p.layout.currentRow, c.x1 + c.h);
        (void)c.firstBand;
    }
}

TEST(Layout32, TextEndingHalfWayDownMovesByWholeBands) {
    RecordingHost host;
    MessagePlayer32 p(host);
    p.setSign(64, 64, 1);
    p.area = {0, 0, 64, 64};
    p.page.at(0, 0, 5) = 0x81;
    p.page.at(0, 1, 5) = 0x42;
    p.layout.currentRow = 16;
    p.CentrePage32();  // 2 bands used of 8: moved down (8 - 2) / 2 = 3 bands
    EXPECT_EQ(p.page.at(0, 3, 5), 0x81);
    EXPECT_EQ(p.page.at(0, 4, 5), 0x42);
    EXPECT_EQ(p.page.at(0, 0, 5), 0);
    EXPECT_EQ(p.page.at(0, 1, 5), 0);
}

TEST(Layout32, LineBreaks) {
    // Latin words of measured widths in an area of A columns.
    const LedTables32& t = ledTables32();
    const int wA = MeasureGlyph32(t, kA, 0, 9, 1), wSpace = MeasureGlyph32(t, 0, 0, 9, 1);
    struct Case {
        int A;
        std::vector<uint8_t> text;
        int firstLineGlyphs;  // glyphs (spaces included) on the first line
        bool tooWide;
    };
    std::vector<uint8_t> two = cat({rec(1, 10, 0), std::vector<uint8_t>(4, kA), {0}, std::vector<uint8_t>(4, kA)});
    std::vector<uint8_t> longWord = cat({rec(1, 10, 0), std::vector<uint8_t>(12, kA), {0}});
    const int Afit = 4 * wA + wSpace + 2;  // the first word and its space, not the second word
    const Case cases[] = {
        {Afit, two, 5, false},  // the last space stays on its line
        {4 * wA + 4 * wA / 2, longWord, 13, true},  // one word: a single over-wide line
    };
    for (const Case& c : cases) {
        RecordingHost host;
        MessagePlayer32 p(host);
        p.setSign(256, 32, 1);
        p.loadBlock(block(c.text, {item(15)}));
        p.LoadMessageText32();
        p.ReorderText32();
        p.area = {0, 0, 32, c.A};
        p.layout.currentRow = 0;
        p.LayoutLine32();
        int glyphs = 0;
        for (size_t k = 0; k < p.layout.line.size();) {
            if (p.layout.line[k] == 254) k += 7;
            else ++glyphs, ++k;
        }
        EXPECT_EQ(glyphs, c.firstLineGlyphs) << c.A;
        EXPECT_EQ(p.layout.lineTooWide, c.tooWide) << c.A;
    }
}

TEST(Player32, LongTextCyclesItsItemsAndTimeTurnsRandom) {
    std::vector<uint8_t> text = rec(1, 2, 0);
    for (int i = 0; i < 40; ++i) text.insert(text.end(), {10, 11, 12, 0});
    PlayerRun r(64, 32);
    r.host.clk.local = {2025, 3, 21, 9, 5, 7, 6};
    r.host.rnd.values = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // Random takes code 1 (Roll Down)
    r.play(block(text, {item(68, 0, 0, 0, 32, 64), item(15, 0, 0, 0, 32, 64)}), true);
    // Time once (six frames), then Wipe Left pages of 64 frames and Roll Down pages of 32.
    EXPECT_GE(r.host.captured.size(), 6u + 64 + 32 + 64);
    EXPECT_TRUE(r.player.done);
}

TEST(Player32, AStopAfterFrameKBlanksAndEnds) {
    StoppingHost host;
    host.stopAfter = 5;
    MessagePlayer32 p(host);
    p.setSign(64, 32, 1);
    p.loadBlock(block(kText, {item(16, 0, 0, 0, 32, 64)}, 0));
    p.PlayMessageBlock32();
    ASSERT_EQ(host.shown.size(), 6u);  // five frames, then the blank one
    for (uint32_t px : host.shown.back().pixels) ASSERT_EQ(px, 0u);
    EXPECT_TRUE(p.done);
    EXPECT_TRUE(p.stop);
}

TEST(Player32, NothingIsAppendedAfterAStop) {
    // An image message: a mono picture over the whole 64 x 32 sign, then its items.
    auto image = [](std::vector<std::array<uint8_t, 8>> items) {
        std::vector<uint8_t> b(40, 0);
        b[1] = 1;
        b[6] = 32, b[7] = 64;
        const std::vector<uint8_t> head{254, 0x80, 0, 0, 32, 64, 0};
        b.insert(b.end(), head.begin(), head.end());
        for (int i = 0; i < 4 * 64; ++i) b.push_back(static_cast<uint8_t>(i));
        for (int i = 0; i < 4; ++i) {
            std::array<uint8_t, 8> it{255, 255, 255, 255, 255, 255, 255, 255};
            if (i < static_cast<int>(items.size())) it = items[i];
            b.insert(b.end(), it.begin(), it.end());
        }
        b.push_back(1), b.push_back(0);
        b[2] = b.size() & 0xFF, b[3] = b.size() >> 8 & 0xFF;
        return b;
    };
    const std::vector<uint8_t> longWord = cat({rec(1, 10, 0), std::vector<uint8_t>(12, kA)});
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        int stopAfter;  // the stop comes while this frame is shown
    };
    const Case cases[] = {
        {"an over-wide English line scrolls left (81)", block(longWord, {item(15, 0, 0, 0, 32, 20)}), 10},
        {"Rotate Left", block(kText, {item(26, 0, 0, 0, 32, 64)}), 5},
        {"Rotate Right", block(kText, {item(28, 0, 0, 0, 32, 64)}), 5},
        {"Rotate Middle's return sweep", block(kText, {item(27, 0, 0, 0, 32, 64)}), 40},
        {"an image message's remaining items", image({item(16, 0, 0, 0, 32, 64), item(15, 0, 0, 0, 32, 64),
                                                       item(41, 0, 0, 0, 32, 64)}),
         5},
    };
    for (const Case& c : cases) {
        StoppingHost host;
        host.stopAfter = c.stopAfter;
        MessagePlayer32 p(host);
        p.setSign(64, 32, 1);
        p.loadBlock(c.block);
        p.capture = true;
        p.PlayMessageBlock32();
        EXPECT_EQ(host.captured.size(), static_cast<size_t>(c.stopAfter - 1)) << c.what;
        // After the stop the sign only goes black.
        EXPECT_GT(host.shown.size(), static_cast<size_t>(c.stopAfter)) << c.what;
        int litAfterStop = 0;
        for (size_t k = c.stopAfter; k < host.shown.size(); ++k)
            litAfterStop += std::any_of(host.shown[k].pixels.begin(), host.shown[k].pixels.end(),
                                        [](uint32_t px) { return px != 0; });
        EXPECT_EQ(litAfterStop, 0) << c.what;
        EXPECT_TRUE(p.done) << c.what;
    }
}

TEST(Player32, WorkedEffects) {
    // Graph Center: 5F frames, the area as it was afterwards.
    {
        RecordingHost h;
        MessagePlayer32 p(h);
        p.setSign(64, 32, 1);
        p.area = {0, 0, 32, 64};
        p.graphic = 1;
        p.capture = true;
        for (int c = 0; c < 64; ++c) p.work.at(0, 1, c) = static_cast<uint8_t>(c);
        const Planes32 before = p.work;
        p.Dispatch32(79);
        const GraphicFrames g = expandGraphic(graphicRecord32(ledTables32().colourGraphics, 1), true);
        EXPECT_EQ(static_cast<int>(h.shown.size()), 5 * g.frames);
        EXPECT_EQ(p.work, before);
    }
    // Rotate Middle with end bits 0: 0..180 then 180..5 (37 + 36 frames).
    {
        EXPECT_EQ(framesOf(27, 64, 32, {0, 0, 32, 64}, 0), 37 + 36);
        // Rotate Left 0..180 shows 90 twice.
        EXPECT_EQ(framesOf(26, 64, 32, {0, 0, 32, 64}, 0), 37 + 1);
    }
    // Scroll 80: W + w frames, the sign dark at the end.
    {
        RecordingHost h;
        MessagePlayer32 p(h);
        p.setSign(64, 32, 1);
        p.area = {0, 0, 32, 64};
        p.layout.lineWidth = 20;
        for (int i = 0; i < 20; ++i) p.layout.c1[i] = 0xFFFF00;
        p.Dispatch32(80);
        EXPECT_EQ(static_cast<int>(h.shown.size()), 64 + 20);
        for (uint32_t px : h.shown.back().pixels) ASSERT_EQ(px, 0u);
        const size_t n = h.shown.size();
        p.Dispatch32(81);
        EXPECT_EQ(h.shown.size() - n, 64u + 20u);
    }
}

TEST(Player32, MoveLeftFeedsEachWordLastGlyphFirst) {
    // Two glyphs and a space: the space enters first, then g2, then g1, each left-most column first.
    const uint8_t g1 = 10, g2 = 20;
    PlayerRun r(64, 32);
    r.play(block(cat({rec(1, 2, 0), {g1, g2, 0}}), {item(66, 0, 0, 0, 32, 64)}), false);
    const LedTables32& t = ledTables32();
    const int w1 = MeasureGlyph32(t, g1, 2, 8, 1), w2 = MeasureGlyph32(t, g2, 2, 8, 1);
    const int wS = MeasureGlyph32(t, 0, 2, 8, 1);
    // After the space, g2 and g1 have entered, column 63 holds g1's right-most column and the
    // columns left of it g1 then g2.
    const PlayerFrame32& f = r.host.shown[wS + w2 + w1 - 1];
    GlyphBuffer32 b1, b2;
    FetchGlyph32(t, g1, 2, 8, 1, b1);
    FetchGlyph32(t, g2, 2, 8, 1, b2);
    auto column = [&](int x) {
        uint32_t v = 0;
        for (int y = 0; y < 32; ++y) v |= (f.at(x, y) != 0 ? 1u : 0u) << y;
        return v;
    };
    for (int j = 0; j < w1; ++j) EXPECT_EQ(column(63 - j), b1.columns[j] & 0x00FFFF00u) << j;
    for (int j = 0; j < w2; ++j) EXPECT_EQ(column(63 - w1 - j), b2.columns[j] & 0x00FFFF00u) << j;
}

TEST(Player32, TimeCellsAt090507) {
    for (int A : {64, 48}) {
        PlayerRun r(64, 32);
        r.host.clk.local = {2025, 3, 21, 9, 5, 7, 6};
        r.play(block(kText, {item(68, 0, 0, 0, 32, A == 64 ? 0 : A)}), true);
        ASSERT_GE(r.host.captured.size(), 1u);
        const PlayerFrame32& f = r.host.captured[0];
        // Expected line: cells from the right end, each digit at its cell's start.
        const LedTables32& t = ledTables32();
        std::vector<std::pair<uint8_t, int>> cells;
        if (A >= 61) cells = {{156, 9}, {159, 9}, {175, 3}};
        for (auto c : std::vector<std::pair<uint8_t, int>>{{154, 9}, {159, 9}, {175, 3}, {158, 9}, {159, 9}})
            cells.push_back(c);
        std::vector<uint32_t> line;
        for (auto [code, width] : cells) {
            GlyphBuffer32 g;
            FetchGlyph32(t, code, 0, 9, 0, g);
            for (int j = 0; j < width; ++j) line.push_back(j < g.count ? g.columns[j] : 0);
        }
        const int w = static_cast<int>(line.size());
        EXPECT_EQ(w, A >= 61 ? 60 : 39);
        const int F = (A - w) / 2;
        for (int i = 0; i < w; ++i) {
            uint32_t v = 0;
            for (int y = 0; y < 16; ++y) v |= (f.at(F + i, y) != 0 ? 1u : 0u) << (y + 8);
            EXPECT_EQ(v, line[w - 1 - i] & 0x00FFFF00u) << "A " << A << " column " << F + i;
        }
    }
}

TEST(Player32, DateDrawsSundaysNameAndTheFullSolarYear) {
    PlayerRun r(256, 32);
    r.host.clk.local = {2025, 3, 23, 10, 0, 0, 1};  // a Sunday, 3 Farvardin 1404
    r.player.area = {0, 0, 32, 256};
    r.player.capture = true;
    r.player.Dispatch32(69);
    const LayoutState32& s = r.player.layout;
    const LedTables32& t = ledTables32();
    int expected = 0;
    for (uint8_t c : {0, 66, 51, 27, 59, 4, 64, 0}) expected += MeasureGlyph32(t, c, 0, 8, 1);
    expected += 5;
    for (uint8_t c : {76, 96, 72, 96, 75, 81, 75, 72}) expected += MeasureGlyph32(t, c, 0, 8, 1);  // 3/1/1404
    EXPECT_EQ(s.lineWidth, expected);
    // The name starts with a space: its first four line columns are dark.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.c1[i], 0u);
    EXPECT_EQ(static_cast<int>(r.host.captured.size()), 256 + expected);
}

// A drawing made in the image editor, built into the image record the way Enter, Simulate and Apply
// build it, plays: the first frame the player shows is the drawing, cell for pixel, in its colours.
// A selection still floating when the record is built is put down first, so it is part of it.
TEST(Player32, ImageEditorDrawingIsTheFirstFrame) {
    MessageState m;
    m.sign32Width = 64, m.sign32Height = 32, m.sign32ColorMode = 3, m.editor32Zoom = 10;
    ImageEditor32 ed(m);
    m.drawValue32 = 1;
    ed.FillCellRect32(2, 3, 12, 9, false);  // outline, Color1
    m.drawValue32 = 2;
    ed.DrawCellLine32(20, 1, 40, 20);  // Color2
    ed.setCell(50, 28, 3);
    // Lift the cell at (50, 28) and drag it five cells left; it still floats.
    ed.selectTool(ImageTool32::Select);
    ed.mouseDown(kImageLeft, 500, 280);
    ed.mouseMove(510, 290);
    ed.mouseUp(kImageLeft, 510, 290);
    ASSERT_TRUE(ed.selectionActive());
    ed.floatMouseDown(kImageLeft, 505, 285);
    ed.floatMouseMove(455, 285);
    ed.floatMouseUp(kImageLeft, 455, 285);
    EXPECT_EQ(ed.cell(45, 28), 0);  // not in the cells while it floats

    ed.putFloatDown();
    EXPECT_FALSE(ed.selectionActive());
    EXPECT_EQ(ed.cell(45, 28), 3);
    EXPECT_EQ(ed.cell(50, 28), 0);
    ASSERT_TRUE(buildImageMessage32(m));

    EffectTable32 items;
    const std::array<uint8_t, 8> it = item(41, 0, 0, 0, 32, 64);
    std::copy(it.begin(), it.end(), items.bytes.begin());
    const MessageBlock b = BuildMessageBlock32(m.rows32.display, items, 32, 64);
    ASSERT_EQ(b.error, BlockError::None);
    PlayerRun r(64, 32, 1);
    r.play(b.bytes, false);
    ASSERT_FALSE(r.host.shown.empty());
    const PlayerFrame32& f = r.host.shown.front();
    const std::array<TColor, 4> colour = {0, r.player.colours[0], r.player.colours[1], r.player.colours[2]};
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y) ASSERT_EQ(f.at(x, y), colour[ed.cell(x, y)]) << x << "," << y;
}

}  // namespace
}  // namespace ledshow
