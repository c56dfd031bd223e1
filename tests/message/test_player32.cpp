// The 32..96-row player: layout, colour types, the play loop and every effect code, through a
// recording host without a window.
#include <gtest/gtest.h>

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
