#pragma once
// Writes stopped at each of their steps: by a kill in a child process, or by a failure in this one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "platform/FileWrite.h"

namespace ledshow::test {

// The steps a replacing write passes (see ReplaceStepHook); killing "before step 0" stops it
// while the content is being written.
inline constexpr int kReplaceSteps = 5;

// Runs `write` in a child process that is killed with SIGKILL as the write reaches `killAt`
// (-1: in the middle of writing the content, through `midWrite`). Returns true when the child was
// killed, false when it ran to its end first.
inline bool runKilledAt(int killAt, const std::function<void(const ReplaceStepHook&)>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        write([killAt](int step) {
            if (step == killAt) ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct InjectedFailure : std::runtime_error {
    InjectedFailure() : std::runtime_error("injected failure") {}
};

// A hook that fails the write as it reaches `step`.
inline ReplaceStepHook failAt(int step) {
    return [step](int s) {
        if (s == step) throw InjectedFailure();
    };
}

}  // namespace ledshow::test
