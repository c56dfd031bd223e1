#pragma once
// The whole program's windows, as main() makes them, on a small shared state with the Qt prompts
// and the system clock and random source.
#include <QApplication>
#include <memory>

#include "app/forms/Application.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "state/SharedState.h"
#include "support/QtApp.h"

namespace ledshow::test {

struct ProgramForms {
    explicit ProgramForms(size_t capacity = 1 << 16)
        : st(std::make_unique<SharedState>(capacity)), forms(*st, prompts, clock, random) {}
    QApplication& app = qtApp();
    std::unique_ptr<SharedState> st;
    QtPrompts prompts;
    SystemClock clock;
    SystemRandom random;
    Forms forms;
};

}  // namespace ledshow::test
