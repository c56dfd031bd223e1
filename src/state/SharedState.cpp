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
        colors.lights.firstItem = GRed;
        colors.lights.lastItem = GBlack;
        fillLightGradient(colors.lights);
    } else {
        // The current swatch keeps its place; it gives its new colour when next chosen or stepped to.
        colors.lights.swatches = c.lightSwatches;
    }
    colors.foreSwatches = c.foreSwatches;
    colors.backSwatches = c.backSwatches;
}

}  // namespace ledshow
