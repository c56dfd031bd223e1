#pragma once
// The colour modes' snapping of TColor values (see platform/TColor.h for the type).
#include "platform/TColor.h"

namespace ledshow {

// Snaps a colour to the nearest one the colour mode can show. Every result has the top byte and
// the lowest bit of blue cleared (a lit blue channel is stored as 254 in on/off modes).
TColor quantizeColor(TColor c, int colorMode);

}  // namespace ledshow
