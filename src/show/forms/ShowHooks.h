#pragma once
// The calls New, Open and sign setup make into the main window and into windows that other parts
// of the program provide (palette view, light colours, automatic effects, Flash preview, wiring
// editor, design view). Whoever builds the windows fills them in; an empty hook does nothing.
#include <functional>
#include <string>

#include "state/ShowFiles.h"

namespace ledshow {

struct ShowHooks {
    // The main window's 50 ms timer on or off.
    std::function<void(bool on)> setTimer1;
    // The client size of the main window's canvas scroll box.
    std::function<CanvasBox()> canvasBox;
    // A new or opened show is in place: name the main window after it, size the canvas and the
    // thumbnail staging bitmap, select the first frame and redraw, choose the pen, move the speed
    // bar to the show's speed, enable the show's controls and switch Timer1 on.
    std::function<void()> showReplaced;
    // The colour mode's controls were set in the shared state (colour panels, light swatches and
    // the light gradient of mode 3).
    std::function<void()> colorModeApplied;
    std::function<void()> resetLightStepping;
    std::function<void()> refreshPaletteView;
    std::function<void()> refillAutoEffectList;
    // Sizes and centres the ready-effect Flash preview for state.flashPreviewScale.
    std::function<void()> flashPreviewScaleChanged;
    // "Send", "Write to MMC", their buttons and "Open Wiring" enabled once a show exists.
    std::function<void()> enableOutputCommands;
    // The show was written: Save is disabled until the next change.
    std::function<void()> showSaved;
    // The main window's title (Save As names the show before writing it, and names it back when
    // the write fails).
    std::function<void(const std::string&)> setCaption;
    // Status bar panel 0 ("Saving=").
    std::function<void(const std::string&)> showProgress;
    // Lets the window repaint during long work.
    std::function<void()> pumpEvents;
    // Sign setup's Wiring and Design View buttons (the wiring is already reset for Wiring).
    std::function<void()> openWiringEditor;
    std::function<void()> openDesignView;

    template <typename F, typename... A>
    static void call(const F& f, A&&... a) {
        if (f) f(std::forward<A>(a)...);
    }
    CanvasBox box() const { return canvasBox ? canvasBox() : CanvasBox{}; }
};

}  // namespace ledshow
