/*
 * Checks the serial transfer to the controller: the CRC-16/XMODEM sum, how a used size rounds up
 * to a transfer length and packet count, and every failure message against a scripted emulator.
 * sendTo is the shared path: it points a PosixSerialPort at the emulator's device, runs
 * ControllerLink::send on the system clock, and records each try number and gauge value from the
 * callbacks. It then waits for the emulator to go quiet, so its log holds every byte the host
 * sent. Other tests drive the port directly to check refusal of an already-open port, open
 * failures and waitForBytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "output/ControllerLink.h"
#include "platform/Bytes.h"
#include "support/ControllerEmulator.h"
#include "support/ScriptedClock.h"
#include "support/ShowFixtures.h"

using namespace ledshow;
using ledshow::test::ControllerEmulator;
using ledshow::test::EmulatorScript;

namespace {

// Image buffer of 1 MiB (1,048,576 bytes), room for every image built here, including the
// emulator's read-back of length + 1024 bytes.
constexpr size_t kCapacity = 1 << 20;

// Joins the parts in order; used to build an expected emulator log from pieces.
std::vector<uint8_t> bytes(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// n copies of v back to back, e.g. repeat({4, 0, 0}, 8) is the 24 bytes of eight tries.
std::vector<uint8_t> repeat(const std::vector<uint8_t>& v, int n) {
    std::vector<uint8_t> all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), v.begin(), v.end());
    return all;
}

// An image of usedSize bytes whose bytes run through every value, position-dependent so a
// dropped or repeated packet shows.
void fillImage(ByteImage& image, uint32_t usedSize) {
    // Payload starts at byte 20, after the header; i = 20 gives 140, and i = 512 gives low byte 0
    // plus 1, so the shift keeps blocks of 512 from repeating.
    for (uint32_t i = 20; i < usedSize; ++i) image.data()[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    image.data()[0] = 0;
    putLe32(image.data() + 1, 1);
    // The used size goes little-endian at bytes 5..8, where the other tests read it back with
    // getLe32.
    putLe32(image.data() + 5, usedSize);
    image.markWritten(usedSize);
}

// What one send left behind: its outcome, each try number reported, and each gauge percentage.
struct SendRun {
    SendOutcome outcome;
    std::vector<int> tries;
    std::vector<int> gauge;
};

SendRun sendTo(ControllerEmulator& emu, const ByteImage& image, int program) {
    PosixSerialPort port;
    port.setDevice({"COM1", emu.devicePath()});
    SystemClock clock;
    ControllerLink link(port, clock);
    SendRun run;
    SendEvents events{[&](int t) { run.tries.push_back(t); }, [&](int g) { run.gauge.push_back(g); }};
    run.outcome = link.send(image, program, events);
    // The link must close the port whatever the result.
    EXPECT_FALSE(port.isOpen());
    // Waiting until the emulator is quiet makes its log and counters final before the caller reads
    // them.
    emu.waitQuiet();
    return run;
}

}  // namespace

TEST(Crc16Xmodem, CheckValueAndLongBlockAgainstBitwiseCode) {
    const char* check = "123456789";
    // 0x31C3 is the standard CRC-16/XMODEM check value for "123456789".
    EXPECT_EQ(crc16Xmodem({reinterpret_cast<const uint8_t*>(check), 9}), 0x31C3);
    std::vector<uint8_t> block(100'003);
    std::mt19937 gen(5);
    for (auto& b : block) b = static_cast<uint8_t>(gen());
    uint16_t crc = crc16Xmodem(block);
    // A zero result would suggest nothing was summed; the seeded block is compared with the
    // bitwise reference.
    EXPECT_NE(crc, 0);
    EXPECT_EQ(crc, test::referenceCrc16(block.data(), block.size()));
}

TEST(TransferLength, RoundsToWholeUnitsWithRoomToSpare) {
    struct Case {
        uint64_t used, length, packets;
    } cases[] = {{20, 4096, 10}, {2047, 4096, 10}, {2048, 6144, 14}, {6000, 8192, 18}, {0xFFFFFFFFull, 0x100000800ull, 0x800006}};
    for (const auto& c : cases) {
        EXPECT_EQ(outputTransferLength(c.used), c.length) << c.used;
        EXPECT_EQ(packetCount(outputTransferLength(c.used)), c.packets) << c.used;
    }
    EXPECT_EQ(memoryUseBytesText(134'217'728), "50% memory used (134217728)Bytse");
}

// Every way a send can fail: the message, and exactly what went out before it.
struct FailureRow {
    const char* name;
    int program;
    EmulatorScript script;
    SendResult result;
    std::string message;
    std::vector<uint8_t> sent;
};

// Makes gtest print a row by its name instead of dumping its bytes.
void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class controller_emulator_failures : public ::testing::TestWithParam<FailureRow> {};

// Takes a captureless lambda as a function pointer and applies it to a default script.
EmulatorScript script(void (*edit)(EmulatorScript&)) {
    EmulatorScript s;
    edit(s);
    return s;
}

// The bytes the emulator logs for a successful handshake with program 0; the AddressError row
// expects exactly these.
const std::vector<uint8_t> kHandshake = {1, 18, 4, 0, 0};

// An open-file answer n is reported as n - 1 (0 gives -1, 24 gives 23). Rows without an answer
// show the probe sent on all eight tries.
INSTANTIATE_TEST_SUITE_P(
    Rows, controller_emulator_failures,
    ::testing::Values(
        FailureRow{"SingleFileBoard", 4, script([](EmulatorScript& s) { s.programAnswer = 4; }), SendResult::SingleFileMode,
                   "Your Mainboard in not support Multiple files mode.\r\nThe Software changed to single mode.\r\nPlease Try Again.",
                   {4, 0, 0, 2}},
        FailureRow{"NoProgramAnswer", 1, script([](EmulatorScript& s) { s.programAnswer.reset(); }), SendResult::NotDetected,
                   "Device Not Detected", repeat({4, 0, 0}, 8)},
        FailureRow{"NoOpenFileAnswer", 0, script([](EmulatorScript& s) { s.openFileAnswer.reset(); }), SendResult::NotDetected,
                   "Device Not Detected", repeat({1}, 8)},
        FailureRow{"TwoOpenFileBytesAreNoAnswer", 0, script([](EmulatorScript& s) { s.openFileAnswerBytes = 2; }),
                   SendResult::NotDetected, "Device Not Detected", repeat({1}, 8)},
        FailureRow{"OpenFile0", 0, script([](EmulatorScript& s) { s.openFileAnswer = 0; }), SendResult::FileNotOpened,
                   "File not opened(-1)", {1}},
        FailureRow{"OpenFile2", 0, script([](EmulatorScript& s) { s.openFileAnswer = 2; }), SendResult::FileNotOpened,
                   "File not opened(1)", {1}},
        FailureRow{"OpenFile24", 0, script([](EmulatorScript& s) { s.openFileAnswer = 24; }), SendResult::FileNotOpened,
                   "File not opened(23)", {1}},
        FailureRow{"Status10", 0, script([](EmulatorScript& s) { s.statusBytes = 10; }), SendResult::BadStatus,
                   "Device Not Responce Properly", {1, 18}},
        FailureRow{"Status12", 0, script([](EmulatorScript& s) { s.statusBytes = 12; }), SendResult::BadStatus,
                   "Device Not Responce Properly", {1, 18}},
        FailureRow{"NoAddressAnswer", 0, script([](EmulatorScript& s) { s.addressAnswer = false; }), SendResult::AddressError,
                   "Error At Writing Address Register", kHandshake},
        FailureRow{"NoAckAtPacket3", 0, script([](EmulatorScript& s) { s.missingAckFrom = 3; }), SendResult::MemoryError,
                   "Error At Writing Memory", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(controller_emulator_failures, MessageAndBytesSent) {
    const FailureRow& row = GetParam();
    ByteImage image(kCapacity);
    fillImage(image, 20);
    ControllerEmulator emu(row.script);
    SendRun run = sendTo(emu, image, row.program);
    EXPECT_EQ(run.outcome.result, row.result);
    EXPECT_EQ(run.outcome.message, row.message);
    auto log = emu.log();
    // Packets are 515 bytes in the log, so the handshake plus packets 0..3 is 5 + 2060 bytes.
    if (row.result == SendResult::MemoryError) {
        // The handshake, then packets 0..3; the fourth is not answered and nothing follows it.
        ASSERT_EQ(log.size(), kHandshake.size() + 4 * 515);
        EXPECT_TRUE(std::equal(kHandshake.begin(), kHandshake.end(), log.begin()));
        EXPECT_EQ(emu.packets(), 4);
    } else {
        EXPECT_EQ(log, row.sent);
    }
    if (row.result == SendResult::NotDetected) {
        // A send that is never answered reports tries 1 to 8 in order.
        EXPECT_EQ(run.tries, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST(controller_emulator, FullTransferRebuildsTheImageByteForByte) {
    // A 16 x 16 colour sign whose pixel bytes run through every value, all wired on one output.
    Show show(kCapacity);
    test::fillShow(show, SignGeometry{16, 16, 5}, 7);
    WiringData wiring;
    // Entry 0 holds the pixel count; entries 1..256 walk the sign row by row, so i = 17 is (1, 1).
    wiring.lists[0][0] = 256;
    for (int i = 0; i < 256; ++i) wiring.lists[0][static_cast<size_t>(i + 1)] = wiringPosition(i % 16, i / 16);
    ByteImage image(kCapacity);
    ASSERT_TRUE(buildOutputImage(show, wiring, image).ok);
    const uint32_t used = getLe32(image.data() + 5);
    ASSERT_EQ(used, 20u + 7 * 768);
    // All 256 byte values must occur, so no byte is altered on the way unnoticed.
    std::vector<bool> seen(256);
    for (uint32_t i = 20; i < used; ++i) seen[image.data()[i]] = true;
    ASSERT_EQ(std::count(seen.begin(), seen.end(), true), 256);
    ControllerEmulator emu;
    SendRun run = sendTo(emu, image, 0);
    ASSERT_EQ(run.outcome.result, SendResult::Done) << run.outcome.message;
    const uint64_t length = outputTransferLength(used);
    EXPECT_EQ(emu.packets(), static_cast<int>(packetCount(length)));
    EXPECT_EQ(emu.crcErrors(), 0);
    EXPECT_EQ(emu.kindErrors(), 0);
    EXPECT_EQ(emu.endBytes(), 1);
    auto got = emu.image();
    // The emulator's image is compared with the start of the host buffer, which kCapacity makes
    // large enough.
    ASSERT_EQ(got.size(), length + 1024);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), image.data()));
    EXPECT_EQ(emu.log().back(), 2);
    ASSERT_FALSE(run.gauge.empty());
    EXPECT_EQ(run.gauge.front(), 0);
    EXPECT_EQ(run.gauge.back(), 100);
    // Progress starts at 0, ends at 100 and never goes back.
    EXPECT_TRUE(std::is_sorted(run.gauge.begin(), run.gauge.end()));
}

// Program slot P5 (combo index 4): probe, then select program 4, then the usual handshake.
TEST(controller_emulator, ProgramSlotIsSelectedBeforeTheOpenFileProbe) {
    ByteImage image(kCapacity);
    fillImage(image, 20);
    EmulatorScript s;
    s.programAnswer = 0x33;
    // Seven silent tries put the answer on the eighth, so the log starts with eight program probes
    // before {64, 4}.
    s.programSilentTries = 7;  // answered on the eighth and last try
    ControllerEmulator emu(s);
    SendRun run = sendTo(emu, image, 4);
    ASSERT_EQ(run.outcome.result, SendResult::Done) << run.outcome.message;
    auto log = emu.log();
    auto want = bytes({repeat({4, 0, 0}, 8), {64, 4}, kHandshake, {10}});
    ASSERT_GE(log.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), log.begin()));
    EXPECT_EQ(emu.selectedProgram(), 4);
    // A 20-byte image gives 10 packets, as in the transfer-length table.
    EXPECT_EQ(emu.packets(), 10);
}

TEST(controller_emulator, AcceptedAnswersLateAcksAndStaleInput) {
    ByteImage image(kCapacity);
    fillImage(image, 20);
    // Answers 1, 25 and 255 are accepted, unlike 0, 2 and 24 in the failure rows.
    for (uint8_t answer : {uint8_t(1), uint8_t(25), uint8_t(255)}) {
        EmulatorScript s;
        s.openFileAnswer = answer;
        s.openFileSilentTries = 2;
        s.delayedAck = 5;
        s.ackDelayMs = 100;  // late, yet well inside the 250 ms a packet answer may take on a loaded machine
        ControllerEmulator emu(s);
        // The byte is queued before the port opens; the send must still succeed, so the stale byte
        // is not taken as an answer.
        emu.sendToHost({0});  // a late answer to an earlier command, waiting before the port opens
        SendRun run = sendTo(emu, image, 0);
        EXPECT_EQ(run.outcome.result, SendResult::Done) << int(answer) << ": " << run.outcome.message;
        // Two silent tries mean the answer comes on try 3.
        EXPECT_EQ(run.tries, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(emu.packets(), 10);
    }
}

TEST(controller_emulator, PortAlreadyOpenIsClosedAndNothingSent) {
    ByteImage image(kCapacity);
    fillImage(image, 20);
    ControllerEmulator emu;
    PosixSerialPort port;
    port.setDevice({"COM1", emu.devicePath()});
    port.open();
    SystemClock clock;
    ControllerLink link(port, clock);
    // A port the caller left open is refused and closed, and nothing goes out.
    EXPECT_EQ(link.send(image, 0).result, SendResult::PortWasOpen);
    EXPECT_FALSE(port.isOpen());
    emu.waitQuiet();
    EXPECT_TRUE(emu.log().empty());

    // An empty device path makes the open fail with this message.
    port.setDevice({"COM7", ""});
    SendOutcome missing = link.send(image, 0);
    EXPECT_EQ(missing.result, SendResult::OpenFailed);
    EXPECT_EQ(missing.message, "Cannot open device COM7: no serial port is present for this item");
}

// An answer counts only when exactly n bytes are waiting; a wait that sees nothing new ends even
// when the clock does not move (a scripted clock).
TEST(controller_emulator, WaitForBytesNeedsExactlyN) {
    EmulatorScript quiet;
    // With no program answer scripted, the emulator sends nothing except what the test queues.
    quiet.programAnswer.reset();
    ControllerEmulator emu(quiet);
    PosixSerialPort port;
    port.setDevice({"COM1", emu.devicePath()});
    port.open();
    test::ScriptedClock clock;
    struct Case {
        std::vector<uint8_t> answer;
        size_t n;
        bool ok;
    } cases[] = {{{}, 1, false}, {{7}, 1, true}, {{7, 7}, 1, false}, {std::vector<uint8_t>(11, 1), 11, true}};
    for (const auto& c : cases) {
        if (!c.answer.empty()) emu.sendToHost(c.answer);
        // Gives the queued bytes time to reach the port before the wait starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(waitForBytes(port, clock, c.n, 30), c.ok) << c.answer.size();
        uint8_t scratch[64];
        // Drains whatever is left, so each case starts with an empty input.
        while (port.read(scratch) > 0) {
        }
    }
}
