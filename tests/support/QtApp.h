#pragma once
// One QApplication for a whole test program (offscreen under ctest).
#include <QApplication>

#include "platform/qt/Accessibility.h"

namespace ledshow::test {

inline QApplication& qtApp() {
    // Windows in tests are never shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ledshow-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the exit handlers outlives Qt's own globals
    // and crashes once a test has sent input events.
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        installAccessibility();  // as the program does before its first window
        return a;
    }();
    return *app;
}

}  // namespace ledshow::test
