// "Demo", the 16-row player's window, offscreen: Simulate ends on losing activation, close waits
// for the play, Apply appends exactly the frames the player shows and stops at a full show.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "message/forms/Demo16Form.h"
#include "show/FrameOps.h"
#include "show/forms/MainForm.h"
#include "state/SharedState.h"
#include "support/PlayerRecording.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

constexpr int kW = 64;

// An image page of kW - 10 columns and the given items; repeat 1, hold 0.
std::vector<uint8_t> block(std::vector<std::pair<uint8_t, uint8_t>> items) {
    // 20 leading bytes with byte 1 set to 1, then five header bytes, then two bytes per column for
    // l + 1 columns; 0x11 * i wraps past 255 from i = 16.
    std::vector<uint8_t> b(20, 0);
    b[1] = 1;
    // With kW = 64, l is 53, and the loop below writes columns 0..53, which is 54 = kW - 10
    // columns.
    const int l = kW - 11;
    for (int v : {254, 0, 0x80, l, 0}) b.push_back(uint8_t(v));
    for (int i = 0; i <= l; ++i) b.push_back(uint8_t(0x11 * i)), b.push_back(uint8_t(i));
    std::array<uint8_t, 10> t;
    // Unused item slots stay 255. Items fill bytes 0..7, so at most four fit before the fixed pair
    // at bytes 8 and 9.
    t.fill(255);
    for (size_t i = 0; i < items.size(); ++i) t[2 * i] = items[i].first, t[2 * i + 1] = items[i].second;
    t[8] = 1, t[9] = 0;
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

struct Demo16 : ::testing::Test {
    // The main form and TFDemo16 are made in the body, after the message settings and the
    // one-frame show are in place. Destruction runs in reverse declaration order, so demo goes
    // before main, and main before st.
    explicit Demo16(size_t capacity = 1 << 22) : st(std::make_unique<SharedState>(capacity)) {
        st->message.sign16Width = kW;
        st->message.sign16ColorMode = 1;
        test::fillShow(st->show, SignGeometry{kW, 16, 5}, 1);
        main = std::make_unique<MainForm>(*st, prompts);
        demo = std::make_unique<TFDemo16>(*st, *main, prompts, clock, random, ledTables16());
    }
    // Polls every 10 ms with the event loop running, until the play ends or ms milliseconds pass,
    // so a stuck play fails the test instead of hanging it.
    void runUntilDone(int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (demo->playing() && t.elapsed() < ms) QTest::qWait(10);
    }
    QApplication& app = test::qtApp();
    std::unique_ptr<SharedState> st;
    test::ScriptedPrompts prompts;
    SystemClock clock;
    SystemRandom random;
    std::unique_ptr<MainForm> main;
    std::unique_ptr<TFDemo16> demo;
};

TEST_F(Demo16, WindowSizeAndLosingActivationBlanksAndClosesAtOnce) {
    demo->play(block({{41, 0x0C}}), false);  // Hold at speed 3: 1,301 ms
    EXPECT_EQ(demo->windowTitle(), "Demo");
    // 2 * 64 + 38 = 166 wide by 69 high.
    EXPECT_EQ(demo->size(), QSize(2 * kW + 38, 69));
    EXPECT_TRUE(demo->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(demo->windowFlags() & Qt::WindowStaysOnTopHint);
    // The play runs in nested event loops, so the user's actions arrive as events meanwhile.
    bool playingThen = false, closed = true;
    QRgb shown = 0;
    QElapsedTimer t, since;
    since.start();
    // 500 ms start, then the Hold frame is up (later on a busy machine).
    QTimer watch;
    // Every 50 ms: waits while timer1 runs or the sampled pixel is still black, for up to 10 s. It
    // then tries to close, starts t, and deactivates the window.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        playingThen = demo->playing();
        shown = demo->bitmap().pixel(2 * kW - 12, 0);
        if ((demo->timer1()->isActive() || shown == QColor(Qt::black).rgb()) && since.elapsed() < 10000) return;
        watch.stop();
        closed = demo->close();
        t.start();
        demo->formDeactivate();
    });
    watch.start(50);
    runUntilDone();
    EXPECT_TRUE(playingThen);
    EXPECT_NE(shown, QColor(Qt::black).rgb()) << "the page was shown";
    EXPECT_FALSE(closed) << "closing waits for the play";
    EXPECT_LT(t.elapsed(), 650) << "no 700 ms pause after a stop";
    EXPECT_FALSE(demo->isVisible());
    // After the stop, row 10 is black across all 128 columns.
    for (int x = 0; x < 2 * kW; ++x) ASSERT_EQ(demo->bitmap().pixel(x, 10), QColor(Qt::black).rgb()) << x;
}

TEST_F(Demo16, ApplyAppendsTheFramesSimulateShows) {
    const auto b = block({{5, 0}, {2, 0}});
    // The same block through the core: the frames Simulate would show.
    test::RecordingHost host;
    // The core player, fed the same block into a recorder, gives the frames Simulate would show,
    // for comparison with what Apply stored.
    MessagePlayer16 core(host, {kW, false, 0, &st->message.rows16.colors}, ledTables16());
    core.play(b, false);
    demo->play(b, true);  // returns when the capture has ended
    EXPECT_FALSE(demo->playing());
    // The show began with one frame, so Apply added one frame per presented frame.
    ASSERT_EQ(st->show.image.frameCount(), 1 + host.presented.size());
    EXPECT_TRUE(st->show.modified);
    std::vector<uint8_t> px(3 * kW * 16);
    // Every 17th presented frame is rebuilt as three planes of 64 x 16 bytes and compared with
    // show frame k + 1.
    for (size_t k = 0; k < host.presented.size(); k += 17) {
        const auto& f = host.presented[k];
        framePixels16({f.c1, f.c2, st->message.rows16.colors}, kW, 16, 3, px);
        const auto got = st->show.image.framePixels(uint32_t(k + 1), st->show.geometry);
        ASSERT_TRUE(std::equal(px.begin(), px.end(), got.begin())) << "frame " << k;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

struct Demo16Full : Demo16 {
    // 20 + 30 * (3072 + 2) + 4096 = 96,336 bytes, a capacity that leaves room for only some
    // frames.
    Demo16Full() : Demo16(20 + 30 * (3 * kW * 16 + 2) + 4096) {}
};

TEST_F(Demo16Full, ApplyIntoANearlyFullShowKeepsWhatFitted) {
    int room = 0;
    while (canAppendFrames(st->show, room + 1)) ++room;
    ASSERT_GT(room, 0);
    ASSERT_LT(room, 64);
    bool demoShownUnderTheBox = true;
    // Records whether Demo is still visible at the moment the message box appears.
    prompts.onMessage = [&](const std::string&) { demoShownUnderTheBox = demo->isVisible(); };
    demo->play(block({{5, 0}}), true);
    EXPECT_EQ(st->show.image.frameCount(), uint32_t(1 + room));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Only " + std::to_string(room) + " frames were added: the show would pass its 256 MB capacity.");
    EXPECT_FALSE(demoShownUnderTheBox) << "the always-on-top Demo would cover the box";
    EXPECT_FALSE(demo->isVisible());
}

TEST_F(Demo16, EscStopsApplyAndTheBoxIsOnTopOfNothing) {
    // Esc on the shown Demo once a few frames were captured.
    uint32_t atEsc = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The zero-interval timer fires on each pass of the play's nested event loops. Once six
        // frames exist, atEsc being non-zero limits Esc to a single press.
        if (atEsc || st->show.image.frameCount() < 6) return;
        atEsc = st->show.image.frameCount();
        QTest::keyClick(demo.get(), Qt::Key_Escape);
    });
    watch.start(0);
    bool demoShownUnderTheBox = true;
    prompts.onMessage = [&](const std::string&) { demoShownUnderTheBox = demo->isVisible(); };
    demo->play(block({{5, 0}, {2, 0}, {5, 0}, {2, 0}}), true);
    ASSERT_GT(atEsc, 0u);
    EXPECT_EQ(st->show.image.frameCount(), atEsc) << "no frame after the stop";
    ASSERT_EQ(prompts.shown.size(), 1u);
    // atEsc - 1 frames were kept because the show's first frame was there before Apply.
    EXPECT_EQ(prompts.lastText(), "Apply was stopped: " + std::to_string(atEsc - 1) + " frames were kept.");
    EXPECT_FALSE(demoShownUnderTheBox) << "the always-on-top Demo would cover the box";
    EXPECT_FALSE(demo->isVisible());
}

TEST_F(Demo16, ApplyEndsWithoutTheClosingPause) {
    QElapsedTimer t;
    t.start();
    demo->play(block({{41, 0}}), true);  // one frame, 500 ms after the window shows
    EXPECT_EQ(st->show.image.frameCount(), 2u);
    EXPECT_LT(t.elapsed(), 1100) << "Apply pauses 700 ms at its end";
}

}  // namespace
