#pragma once
// One QApplication for a whole test program (offscreen under ctest).
#include <QApplication>

namespace ledshow::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "ledshow-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace ledshow::test
