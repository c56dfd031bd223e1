/*
 * Checks keyboard focus in the whole program built by test::ProgramForms. tabWalk presses Tab
 * repeatedly from a starting widget and records each widget that receives focus, stopping when
 * focus is lost, comes back to the start or the presses run out. The first test checks that one
 * Tab moves focus off three named controls and stays inside their window. The second fills a show
 * so the main window's controls are enabled, then walks from every visible, enabled control that
 * takes Tab focus on every page and requires that all three tool bar targets turn up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include "effects/forms/ScrollingTextForm.h"
#include "message/forms/MainForm16.h"
#include "show/forms/MainForm.h"
#include "support/ProgramForms.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// Linear search of the top-level widgets by object name; returns the first match, or null when
// none has that name.
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

// Where Tab takes the focus from `start`, until it comes back or `presses` run out.
QList<QWidget*> tabWalk(QWidget* start, int presses) {
    // The start itself is not recorded, only the widgets focus moves to.
    QList<QWidget*> seen;
    start->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // presses caps the walk when the Tab order cycles without returning to start.
    for (int i = 0; i < presses; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (!from) break;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* to = QApplication::focusWidget();
        // Stops when focus is lost or has come back to the start.
        if (!to || to == start) break;
        seen << to;
    }
    return seen;
}

}  // namespace

// Tab moves on from the Move dialog's text box and the message editors' item table, as from any
// other control of those windows.
TEST(KeyboardReach, TabLeavesTextBoxesAndTables) {
    test::ProgramForms program;
    const struct {
        const char* window;
        const char* control;
    } cases[] = {{"FMove", "REdit"}, {"MainForm16", "ItemGrid"}, {"MainForm32", "ItemGrid"}};
    for (const auto& c : cases) {
        QWidget* window = topLevel(c.window);
        ASSERT_NE(window, nullptr) << c.window;
        window->show();
        // focusWidget reports focus for the active window only, so each window is made active
        // before focus is set and read.
        QApplication::setActiveWindow(window);
        QWidget* control = window->findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus()) << c.window;
        QTest::keyClick(control, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        EXPECT_NE(now, control) << c.window << " " << c.control;
        // Focus must move to another control of the same window, not leave it.
        EXPECT_TRUE(now && now->window() == window) << c.window;
        window->hide();
    }
}

// The tool bar's Color Select, "Program Select" and program list are reached by Tab from every
// control of every page of the main window.
TEST(KeyboardReach, ToolBarIsReachedFromEveryControl) {
    test::ProgramForms program;
    MainForm& m = program.forms.main();
    SharedState& st = m.state();
    // A 64 x 32 sign in mode 5 with three frames; the calls after it enable the show controls and
    // bring the main window up to date.
    test::fillShow(st.show, SignGeometry{64, 32, 5}, 3);
    m.syncFrameScroll();
    m.enableShowControls();
    m.applyColorModeControls();
    m.refresh(MainForm::RefreshStart::SelectFrame, true);
    m.show();
    QApplication::setActiveWindow(&m);
    auto* program1 = m.findChild<QCheckBox*>("CBProg");
    // CBProg is enabled and clicked first; the assertion below then requires all three targets to
    // be present and enabled.
    program1->setEnabled(true);
    program1->click();
    const QList<QWidget*> targets = {m.findChild<QWidget*>("sColorSelect"), program1, m.cbOProg()};
    for (QWidget* t : targets) ASSERT_TRUE(t && t->isEnabled());
    auto* pages = m.findChild<QTabWidget*>("PageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* start : m.findChildren<QWidget*>()) {
            // Skips widgets of other windows, hidden or disabled ones, those that pass focus to a
            // proxy and those that do not take Tab focus.
            if (start->window() != &m || !start->isVisible() || !start->isEnabled() || start->focusProxy() ||
                !(start->focusPolicy() & Qt::TabFocus))
                continue;
            // Up to 400 Tab presses per starting control.
            const QList<QWidget*> seen = tabWalk(start, 400);
            for (QWidget* t : targets)
                EXPECT_TRUE(t == start || seen.contains(t))
                    << "page " << page << " from " << start->objectName().toStdString() << " never reaches "
                    << t->objectName().toStdString();
        }
    }
}
