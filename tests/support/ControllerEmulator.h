#pragma once
// A controller on the far end of a pseudo-terminal. It holds both ends of the pair (so the line
// stays up while the program under test opens and closes its side), answers every step of the
// send handshake as its script says, checks each data packet's kind byte and CRC, logs every byte
// it receives and puts the packets' data back together. It can pace the line like a real
// 460800-baud link (10 bit times per byte) so transfer speed can be measured.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ledshow::test {

struct EmulatorScript {
    // Answer to the program-selection probe (4, 0, 0 before any open-file probe); nullopt = silent.
    std::optional<uint8_t> programAnswer = 0;
    int programSilentTries = 0;  // the first probes that go unanswered
    // Answer to the open-file probe (1); nullopt = silent.
    std::optional<uint8_t> openFileAnswer = 1;
    int openFileSilentTries = 0;
    int openFileAnswerBytes = 1;  // 2 sends the answer twice at once
    int statusBytes = 11;         // length of the status answer (0 = none)
    bool addressAnswer = true;
    // Packets are counted from 0: no ack from packet missingAckFrom on; packet delayedAck is
    // acknowledged after ackDelayMs.
    int missingAckFrom = -1;
    int delayedAck = -1;
    int ackDelayMs = 0;
    uint8_t ackValue = 0x06;
    bool paceLine = false;
    int baud = 460800;
};

class ControllerEmulator {
public:
    explicit ControllerEmulator(EmulatorScript script = {});
    ~ControllerEmulator();
    ControllerEmulator(const ControllerEmulator&) = delete;
    ControllerEmulator& operator=(const ControllerEmulator&) = delete;

    // The device the program opens (/dev/pts/N).
    const std::string& devicePath() const { return slavePath_; }
    void setScript(const EmulatorScript& script);

    // Bytes sent to the program out of turn (a late answer to an earlier command).
    void sendToHost(const std::vector<uint8_t>& bytes);
    // Waits until nothing has arrived for quietMs and nothing is left to read.
    void waitQuiet(int quietMs = 50);

    // Everything received so far, in order.
    std::vector<uint8_t> log() const;
    // Data bytes of the packets received, in order (512 per packet).
    std::vector<uint8_t> image() const;
    int packets() const;
    int crcErrors() const;
    int kindErrors() const;
    int endBytes() const;            // end-of-transfer bytes (2)
    int selectedProgram() const;     // p of the last "64, p"; -1 when none
    std::vector<std::string> programCommands() const;  // "P0".."PF", "PO", ...
    std::vector<uint16_t> framePackets() const;        // frame numbers of live-mode "L" packets
    // On a paced line: how long, in all, the emulator's answers went out after the moment the
    // line would have delivered them (its own thread woke late). A real controller loses none.
    int64_t answerLatenessUs() const;
    void clearLog();

private:
    void run();
    void feed(uint8_t b, std::vector<uint8_t>& answer, int& delayMs, bool& ackMissing);
    void finishCommand(std::vector<uint8_t>& answer, int& delayMs, bool& ackMissing);

    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    EmulatorScript script_;
    std::vector<uint8_t> log_;
    std::vector<uint8_t> image_;
    std::vector<uint8_t> command_;  // the command being received
    size_t commandLength_ = 0;
    bool dataPhase_ = false;        // after the address register write
    bool openProbeSeen_ = false;
    int programTries_ = 0, openTries_ = 0;
    int packets_ = 0, crcErrors_ = 0, kindErrors_ = 0, endBytes_ = 0, selectedProgram_ = -1;
    std::vector<std::string> programCommands_;
    std::vector<uint16_t> framePackets_;
    std::atomic<bool> busy_{false};
    int64_t lastByteUs_ = 0;
    int64_t answerLatenessUs_ = 0;
    int64_t hostLineFreeUs_ = 0;  // when the bytes received so far would have arrived on a real line
};

// CRC-16/XMODEM computed bit by bit, kept apart from the program's own table-driven code.
uint16_t referenceCrc16(const uint8_t* data, size_t n);

}  // namespace ledshow::test
