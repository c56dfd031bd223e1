#include "app/state/LiveProgram.h"

#include "show/SignSetup.h"

namespace ledshow {

std::string loadLiveProgram(SharedState& state, const std::string& path, CanvasBox box) {
    ProjectData data;
    // A program that has gone missing is told like any other unreadable file: the user pressed
    // its button and expects to hear why nothing happened.
    if (std::string why = readProjectFile(path, state.show.image.capacity(), data); !why.empty()) return why;
    applyProjectData(std::move(data), state.show, state.wiring, state.paletteList);
    state.canvasZoom = openedShowCanvasZoom(box.width, box.height, state.show.geometry);
    state.applyColorModeControls();
    state.projectFileName = path;
    state.show.modified = false;
    return {};
}

}  // namespace ledshow
