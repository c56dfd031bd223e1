#pragma once
// The main window's module button "Orvin Talem" (BBOrvinClick): the sign's size picks the editor.
#include "platform/Prompts.h"

namespace ledshow {

class MainForm;
class SharedState;
class TMainForm16;
class TMainForm32;

// Connects the module button and its menu item to the two editors.
void connectMessageModule(MainForm& main, SharedState& state, Prompts& prompts, TMainForm16& rows16,
                          TMainForm32& rows32);

// The click: copies the geometry into the module and shows the editor modally, or tells the user
// why the sign gets none.
void bbOrvinClick(SharedState& state, Prompts& prompts, TMainForm16& rows16, TMainForm32& rows32);

}  // namespace ledshow
