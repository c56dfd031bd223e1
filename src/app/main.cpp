// The program body: one SharedState, every window created once in the fixed order, then the event
// loop until the main window closes.
#include <QApplication>

#include "app/forms/Application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return ledshow::runApplication(app);
}
