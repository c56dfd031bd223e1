#pragma once
// Draws the border effect's tiles from motif families (dashes, chevrons, waves, checkers, ropes,
// bricks, diamonds, dots, saw teeth, ladders, braids), every period a divisor of 64 so the pattern
// runs on seamlessly from one tile width to the next.
#include "effects/BorderTiles.h"
#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow::tiles {

// All tiles of one set, in combo order, one under the other: 64 x (12 x count).
Picture drawTileSheet(BorderTileSet set);

}  // namespace ledshow::tiles
