/*
 * Drives the Delete, Copy and Intensity range dialogs on a small filled show. The tests check each
 * dialog's starting bar ranges and field values, the messages shown for bad input while the dialog
 * stays open, and the frames left after a valid action. Each test builds the show with makeShow
 * and reads the result back through framesOf. framesOf turns every frame id back into the index
 * the frame had when filled, so moved or deleted frames can be compared as plain lists. The last
 * test opens the delete dialog from the main window's action and then checks the window's frame
 * bar and thumbnails.
 */
#include <gtest/gtest.h>

#include <climits>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "app/forms/Application.h"
#include "state/SharedState.h"
#include "platform/qt/QtPrompts.h"
#include "platform/Clock.h"
#include "show/FrameRanges.h"
#include "show/forms/MainForm.h"
#include "show/forms/RangeDialogs.h"
#include "support/ProgramForms.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// A 4 x 2 RGB show; frame k's pixel bytes start at 10 * (k + 1).
void makeShow(SharedState& st, uint32_t frames, int current) {
    test::qtApp();
    test::fillShow(st.show, {4, 2, 5}, frames);
    st.show.nav.setPosition(current);
}

// Maps each id from test::frameIds back to the frame's original index; for example, id 30 gives
// frame 2.
std::vector<int> framesOf(const SharedState& st) {
    std::vector<int> out;
    for (int id : test::frameIds(st.show)) out.push_back(id / 10 - 1);
    return out;
}

// Looks a widget up by object name. A missing widget records a test failure that names it, and the
// null is still returned.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }

}  // namespace

TEST(RangeDialogs, DeleteBarsStopAtTheLastFrameAndBadRangesStayOpen) {
    SharedState st(1 << 16);
    makeShow(st, 6, 2);
    test::ScriptedPrompts prompts;
    TFDelete dlg(st, prompts);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Delete Frame(s)");
    // Six frames give bars from 0 to 5, and the first bar starts at the current frame, 2.
    EXPECT_EQ(dlg.firstScroll()->maximum(), 5);
    EXPECT_EQ(dlg.lastScroll()->maximum(), 5);
    EXPECT_EQ(dlg.firstScroll()->value(), 2);
    EXPECT_EQ(child<QLineEdit>(dlg, "LUDScroll")->text(), "2");
    EXPECT_TRUE(child<QRadioButton>(dlg, "RBAllFrame")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dlg, "ESpace")->text(), "1");
    // The preview is W/2 x H/2 screen pixels.
    EXPECT_EQ(child<QLabel>(dlg, "FirstImage")->size(), QSize(2, 1));

    // BLastFrame moves the last bar to the final frame, 5.
    click(dlg, "BLastFrame");
    EXPECT_EQ(dlg.lastScroll()->value(), 5);
    // A range whose first frame (4) lies after its last (3) is refused with a message, and the
    // dialog stays open.
    dlg.firstScroll()->setValue(4);
    dlg.lastScroll()->setValue(3);
    click(dlg, "BDelete");
    EXPECT_EQ(prompts.lastText(), "Parameter mistake!");
    EXPECT_TRUE(dlg.isVisible());

    struct Bad {
        const char* space;
        std::string told;
    };
    // Space mode over the whole show, 0..5, with two rejected space values. All six frames must
    // still be there afterwards.
    child<QRadioButton>(dlg, "RBSpace")->setChecked(true);
    click(dlg, "BFirstFrame");
    click(dlg, "BLastFrame");
    for (const Bad& b : {Bad{"-1", kNegativeSpace}, Bad{"x", "'x' is not a whole number."}}) {
        child<QLineEdit>(dlg, "ESpace")->setText(b.space);
        click(dlg, "BDelete");
        EXPECT_EQ(prompts.lastText(), b.told);
        EXPECT_TRUE(dlg.isVisible());
    }
    EXPECT_EQ(framesOf(st), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Space 1 over 0..5 removes the original frames 1 and 3, leaving 0, 2, 4 and 5. The dialog
    // then closes as accepted.
    child<QLineEdit>(dlg, "ESpace")->setText("1");
    click(dlg, "BDelete");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(framesOf(st), (std::vector<int>{0, 2, 4, 5}));
}

TEST(RangeDialogs, CopyPastesAfterThePasteFrameOrRepeats) {
    SharedState st(1 << 16);
    makeShow(st, 3, 1);
    test::ScriptedPrompts prompts;
    TFCopy dlg(st, prompts);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Copy Frame(s)");
    // Three frames with current frame 1: the paste bar spans 0..2 and starts at the current frame.
    auto* paste = child<QScrollBar>(dlg, "PasteScroll");
    EXPECT_EQ(paste->maximum(), 2);
    EXPECT_EQ(paste->value(), 1);
    EXPECT_EQ(child<QLineEdit>(dlg, "EPaste")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(dlg, "ERepeat")->text(), "1");
    EXPECT_TRUE(child<QRadioButton>(dlg, "RBPaste")->isChecked());
    click(dlg, "BFirstFrame");  // range 0..1, pasted after frame 1
    click(dlg, "BCopy");
    // The two copies land at indexes 2 and 3, and the current frame moves to the first of them, 2.
    EXPECT_EQ(framesOf(st), (std::vector<int>{0, 1, 0, 1, 2}));
    EXPECT_EQ(st.show.current(), 2);

    dlg.show();  // shown again: the bars take the new show
    EXPECT_EQ(dlg.lastScroll()->maximum(), 4);
    child<QRadioButton>(dlg, "RBRepeat")->setChecked(true);
    // A repeat count past int range is refused, and the dialog stays open. The expected total is
    // summed in 64 bits, so 5 frames plus INT_MAX does not overflow int.
    child<QLineEdit>(dlg, "ERepeat")->setText("99999999999");
    click(dlg, "BCopy");
    EXPECT_EQ(prompts.lastText(), growthRefusedText(5 + uint64_t(INT_MAX)));
    EXPECT_TRUE(dlg.isVisible());
    child<QLineEdit>(dlg, "ERepeat")->setText("2");
    // Repeating frame 4 (original frame 2) twice inserts two copies after it. The current frame
    // ends on the last copy, index 6.
    dlg.firstScroll()->setValue(4);
    dlg.lastScroll()->setValue(4);
    click(dlg, "BCopy");
    EXPECT_EQ(framesOf(st), (std::vector<int>{0, 1, 0, 1, 2, 2, 2}));
    EXPECT_EQ(st.show.current(), 6);
}

TEST(RangeDialogs, IntensityAllColorsMovesTheOthersAndApplies) {
    SharedState st(1 << 16);
    makeShow(st, 2, 1);
    test::ScriptedPrompts prompts;
    TFIntensity dlg(st, prompts);
    dlg.show();
    // Each colour field and the All field start at 100 percent.
    for (const char* e : {"ERed", "EGreen", "EBlue", "EAll"}) EXPECT_EQ(child<QLineEdit>(dlg, e)->text(), "100");
    // Moving the All bar carries the three colour fields with it.
    child<QScrollBar>(dlg, "SBAll")->setValue(150);
    for (const char* e : {"ERed", "EGreen", "EBlue", "EAll"}) EXPECT_EQ(child<QLineEdit>(dlg, e)->text(), "150");
    child<QScrollBar>(dlg, "SBBlue")->setValue(50);
    // Apply changes only the current frame, 1. Frame 1's bytes start at 20, so the bytes at
    // offsets 0, 8 and 16 are 20, 28 and 36 before scaling.
    click(dlg, "BApply");
    const auto px = st.show.image.framePixels(1, st.show.geometry);
    EXPECT_EQ(px[0], 30);   // red 20 * 150 %
    EXPECT_EQ(px[8], 42);   // green 28 * 150 %
    EXPECT_EQ(px[16], 18);  // blue 36 * 50 %
    // Frame 0 keeps its first byte, 10.
    EXPECT_EQ(st.show.image.framePixels(0, st.show.geometry)[0], 10);

    dlg.show();  // shown again: all bars back at 100
    EXPECT_EQ(child<QScrollBar>(dlg, "SBRed")->value(), 100);
}

TEST(RangeDialogs, MainWindowLauncherRefreshesAfterTheDialog) {
    test::ProgramForms program(1 << 16);
    auto& st = program.st;
    Forms& forms = program.forms;
    makeShow(*st, 3, 2);
    // The main window's bar and controls are brought in line with the 3-frame show before the
    // action is used.
    forms.main().syncFrameScroll();
    forms.main().enableShowControls();
    QAction* launch = forms.main().actions().deleteFrames;
    ASSERT_TRUE(forms.main().isConnected(launch));
    // Delete frames 1..2 as the user would, from the modal dialog the launcher opens.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QScrollBar*>("FirstImageScroll")->setValue(1);
        dlg->findChild<QPushButton*>("BDelete")->click();
    });
    // The zero-delay callback queued above fires once the modal dialog's event loop runs. With the
    // first bar at 1 and the last at the current frame 2, frames 1 and 2 are deleted.
    launch->trigger();
    EXPECT_EQ(framesOf(*st), (std::vector<int>{0}));
    // Only frame 0 remains. The main bar collapses to 0, the show is marked modified and thumbnail
    // 1 is hidden.
    EXPECT_EQ(forms.main().imageScroll()->maximum(), 0);
    EXPECT_EQ(forms.main().imageScroll()->value(), 0);
    EXPECT_TRUE(st->show.modified);
    EXPECT_FALSE(forms.main().thumbLabelVisible(1));
}
