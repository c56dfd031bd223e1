/*
 * Tests how FrameRangePicker sets up and follows a range of frames. prepare gives the first and
 * last scroll bars their ranges, puts both at the current frame and fills the number boxes. It
 * fetches each picture through the drawer set with setFrameDrawer. Moving a bar emits firstChanged
 * or lastChanged and redraws that side's number and picture. setRangeEnabled switches the bars and
 * number boxes on or off.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

#include "platform/TColor.h"
#include "show/forms/FrameRangePicker.h"
#include "support/QtApp.h"

using namespace ledshow;

TEST(FrameRangePicker, ShowRulesNumbersAndPictures) {
    test::qtApp();
    FrameRangePicker picker;
    std::vector<int> drawn;
    // Frame f is drawn in a grey of level f, so a picture shows which frame it holds.
    picker.setFrameDrawer([&drawn](int f) {
        drawn.push_back(f);
        return Picture(3, 2, makeColor(uint8_t(f), uint8_t(f), uint8_t(f)));
    });
    struct Case {
        int current, lastFrame;
        int firstMax, lastMin, lastMax;
    };
    // From a wide range to a narrow one and back: nothing of the previous showing is left over.
    for (const Case& c : {Case{6, 9, 6, 6, 9}, Case{0, 2, 0, 0, 2}, Case{9, 9, 9, 9, 9}, Case{3, 40, 3, 3, 40}}) {
        SCOPED_TRACE(c.current);
        drawn.clear();
        picker.prepare(c.current, c.lastFrame, 3, 2);
        EXPECT_EQ(picker.firstScroll()->minimum(), 0);
        EXPECT_EQ(picker.firstScroll()->maximum(), c.firstMax);
        EXPECT_EQ(picker.first(), c.current);
        EXPECT_EQ(picker.lastScroll()->minimum(), c.lastMin);
        EXPECT_EQ(picker.lastScroll()->maximum(), c.lastMax);
        EXPECT_EQ(picker.last(), c.current);
        EXPECT_EQ(picker.firstNumber()->text(), QString::number(c.current));
        EXPECT_EQ(picker.lastNumber()->text(), QString::number(c.current));
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), c.current);
        const QImage img = picker.lastImage()->pixmap().toImage();
        // Pixel (2, 1) is the 3 by 2 picture's far corner, and its red level equals the frame
        // number drawn.
        EXPECT_EQ(qRed(img.pixel(2, 1)), c.current);
        EXPECT_EQ(picker.lastImage()->size(), QSize(3, 2));
    }
    EXPECT_EQ(picker.firstScroll()->pageStep(), 4);
    EXPECT_EQ(picker.lastScroll()->pageStep(), 4);
    EXPECT_TRUE(picker.firstNumber()->isReadOnly());
}

TEST(FrameRangePicker, MovingABarSignalsAndRedraws) {
    test::qtApp();
    FrameRangePicker picker;
    picker.setFrameDrawer([](int f) { return Picture(1, 1, makeColor(uint8_t(10 * f), 0, 0)); });
    picker.prepare(5, 12, 1, 1);
    QSignalSpy firstSpy(&picker, &FrameRangePicker::firstChanged);
    QSignalSpy lastSpy(&picker, &FrameRangePicker::lastChanged);
    // A page step of 4 moves first from 5 to 1 and last from 5 to 9. The first picture is then
    // drawn with red 10 * 1 = 10.
    picker.firstScroll()->triggerAction(QAbstractSlider::SliderPageStepSub);
    picker.lastScroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(picker.first(), 1);
    EXPECT_EQ(picker.last(), 9);
    ASSERT_EQ(firstSpy.count(), 1);
    EXPECT_EQ(firstSpy.at(0).at(0).toInt(), 1);
    ASSERT_EQ(lastSpy.count(), 1);
    EXPECT_EQ(picker.firstNumber()->text(), "1");
    EXPECT_EQ(picker.lastNumber()->text(), "9");
    EXPECT_EQ(qRed(picker.firstImage()->pixmap().toImage().pixel(0, 0)), 10);

    // Disabling greys out the bars and number boxes but leaves the pictures enabled.
    picker.setRangeEnabled(false);
    EXPECT_FALSE(picker.firstScroll()->isEnabled());
    EXPECT_FALSE(picker.lastNumber()->isEnabled());
    EXPECT_TRUE(picker.firstImage()->isEnabled());
    picker.setRangeEnabled(true);
    EXPECT_TRUE(picker.lastScroll()->isEnabled());
}
