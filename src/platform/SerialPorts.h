#pragma once
// The serial ports present on the machine, in the order the Com menu offers them: USB adapters
// (ttyUSB*), then USB modems and CDC devices (ttyACM*), then on-board ports (ttyS*) that have a
// real UART behind them. A link placed in the folder by a test is listed like the device it names.
#include <string>
#include <vector>

#include "platform/SerialPort.h"

namespace ledshow {

constexpr int kComItems = 16;

std::vector<std::string> findSerialPorts(const std::string& devDir = "/dev");

// The device behind menu item index (0..15) "COM1".."COM16"; the path is empty when fewer
// ports are present.
SerialDevice comDevice(const std::vector<std::string>& ports, int index);

// The menu caption of item index: "Com1 (/dev/ttyUSB0)", or "Com3 (no port)".
std::string comCaption(const std::vector<std::string>& ports, int index);

}  // namespace ledshow
