#pragma once
// The controller's program slots and the short commands that switch it while it runs.
#include <string>

#include "output/LiveMode.h"
#include "platform/SerialPort.h"

namespace ledshow {

constexpr int kProgramSlots = 16;

// Program n (1..16) is programCommand(n - 1) of live mode: "P0" .. "PF".
inline constexpr const char* kOnOffCommand = "PO";
inline constexpr const char* kGrayLevelCommand = "PL";
inline constexpr const char* kSpeedCommand = "PS";

// Sends a two-character command. A port that is already open (live mode holds it) is used and
// left open; otherwise it is opened for the command and closed again. Throws SerialError.
void sendPanelCommand(SerialPort& port, const std::string& command);

}  // namespace ledshow
