#pragma once
// Sending the controller data image over the serial line: the handshake (program selection,
// open-file probe, status read, address register), then the image in 512-byte packets, each
// with a CRC-16 and answered by one byte. Runs without windows: progress and the try counter go
// to callbacks, and the outcome carries the text the user is shown.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/Clock.h"
#include "output/OutputEncoder.h"
#include "platform/SerialPort.h"
#include "show/ByteImage.h"

namespace ledshow {

// Answer time-outs, all in one place. At 460800 baud a byte takes 21.7 us on the line, so even
// the 11-byte status answer needs under 0.25 ms; the budgets are for the controller's own work.
namespace linktime {
// After a probe the controller gets this long to answer before the port is polled.
constexpr int kProbeSettleMs = 100;
// Short wait (probes): 20 ms on top of the settle time.
constexpr int kShortWaitMs = 20;
// Full wait for n answer bytes: n x 50 + 200 ms (250 ms for a packet's one-byte answer, which is
// 22 packet times at full line speed, so a slow flash write on the controller still fits).
constexpr int fullWaitMs(int n) { return n * 50 + 200; }
constexpr int kProbeTries = 8;
}  // namespace linktime

// Wire bytes, host to controller.
namespace wire {
constexpr uint8_t kProgramProbe = 4;  // 4, 0, 0; also the address register write for address 0
constexpr uint8_t kSelectProgram = 64;
constexpr uint8_t kOpenFile = 1;
constexpr uint8_t kStatus = 18;
constexpr uint8_t kData = 10;
constexpr uint8_t kEnd = 2;
constexpr uint8_t kSingleFileAnswer = 4;
constexpr int kStatusLength = 11;
constexpr size_t kPacketData = 512;
constexpr size_t kPacketSize = 515;  // kind, 512 data bytes, CRC high, CRC low
}  // namespace wire

// CRC-16/XMODEM: polynomial 0x1021, initial 0, most significant bit first, no final XOR.
uint16_t crc16Xmodem(std::span<const uint8_t> bytes);

// Packets Send transmits for length L: offsets 0, 512, .. L + 512.
inline uint64_t packetCount(uint64_t length) { return length / wire::kPacketData + 2; }
// Status panel 3 in bytes: "<pct>% memory used (<L>)Bytse" (the kilobyte form is memoryUseText).
std::string memoryUseBytesText(uint64_t length);

// Message texts of the link.
namespace linktext {
inline constexpr const char* kSingleFileMode =
    "Your Mainboard in not support Multiple files mode.\r\nThe Software changed to single mode.\r\nPlease Try Again.";
inline constexpr const char* kNotDetected = "Device Not Detected";
inline constexpr const char* kBadStatus = "Device Not Responce Properly";
inline constexpr const char* kAddressError = "Error At Writing Address Register";
inline constexpr const char* kMemoryError = "Error At Writing Memory";
}  // namespace linktext

enum class SendResult {
    Done,
    PortWasOpen,     // the port was open: closed, nothing sent
    OpenFailed,      // message holds the reason
    SingleFileMode,  // the controller holds one show only: the program choice goes back to P1
    NotDetected,
    FileNotOpened,
    BadStatus,
    AddressError,
    MemoryError,
    LineError,  // the line failed mid-transfer (adapter pulled)
    Cancelled,
};

struct SendOutcome {
    SendResult result = SendResult::Done;
    std::string message;  // what the user is shown; empty when nothing is shown
};

struct SendEvents {
    std::function<void(int)> tryNumber;  // "Try:" t
    std::function<void(int)> gauge;      // 0..100
};

// Waits for exactly n answer bytes within budgetMs; true when exactly n are waiting at the end
// (more than n, like fewer, is a wrong answer).
bool waitForBytes(SerialPort& port, Clock& clock, size_t n, int budgetMs);

class ControllerLink {
public:
    ControllerLink(SerialPort& port, Clock& clock) : port_(port), clock_(clock) {}

    // Sends image bytes 0 .. L + 1023 (L = outputTransferLength of the image's UsedSize) into program slot
    // programIndex (0 = P1 .. 15 = P16). Closes the port on every way out. cancel, when set,
    // stops the transfer at the next step.
    SendOutcome send(const ByteImage& image, int programIndex, const SendEvents& events = {},
                     const std::atomic<bool>* cancel = nullptr);

private:
    enum class Probe { Answer, Silent, Cancelled };
    Probe probe(std::span<const uint8_t> command, const SendEvents& events, const std::atomic<bool>* cancel,
                uint8_t& answer);
    uint8_t readAnswer();
    SendOutcome fail(SendResult result, std::string message);

    SerialPort& port_;
    Clock& clock_;
};

}  // namespace ledshow
