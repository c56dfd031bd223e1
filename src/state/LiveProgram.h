#pragma once
// The live console's program buttons load a prepared project file in place of the show. Unlike Open
// they keep the current palette, the Flash preview scale and the automatic-effect list.
#include <string>

#include "state/ShowFiles.h"

namespace ledshow {

// Reads and checks the file first: on any failure returns the message for the user and changes
// nothing (show, wiring, palette list, project file name). On success the show, wiring and
// palette list are replaced, the canvas zoom fits the box, the colour controls follow the mode,
// the file becomes the project file and the show is unmodified.
std::string loadLiveProgram(SharedState& state, const std::string& path, CanvasBox box);

}  // namespace ledshow
