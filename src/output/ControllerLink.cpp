/*
 * Sends the controller image over a serial line. send opens the port, optionally probes for and
 * selects a program slot, opens the controller's file, and reads the status and address answers.
 * It then streams the image in fixed packets, each closed by a CRC-16 and acknowledged by one
 * answer. Every wait goes through waitForBytes against the injected Clock, every failure closes
 * the port through fail, and a SerialError anywhere after opening becomes LineError.
 */
#include "output/ControllerLink.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Bytes.h"

namespace ledshow {

namespace {

constexpr uint64_t kMemoryUseBase = 268'435'455;  // the store's size, less one, as the gauge of use

// Table for the MSB-first CRC with polynomial 0x1021: entry i is byte i shifted through the
// register eight times.
constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
        t[static_cast<size_t>(i)] = c;
    }
    return t;
}
constexpr auto kCrcTable = makeCrcTable();

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

uint16_t crc16Xmodem(std::span<const uint8_t> bytes) {
    // The register starts at 0, and each byte is fed into its high end with one table lookup per
    // byte.
    uint16_t crc = 0;
    for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ b) & 0xFF]);
    return crc;
}

std::string memoryUseBytesText(uint64_t length) {
    // The percentage truncates, so any length below kMemoryUseBase / 100 shows 0%.
    return std::to_string(length * 100 / kMemoryUseBase) + "% memory used (" + std::to_string(length) + ")Bytse";
}

bool waitForBytes(SerialPort& port, Clock& clock, size_t n, int budgetMs) {
    const int64_t deadline = clock.nowMs() + budgetMs;
    for (;;) {
        size_t waiting = port.bytesWaiting();
        // This succeeds only when exactly n bytes are waiting. More than n fails at once, and so
        // does a passed deadline.
        if (waiting >= n) return waiting == n;
        int64_t left = deadline - clock.nowMs();
        if (left <= 0) return false;
        // A wait that ends with nothing new has used the whole budget.
        if (!port.waitForMore(static_cast<int>(left))) return false;
    }
}

uint8_t ControllerLink::readAnswer() {
    // The whole input queue is taken; only its first byte means anything.
    std::array<uint8_t, 256> answer{};
    size_t got = port_.read(answer);
    // An empty queue answers 0; whatever remains is drained in 256-byte reads and dropped.
    uint8_t first = got > 0 ? answer[0] : 0;
    while (port_.read(answer) > 0) {
    }
    return first;
}

SendOutcome ControllerLink::fail(SendResult result, std::string message) {
    port_.close();
    return {result, std::move(message)};
}

ControllerLink::Probe ControllerLink::probe(std::span<const uint8_t> command, const SendEvents& events,
                                            const std::atomic<bool>* cancel, uint8_t& answer) {
    // Each try first checks for cancel, then resends the command, waits the settle time, and waits
    // up to the short wait for exactly one byte.
    for (int t = 1; t <= linktime::kProbeTries; ++t) {
        if (cancelled(cancel)) return Probe::Cancelled;
        if (events.tryNumber) events.tryNumber(t);
        port_.write(command);
        clock_.sleepMs(linktime::kProbeSettleMs);
        if (waitForBytes(port_, clock_, 1, linktime::kShortWaitMs)) {
            answer = readAnswer();
            return Probe::Answer;
        }
    }
    return Probe::Silent;
}

SendOutcome ControllerLink::send(const ByteImage& image, int programIndex, const SendEvents& events,
                                 const std::atomic<bool>* cancel) {
    // The length is read before anything else, from the little-endian field at image byte 5.
    const uint64_t length = outputTransferLength(getLe32(image.data() + 5));
    // A port that is already open is closed, and the send is abandoned rather than using that
    // port.
    if (port_.isOpen()) {
        port_.close();
        return {SendResult::PortWasOpen, {}};
    }
    try {
        port_.open();
    } catch (const SerialError& e) {
        return {SendResult::OpenFailed, e.what()};
    }
    try {
        uint8_t answer = 0;
        // Program 0 skips the program probe and selection and goes straight to opening the file.
        if (programIndex != 0) {
            static constexpr uint8_t kProbe[] = {wire::kProgramProbe, 0, 0};
            switch (probe(kProbe, events, cancel, answer)) {
                case Probe::Cancelled: return fail(SendResult::Cancelled, {});
                case Probe::Silent: return fail(SendResult::NotDetected, linktext::kNotDetected);
                case Probe::Answer: break;
            }
            // A controller that answers in single-file mode is sent the end byte, and the send
            // fails with the port closed.
            if (answer == wire::kSingleFileAnswer) {
                port_.writeByte(wire::kEnd);
                return fail(SendResult::SingleFileMode, linktext::kSingleFileMode);
            }
            const uint8_t select[] = {wire::kSelectProgram, static_cast<uint8_t>(programIndex)};
            port_.write(select);
        }

        static constexpr uint8_t kOpen[] = {wire::kOpenFile};
        switch (probe(kOpen, events, cancel, answer)) {
            case Probe::Cancelled: return fail(SendResult::Cancelled, {});
            case Probe::Silent: return fail(SendResult::NotDetected, linktext::kNotDetected);
            case Probe::Answer: break;
        }
        // An answer of 1, or any answer of 25 and above, lets the send go on; any other answer is
        // reported as that answer minus one.
        if (answer != 1 && answer < 25)
            return fail(SendResult::FileNotOpened, "File not opened(" + std::to_string(int(answer) - 1) + ")");

        port_.writeByte(wire::kStatus);
        if (!waitForBytes(port_, clock_, wire::kStatusLength, linktime::fullWaitMs(wire::kStatusLength)))
            return fail(SendResult::BadStatus, linktext::kBadStatus);
        // The status bytes are only awaited and then discarded.
        readAnswer();

        static constexpr uint8_t kAddress[] = {wire::kProgramProbe, 0, 0};
        port_.write(kAddress);
        if (!waitForBytes(port_, clock_, 1, linktime::fullWaitMs(1))) return fail(SendResult::AddressError, linktext::kAddressError);
        readAnswer();

        // The loop runs while offset <= last, so floor(length / D) + 2 packets are sent, where D
        // is a packet's data size; length 0 sends two packets.
        const uint64_t last = length + wire::kPacketData;
        std::array<uint8_t, wire::kPacketSize> packet{};
        packet[0] = wire::kData;
        auto build = [&](uint64_t offset) {
            // Bytes past the store's end read as 0.
            uint8_t* data = packet.data() + 1;
            size_t inside = offset < image.capacity() ? std::min<uint64_t>(wire::kPacketData, image.capacity() - offset) : 0;
            if (inside) std::memcpy(data, image.data() + offset, inside);
            std::memset(data + inside, 0, wire::kPacketData - inside);
            // The CRC covers only the data bytes, not the leading command byte.
            uint16_t crc = crc16Xmodem({data, wire::kPacketData});
            packet[513] = static_cast<uint8_t>(crc >> 8);  // the controller expects the high byte first
            packet[514] = static_cast<uint8_t>(crc);
        };
        int shown = -1;
        build(0);
        for (uint64_t offset = 0; offset <= last; offset += wire::kPacketData) {
            if (cancelled(cancel)) return fail(SendResult::Cancelled, {});
            port_.write(packet);
            // The next packet is made while this one is on the line, so the answer is followed by
            // the next packet at once: every moment between them is line time lost.
            if (offset + wire::kPacketData <= last) build(offset + wire::kPacketData);
            if (!waitForBytes(port_, clock_, 1, linktime::fullWaitMs(1))) return fail(SendResult::MemoryError, linktext::kMemoryError);
            readAnswer();
            // The gauge reaches 100 only when length is a whole number of packets, because only
            // then does offset land exactly on last.
            const int pct = static_cast<int>(offset * 100 / last);
            if (pct != shown && events.gauge) events.gauge(pct);
            shown = pct;
        }
        // On success the end byte is sent and the port is closed here, just as fail closes it on
        // every error path.
        port_.writeByte(wire::kEnd);
        port_.close();
        return {SendResult::Done, {}};
    } catch (const SerialError& e) {
        return fail(SendResult::LineError, e.what());
    }
}

}  // namespace ledshow
