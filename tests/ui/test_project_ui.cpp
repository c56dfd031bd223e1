/*
 * Drives the sign setup dialog and the main window through their real widgets, with every file
 * dialog, question and answer fed from ScriptedPrompts queues in the order the commands consume
 * them. SignSetupTest builds a fresh dialog per test whose hooks only record labels in `calls`, so
 * tests can compare the exact order in which OK or Cancel stops the timer, replaces the show and
 * restarts it. The ProjectMainWindow tests join MainForm, TFSign and ProjectCommands with
 * connectProjectCommands and then trigger actions or click buttons. They check the state, the
 * title and the messages left behind.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QPushButton>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <filesystem>

#include "output/LiveMode.h"
#include "output/forms/SoundActivityPanel.h"
#include "platform/SerialPort.h"
#include "platform/qt/AudioEngine.h"
#include "show/PaletteSeeds.h"
#include "state/LiveProgram.h"
#include "support/Accessibility.h"
#include "show/ProjectFixtures.h"
#include "show/forms/CanvasWidget.h"
#include "show/forms/MainCanvas.h"
#include "show/forms/MainForm.h"
#include "show/forms/ProjectCommands.h"
#include "show/forms/SignSetupForm.h"
#include "support/QtApp.h"
#include "support/ScriptedClock.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;
using namespace ledshow::test;

namespace {

// Members are built in declaration order, so state, prompts and hooks exist before dlg is
// constructed from them; the hook lambdas are only assigned later, in the constructor body.
struct SignSetupTest : ::testing::Test {
    QApplication& app = qtApp();
    SharedState state{kTestCapacity};
    ScriptedPrompts prompts;
    ShowHooks hooks;
    TFSign dlg{state, prompts, hooks};
    // One label per hook call, in call order, so a test can compare the whole sequence at once.
    std::vector<std::string> calls;

    SignSetupTest() {
        // The timer hook records whether it was turned on or off, so a stop and a restart are told
        // apart.
        hooks.setTimer1 = [this](bool on) { calls.push_back(on ? "timer on" : "timer off"); };
        hooks.openWiringEditor = [this] { calls.push_back("wiring"); };
        hooks.openDesignView = [this] { calls.push_back("design"); };
        hooks.showReplaced = [this] { calls.push_back("replaced"); };
        hooks.refillAutoEffectList = [this] { calls.push_back("effects"); };
    }
    // Sets the text directly rather than sending keystrokes, so any limits the edit applies on
    // setText still run.
    void type(QLineEdit* e, const char* text) { e->setText(text); }
    // Runs formShow first, as opening the dialog does, then types both sizes, picks the colour
    // item by index and presses OK; the result and the state are left for the caller to check.
    void ok(const char* w, const char* h, int colorItem) {
        dlg.formShow();
        type(dlg.liWidth(), w);
        type(dlg.liHeight(), h);
        dlg.cblColor()->setCurrentIndex(colorItem);
        dlg.bbOkClick();
    }
};

}  // namespace

TEST_F(SignSetupTest, OkMakesTheNewShow) {
    EXPECT_EQ(dlg.objectName(), "FSign");
    EXPECT_EQ(dlg.windowTitle(), "Setup Sign Dimention");
    EXPECT_EQ(dlg.liWidth()->text(), "64");
    EXPECT_EQ(dlg.liHeight()->text(), "32");
    EXPECT_EQ(dlg.cblColor()->currentText(), "RGB Level");
    // A value no seed has, so the later check proves that OK replaced the palette with seedPalette
    // for colour item 1.
    state.currentPalette = "/";
    ok("64", "32", 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(state.show.geometry.colorMode, 5);
    EXPECT_EQ(state.show.image.usedSize(), 6166u);
    EXPECT_EQ(state.canvasZoom, 12);
    EXPECT_EQ(state.currentPalette, seedPalette(1));
    // The timer is stopped before the show is replaced and the effect list refilled, and it is
    // restarted only at the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"timer off", "replaced", "effects", "timer on"}));
}

// No border icons, a fixed size, the whole " Mode Select  " frame inside the dialog, and names a
// screen reader can read for the size edits.
TEST_F(SignSetupTest, FixedSizeWithoutBorderIconsAndNamedSizeEdits) {
    dlg.show();
    QApplication::processEvents();
    const Qt::WindowFlags f = dlg.windowFlags();
    // Each of the four border-icon hints must be absent; on failure the stream prints which hint
    // was set.
    for (Qt::WindowType icon : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(f.testFlag(icon)) << icon;
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_EQ(dlg.size(), dlg.minimumSize());
    const auto* frame = dlg.findChild<QGroupBox*>("ModeSelect");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(dlg.rect().contains(frame->geometry()));
    // The Mode Select frame must end above the OK button, not overlap it.
    EXPECT_LE(frame->geometry().bottom(), dlg.findChild<QPushButton*>("BBOK")->geometry().top());
    // The frame is not squeezed below the height its contents ask for.
    EXPECT_GE(frame->height(), frame->sizeHint().height());
    EXPECT_EQ(dlg.liHeight()->accessibleName(), "Height (Pixels)");
    EXPECT_EQ(dlg.liWidth()->accessibleName(), "Width (Pixels)");
    // An empty string here means no control lacks an accessible name.
    EXPECT_EQ(test::unnamedControls(dlg), "");
    dlg.hide();
}

// Table-driven: each row picks a lighting type, types sizes and a colour item, and gives the
// geometry, colour mode and zoom expected after OK. For example, General with 500 x 500 ends at
// 384 x 128, and a typed height of 0 ends at 2.
TEST_F(SignSetupTest, SizesAndModesOfTheLightingTypes) {
    struct Case {
        LightingType t;
        const char *width, *height;
        int colorItem;
        int w, h, mode, zoom;
    } cases[] = {
        {LightingType::OneLineStrip, "1000", "1", 0, 1000, 1, 3, 10},
        {LightingType::TwoLineStrip, "20", "2", 1, 20, 2, 5, 38},
        {LightingType::General, "64", "0", 0, 64, 2, 3, 12},     // typed sizes are held to the up-downs
        {LightingType::General, "500", "500", 1, 384, 128, 5, 2},
    };
    for (const Case& c : cases) {
        dlg.rgLightingClick(c.t);
        // Only General leaves the height editable; both strip types fix it.
        EXPECT_EQ(dlg.liHeight()->isReadOnly(), c.t != LightingType::General);
        ok(c.width, c.height, c.colorItem);
        const SignGeometry& g = state.show.geometry;
        // std::tie compares width and height together; the typed width is printed to tell failing
        // rows apart.
        EXPECT_EQ(std::tie(g.width, g.height), std::tie(c.w, c.h)) << c.width;
        EXPECT_EQ(g.colorMode, c.mode);
        EXPECT_EQ(state.canvasZoom, c.zoom) << c.width;
    }
}

// The text edit caps typed values at 1000, but the up-down arrow at 384 does not go higher;
// stepping down from 384 gives 383.
TEST_F(SignSetupTest, WidthEditCapsAt1000AndArrowsKeepTheRange) {
    dlg.liWidth()->setText("1200");
    EXPECT_EQ(dlg.liWidth()->text(), "1000");
    dlg.liWidth()->setText("384");
    dlg.udlWidth()->step(1);
    EXPECT_EQ(dlg.liWidth()->text(), "384");
    dlg.udlWidth()->step(-1);
    EXPECT_EQ(dlg.liWidth()->text(), "383");
}

// Clicking the type already chosen keeps the typed sizes. Switching type resets them to that
// type's defaults, 16 x 2 for TwoLineStrip and 64 x 32 for General.
TEST_F(SignSetupTest, ChoosingAnotherLightingTypeResetsTheSizesButTheSameTypeKeepsThem) {
    dlg.liWidth()->setText("100");
    dlg.liHeight()->setText("20");
    dlg.lightingButton(LightingType::General)->click();
    EXPECT_EQ(dlg.liWidth()->text(), "100");
    EXPECT_EQ(dlg.liHeight()->text(), "20");
    dlg.lightingButton(LightingType::TwoLineStrip)->click();
    EXPECT_EQ(dlg.liWidth()->text(), "16");
    EXPECT_EQ(dlg.liHeight()->text(), "2");
    EXPECT_TRUE(dlg.liHeight()->isReadOnly());
    dlg.lightingButton(LightingType::General)->click();
    EXPECT_EQ(dlg.liWidth()->text(), "64");
    EXPECT_EQ(dlg.liHeight()->text(), "32");
    EXPECT_FALSE(dlg.liHeight()->isReadOnly());
}

// Compares a fingerprint of the whole state taken before and after the refused OK, so no partial
// change goes unnoticed.
TEST_F(SignSetupTest, NotANumberIsReportedAndNothingChanges) {
    fillFixture(state);
    dlg.formShow();
    const StateFingerprint before(state);
    dlg.liWidth()->setText("6x4");
    dlg.bbOkClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The message must quote the text that could not be read.
    EXPECT_NE(prompts.lastText().find("6x4"), std::string::npos);
    EXPECT_TRUE(StateFingerprint(state) == before);
}

// Four runs: wiring editor or design view, each ended by Cancel or by reject(), which is what
// Escape calls on a QDialog. Opening either editor applies the typed sizes to the state first, and
// cancelling must restore the sign.
TEST_F(SignSetupTest, CancelAfterWiringOrDesignViewRestoresTheSign) {
    for (bool wiring : {true, false})
        for (bool escape : {false, true}) {
            fillFixture(state);
            calls.clear();
            const SignGeometry before = state.show.geometry;
            dlg.formShow();
            dlg.liWidth()->setText("100");
            dlg.liHeight()->setText("20");
            dlg.cblColor()->setCurrentIndex(0);
            wiring ? dlg.bWiringClick() : dlg.bDesignViewClick();
            EXPECT_EQ(state.show.geometry.width, 100);
            EXPECT_EQ(state.show.geometry.colorMode, 2);
            // The first wiring entry is 0 after the wiring editor and kMaxChainPixels after the
            // design view.
            EXPECT_EQ(state.wiring.lists[0][0], wiring ? 0u : uint32_t(kMaxChainPixels));
            escape ? dlg.reject() : dlg.bbCancelClick();
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_EQ(state.show.geometry.width, before.width);
            EXPECT_EQ(state.show.geometry.height, before.height);
            EXPECT_EQ(state.show.geometry.colorMode, before.colorMode);
            EXPECT_EQ(calls.back(), "timer on");
            // calls[0] is the timer stop, so the editor's label comes second.
            EXPECT_EQ(calls[1], wiring ? "wiring" : "design");
        }
}

// The main road in the real main window: New, draw, Save, change, Open again.
TEST(ProjectMainWindow, NewDrawSaveOpen) {
    // Only needed so a QApplication exists; the cast silences the unused-variable warning.
    QApplication& app = qtApp();
    (void)app;
    ScratchFolder dir;
    SharedState state{kTestCapacity};
    ScriptedPrompts prompts;
    ShowHooks hooks;
    MainForm main{state, prompts};
    MainCanvas* canvas = new MainCanvas(main);  // owned by the main window
    TFSign sign{state, prompts, hooks, &main};
    ProjectCommands commands{state, prompts, hooks};
    connectProjectCommands(main, hooks, commands, sign);
    // Replaces the modal sign setup with formShow and OK called directly, so New runs without
    // blocking and succeeds only if the dialog accepted.
    commands.runSignSetup = [&] {
        sign.formShow();
        sign.bbOkClick();
        return sign.result() == QDialog::Accepted;
    };
    auto& a = main.actions();

    a.newShow->trigger();
    ASSERT_TRUE(state.show.exists);
    EXPECT_EQ(state.projectFileName, "Untitled");
    EXPECT_TRUE(a.saveAs->isEnabled());
    // The status pane shows the default 64 x 32 sign as height then width.
    EXPECT_EQ(main.statusText(4), "(32 * 64)");
    EXPECT_TRUE(main.timer1()->isActive());

    // A few pen strokes with the mouse in the first frame, in the left colour (red).
    CanvasWidget* image = canvas->widget();
    // Presses and releases carry LeftButton as the changing button and moves carry NoButton, while
    // `held` gives the buttons down; sendEvent delivers each event at once.
    auto send = [&](QEvent::Type type, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(type, at, image->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
    };
    // With zoom 12, x * z + 5 lands inside cell x; cell 3 gives 41, inside pixels 36 to 47.
    const int z = state.canvasZoom;
    ASSERT_EQ(z, 12);
    for (int row : {5, 6}) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, {3 * z + 5, row * z + 5});
        for (int x = 4; x <= 8; ++x) send(QEvent::MouseMove, Qt::LeftButton, {x * z + 5, row * z + 5});
        send(QEvent::MouseButtonRelease, Qt::NoButton, {8 * z + 5, row * z + 5});
    }
    const SignGeometry& g = state.show.geometry;
    auto red = [&](int x, int y) { return state.show.image.framePixels(0, g)[g.pixelIndex(x, y)]; };
    // A press at cell 3 and moves through 8 paint cells 3 to 8 of both rows red at full level.
    for (int x = 3; x <= 8; ++x) ASSERT_EQ(red(x, 5), 255) << x;
    ASSERT_TRUE(state.show.modified);
    a.insertFrame->trigger();
    ASSERT_EQ(state.show.frameCount, 2);

    // Save is only enabled by a Timer1 tick, so the test waits for one.
    QTest::qWait(120);  // Timer1 enables Save for the changed show
    ASSERT_TRUE(a.saveMenu->isEnabled());
    prompts.files.push_back(dir.file("road.kelt"));
    a.saveMenu->trigger();  // the File menu's Save does what the button does
    EXPECT_EQ(state.projectFileName, dir.file("road.kelt"));
    EXPECT_EQ(main.windowTitle().toStdString(), dir.file("road.kelt"));
    EXPECT_EQ(main.statusText(0), "Saving=100%");
    EXPECT_FALSE(state.show.modified);
    EXPECT_FALSE(a.fileSave->isEnabled());

    // Change it, then open the saved show again without saving the change.
    state.show.image.framePixels(0, g)[g.pixelIndex(3, 5)] = 0;
    // Writing a pixel directly does not flag the show, so it is marked modified by hand to make
    // Open ask.
    state.show.modified = true;
    // No discards the change, so Open goes on and reloads the file.
    prompts.answers = {Answer::No};
    prompts.files.push_back(dir.file("road.kelt"));
    a.open->trigger();
    EXPECT_EQ(prompts.shown.back().text, "Save changes to " + dir.file("road.kelt") + "?");
    for (int x = 3; x <= 8; ++x) EXPECT_EQ(red(x, 6), 255) << x;
    // The reloaded file restores the pixel that was cleared above.
    EXPECT_EQ(red(3, 5), 255);
    EXPECT_EQ(red(2, 5), 0);
    // editBuffer is indexed with mapIndex, not pixelIndex, and holds the opened frame's colours.
    EXPECT_EQ(state.editBuffer[mapIndex(3, 5)], kRed);  // the canvas shows the opened frame
    EXPECT_EQ(state.editBuffer[mapIndex(2, 5)], kBlack);
    EXPECT_EQ(state.show.frameCount, 2);
    // Two frames give the frame scroll bar a range of 0 to 1.
    EXPECT_EQ(main.imageScroll()->maximum(), 1);
    EXPECT_FALSE(state.show.modified);

    // Open in the shown window and the live-mode loader with another tab in front fit the canvas
    // zoom alike: one rule from one scroll-box size.
    main.show();
    QApplication::processEvents();
    prompts.files.push_back(dir.file("road.kelt"));
    a.open->trigger();
    EXPECT_EQ(state.canvasZoom, 12);
    // With the last tab in front the scroll box is hidden, yet the live loader must reach the same
    // zoom as Open did.
    main.findChild<QTabWidget*>()->setCurrentIndex(main.findChild<QTabWidget*>()->count() - 1);
    QApplication::processEvents();
    ASSERT_FALSE(main.scrollBox()->isVisible());
    // Zeroed so the check below proves the loader set the zoom itself.
    state.canvasZoom = 0;
    // An empty string is how the loader reports success.
    ASSERT_EQ(loadLiveProgram(state, dir.file("road.kelt"), hooks.box()), "");
    EXPECT_EQ(state.canvasZoom, 12);

    // Closing with a change asks; Cancel keeps the window.
    state.show.modified = true;
    // Cancel keeps the window open, so close() returns false; No lets it close without saving.
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(main.close());
    prompts.answers = {Answer::No};
    EXPECT_TRUE(main.close());
}

// A damaged or hand-made file's Speed outside 1..10: the speed bar takes the nearest it has and
// stores it into the header, so 0 or 11 never reaches the controller; the show stays unmodified.
TEST(ProjectMainWindow, OpenHoldsTheSpeedToTheBar) {
    qtApp();
    ScratchFolder dir;
    SharedState state{kTestCapacity};
    ScriptedPrompts prompts;
    ShowHooks hooks;
    MainForm main{state, prompts};
    TFSign sign{state, prompts, hooks, &main};
    ProjectCommands commands{state, prompts, hooks};
    connectProjectCommands(main, hooks, commands, sign);
    // Each stored speed is written into its own fixture file and reopened; 0 becomes 1, 11 and 255
    // become 10, and 7 stays 7.
    for (auto [stored, taken] : {std::pair{0, 1}, {11, 10}, {255, 10}, {7, 7}}) {
        SCOPED_TRACE(stored);
        SharedState other{kTestCapacity};
        fillFixture(other);
        other.show.image.setSpeed(static_cast<uint8_t>(stored));
        const std::string path = dir.file("speed" + std::to_string(stored) + ".kelt");
        ASSERT_EQ(writeProjectFile(path, other.show, other.wiring, other.paletteList), "");
        prompts.files.push_back(path);
        main.actions().open->trigger();
        ASSERT_EQ(state.projectFileName, path);
        EXPECT_EQ(state.show.image.speed(), taken);
        EXPECT_EQ(main.speedBar()->value(), taken);
        EXPECT_FALSE(state.show.modified);
    }
}

// The title names the show that is open, whatever left it open: the program's own caption for a
// new show, the file after Save As, after Open and after a live program button. A New that is
// cancelled and a file that is refused leave the show, and so the title, as they were. Every
// command is given with the mouse on the shown window, the file dialogs answered by the script.
TEST(ProjectMainWindow, TitleNamesTheOpenShow) {
    qtApp();
    ScratchFolder dir;
    SharedState state{kTestCapacity};
    ScriptedPrompts prompts;
    ScriptedClock clock;
    PosixSerialPort port;
    ShowHooks hooks;
    MainForm main{state, prompts};
    TFSign sign{state, prompts, hooks, &main};
    ProjectCommands commands{state, prompts, hooks};
    connectProjectCommands(main, hooks, commands, sign);
    AudioEngine audio{clock};
    LiveMode live{port, clock};
    SoundActivityPanel soundActivity{main, audio, live, prompts};
    soundActivity.useShowHooks(hooks);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // The ASSERT returns from the lambda only, so a missing widget fails the test without a crash.
    auto click = [](QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    };
    // New, answering sign setup with its OK or Cancel button once it is up.
    auto newShow = [&](const char* answer) {
        // Queued with zero delay, it runs once the modal sign setup's own event loop is running
        // and clicks the named button; with no modal widget it does nothing.
        QTimer::singleShot(0, [answer] {
            if (QWidget* setup = QApplication::activeModalWidget())
                QTest::mouseClick(setup->findChild<QPushButton*>(answer), Qt::LeftButton);
        });
        click(main.findChild<QToolButton*>("SBNewButton"));
    };
    // Goes through the File menu with real clicks: the File entry on the bar, a wait for the menu
    // to appear, then the centre of Save As.
    auto saveAs = [&](const std::string& path) {
        prompts.files.push_back(path);
        QMenuBar* bar = main.menuBar();
        QAction* file = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == "File") file = a;
        ASSERT_NE(file, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        QMenu* menu = file->menu();
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(main.actions().saveAs).center());
    };
    auto open = [&](const std::string& path) {
        prompts.files.push_back(path);
        click(main.findChild<QToolButton*>("SBLoadButton"));
    };
    auto title = [&] { return main.windowTitle().toStdString(); };
    const std::string first = dir.file("first.kelt"), second = dir.file("second.kelt");

    EXPECT_EQ(title(), kProgramCaption);
    newShow("BBOK");
    ASSERT_TRUE(state.show.exists);
    // A new show keeps the program caption rather than showing the Untitled name.
    EXPECT_EQ(title(), kProgramCaption);
    saveAs(first);
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(title(), first);

    newShow("BBOK");
    EXPECT_EQ(state.projectFileName, kUntitled);
    EXPECT_EQ(title(), kProgramCaption);

    saveAs(second);
    EXPECT_EQ(title(), second);
    // A cancelled New leaves the second file open, so both the file name and the title stay.
    newShow("BBCancel");
    EXPECT_EQ(state.projectFileName, second);
    EXPECT_EQ(title(), second);

    open(first);
    ASSERT_EQ(state.projectFileName, first);
    EXPECT_EQ(title(), first);
    // Three bytes cannot be a project, so Open must refuse it with an error that names the file
    // and leave the title alone.
    putFile(dir.file("junk.kelt"), {1, 2, 3});
    open(dir.file("junk.kelt"));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_NE(prompts.lastText().find("junk.kelt"), std::string::npos);
    EXPECT_EQ(prompts.shown.back().icon, Icon::Error);
    EXPECT_EQ(state.projectFileName, first);
    EXPECT_EQ(title(), first);

    // A live program replaces a new show with its file.
    newShow("BBOK");
    EXPECT_EQ(title(), kProgramCaption);
    QTabBar* tabs = main.findChild<QTabWidget*>("PageControl1")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    ASSERT_EQ(tabs->currentIndex(), 4);
    // The add-program dialog takes its file list from this queue; the BPr1 click then loads that
    // program in place of the new show.
    prompts.fileLists.push_back({first});
    click(main.findChild<QToolButton*>("sbAddProg"));
    click(main.findChild<QPushButton*>("BPr1"));
    ASSERT_EQ(state.projectFileName, first);
    EXPECT_EQ(title(), first);
    main.close();
}
