/*
 * Runs New, Open, Save and Save As against the shared state, asking the user through Prompts and
 * telling the windows through ShowHooks. Every command returns at once while busy_ is set, and New
 * and Open first pass askToSave, which may itself save. Open and write keep their BusyGuard to the
 * file work alone, so the error prompt and the hooks run after its scope ends. save goes to saveAs
 * for the untitled name, and saveAs names the show before write and names it back when write
 * fails.
 */
#include "show/forms/ProjectCommands.h"

#include <exception>

#include "platform/BusyGuard.h"

namespace ledshow {

FileDialogRequest ProjectCommands::fileDialog(const std::string& title, const std::string& initial) {
    return {title, "KELT KV3 Files (*.kelt)", "kelt", initial};
}

bool ProjectCommands::askToSave() {
    if (!state_.show.modified) return true;
    // Any answer other than Yes or No, Cancel included, stops the command.
    switch (prompts_.message("Save changes to " + state_.projectFileName + "?", Buttons::YesNoCancel, Icon::Question)) {
        case Answer::No: return true;
        case Answer::Yes: return save();
        default: return false;
    }
}

void ProjectCommands::newShow() {
    if (busy_ || !askToSave()) return;
    // With no runSignSetup set, created is false and only the palette view is refreshed.
    const bool created = runSignSetup && runSignSetup();
    // Sign setup resets the current palette when it is shown, so the view follows whatever its result.
    ShowHooks::call(hooks_.refreshPaletteView);
    if (!created) return;
    ShowHooks::call(hooks_.enableOutputCommands);
}

void ProjectCommands::open() {
    if (busy_ || !askToSave()) return;
    const auto path = prompts_.openFile(fileDialog("Open", {}));
    if (!path) return;
    std::string why;
    bool missing = false;
    {
        BusyGuard guard(busy_);
        try {
            // missing is set by openShow; a thrown exception becomes the same kind of message as a
            // returned one.
            why = openShow(state_, *path, hooks_.box(), &missing);
        } catch (const std::exception& e) {
            why = "Unable to open " + *path + ": " + e.what() + ".";
        }
    }
    if (missing) return;  // a name typed into the dialog that does not exist: nothing happens
    if (!why.empty()) {
        prompts_.error(why);
        return;
    }
    ShowHooks::call(hooks_.refreshPaletteView);
    ShowHooks::call(hooks_.showReplaced);
    ShowHooks::call(hooks_.colorModeApplied);
    ShowHooks::call(hooks_.enableOutputCommands);
    ShowHooks::call(hooks_.flashPreviewScaleChanged);
    ShowHooks::call(hooks_.refillAutoEffectList);
}

bool ProjectCommands::save() {
    if (busy_) return false;
    if (state_.projectFileName == kUntitled) return saveAs();
    return write();
}

bool ProjectCommands::saveAs() {
    if (busy_) return false;
    const auto path = prompts_.saveFile(fileDialog("Save As", state_.projectFileName));
    if (!path) return false;
    const std::string previousName = state_.projectFileName;
    state_.projectFileName = *path;
    ShowHooks::call(hooks_.setCaption, showCaption(state_));
    if (write()) return true;
    // Nothing was saved under the new name: the show keeps the name and caption it had.
    state_.projectFileName = previousName;
    ShowHooks::call(hooks_.setCaption, showCaption(state_));
    return false;
}

bool ProjectCommands::write() {
    std::string why;
    {
        BusyGuard guard(busy_);
        int shown = -1;
        // shown starts at -1 so the first call reports whatever its percentage is; a repeated
        // percentage neither rewrites the status bar nor pumps events.
        auto progress = [&](int p) {
            if (p == shown) return;
            shown = p;
            ShowHooks::call(hooks_.showProgress, "Saving=" + std::to_string(p) + "%");
            ShowHooks::call(hooks_.pumpEvents);
        };
        try {
            why = saveShow(state_, progress);
        } catch (const std::exception& e) {
            why = std::string("Unable to save: ") + e.what() + ".";
        }
    }
    if (!why.empty()) {
        prompts_.error(why);
        return false;
    }
    ShowHooks::call(hooks_.showSaved);
    return true;
}

}  // namespace ledshow
