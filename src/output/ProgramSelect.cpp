/*
 * Sends one command, opening and closing the port around it only when the caller had not opened
 * it.
 */
#include "output/ProgramSelect.h"

namespace ledshow {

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
