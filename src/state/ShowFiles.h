#pragma once
// What New, Open and Save do to the shared state; the windows add their own refreshing.
#include <string>

#include "state/SharedState.h"
#include "show/ProjectFile.h"

namespace ledshow {

// The client size of the main window's canvas scroll box.
struct CanvasBox {
    int width = 779;
    int height = 450;
};

inline constexpr const char* kUntitled = "Untitled";
// The main window's own caption, which it carries while the show has no file of its own.
inline constexpr const char* kProgramCaption = "DOVRA SOFT V2.22";

// What the main window's title says: the file of the open show, or the program's caption for a
// show that has none yet (at start and after New).
std::string showCaption(const SharedState& state);

// Sign setup's OK: a new show of one black frame for the sign, speed 9, named "Untitled", the
// palettes seeded, the colour controls set for the mode, the canvas zoom fitted to the box.
void createNewShow(SharedState& state, const SignGeometry& g, CanvasBox box);

// What Open and the live-mode program buttons share: reads the file and, only when it is sound,
// replaces the show, wiring and palette list, fits the canvas zoom, sets the colour controls and
// names the show after the file, unmodified.
std::string replaceShowFromFile(SharedState& state, const std::string& path, CanvasBox box, bool* missing = nullptr);

// Open: reads the file and, only when it is sound, replaces the show, wiring and palette list.
// Returns "" on success, else the message for the user (state unchanged). `missing` is set when the
// file does not exist.
std::string openShow(SharedState& state, const std::string& path, CanvasBox box, bool* missing = nullptr);

// Writes the show to state.projectFileName; the show stays marked modified unless it was written.
std::string saveShow(SharedState& state, const SaveProgress& progress = {});

}  // namespace ledshow
