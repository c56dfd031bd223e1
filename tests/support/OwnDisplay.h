#pragma once
// Runs the calling test again in a child process on a display of its own, Xvfb with the openbox
// window manager, for what only a window manager does: activation moving between windows when the
// user clicks another window or another application. The child is the same test program, on Qt's
// xcb platform; xdotool gives it real X input.
//
//   TEST(...) {
//       LEDSHOW_ON_OWN_DISPLAY();  // the parent runs the child and reports its result here
//       ...                        // the body runs in the child
//   }
//
// Without Xvfb, openbox, xdotool or xmessage on the machine the test is skipped.
#include <gtest/gtest.h>

#include <string>

namespace ledshow::test {

enum class OwnDisplay { Child, Parent, Missing };

// In the child: Child. Otherwise starts the display, runs the current test in the child, records
// its failure, stops the display and returns Parent, or Missing (with `why`) when it cannot.
OwnDisplay runOnOwnDisplay(std::string& why);

// Clicks the left button at a point of the screen, through the X server (so the window manager
// sees it); returns when the X server has it.
void clickOnScreen(int x, int y);

// Another application on the display: a window of its own (xmessage's) in a process of its own, for
// the user's switch from the program to another one. Closed when this goes.
class OtherApplication {
public:
    // Returns once its window is up, or has failed to come up.
    OtherApplication();
    ~OtherApplication();
    OtherApplication(const OtherApplication&) = delete;
    OtherApplication& operator=(const OtherApplication&) = delete;

    bool shown() const { return !window_.empty(); }
    // Gives its window the activation through the window manager, as Alt+Tab or a task bar does;
    // true once the window manager has made it the active window.
    bool activate();
    // Clicks into its window through the X server, as the user's own click on it; true once the
    // X server has the click.
    bool click();
    // Whether the window manager has made its window the active one.
    bool active();

private:
    int pid_ = -1;
    std::string window_;
};

}  // namespace ledshow::test

#define LEDSHOW_ON_OWN_DISPLAY()                                    \
    do {                                                            \
        std::string ownDisplayWhy_;                                 \
        switch (::ledshow::test::runOnOwnDisplay(ownDisplayWhy_)) { \
            case ::ledshow::test::OwnDisplay::Child:                \
                break;                                              \
            case ::ledshow::test::OwnDisplay::Parent:               \
                return;                                             \
            case ::ledshow::test::OwnDisplay::Missing:              \
                GTEST_SKIP() << ownDisplayWhy_;                     \
        }                                                           \
    } while (0)
