/*
 * Builds, for one colour mode, the panel colours, which panels are enabled, and the light, fore
 * and back swatch tables. It starts from the standard panels with all of them enabled, then
 * overrides per mode. Swatch tables are filled by cycling short fixed patterns over the fixed-size
 * arrays. Modes 0 to 2 set the reset-to-Move flag, while 3 and above enable the function list
 * instead.
 */
#include "show/ColorModes.h"

#include <algorithm>
#include <span>

namespace ledshow {

// Red is the low byte, so aqua at index 4 is 0xFFFF00 and blue at index 5 is 0xFF0000, in the
// enum's panel order.
const std::array<TColor, kColorPanelCount> kStandardPanelColors = {
    0xFF, 0x0, 0xFF00, 0xFFFF, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};

namespace {

template <size_t N>
void repeatInto(std::array<TColor, N>& out, std::span<const TColor> pattern) {
    // Cycles the pattern to fill all N slots: kTwo into the 24 light swatches gives red, black
    // twelve times. The pattern must not be empty.
    for (size_t i = 0; i < N; ++i) out[i] = pattern[i % pattern.size()];
}

constexpr TColor kTwo[] = {0xFF, 0x0};
constexpr TColor kFour[] = {0xFF, 0x0, 0xFF00, 0xFFFF};
constexpr TColor kEight[] = {0xFF, 0x0, 0xFF00, 0xFFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr TColor kMode4Light[] = {0xFF,   0x0,    0xFF00,   0xFFFF,   0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF,
                                  0xFFFF80, 0xFF80FF, 0x80FFFF, 0xFF8080, 0x80FF80, 0x8080FF, 0x808080, 0x80,
                                  0x8000, 0x800000, 0x8080, 0x800080, 0x808000, 0xFF8000, 0x80FF, 0xFF0080};
constexpr TColor kMode5Light[] = {0xFF,   0x0,    0xFF00, 0xFFFF,   0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF,
                                  0xFF0060, 0x808000, 0x80FF80, 0x4040FF, 0x4080, 0xFF8080, 0x808080, 0x80,
                                  0x4200, 0x800000, 0x8040, 0x4000C0, 0xFF80FF, 0xFFA000, 0xA0FF, 0xFFFF80};

}  // namespace

ColorModeControls colorModeControls(int mode) {
    ColorModeControls c;
    c.panelColors = kStandardPanelColors;
    c.panelEnabled.fill(true);
    switch (mode) {
        case 0:
            // On/off red-only signs keep just the red and black panels; mode 1 below adds green
            // and yellow.
            c.panelEnabled.fill(false);
            c.panelEnabled[PRed] = c.panelEnabled[PBlack] = true;
            repeatInto(c.lightSwatches, kTwo);
            repeatInto(c.foreSwatches, kTwo);
            repeatInto(c.backSwatches, kTwo);
            c.alFuncResetToMove = true;
            break;
        case 1:
            c.panelEnabled.fill(false);
            c.panelEnabled[PRed] = c.panelEnabled[PBlack] = c.panelEnabled[PGreen] = c.panelEnabled[PYellow] = true;
            repeatInto(c.lightSwatches, kFour);
            repeatInto(c.foreSwatches, kFour);
            repeatInto(c.backSwatches, kFour);
            c.alFuncResetToMove = true;
            break;
        case 2:
            repeatInto(c.lightSwatches, kEight);
            repeatInto(c.foreSwatches, kEight);
            repeatInto(c.backSwatches, kEight);
            c.alFuncResetToMove = true;
            break;
        case 3:
            // Red-only levels falling from 255 to 0, most steps 36 apart. The light swatches stay
            // zero because lightGradient asks for a gradient instead.
            c.panelColors = {0xFF, 0xD8, 0xB4, 0x90, 0x6C, 0x48, 0x24, 0x0};
            c.lightGradient = true;
            repeatInto(c.foreSwatches, kTwo);
            repeatInto(c.backSwatches, kTwo);
            c.alFuncEnabled = true;
            break;
        case 4:
            // Mode 4 has red and green planes, so every panel gets red and green levels only; all
            // panels stay enabled.
            c.panelColors[PRed] = 0xFF;
            c.panelColors[PBlack] = 0x0;
            c.panelColors[PGreen] = 0xFF00;
            c.panelColors[PYellow] = 0xFFFF;
            c.panelColors[PBlue] = 0x80FF;
            c.panelColors[PFuchsia] = 0xFF80;
            c.panelColors[PAqua] = 0x8080;
            c.panelColors[PWhite] = 0x80;
            repeatInto(c.lightSwatches, kMode4Light);
            repeatInto(c.foreSwatches, kFour);
            repeatInto(c.backSwatches, kFour);
            c.alFuncEnabled = true;
            break;
        default:
            // Mode 5 and any out-of-range mode land here.
            c.lColorModeEnabled = true;
            repeatInto(c.lightSwatches, kMode5Light);
            repeatInto(c.foreSwatches, kEight);
            repeatInto(c.backSwatches, kEight);
            c.alFuncEnabled = true;
            break;
    }
    return c;
}

}  // namespace ledshow
