#pragma once
// The Options menu's Com items and the ports behind them. Each caption names a device (the i-th
// serial port present when the menu last opened); checking an item binds it to that device, and
// it stays bound while the captions of the other items follow the ports present. A bound device
// that has gone makes the open fail naming it; the choice never moves to another device.
#include "state/SharedState.h"
#include "show/forms/MainForm.h"

namespace ledshow {

// The first checked item, searched from Com1; -1 when none is checked.
int checkedComItem(MainForm& main);
// Points the shared port at the device the checked item is bound to. Leaves it alone when no item
// is checked or the port is open (a live session holds it).
void selectCheckedComDevice(MainForm& main, SharedState& state);
void refreshComCaptions(MainForm& main, SharedState& state);
// Refreshes the captions now and every time the "Setting Comport" menu opens.
void installComCaptions(MainForm& main, SharedState& state);

}  // namespace ledshow
