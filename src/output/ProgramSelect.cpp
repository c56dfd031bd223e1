#include "output/ProgramSelect.h"

namespace ledshow {

std::string programCommand(int program) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("P") + kHex[(program - 1) & 0x0F];
}

void sendPanelCommand(SerialPort& port, const std::string& command) {
    const bool wasOpen = port.isOpen();
    if (!wasOpen) port.open();
    try {
        port.writeText(command);
    } catch (...) {
        if (!wasOpen) port.close();
        throw;
    }
    if (!wasOpen) port.close();
}

}  // namespace ledshow
