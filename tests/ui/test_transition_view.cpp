// The transition display: what it shows after Execute, Stop, Manual with Progress and a new
// Picture, and where the picture lands inside its frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "platform/Transitions.h"
#include "platform/qt/TransitionView.h"
#include "support/QtApp.h"

using namespace ledshow;

TEST(TransitionView, ShowsPlaysFreezesAndFollowsItsPicture) {
    test::qtApp();
    TransitionView v;
    const Picture a(4, 2, 0x0000FF), b(4, 2, 0x00FF00), c(4, 2, 0xFF0000);
    v.setPicture(a);
    EXPECT_TRUE(v.shown().empty());  // nothing on show before Execute
    v.execute();                     // style 0: at once
    EXPECT_EQ(v.shown().pixels, a.pixels);
    v.setPicture(b);  // resting on its picture: a new one shows at once
    EXPECT_EQ(v.shown().pixels, b.pixels);

    // After Stop a new picture waits for Execute, which in manual mode only prepares.
    v.stop();
    v.setManual(true);
    v.setStyle(173);  // "Cross Fade"
    v.setPicture(c);
    EXPECT_EQ(v.shown().pixels, b.pixels);
    v.execute();
    EXPECT_FALSE(v.running());
    EXPECT_EQ(v.shown().pixels, b.pixels);
    v.setProgress(50);
    EXPECT_EQ(v.shown().pixels, renderTransition(173, b, c, 50).pixels);
    const Picture half = v.shown();

    // Stopped, the view keeps what it shows until the next Execute plays from there.
    v.stop();
    v.setManual(false);
    v.setPicture(a);
    EXPECT_EQ(v.shown().pixels, half.pixels);
    v.setStyle(1);
    v.setStep(50);
    v.setDelay(1);
    v.execute();
    EXPECT_TRUE(v.running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.running(); }, 2000));
    EXPECT_EQ(v.progress(), 100);
    EXPECT_EQ(v.shown().pixels, a.pixels);
}

TEST(TransitionView, DrawsThePictureInsideAGreyFrameOnBlack) {
    test::qtApp();
    TransitionView v;
    v.resize(42, 22);
    v.setStretch(true);
    v.setCenter(true);
    v.setProportional(true);
    EXPECT_EQ(v.toolTip(), "Double click for FULL SCREEN");
    v.setPicture(Picture(2, 2, 0x0000FF));
    v.execute();
    EXPECT_EQ(v.pictureRect(), QRect(11, 1, 20, 20));  // proportional, centred inside the frame
    const QImage img = v.grab().toImage();
    EXPECT_EQ(img.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(5, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(20, 10), qRgb(255, 0, 0));
    v.setStretch(false);  // not stretched: as it is, centred
    EXPECT_EQ(v.pictureRect(), QRect(20, 10, 2, 2));
}
