#include "state/SharedState.h"

namespace ledshow {

void SharedState::applyColorModeControls() {
    const ColorModeControls c = colorModeControls(show.geometry.colorMode);
    colors.left = kRed;
    colors.right = kBlack;
    colors.panels = c.panelColors;
    colors.panelEnabled = c.panelEnabled;
    colors.lColorModeEnabled = c.lColorModeEnabled;
    colors.alFuncEnabled = c.alFuncEnabled;
    if (c.alFuncResetToMove) colors.alFuncItem = 0;
    if (c.lightGradient) {
        colors.lFirstColor = "Red";
        colors.lLastColor = "Black";
        // The Light Effects tab fills the light swatches with its gradient from these two.
    } else {
        colors.lightSwatches = c.lightSwatches;
    }
    colors.foreSwatches = c.foreSwatches;
    colors.backSwatches = c.backSwatches;
}

}  // namespace ledshow
