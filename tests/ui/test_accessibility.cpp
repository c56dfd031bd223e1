#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include "support/Accessibility.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

// The windows a user can open: every top-level window of the program but popups (menus, the
// lists of combo boxes), which are met through the controls that open them.
QList<QWidget*> programWindows() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !qobject_cast<QMenu*>(w))
            windows << w;
    return windows;
}

}  // namespace

// Every window of the program, opened as a screen reader's user meets it: each control it can
// operate has a name that says what it is, and the menus its buttons open are there with named
// items.
TEST(ScreenReaderSweep, EveryWindowNamesEveryControl) {
    test::ProgramForms program;
    const QList<QWidget*> windows = programWindows();
    ASSERT_GT(windows.size(), 20);
    std::string report;
    for (QWidget* w : windows) {
        w->show();
        QApplication::processEvents();
        // The on-screen keyboard's letter keys are named by their letters.
        const bool keyboard = w->objectName() == "Fkey";
        if (const std::string found = test::namelessControls(*w, keyboard); !found.empty())
            report += "[" + w->objectName().toStdString() + "]\n" + found + "\n";
        w->hide();
    }
    EXPECT_EQ(report, "");
}
