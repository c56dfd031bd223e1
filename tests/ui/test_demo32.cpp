// The "Demo" window of the 32..96-row player: its size, Apply's capture into the show with the
// growth guard, and the close guard while a play runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "message/MessageState.h"
#include "message/forms/Demo32Form.h"
#include "show/Show.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

namespace ledshow {
namespace {

// Builds 40 header bytes with byte 1 set to 1, then a fixed message ending in 255, one 8-byte item
// whose first byte is `code`, 24 bytes of 255 and the pair 1, 0. The total, 40 + 15 + 8 + 24 + 2 =
// 89, fits in byte 2 alone.
std::vector<uint8_t> holdBlock(int code) {
    std::vector<uint8_t> b(40, 0);
    b[1] = 1;
    const std::vector<uint8_t> text{254, 1, 2, 2, 0, 0, 0, 10, 11, 12, 0, 20, 21, 0, 255};
    b.insert(b.end(), text.begin(), text.end());
    const uint8_t it[8] = {static_cast<uint8_t>(code), 0, 0, 0, 32, 0, 1, 0};
    b.insert(b.end(), it, it + 8);
    for (int i = 0; i < 24; ++i) b.push_back(255);
    b.push_back(1), b.push_back(0);
    b[2] = b.size() & 0xFF;
    return b;
}

// A message of one item at the width of the sign; `text` ends with its 255.
std::vector<uint8_t> itemBlock(std::vector<uint8_t> message, int code, int y2 = 64) {
    // Same layout as holdBlock, but the total can pass 255 and is split over bytes 2 and 3. The
    // image message's 263 bytes give 40 + 263 + 8 + 24 + 2 = 337, so byte 2 is 0x51 and byte 3 is
    // 1.
    std::vector<uint8_t> b(40, 0);
    b[1] = 1;
    b[6] = 32, b[7] = 64;
    b.insert(b.end(), message.begin(), message.end());
    const uint8_t it[8] = {static_cast<uint8_t>(code), 0, 0, 0, 32, static_cast<uint8_t>(y2), 1, 0};
    b.insert(b.end(), it, it + 8);
    for (int i = 0; i < 24; ++i) b.push_back(255);
    b.push_back(1), b.push_back(0);
    b[2] = b.size() & 0xFF, b[3] = b.size() >> 8 & 0xFF;
    return b;
}

// Each test gets a 64 by 32 sign in color mode 3 over a show built with 16 << 20 that holds one
// frame, and a Demo window whose refreshShow only counts its calls.
struct Demo32Fixture : ::testing::Test {
    MessageState message;
    Show show{16 << 20};
    test::ScriptedPrompts prompts;
    std::unique_ptr<TFDemo32> demo;
    int refreshes = 0;
    void SetUp() override {
        test::qtApp();
        message.sign32Width = 64;
        message.sign32Height = 32;
        message.sign32ColorMode = 3;
        test::fillShow(show, {64, 32, 5}, 1);
        demo = std::make_unique<TFDemo32>(message, show, prompts);
        demo->refreshShow = [this] { ++refreshes; };
    }
};

TEST_F(Demo32Fixture, ApplyAppendsEveryShownFrameAndRefreshesOnce) {
    demo->play(holdBlock(16), true);  // Wipe Right: 64 frames
    EXPECT_FALSE(demo->playing());
    EXPECT_EQ(show.image.frameCount(), 1u + 64u);
    EXPECT_EQ(refreshes, 1);
    // The window size follows the sign set in SetUp: 3 * 64 + 42 = 234 wide and 3 * 32 + 42 = 138
    // high.
    EXPECT_EQ(demo->width(), 3 * 64 + 42);
    EXPECT_EQ(demo->height(), 3 * 32 + 42);
    EXPECT_EQ(demo->windowTitle(), "Demo");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(demo->isVisible());
}

TEST_F(Demo32Fixture, AFullShowStopsTheCaptureWithAMessage) {
    // The image ends 64 bytes past recordOffset(11, ...), too small for the wipe's 64 frames after
    // the one already there, so the capture must stop at no more than 11 frames with a single
    // prompt.
    Show small{ShowImage::recordOffset(11, {64, 32, 5}) + 64};
    test::fillShow(small, {64, 32, 5}, 1);
    TFDemo32 d(message, small, prompts);
    d.play(holdBlock(16), true);
    EXPECT_LE(small.image.frameCount(), 11u);
    ASSERT_EQ(prompts.shown.size(), 1u);
}

TEST_F(Demo32Fixture, EscDuringApplyKeepsNoFrameAfterIt) {
    std::vector<uint8_t> wide{254, 1, 10, 0, 0, 0, 0};  // one English word wider than its area
    wide.insert(wide.end(), 12, 98);
    wide.push_back(255);
    std::vector<uint8_t> picture{254, 0x80, 0, 0, 32, 64, 0};
    for (int i = 0; i < 4 * 64; ++i) picture.push_back(static_cast<uint8_t>(i));
    const std::vector<uint8_t> text{254, 1, 10, 2, 0, 0, 0, 98, 99, 0, 99, 98, 255};
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"scroll 81", itemBlock(wide, 15, 20)},
        {"Rotate Left", itemBlock(text, 26)},
        {"an image message", itemBlock(picture, 16)},
    };
    for (const Case& c : cases) {
        const uint32_t before = show.image.frameCount();
        uint32_t atEsc = 0;
        QTimer watch;
        // The zero-interval timer fires on passes of the event loop while play runs. Once four
        // frames are captured, it records the count and sends Esc, and a nonzero atEsc keeps it
        // from sending a second one.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (atEsc || demo->capturedFrames() < 4) return;
            atEsc = show.image.frameCount();
            QTest::keyClick(demo.get(), Qt::Key_Escape);
        });
        watch.start(0);
        demo->play(c.block, true);
        // atEsc above `before` proves frames were captured before Esc; equality after play returns
        // proves none came later.
        ASSERT_GT(atEsc, before) << c.what;
        EXPECT_EQ(show.image.frameCount(), atEsc) << c.what;
        EXPECT_FALSE(demo->isVisible()) << c.what;
    }
}

TEST_F(Demo32Fixture, SimulateRefusesToCloseWhilePlaying) {
    demo->play(holdBlock(41), false);
    EXPECT_TRUE(demo->isVisible());
    EXPECT_TRUE(demo->playing());
    demo->close();
    EXPECT_TRUE(demo->isVisible());
    demo->play(holdBlock(41), false);  // no re-entry
    // Polls up to 400 times at 10 ms, about four seconds, handling events so the play can reach
    // its end.
    for (int i = 0; i < 400 && demo->playing(); ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_FALSE(demo->playing());
    // Without Apply nothing is captured, so the show keeps its one frame.
    EXPECT_EQ(show.image.frameCount(), 1u);
}

}  // namespace
}  // namespace ledshow
