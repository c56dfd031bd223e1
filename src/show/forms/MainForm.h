#pragma once
#include <QMainWindow>
#include <functional>

#include "app/state/SharedState.h"
#include "platform/Prompts.h"

namespace ledshow {

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    struct Actions {
        QAction* about = nullptr;
    };
    MainForm(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);
    Actions& actions() { return actions_; }
    void connectLauncher(QAction* action, std::function<void()> fn);

private:
    SharedState& state_;
    Prompts& prompts_;
    Actions actions_;
};

}  // namespace ledshow
