#pragma once
// What each colour mode sets on the main window's eight colour panels and seeds into the Light
// Effects tab's swatches when a sign is set up or a show is opened.
#include <array>
#include <cstdint>

#include "show/Color.h"

namespace ledshow {

// The eight tool-bar colour panels, left to right.
enum ColorPanel { PRed, PBlack, PGreen, PYellow, PAqua, PBlue, PFuchsia, PWhite, kColorPanelCount };

struct ColorModeControls {
    std::array<TColor, kColorPanelCount> panelColors{};
    std::array<bool, kColorPanelCount> panelEnabled{};
    bool lColorModeEnabled = false;
    // Mode 3 fills the light swatches with the red-to-black gradient instead of a fixed table.
    bool lightGradient = false;
    std::array<TColor, 24> lightSwatches{};
    std::array<TColor, 8> foreSwatches{};
    std::array<TColor, 8> backSwatches{};
    bool alFuncEnabled = false;
    bool alFuncResetToMove = false;  // item 0 "Move" selected
};

ColorModeControls colorModeControls(int colorMode);

// The design colours of the panels (red, black, lime, yellow, aqua, blue, fuchsia, white).
extern const std::array<TColor, kColorPanelCount> kStandardPanelColors;

}  // namespace ledshow
