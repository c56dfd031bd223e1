/*
 * Carries out New, Open, Save and the live program load on the shared state. createNewShow builds
 * a one-frame show from a geometry. replaceShowFromFile installs a project only after it reads
 * cleanly, and openShow then adds the palette and preview-scale resets that live loading skips.
 * saveShow clears the modified mark only after a successful write, and the file functions return
 * an empty string on success or the user's message.
 */
#include "state/ShowFiles.h"

#include "show/PaletteSeeds.h"
#include "show/SignSetup.h"

namespace ledshow {

namespace {
constexpr size_t kClearedOutputBytes = 10'000'001;
}

std::string showCaption(const SharedState& state) {
    const std::string& name = state.projectFileName;
    // An empty name and the Untitled placeholder both fall back to the program caption.
    return name.empty() || name == kUntitled ? kProgramCaption : name;
}

void createNewShow(SharedState& state, const SignGeometry& g, CanvasBox box) {
    Show& show = state.show;
    state.projectFileName = kUntitled;
    show.geometry = g;
    show.image.resetToNewShow(g);
    state.outputImage.zero(0, kClearedOutputBytes);
    show.setFrameCount(1);
    show.nav.setPosition(0);
    show.exists = true;
    show.modified = false;
    state.applyColorModeControls();
    state.canvasZoom = newShowCanvasZoom(box.width, box.height, g);
    state.paletteList = seedPaletteList();
    state.currentPalette = seedPalette(1);
    state.flashPreviewScale = flashPreviewScaleFor(g.width);
}

std::string replaceShowFromFile(SharedState& state, const std::string& path, CanvasBox box, bool* missing) {
    ProjectData data;
    // The read fills a local ProjectData, so a failure returns before any shared field is touched.
    if (std::string why = readProjectFile(path, state.show.image.capacity(), data, missing); !why.empty())
        return why;
    applyProjectData(std::move(data), state.show, state.wiring, state.paletteList);
    state.canvasZoom = openedShowCanvasZoom(box.width, box.height, state.show.geometry);
    state.applyColorModeControls();
    state.projectFileName = path;
    state.show.modified = false;
    return {};
}

std::string openShow(SharedState& state, const std::string& path, CanvasBox box, bool* missing) {
    if (std::string why = replaceShowFromFile(state, path, box, missing); !why.empty()) return why;
    state.currentPalette = seedPalette(1);
    state.flashPreviewScale = flashPreviewScaleFor(state.show.geometry.width);
    return {};
}

std::string saveShow(SharedState& state, const SaveProgress& progress) {
    std::string why = writeProjectFile(state.projectFileName, state.show, state.wiring, state.paletteList, progress);
    if (why.empty()) state.show.modified = false;
    return why;
}

}  // namespace ledshow
