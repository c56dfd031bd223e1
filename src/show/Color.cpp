/*
 * Reduces a colour to what a mode can show: modes 0..2 threshold the channels they use to on or
 * off, and modes 3 and 4 drop the channels they lack.
 */
#include "show/Color.h"

namespace ledshow {

TColor quantizeColor(TColor c, int colorMode) {
    // Red is the low byte; a channel counts as lit only above 0x7F, so 0x80 becomes 0xFF and 0x7F
    // becomes 0.
    const bool r = (c & 0xFF) > 0x7F;
    const bool g = (c & 0xFF00) > 0x7F00;
    const bool b = (c & 0xFF0000) > 0x7F0000;
    TColor out;
    switch (colorMode) {
        case 0: out = r ? 0xFF : 0; break;
        case 1: out = (r ? 0xFF : 0) | (g ? 0xFF00 : 0); break;
        case 2: out = (r ? 0xFF : 0) | (g ? 0xFF00 : 0) | (b ? 0xFF0000 : 0); break;
        case 3: out = c & 0x0000FF; break;
        case 4: out = c & 0x00FFFF; break;
        default: out = c; break;
    }
    return out & 0x00FEFFFF;
}

}  // namespace ledshow
