#include "state/LiveProgram.h"


namespace ledshow {

std::string loadLiveProgram(SharedState& state, const std::string& path, CanvasBox box) {
    // A program that has gone missing is told like any other unreadable file: the user pressed
    // its button and expects to hear why nothing happened.
    return replaceShowFromFile(state, path, box);
}

}  // namespace ledshow
