/*
 * Exercises the auto-lighting tab of the main form, with one SharedState read and written by the
 * main form, the demo player and the tab. setUpSign fills a show and then fires the hooks the tab
 * listens to. The tests drive the widgets with clicks and check several behaviours: the tab's
 * enable state, the shared palette panel moving between the auto-lighting and equalizer pages, and
 * previews that write frames to state.outputImage while a tab timer runs and the main form's
 * timer1 is stopped. Other tests check Apply appending frames to the show, and palettes being
 * edited, saved, chosen and removed through state.currentPalette and state.paletteList.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "effects/Palette.h"
#include "effects/forms/AutoLightingTab.h"
#include "effects/forms/PalettePanel.h"
#include "output/forms/DemoAnimForm.h"
#include "show/CanvasEditor.h"
#include "show/PaletteSeeds.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "support/QtApp.h"
#include "support/ScriptedClock.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// Members are built in declaration order, so the QApplication exists before any widget, and tab
// comes last because it takes the main form, prompts, player and random source already built.
struct AutoTabTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{8 << 20};
    test::ScriptedPrompts prompts;
    test::ScriptedRandom random;
    MainForm w{state, prompts};
    DemoAnimForm player{state};
    ShowHooks hooks;
    AutoLightingTab* tab = new AutoLightingTab(w, prompts, player, random);

    AutoTabTest() {
        // The main form loads frames through this callback, which copies the current frame of
        // state.show into state.editBuffer; the tests call the same function to rebuild a frame
        // for comparison.
        w.loadFrameToCanvas = [this] { loadFrameToCanvas(state.show, state.editBuffer); };
        // The tab must be attached to hooks before setUpSign fires them, or the refreshes would
        // reach no one.
        tab->useShowHooks(hooks);
    }
    // What sign setup's OK leaves behind, then the hooks it and New call.
    void setUpSign(int width, int height, int frames) {
        test::fillShow(state.show, SignGeometry{uint16_t(width), uint16_t(height), 5}, uint32_t(frames));
        state.paletteList = seedPaletteList();
        state.currentPalette = seedPalette(1);
        w.syncFrameScroll();
        w.enableShowControls();
        // The show is replaced first, then the effect list is refilled and the palette view
        // refreshed against the new show.
        ShowHooks::call(hooks.showReplaced);
        ShowHooks::call(hooks.refillAutoEffectList);
        ShowHooks::call(hooks.refreshPaletteView);
    }
    void showTab(int i) {
        w.show();
        w.pageControl()->setCurrentIndex(i);
        // Processing events lets the page switch take effect, such as the shared panel being
        // reparented, before the test checks.
        QApplication::processEvents();
    }
    void clickItem(QListWidget* list, int row) {
        // Scrolling first keeps the item's rectangle inside the viewport, so the click at its
        // centre lands on the row.
        list->scrollToItem(list->item(row));
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList captions(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
};

}  // namespace

TEST_F(AutoTabTest, TabsWaitForASignAndThePanelFollowsTheTab) {
    // No sign exists yet, so the tab and its sound-wave page start disabled; only setUpSign
    // enables them.
    showTab(2);
    EXPECT_FALSE(tab->isEnabled());
    EXPECT_FALSE(tab->soundWavePage()->isEnabled());
    setUpSign(8, 6, 1);
    EXPECT_TRUE(tab->isEnabled());
    EXPECT_TRUE(tab->soundWavePage()->isEnabled());
    // sPanel18 is one panel shared by two pages: showing tab 3 reparents it into GBEqualizer, and
    // tab 2 returns it to GBAutoLighting.
    auto* panel = w.findChild<QWidget*>("sPanel18");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget()->objectName(), "GBAutoLighting");
    showTab(3);
    EXPECT_EQ(panel->parentWidget()->objectName(), "GBEqualizer");
    EXPECT_TRUE(panel->isVisible());
    showTab(2);
    EXPECT_EQ(panel->parentWidget()->objectName(), "GBAutoLighting");
    ASSERT_NE(tab->readyEffectGroup(), nullptr);
    EXPECT_EQ(tab->readyEffectGroup()->objectName(), "GBReadyEffect");
    EXPECT_FALSE(w.findChild<QGroupBox*>("EquMoveEffect")->isEnabled());

    // The effect list holds the group's effects with the first selected; V Shape "Up" is 62.
    EXPECT_EQ(tab->effectList()->count(), 8);
    tab->effectGroups()->setCurrentIndex(6);
    tab->effectList()->setCurrentRow(2);
    EXPECT_EQ(tab->autoEffectNumber(), 62);
    EXPECT_EQ(tab->effectList()->item(2)->text(), "Up");
}

TEST_F(AutoTabTest, AListClickPreviewsAndLeavesTheShowAlone) {
    setUpSign(8, 6, 3);
    showTab(2);
    w.setCurrentFrame(1);
    tab->preview()->setChecked(false);
    tab->frameCount()->setValue(20);
    // A marker the preview must leave untouched.
    state.backBuffer[5] = 0x00ABCDEF;
    const std::vector<uint8_t> before(state.show.image.data(), state.show.image.data() + state.show.image.usedSize());
    // Cleared so that the click's setting of runViewStop can be seen.
    state.runViewStop = false;
    clickItem(tab->effectList(), 0);
    EXPECT_TRUE(state.runViewStop);
    // While the preview runs, timer3 is active and the main form's timer1 is stopped; timer1 runs
    // again once timer3 ends.
    EXPECT_TRUE(tab->timer3()->isActive());
    EXPECT_FALSE(w.timer1()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !tab->timer3()->isActive(); }, 10000));
    EXPECT_TRUE(w.timer1()->isActive());
    // Byte 1 of the output image starts the frame count, 20 as requested.
    EXPECT_EQ(state.outputImage.at(1), 20);
    EXPECT_EQ(state.outputImage.at(9), 8);
    EXPECT_FALSE(player.isVisible());  // Preview unchecked: frames written, player not shown
    EXPECT_EQ(std::vector<uint8_t>(state.show.image.data(), state.show.image.data() + state.show.image.usedSize()),
              before);
    // The edit buffer holds the current frame as it was loaded, the canvas clipboard is untouched.
    std::vector<TColor> frame1(state.editBuffer.size());
    loadFrameToCanvas(state.show, frame1);
    // Only the first 8 * kMapSide entries are compared, the sign's 8 columns, as the buffer is
    // indexed x * kMapSide + y.
    EXPECT_TRUE(std::equal(frame1.begin(), frame1.begin() + 8 * kMapSide, state.editBuffer.begin()));
    EXPECT_EQ(state.backBuffer[5], 0x00ABCDEFu);
    EXPECT_FALSE(state.show.modified);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AutoTabTest, ApplyAppendsMovesTheCursorAndRefusesAnEmptyPalette) {
    setUpSign(8, 6, 3);
    showTab(2);
    // Ten colours, with the cursor on the fourth (position 3).
    state.currentPalette = "/clRed/clLime/clBlue/clYellow/clAqua/clWhite/clGray/clNavy/clTeal/clOlive/";
    ShowHooks::call(hooks.refreshPaletteView);
    state.paletteCursor.position = 3;
    tab->frameCount()->setValue(12);
    // Apply appends the 12 requested frames to the show's 3, giving 15, and makes the last one,
    // frame 14, current, with the scroll bar following.
    w.findChild<QPushButton*>("BAdd008")->click();
    EXPECT_EQ(state.show.image.frameCount(), 15u);
    EXPECT_EQ(state.show.current(), 14);
    EXPECT_EQ(w.imageScroll()->value(), 14);
    EXPECT_TRUE(state.show.modified);
    // The cursor advances from 3 to 5, and its image is placed at 5 * 200 / 11, which is 90 in
    // integer arithmetic.
    EXPECT_EQ(state.paletteCursor.position, 5);
    EXPECT_EQ(tab->palettePanel()->cursorImage()->x(), 5 * 200 / 11);

    // After Clear the palette is empty, so Apply appends nothing (still 15 frames) and shows the
    // empty-palette message instead.
    w.findChild<QPushButton*>("BBClear")->click();
    EXPECT_EQ(tab->palettePanel()->totalColors()->text(), "0");
    w.findChild<QPushButton*>("BAdd008")->click();
    EXPECT_EQ(state.show.image.frameCount(), 15u);
    EXPECT_EQ(prompts.lastText(), emptyPaletteText());
    // A press on the cursor of an empty palette does nothing.
    QTest::mousePress(tab->palettePanel()->cursorImage(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(state.paletteCursor.dragActive);
    QTest::mouseRelease(tab->palettePanel()->cursorImage(), Qt::LeftButton, {}, QPoint(3, 3));
}

TEST_F(AutoTabTest, PaletteControlsEditSaveAndChoose) {
    setUpSign(8, 6, 1);
    showTab(2);
    auto* panel = tab->palettePanel();
    EXPECT_EQ(captions(panel->combo()), (QStringList{"192 Color", "225 Color", "15 Color", "99 Color"}));
    EXPECT_EQ(panel->totalColors()->text(), "192");
    w.findChild<QPushButton*>("BBClear")->click();
    // Drag two cells of the grid's top row, right to left, then click the strip for the picker's red.
    QTest::mousePress(panel->grid(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(panel->grid(), QPoint(10, 6));
    QTest::mouseRelease(panel->grid(), Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseClick(panel->strip(), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(state.currentPalette, "/" + colorItemText(makeColor(238, 0, 0)) + "/clRed/clRed/");
    EXPECT_EQ(panel->totalColors()->text(), "3");
    state.show.modified = false;
    // Saving a palette counts as a change to the show and adds "3 Color" at the combo's end.
    w.findChild<QPushButton*>("BBSave")->click();
    EXPECT_TRUE(state.show.modified);
    EXPECT_EQ(captions(panel->combo()).last(), "3 Color");
    // New and Open rebuild the combo from their list, so no item names a palette that is gone.
    state.paletteList = "!/clRed/!";
    ShowHooks::call(hooks.refreshPaletteView);
    EXPECT_EQ(captions(panel->combo()), QStringList{"1 Color"});
    Q_EMIT panel->combo()->activated(0);
    EXPECT_EQ(state.currentPalette, "/clRed/");
    // Remove drops the chosen palette from the list, leaving "!" and an empty combo.
    w.findChild<QPushButton*>("BBRemove")->click();
    EXPECT_EQ(state.paletteList, "!");
    EXPECT_EQ(panel->combo()->count(), 0);

    // Dragging the cursor over three colours moves it by whole cells.
    state.currentPalette = "/clRed/clLime/clBlue/";
    ShowHooks::call(hooks.refreshPaletteView);
    QWidget* cursor = panel->cursorImage();
    QTest::mousePress(cursor, Qt::LeftButton, {}, QPoint(2, 3));
    // Built by hand so the move event carries the held left button, which the cursor drag needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 3), cursor->mapToGlobal(QPointF(70, 3)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cursor, &move);
    QTest::mouseRelease(cursor, Qt::LeftButton, {}, QPoint(2, 3));
    // The move to x 70 leaves the cursor at x 66, on a whole-cell position.
    EXPECT_EQ(cursor->x(), 66);
    EXPECT_EQ(state.paletteCursor.position, 0);
    EXPECT_EQ(cursor->toolTip(), "0");
}

TEST_F(AutoTabTest, TheEqualizerPreviewsAndApplies) {
    setUpSign(8, 6, 2);
    showTab(3);
    tab->equPreview()->setChecked(false);
    tab->equFrameCount()->setValue(10);
    clickItem(tab->equalizerList(), 2);
    EXPECT_TRUE(tab->timer2()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !tab->timer2()->isActive(); }, 10000));
    EXPECT_EQ(state.outputImage.at(1), 11);
    EXPECT_EQ(state.outputImage.at(9), 8);
    EXPECT_EQ(state.show.image.frameCount(), 2u);
    // Apply appends the 11 frames the preview wrote to the show's 2, giving 13, with the last one,
    // frame 12, current.
    w.findChild<QPushButton*>("sButton2")->click();
    EXPECT_EQ(state.show.image.frameCount(), 13u);
    EXPECT_EQ(state.show.current(), 12);
    EXPECT_TRUE(state.show.modified);
}
