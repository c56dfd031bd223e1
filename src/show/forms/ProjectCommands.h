#pragma once
// New, Open, Save, Save As and the save-changes prompts of the main window. The main window's
// buttons, menu items and close handler only call these.
#include <functional>
#include <string>

#include "state/SharedState.h"
#include "platform/Prompts.h"
#include "show/forms/ShowHooks.h"

namespace ledshow {

class MainForm;
class TFSign;

class ProjectCommands {
public:
    ProjectCommands(SharedState& state, Prompts& prompts, ShowHooks& hooks) : state_(state), prompts_(prompts), hooks_(hooks) {}

    // Shows the sign setup dialog modally; true when it was closed with OK.
    std::function<bool()> runSignSetup;

    void newShow();
    void open();
    // The save button and the File menu's Save: Save As for an unnamed show. True when written.
    bool save();
    bool saveAs();
    // "Save changes to %s?" when the show is modified: true when the command may go on (No, or Yes
    // and the show was saved), false for Cancel or a save that did not happen.
    bool askToSave();
    // Closing the main window or Exit: the same question; true when the program may end.
    bool mayClose() { return !busy_ && askToSave(); }
    bool busy() const { return busy_; }

    static FileDialogRequest fileDialog(const std::string& title, const std::string& initial);

private:
    bool write();

    SharedState& state_;
    Prompts& prompts_;
    ShowHooks& hooks_;
    bool busy_ = false;
};

// Connects the main window's New, Open, Save (button and menu item), Save As and its close prompt to
// the commands, the sign setup dialog to New, and answers the hooks that concern the main window.
void connectProjectCommands(MainForm& main, ShowHooks& hooks, ProjectCommands& commands, TFSign& sign);

}  // namespace ledshow
