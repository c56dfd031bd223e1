#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "support/Accessibility.h"
#include "support/ProgramForms.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/MainForm.h"

using namespace ledshow;

namespace {

// What sign setup's OK leaves behind, without its dialog.
void setUpSign(MainForm& w, int width, int height, int mode, int frames = 1) {
    SharedState& st = w.state();
    test::fillShow(st.show, SignGeometry{uint16_t(width), uint16_t(height), uint8_t(mode)}, frames);
    w.syncFrameScroll();
    w.enableShowControls();
    w.applyColorModeControls();
    w.refresh(MainForm::RefreshStart::SelectFrame, true);
}

struct MainWindowTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    MainForm w{state, prompts};
};

}  // namespace

TEST_F(MainWindowTest, StartsWithEveryShowControlDisabled) {
    EXPECT_EQ(w.windowTitle(), "DOVRA SOFT V2.22");
    // A fixed frame: no maximise button, no resizing.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    w.layout()->activate();
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    auto& a = w.actions();
    for (QAction* act : {a.insertFrame, a.deleteFrame, a.cutFrame, a.pasteFrame, a.frameUp, a.fileSave, a.send,
                         a.demo, a.orvin, a.pen, a.zoomIn, a.deleteAllFrames, a.applyMaskFilter})
        EXPECT_FALSE(act->isEnabled()) << act->text().toStdString();
    // The views, About and New need no sign.
    for (QAction* act : {a.about, a.newShow, a.runView, a.viewDesign})
        EXPECT_TRUE(act->isEnabled()) << act->text().toStdString();
    EXPECT_TRUE(w.imageScroll()->isEnabled());
    EXPECT_EQ(w.imageScroll()->maximum(), 0);
    EXPECT_EQ(state.show.frameCount, 1);
    EXPECT_FALSE(w.timer1()->isActive());
    EXPECT_FALSE(w.cbProg()->isEnabled());
    // Every icon-only button names its command for tooltips and accessibility tools.
    for (QAction* act : {a.newShow, a.open, a.fileSave, a.insertFrame, a.frameDown})
        EXPECT_FALSE(act->toolTip().isEmpty());
}

TEST_F(MainWindowTest, ShowControlsFollowTheShowAndLaunchersTheirConnection) {
    auto& a = w.actions();
    setUpSign(w, 64, 16, 5);
    EXPECT_TRUE(a.insertFrame->isEnabled());
    EXPECT_TRUE(a.frameUp->isEnabled());
    EXPECT_TRUE(a.pasteFrame->isEnabled());
    EXPECT_FALSE(a.pasteButton->isEnabled());  // only after Cut or Copy
    EXPECT_FALSE(a.fileSave->isEnabled());     // Timer1 enables it once the show changes
    EXPECT_FALSE(a.border->isEnabled());       // no window carries it out yet
    EXPECT_FALSE(a.orvin->isEnabled());
    EXPECT_EQ(w.statusText(4), "(16 * 64)");
    EXPECT_TRUE(w.cbProg()->isEnabled());
    EXPECT_FALSE(w.cbOProg()->isEnabled());

    // The module button follows the size rule both ways once something carries it out.
    int opened = 0;
    w.connectLauncher(a.orvin, [&] { ++opened; });
    w.enableShowControls();
    EXPECT_TRUE(a.orvin->isEnabled());
    setUpSign(w, 50, 16, 5);
    EXPECT_FALSE(a.orvin->isEnabled());

    w.copyFrameClick();
    EXPECT_TRUE(a.pasteButton->isEnabled());
    EXPECT_FALSE(state.show.modified);  // Copy does not change the show

    w.disableShowControls();
    EXPECT_FALSE(a.insertFrame->isEnabled());
    EXPECT_FALSE(a.pasteButton->isEnabled());
}

TEST_F(MainWindowTest, FrameCommandsMoveTheScrollBarAndLabels) {
    auto& a = w.actions();
    setUpSign(w, 4, 2, 5, 2);
    a.insertFrame->trigger();  // after frame 0
    EXPECT_EQ(state.show.frameCount, 3);
    EXPECT_EQ(w.imageScroll()->maximum(), 2);
    EXPECT_EQ(w.imageScroll()->value(), 1);
    EXPECT_TRUE(state.show.modified);
    EXPECT_TRUE(w.thumbLabelVisible(2));

    w.imageScroll()->setValue(2);
    a.deleteFrame->trigger();
    EXPECT_EQ(state.show.frameCount, 2);
    EXPECT_EQ(w.imageScroll()->value(), 1);
    EXPECT_FALSE(w.thumbLabelVisible(2));

    // Timer1 enables Save while the show is modified, once Save's command is connected.
    w.connectLauncher(a.fileSave, [] {});
    w.timer1()->stop();
    QMetaObject::invokeMethod(w.timer1(), "timeout");
    EXPECT_TRUE(a.fileSave->isEnabled());
}

TEST_F(MainWindowTest, StripShowsTheFramesItsLabelsNameAfterItScrolls) {
    setUpSign(w, 4, 2, 5, 5);
    w.setCurrentFrame(4);
    w.actions().insertFrame->trigger();  // a black frame 5 after the last one; the strip scrolls
    EXPECT_EQ(w.thumbNumber(0), "4");
    EXPECT_EQ(w.thumbs().buffers[0][0], TColor(40 | 48 << 8 | 56 << 16));  // frame 3: red, green and blue planes 8 bytes apart
    EXPECT_EQ(w.thumbs().buffers[1][0], TColor(50 | 58 << 8 | 66 << 16));  // frame 4
    EXPECT_EQ(w.thumbs().buffers[2][0], 0u);                                // the new black frame
    EXPECT_EQ(w.lightEffectsFrameNumber(), "5");
    setUpSign(w, 4, 2, 5, 1);
    EXPECT_EQ(w.lightEffectsFrameNumber(), "0");
}

TEST_F(MainWindowTest, ProgramSelectMenuItemDoesNotWaitForAShow) {
    auto& a = w.actions();
    EXPECT_FALSE(a.programSelectMenu->isEnabled());  // nothing carries it out yet
    int opened = 0;
    w.connectLauncher(a.programSelect, [&] { ++opened; });
    EXPECT_TRUE(a.programSelectMenu->isEnabled());
    EXPECT_FALSE(a.programSelect->isEnabled());  // the PG button waits for a show
    a.programSelectMenu->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindowTest, DeleteAllFramesAsksFirst) {
    setUpSign(w, 4, 2, 5, 3);
    prompts.answers = {Answer::No};
    w.deleteAllFramesClick();
    EXPECT_EQ(state.show.frameCount, 3);
    EXPECT_EQ(prompts.lastText(), "Are you sure to delete all frames?");
    prompts.answers = {Answer::Yes};
    w.imageScroll()->setValue(2);
    w.deleteAllFramesClick();
    EXPECT_EQ(state.show.frameCount, 1);
    EXPECT_EQ(w.imageScroll()->maximum(), 0);
    EXPECT_EQ(w.imageScroll()->value(), 0);
    EXPECT_EQ(state.show.image.speed(), 9);
    EXPECT_TRUE(w.timer1()->isActive());
}

TEST_F(MainWindowTest, InsertBeyondCapacityIsRefusedWithAMessage) {
    SharedState small(200);
    MainForm m(small, prompts);
    test::fillShow(small.show, SignGeometry{2, 1, 4}, 3);
    m.syncFrameScroll();
    m.enableShowControls();
    m.insertFrameClick();
    EXPECT_EQ(small.show.frameCount, 4);
    for (int i = 0; i < 20; ++i) m.insertFrameClick();
    EXPECT_LE(small.show.image.usedSize() + kInsertTail, 200u);
    EXPECT_NE(prompts.lastText().find("Nothing was changed"), std::string::npos);
}

TEST_F(MainWindowTest, TabChangeEndsLiveModeAndColourPanelsFollowTheMode) {
    setUpSign(w, 8, 8, 0);
    w.hardwareEnable()->setChecked(true);
    w.pageControl()->setCurrentIndex(4);
    EXPECT_FALSE(w.hardwareEnable()->isChecked());
    EXPECT_FALSE(w.panel(PBlue)->isEnabled());
    EXPECT_TRUE(w.panel(PRed)->isEnabled());
    setUpSign(w, 8, 8, 3);
    EXPECT_TRUE(w.panel(PBlue)->isEnabled());
}

TEST_F(MainWindowTest, ColourPanelsSetTheButtonColoursAndSnapPickedColours) {
    setUpSign(w, 8, 8, 0);
    ColorPanelWidget* blue = w.panel(PBlue);
    ColorPanelWidget* black = w.panel(PBlack);
    QTest::mouseClick(blue, Qt::RightButton);  // disabled in mode 0: nothing
    EXPECT_EQ(state.colors.right, kBlack);
    QTest::mouseClick(black, Qt::LeftButton);
    EXPECT_EQ(state.colors.left, kBlack);

    setUpSign(w, 8, 8, 2);
    QTest::mouseClick(w.panel(PYellow), Qt::RightButton);
    EXPECT_EQ(state.colors.right, 0xFFFFu);
    EXPECT_EQ(state.colors.left, kRed);
    // Double-click: the dialog's answer snapped to the mode; a cancelled dialog keeps the panel's
    // colour and still makes it the left colour.
    prompts.colors = {0x00C08040};
    QTest::mouseDClick(w.panel(PAqua), Qt::LeftButton);
    EXPECT_EQ(state.colors.panels[PAqua], 0x00FEFF00u);
    EXPECT_EQ(state.colors.left, 0x00FEFF00u);
    QTest::mouseDClick(w.panel(PGreen), Qt::LeftButton);
    EXPECT_EQ(state.colors.left, 0xFF00u);
    EXPECT_EQ(state.colors.right, 0xFFFFu);
    // The picker's colour, snapped, goes to the first panel and the left button.
    auto* select = w.findChild<ColorSelectButton*>("sColorSelect");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->color(), kRed);
    prompts.colors = {0x00102090};
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(state.colors.panels[PRed], 0x000000FFu);
    EXPECT_EQ(state.colors.left, 0x000000FFu);
    // The button shows the chosen colour, snapped: the swatch is what the user sees.
    prompts.colors = {0x00FF8000};
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(select->color(), 0x00FEFF00u);
    EXPECT_EQ(select->icon().pixmap(16, 16).toImage().pixel(8, 8), QColor(0, 255, 254).rgb());
}

TEST_F(MainWindowTest, ThumbnailClickSelectsThatFrame) {
    setUpSign(w, 4, 2, 5, 20);
    w.setCurrentFrame(12);
    w.setCurrentFrame(10);
    ASSERT_EQ(w.thumbs().firstThumbFrame, 10);
    QTest::mouseClick(w.findChild<QWidget*>("PB3"), Qt::LeftButton);
    EXPECT_EQ(w.imageScroll()->value(), 12);
    EXPECT_EQ(w.thumbNumber(2), "13");
}

// Every control of the show and output windows has a name a screen reader can read: its caption,
// its buddy label or a name of its own.
TEST(ProgramWindows, ShowAndOutputControlsHaveAccessibleNames) {
    test::ProgramForms program;
    Forms& forms = program.forms;
    // The main window's own bars, and the windows of the show and output subsystems.
    for (const char* name : {"ImageScroll", "LImageScroll", "sTBSpeed", "tbrAudioVolume", "tbrAudioBalance",
                             "tbrPlayerProgress"}) {
        QWidget* w = forms.main().findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty()) << name;
    }
    for (const char* window : {"FSign", "FWiring", "FAddText", "FDelete", "FCopy", "FIntensity", "FView", "FCocyfile",
                               "FProgSelect", "FRunView", "FDemoAnim"}) {
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == window) w = top;
        if (!w) w = forms.main().findChild<QWidget*>(window);
        ASSERT_NE(w, nullptr) << window;
        EXPECT_EQ(test::unnamedControls(*w), "") << window;
    }
}
