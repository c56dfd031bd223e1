#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "effects/forms/LightEffectsTab.h"
#include "effects/forms/SwatchPanel.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

template <class PromptLayer>
struct LightTab {
    QApplication& app = test::qtApp();
    SharedState state;
    PromptLayer prompts;
    MainForm w{state, prompts};
    ShowHooks hooks;
    LightEffectsTab* tab = new LightEffectsTab(w, prompts);

    explicit LightTab(size_t capacity = 4 << 20) : state(capacity) {
        hooks.colorModeApplied = [this] { w.applyColorModeControls(); };
        tab->useShowHooks(hooks);
    }
    // What sign setup's OK leaves behind, then its hooks.
    void setUpSign(int width, int height, int mode, int frames = 1) {
        test::fillShow(state.show, SignGeometry{uint16_t(width), uint16_t(height), uint8_t(mode)}, frames);
        w.syncFrameScroll();
        w.enableShowControls();
        ShowHooks::call(hooks.resetLightStepping);
        ShowHooks::call(hooks.showReplaced);
        ShowHooks::call(hooks.colorModeApplied);
    }
    void showTab(int i) {
        w.show();
        w.pageControl()->setCurrentIndex(i);
        QApplication::processEvents();
    }
    uint32_t frames() const { return state.show.image.frameCount(); }
    // A key typed by the user: it goes to the focused widget, or to the window when none has focus.
    void type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : static_cast<QWidget*>(&w), key, mods);
    }
};

struct LightTabTest : LightTab<test::ScriptedPrompts>, ::testing::Test {};

}  // namespace

TEST_F(LightTabTest, KeysRunTheButtonsEffectsOnThisTabOnly) {
    showTab(1);
    type(Qt::Key_S);
    EXPECT_FALSE(tab->isEnabled());
    EXPECT_EQ(frames(), 0u);  // no sign yet: ignored

    setUpSign(8, 6, 5);
    EXPECT_TRUE(tab->isEnabled());
    state.editBuffer[0] = makeColor(1, 2, 3);
    state.backBuffer[3] = 0x00ABCDEF;  // the canvas clipboard: no press touches it
    auto* edit = new QLineEdit(w.tabPage(1));
    w.tabPage(1)->layout()->addWidget(edit);
    edit->setFocus();
    QApplication::processEvents();
    type(Qt::Key_S);
    EXPECT_EQ(frames(), 2u);
    EXPECT_EQ(state.show.current(), 1);
    EXPECT_EQ(edit->text(), "s");  // the key still reaches the focused edit
    EXPECT_EQ(state.editBuffer[1], makeColor(1, 2, 3));  // button 4 of "Move": down by one
    EXPECT_EQ(state.editBuffer[0], kRed);
    EXPECT_EQ(w.lightEffectsFrameNumber(), "1");
    EXPECT_EQ(state.backBuffer[3], 0x00ABCDEFu);
    EXPECT_TRUE(state.show.modified);

    // "Slant": the fourth button now carries effect 21; "B" the sixth (23).
    qobject_cast<QRadioButton*>(tab->findChild<QRadioButton*>("RGLEffeft3"))->click();
    type(Qt::Key_B, Qt::ShiftModifier);
    EXPECT_EQ(frames(), 3u);

    showTab(0);
    type(Qt::Key_A);
    EXPECT_EQ(frames(), 3u);
    delete edit;
}

TEST_F(LightTabTest, SwatchesFollowTheColourModeAndTheClicks) {
    setUpSign(8, 6, 3);
    // Mode 3: the red-to-black gradient, the first swatch current.
    EXPECT_EQ(tab->lightSwatch(0)->color(), kRed);
    EXPECT_EQ(tab->lightSwatch(0)->caption(), "=");
    EXPECT_EQ(tab->lightSwatch(23)->color(), kBlack);
    EXPECT_EQ(tab->plColor()->caption(), ">");

    QTest::mouseClick(tab->lightSwatch(5), Qt::LeftButton);
    EXPECT_EQ(state.colors.lights.current, 5);
    EXPECT_EQ(tab->lightSwatch(5)->caption(), "=");
    EXPECT_EQ(tab->lightSwatch(0)->caption(), "");
    EXPECT_FALSE(tab->plColor()->captionBlack());  // a dark red

    // Right button: the colour dialog opens at its last colour; the answer is snapped to mode 3.
    state.colors.colorDialog = 0x00112233;
    prompts.colors.push_back(0x00405060);
    QTest::mouseClick(tab->lightSwatch(7), Qt::RightButton);
    EXPECT_EQ(state.colors.lights.swatches[7], 0x00000060u);
    EXPECT_EQ(state.colors.lights.light, 0x00000060u);
    EXPECT_EQ(state.colors.colorDialog, 0x00000060u);

    QTest::mouseClick(tab->plColor(), Qt::LeftButton);
    EXPECT_EQ(tab->plColor()->caption(), "<");

    // Sign setup restarts the hold count; the mode presets seed the auto rows (mode 0: red, black).
    state.colors.lights.holdCount = 2;
    setUpSign(8, 6, 0);
    EXPECT_EQ(state.colors.lights.holdCount, 0);
    EXPECT_FALSE(tab->findChild<QRadioButton*>("ALFunc1")->isEnabled());
}

TEST_F(LightTabTest, PalettesSaveAndLoadWithTheirExtension) {
    setUpSign(8, 6, 5);
    const std::string path = testing::TempDir() + "tab.pal";
    prompts.files.push_back(path);
    tab->savePaletteClick();
    ASSERT_EQ(prompts.fileRequests.back().defaultExtension, "pal");
    const LightSwatchRow saved = state.colors.lights.swatches;
    state.colors.lights.swatches.fill(0);
    prompts.files.push_back(path);
    tab->openPaletteClick();
    EXPECT_EQ(state.colors.lights.swatches, saved);
    EXPECT_EQ(tab->lightSwatch(3)->color(), saved[3]);

    prompts.files.push_back(testing::TempDir());  // a folder
    tab->openPaletteClick();
    EXPECT_NE(prompts.lastText().find("not a file"), std::string::npos);
    EXPECT_EQ(state.colors.lights.swatches, saved);
}

TEST_F(LightTabTest, AutoRunHoldsInputBackAndStopsOnEscape) {
    setUpSign(8, 6, 5, 2);
    showTab(1);
    // Fade with step 1 would make 256 frames; Esc and a key arrive while the first frame is shown.
    tab->findChild<QRadioButton*>("ALFunc1")->click();
    QApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    tab->autoApplyClick();
    EXPECT_EQ(frames(), 3u);  // one frame made, the key "a" held back
    EXPECT_EQ(state.show.current(), 1);
    EXPECT_FALSE(tab->busy());
    EXPECT_TRUE(w.timer1()->isActive());

    // Move, right to left over 8 columns in 2 areas: 4 frames after the current one.
    tab->findChild<QRadioButton*>("ALFunc0")->click();
    tab->findChild<QSpinBox*>("ALDiv")->setValue(2);
    tab->autoApplyClick();
    EXPECT_EQ(frames(), 7u);
    EXPECT_EQ(state.show.current(), 5);
}

// A message box of the real prompt layer, answered by the user once it is up; what it said.
struct Answered {
    QString text;
    bool closedByUser = false;
};

// Clicks Apply of "Auto Effeft : " and answers the box the run shows with `answer`. A box the
// answer does not close is closed by the test after a while, so a failure cannot hang the run.
Answered applyAndAnswer(QWidget* apply, const std::function<void(QMessageBox&)>& answer) {
    Answered a;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !a.text.isEmpty()) return;
        a.text = box->text();
        answer(*box);
        QTimer::singleShot(500, box, [box, &a] {
            a.closedByUser = false;
            box->done(QMessageBox::Cancel);
        });
        a.closedByUser = true;
    });
    poll.start(20);
    QTest::mouseClick(apply, Qt::LeftButton);
    return a;
}

TEST(LightTabWindow, WarningAfterAPartialAutoRunTakesInputAndSaysWhatWasKept) {
    const SignGeometry g{8, 6, 5};
    // Room for the show's frame and two more; a fade with step 64 wants four.
    const size_t capacity = ShowImage::recordOffset(3, g) + kInsertTail;
    const std::pair<const char*, std::function<void(QMessageBox&)>> answers[] = {
        {"OK clicked", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton); }},
        {"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"Esc", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
        {"Space", [](QMessageBox& b) { QTest::keyClick(b.button(QMessageBox::Ok), Qt::Key_Space); }},
    };
    for (const auto& [how, answer] : answers) {
        SCOPED_TRACE(how);
        LightTab<QtPrompts> t(capacity);
        t.prompts.setParent(&t.w);
        t.setUpSign(g.width, g.height, g.colorMode);
        t.showTab(1);
        QTest::mouseClick(t.tab->findChild<QRadioButton*>("ALFunc1"), Qt::LeftButton);
        t.tab->findChild<QSpinBox*>("ALStep")->setValue(64);
        const Answered a = applyAndAnswer(t.tab->findChild<QPushButton*>("AutoApply"), answer);
        EXPECT_EQ(a.text.toStdString(),
                  "Only 2 of 4 frames were added: the show would pass its 256 MB capacity.");
        EXPECT_TRUE(a.closedByUser) << "the box did not take the answer";
        EXPECT_EQ(t.frames(), 3u);
        EXPECT_FALSE(t.tab->busy());
        EXPECT_TRUE(t.w.timer1()->isActive());
    }
}

TEST_F(LightTabTest, RefusedPressTellsTheUser) {
    SharedState small(kShowHeaderSize + 2 * SignGeometry{8, 6, 5}.recordSize() + kInsertTail);
    MainForm m(small, prompts);
    LightEffectsTab t(m, prompts);
    test::fillShow(small.show, SignGeometry{8, 6, 5}, 2);
    t.syncFromState();
    t.lmEffect1Click(0);
    EXPECT_EQ(small.show.image.frameCount(), 2u);
    EXPECT_NE(prompts.lastText().find("Nothing was changed"), std::string::npos);
}
