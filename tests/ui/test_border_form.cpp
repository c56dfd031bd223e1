#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/forms/Application.h"
#include "effects/BorderTiles.h"
#include "effects/forms/BorderForm.h"
#include "import/FrameWriter.h"
#include "output/forms/DemoAnimForm.h"
#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/qt/PictureImage.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/MainForm.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QRadioButton* radio(QWidget& w, const char* box, const QString& text) {
    for (QRadioButton* b : child<QWidget>(w, box)->findChildren<QRadioButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

int firstItemOfThickness(BorderTileSet set, int b) {
    for (int i = 0; i < borderTileCount(set); ++i)
        if (borderTileThickness(set, i) == b) return i;
    return -1;
}

TColor pixelOf(const Show& s, uint32_t k, int x, int y) {
    const auto px = s.image.framePixels(k, s.geometry);
    const uint32_t i = s.geometry.pixelIndex(x, y), n = s.geometry.planeBytes();
    return makeColor(px[i], px[n + i], px[2 * n + i]);
}

}  // namespace

struct BorderDialogTest : ::testing::Test {
    // The application comes before the windows below.
    QApplication& app = test::qtApp();
    BorderDialogTest() {
        test::fillShow(state.show, SignGeometry{12, 8, 5}, 5);
        state.show.nav.setPosition(1);
    }
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    DemoAnimForm player{state};
    TFBorder dlg{state, prompts, player};
};

TEST_F(BorderDialogTest, ShowingDrawsTheRingAndSetsTheRange) {
    EXPECT_EQ(dlg.windowTitle(), "FBorder");
    state.show.geometry.colorMode = 3;
    dlg.show();
    EXPECT_EQ(child<QScrollBar>(dlg, "FirstImageScroll")->value(), 1);
    EXPECT_EQ(child<QScrollBar>(dlg, "lastImageScroll")->value(), 1);
    EXPECT_EQ(child<QScrollBar>(dlg, "lastImageScroll")->maximum(), 4);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "BPBlack")->color(), 216u);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "BPCLeft")->color(), kRed);
    EXPECT_FALSE(dlg.timer1().isActive());
    EXPECT_FALSE(child<QComboBox>(dlg, "CBBSingle")->isEnabled());
    const Picture& ring = dlg.borderBitmap();
    ASSERT_EQ(ring.width, 12);
    EXPECT_EQ(ring.at(5, 0), kRed);
    EXPECT_EQ(ring.at(5, 1), kBlack);
    EXPECT_EQ(child<QLabel>(dlg, "Image")->size(), QSize(24, 16));
    dlg.hide();
    // No frame to write: Demo and Apply are off.
    state.show.exists = false;
    dlg.show();
    EXPECT_FALSE(child<QPushButton>(dlg, "BDemo")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dlg, "BApply")->isEnabled());
}

TEST_F(BorderDialogTest, PatternThicknessAndBackToSimple) {
    dlg.show();
    radio(dlg, "RGBMode", "Single")->click();
    auto* single = child<QComboBox>(dlg, "CBBSingle");
    EXPECT_TRUE(single->isEnabled());
    EXPECT_TRUE(child<ColorSelectButton>(dlg, "Color1")->isVisible());
    EXPECT_FALSE(child<ColorSelectButton>(dlg, "Color1")->isEnabled());
    const int eight = firstItemOfThickness(BorderTileSet::Single, 8);
    single->setCurrentIndex(eight);
    Q_EMIT single->activated(eight);
    auto* width = child<QSpinBox>(dlg, "PenWidth");
    EXPECT_EQ(width->maximum(), 8);
    EXPECT_EQ(width->value(), 8);
    EXPECT_FALSE(width->isEnabled());
    radio(dlg, "RGBMode", "Simple")->click();
    EXPECT_EQ(width->maximum(), 4);
    EXPECT_EQ(width->value(), 4);
    EXPECT_TRUE(child<ColorPanelWidget>(dlg, "BPRed")->isVisible());
    // A simple ring 4 thick on an 8-row sign: held to half the height, the inside row pair black.
    EXPECT_EQ(dlg.borderBitmap().at(6, 3), kRed);
}

// Many patterns share a thickness, the only caption their items show: a reader hears each by its
// own name, in the list and as the value and text of the combo box that shows it, and the name
// follows the pattern chosen with the keyboard.
TEST_F(BorderDialogTest, EachPatternIsHeardByItsOwnName) {
    dlg.show();
    radio(dlg, "RGBMode", "Single")->click();
    auto* single = child<QComboBox>(dlg, "CBBSingle");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(single);
    auto heard = [](QAccessibleInterface* i, QAccessible::Text t) { return i->text(t).toStdString(); };
    auto pattern = [](int number, const char* thickness) {
        return "Pattern " + std::to_string(number) + ", " + thickness + " thick";
    };
    EXPECT_EQ(heard(a, QAccessible::Name), "Single colour border");
    EXPECT_EQ(heard(a, QAccessible::Value), pattern(1, "1 pixel"));
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), pattern(1, "1 pixel"));
    QAccessibleInterface* list = a->child(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), single->count());
    const int two = firstItemOfThickness(BorderTileSet::Single, 2);
    EXPECT_EQ(heard(list->child(two - 1), QAccessible::Name), pattern(two, "1 pixel"));
    EXPECT_EQ(heard(list->child(two), QAccessible::Name), pattern(two + 1, "2 pixels"));

    single->setFocus();
    for (int i = 0; i < two; ++i) QTest::keyClick(single, Qt::Key_Down);
    EXPECT_EQ(child<QSpinBox>(dlg, "PenWidth")->value(), 2);
    EXPECT_EQ(heard(a, QAccessible::Value), pattern(two + 1, "2 pixels"));
}

TEST_F(BorderDialogTest, ColoursSetThePenAndRedraw) {
    dlg.show();
    prompts.colors.push_back(0x00123489);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(child<ColorPanelWidget>(dlg, "BPAqua"), &dbl);
    const TColor snapped = quantizeColor(0x00123489, 5);
    EXPECT_EQ(dlg.penColor(), snapped);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "BPCLeft")->color(), snapped);
    EXPECT_EQ(dlg.borderBitmap().at(4, 0), snapped);

    // Pattern pickers keep the mode's pattern rule, in mode 0 too.
    state.show.geometry.colorMode = 0;
    radio(dlg, "RGBMode", "Colored")->click();
    prompts.colors.push_back(0x00C08080);
    child<ColorSelectButton>(dlg, "Color1")->click();
    EXPECT_EQ(child<ColorSelectButton>(dlg, "Color1")->color(), 0x0000FFu);
}

TEST_F(BorderDialogTest, ApplyWritesTheRangeInPlace) {
    dlg.show();
    child<QScrollBar>(dlg, "lastImageScroll")->setValue(3);
    radio(dlg, "RGBorderType", "Flash")->click();
    EXPECT_TRUE(dlg.timer1().isActive());
    EXPECT_TRUE(child<QSpinBox>(dlg, "UDStep")->isEnabled());
    Show before(1 << 20);
    test::fillShow(before, state.geometry(), 5);
    // Cancel pressed while the range is written (the run pumps events) does nothing.
    bool cancelWasEnabled = true;
    QTimer::singleShot(0, [&] {
        cancelWasEnabled = child<QPushButton>(dlg, "BCancel")->isEnabled();
        child<QPushButton>(dlg, "BCancel")->click();
        dlg.close();  // the window manager's close
    });
    dlg.BApplyClick();
    EXPECT_FALSE(cancelWasEnabled);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.timer1().isActive());
    EXPECT_EQ(child<QStatusBar>(dlg, "StatusBar")->currentMessage(), "Progress=100%");
    EXPECT_EQ(state.show.image.frameCount(), 5u);
    for (uint32_t k : {0u, 4u})
        for (int x = 0; x < 12; ++x) EXPECT_EQ(pixelOf(state.show, k, x, 0), pixelOf(before, k, x, 0));
    EXPECT_EQ(pixelOf(state.show, 1, 5, 0), kRed);   // shown
    EXPECT_EQ(pixelOf(state.show, 2, 5, 0), kBlack); // step 1: the second frame flashes off
    EXPECT_EQ(pixelOf(state.show, 3, 5, 7), kRed);
    EXPECT_EQ(pixelOf(state.show, 2, 5, 3), pixelOf(before, 2, 5, 3));
}

TEST_F(BorderDialogTest, DemoAndTheRunningPreview) {
    state.show.image.setSpeed(7);
    dlg.show();
    child<QScrollBar>(dlg, "FirstImageScroll")->setValue(0);
    child<QScrollBar>(dlg, "lastImageScroll")->setValue(2);
    radio(dlg, "RGBorderType", "Clock")->click();
    Picture turned = dlg.borderBitmap();
    rotateBorderClockwise(turned, 1);
    dlg.Timer1Timer();
    EXPECT_EQ(dlg.borderBitmap().pixels, turned.pixels);
    dlg.BDemoClick();
    EXPECT_EQ(getLe32(state.outputImage.data() + 1), 3u);
    EXPECT_EQ(state.outputImage.at(9), 7);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.timer1().isActive());
    player.close();
}

// Demo of four frames on a preview with room for only three. (The program's preview is as large as
// the show, so a range of the show always fits there; a smaller preview is what lets the partial
// outcome be seen.) The user is told in one sentence how many frames of how many were written; the
// preview holds those three, and the player plays them as it plays any preview (all but the last,
// then from the first again), each the range's frame with the ring over it.
TEST_F(BorderDialogTest, DemoOnANearlyFullPreviewTellsAndPlaysWhatWasWritten) {
    const SignGeometry& g = state.geometry();
    state.outputImage = ByteImage(kShowHeaderSize + 3 * g.recordSize() + g.recordSize() / 2);
    dlg.show();
    // The last frame moved on with clicks on the bar's right arrow: frames 1 .. 4.
    QScrollBar* last = child<QScrollBar>(dlg, "lastImageScroll");
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(last->width() - 3, last->height() / 2));
    ASSERT_EQ(last->value(), 4);
    QTest::mouseClick(child<QPushButton>(dlg, "BDemo"), Qt::LeftButton);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Only 3 of 4 frames were written to the preview: the preview would pass its 256 MB capacity.");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(getLe32(state.outputImage.data() + 1), 3u);
    ASSERT_TRUE(player.isVisible());
    const Picture& ring = dlg.borderBitmap();
    auto onRing = [&](int x, int y) { return x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1; };
    for (int frame : {1, 2, 1}) {
        SCOPED_TRACE(frame);
        player.showNextFrame();
        const Picture shown = fromQImage(player.frameImage());
        const Picture before = frameToBitmap(state.show.image, g, uint32_t(frame));
        ASSERT_EQ(shown.width, g.width);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                ASSERT_EQ(shown.at(x, y), onRing(x, y) ? ring.at(x, y) : before.at(x, y)) << x << "," << y;
    }
    player.close();
}

TEST(BorderLauncher, BorderAppliesAndMovesOneFrameOn) {
    test::ProgramForms program(1 << 20);
    auto& st = program.st;
    Forms& forms = program.forms;
    MainForm& m = forms.main();
    test::fillShow(st->show, SignGeometry{16, 8, 5}, 3);
    m.syncFrameScroll();
    m.enableShowControls();
    m.setCurrentFrame(1);
    ASSERT_TRUE(m.actions().border->isEnabled());
    for (int expected : {2, 2}) {
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("BApply")->click(); });
        m.actions().border->trigger();
        EXPECT_EQ(st->show.current(), expected);
        EXPECT_TRUE(st->show.modified);
    }
    EXPECT_EQ(pixelOf(st->show, 2, 0, 0), kRed);
}

// On a long strip the preview (twice the sign) and the frame pictures (the sign's size) keep their
// drawing sizes but scroll in their boxes, so the dialog stays narrow and the strip's right end shows.
TEST(BorderDialogStrip, WidePicturesScrollInsideANarrowDialog) {
    test::qtApp();
    SharedState state{1 << 20};
    test::fillShow(state.show, SignGeometry{1000, 2, 5}, 3);
    test::ScriptedPrompts prompts;
    DemoAnimForm player{state};
    TFBorder dlg{state, prompts, player};
    dlg.show();
    EXPECT_LT(dlg.width(), 1000);
    for (const char* name : {"Image", "FirstImage", "LImage"}) {
        SCOPED_TRACE(name);
        QLabel* image = child<QLabel>(dlg, name);
        EXPECT_EQ(image->size(), std::string(name) == "Image" ? QSize(2000, 4) : QSize(1000, 2));
        auto* box = qobject_cast<QScrollArea*>(image->parentWidget()->parentWidget()->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
        const QRect seen = box->viewport()->rect();
        const QPoint right = image->mapTo(box->viewport(), QPoint(image->width() - 1, image->height() - 1));
        const QPoint left = image->mapTo(box->viewport(), QPoint(0, 0));
        EXPECT_TRUE(seen.contains(right)) << right.x() << "," << right.y() << " in " << seen.width() << "x" << seen.height();
        EXPECT_GE(left.y(), 0);
    }
}
