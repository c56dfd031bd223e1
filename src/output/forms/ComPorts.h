#pragma once
// The Options menu's Com items and the ports behind them. Item i stands for the i-th serial port
// present at the moment it is used; captions show the device and are refreshed whenever the menu
// opens.
#include "state/SharedState.h"
#include "show/forms/MainForm.h"

namespace ledshow {

// The first checked item, searched from Com1; -1 when none is checked.
int checkedComItem(MainForm& main);
// Points the shared port at the device of the checked item. Leaves it alone when no item is
// checked or the port is open (a live session holds it).
void selectCheckedComDevice(MainForm& main, SharedState& state);
void refreshComCaptions(MainForm& main, SharedState& state);
// Refreshes the captions now and every time the "Setting Comport" menu opens.
void installComCaptions(MainForm& main, SharedState& state);

}  // namespace ledshow
