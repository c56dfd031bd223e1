#include "support/OwnDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace ledshow::test {

namespace {

constexpr const char* kChildMark = "LEDSHOW_OWN_DISPLAY";

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + tool;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The current environment with some names set anew.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : set) replaced |= entry.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

// A started process; `out` (when asked for) reads what it writes to stdout and stderr.
struct Process {
    pid_t pid = -1;
    int out = -1;
};

Process spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outputTo,
              int extraFd = -1) {
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputTo >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputTo, 1);
        posix_spawn_file_actions_adddup2(&actions, outputTo, 2);
    }
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    Process p;
    if (posix_spawnp(&p.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Reads from fd until it closes or the time is up.
std::string readAll(int fd, int timeoutMs, bool untilNewline = false) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (untilNewline && text.find('\n') != std::string::npos) break;
    }
    return text;
}

// Runs a short command to its end; true when it exited with 0.
bool runQuiet(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const int devnull = open("/dev/null", O_WRONLY);
    const Process p = spawn(argv, env, devnull);
    close(devnull);
    if (p.pid <= 0) return false;
    int status = 0;
    waitpid(p.pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for a process whose output has ended: it is ending too, unless it hangs, when it is killed
// after `tries` looks 20 ms apart. True when it ended by itself; `status` is its wait status.
bool reap(pid_t pid, int& status, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// Runs a short command, killed once `timeoutMs` has passed; true when it exited with 0 in time.
// Its first line of output goes to `line`.
bool runWithin(const std::vector<std::string>& argv, int timeoutMs, std::string* line = nullptr) {
    int outPipe[2];
    if (pipe(outPipe) != 0) return false;
    const Process p = spawn(argv, environmentWith({}), outPipe[1]);
    close(outPipe[1]);
    const std::string out = readAll(outPipe[0], timeoutMs);
    close(outPipe[0]);
    int status = 0;
    if (p.pid <= 0 || !reap(p.pid, status, 50)) return false;
    if (line) *line = out.substr(0, out.find('\n'));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

OwnDisplay runOnOwnDisplay(std::string& why) {
    if (std::getenv(kChildMark)) return OwnDisplay::Child;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xmessage"})
        if (!onPath(tool)) {
            why = std::string(tool) + " is not installed: the test needs a display with a window manager";
            return OwnDisplay::Missing;
        }

    // Xvfb picks a free display number and writes it to fd 3.
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        why = "no pipe";
        return OwnDisplay::Missing;
    }
    const std::vector<std::string> env = environmentWith({});
    const int devnull = open("/dev/null", O_WRONLY);
    const Process xvfb = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp"},
                               env, devnull, numberPipe[1]);
    close(numberPipe[1]);
    const std::string number = readAll(numberPipe[0], 10000, true);
    close(numberPipe[0]);
    if (xvfb.pid <= 0 || number.empty()) {
        close(devnull);
        stop(xvfb.pid);
        why = "Xvfb did not start";
        return OwnDisplay::Missing;
    }
    const std::string display = ":" + std::string(number.substr(0, number.find('\n')));
    const std::vector<std::string> displayEnv = environmentWith({{"DISPLAY", display}});
    const std::vector<std::string> openbox = {"openbox", "--sm-disable"};
    Process wm = spawn(openbox, displayEnv, devnull);
    // The window manager is up once it names the current desktop: within a second or two, but
    // a machine busy with the rest of the suite may take several times that. There it may also
    // fail to open the new display and quit; it is started again.
    bool ready = false;
    for (int i = 0, starts = 1; i < 400; ++i) {
        ready = runQuiet({"xdotool", "get_desktop"}, displayEnv);
        if (ready) break;
        if (starts < 5 && waitpid(wm.pid, nullptr, WNOHANG) == wm.pid) {
            wm = spawn(openbox, displayEnv, devnull);
            ++starts;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    close(devnull);

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    int outPipe[2];
    std::string output;
    int status = -1;
    if (ready && pipe(outPipe) == 0) {
        const Process child =
            spawn({"/proc/self/exe", "--gtest_filter=" + name, "--gtest_color=no"},
                  environmentWith({{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {kChildMark, "1"}}),
                  outPipe[1]);
        close(outPipe[1]);
        output = readAll(outPipe[0], 240000);
        close(outPipe[0]);
        if (child.pid > 0) reap(child.pid, status, 500);
    }
    stop(wm.pid);
    stop(xvfb.pid);
    if (!ready) {
        ADD_FAILURE() << "openbox did not come up on " << display;
        return OwnDisplay::Parent;
    }
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        output.find("[  PASSED  ] 1 test") != std::string::npos;
    EXPECT_TRUE(passed) << "on its own display (" << display << ") the test said:\n" << output;
    return OwnDisplay::Parent;
}

void clickOnScreen(int x, int y) {
    runQuiet({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
             environmentWith({}));
}

constexpr const char* kOtherTitle = "Another application";

OtherApplication::OtherApplication() {
    const int devnull = open("/dev/null", O_WRONLY);
    // In the bottom right corner, clear of the program's windows.
    const Process p = spawn({"xmessage", "-title", kOtherTitle, "-geometry", "-0-0", kOtherTitle},
                            environmentWith({}), devnull);
    pid_ = p.pid;
    close(devnull);
    // Its window is up once the window manager has mapped it: at once, or seconds on a busy machine.
    std::string window;
    if (pid_ > 0 &&
        runWithin({"xdotool", "search", "--sync", "--onlyvisible", "--name", kOtherTitle}, 30000, &window))
        window_ = window;
}

OtherApplication::~OtherApplication() {
    stop(pid_);
}

bool OtherApplication::click() {
    return shown() && runWithin({"xdotool", "mousemove", "--window", window_, "5", "5", "click", "1"}, 30000);
}

bool OtherApplication::active() {
    std::string window;
    return shown() && runWithin({"xdotool", "getactivewindow"}, 30000, &window) && window == window_;
}

bool OtherApplication::activate() {
    return shown() && runWithin({"xdotool", "windowactivate", "--sync", window_}, 30000);
}

}  // namespace ledshow::test
