#include "show/forms/MainForm.h"

#include <QMenuBar>

namespace ledshow {

MainForm::MainForm(SharedState& state, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), state_(state), prompts_(prompts) {
    setWindowTitle("DOVRA SOFT V2.22");
    actions_.about = menuBar()->addMenu("Help")->addAction("About");
}

void MainForm::connectLauncher(QAction* action, std::function<void()> fn) {
    connect(action, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
}

}  // namespace ledshow
