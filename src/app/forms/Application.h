#pragma once
#include <QApplication>
#include <memory>

namespace ledshow {

class SharedState;
class MainForm;
class QtPrompts;
class Clock;
class Random;

// Every window of the program, created once at start-up in the fixed order and living until exit.
class Forms {
public:
    Forms(SharedState& state, QtPrompts& prompts, Clock& clock, Random& random);
    ~Forms();
    MainForm& main() { return *main_; }

private:
    std::unique_ptr<MainForm> main_;
    struct Rest;
    std::unique_ptr<Rest> rest_;
};

int runApplication(QApplication& app);

}  // namespace ledshow
