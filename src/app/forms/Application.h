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

// Everything the program holds from start-up to exit: the shared state, the seams and every window.
struct Program {
    Program();
    ~Program();
    std::unique_ptr<SharedState> state;
    std::unique_ptr<QtPrompts> prompts;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Random> random;
    std::unique_ptr<Forms> forms;
};

int runApplication(QApplication& app);

}  // namespace ledshow
