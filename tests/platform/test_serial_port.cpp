/*
 * Tests the POSIX serial port and the port listing against a controller emulator whose device path
 * is a pseudo-terminal. Each test builds an emulator, points a PosixSerialPort at that path with
 * setDevice, and only then opens it. A silent script makes the emulator log what it receives
 * without replying, so the bytes it logs can be compared with the bytes sent. The tests cover raw
 * transfer, exclusive opening, waiting, error text and how adapters are found and ordered.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/SerialPort.h"
#include "platform/SerialPorts.h"
#include "support/ControllerEmulator.h"

using namespace ledshow;
using ledshow::test::ControllerEmulator;
using ledshow::test::EmulatorScript;

namespace {

// Clears every answer and sets zero status bytes, so the emulator stays quiet and only logs.
EmulatorScript silent() {
    EmulatorScript s;
    s.programAnswer.reset();
    s.openFileAnswer.reset();
    s.statusBytes = 0;
    s.addressAnswer = false;
    return s;
}

// Waits up to 20 ms only when nothing is waiting, at most 200 times, so about 4 s in all. The
// vector shrinks to what arrived, so a short read fails the comparison instead of padding with
// zeros.
std::vector<uint8_t> readAll(SerialPort& port, size_t n) {
    std::vector<uint8_t> got(n);
    size_t have = 0;
    for (int i = 0; i < 200 && have < n; ++i) {
        if (port.bytesWaiting() == 0) port.waitForMore(20);
        have += port.read(std::span<uint8_t>(got).subspan(have));
    }
    got.resize(have);
    return got;
}

}  // namespace

// Every byte value crosses both ways unchanged: a cooked line would turn 10 into 13 10, eat 3,
// 17 and 19, or echo the controller's answers back to it.
TEST(PosixSerialPort, RawLineCarriesEveryByteValueBothWays) {
    ControllerEmulator emu(silent());
    PosixSerialPort port;
    port.setDevice({"COM1", emu.devicePath()});
    port.open();
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    emu.sendToHost(all);
    EXPECT_EQ(readAll(port, 256), all);
    // Host to controller: 'P' then each value (the emulator logs everything, answers nothing).
    port.write(all);
    // Closing, then waiting for the emulator to go quiet, lets the written bytes reach its log
    // before the check.
    port.close();
    emu.waitQuiet();
    EXPECT_EQ(emu.log(), all);
}

TEST(PosixSerialPort, OpenDiscardsInputThatWaitedAndHoldsTheLineAlone) {
    ControllerEmulator emu(silent());
    emu.sendToHost({4, 4, 4});  // late answers to an earlier command
    PosixSerialPort port, other;
    port.setDevice({"COM1", emu.devicePath()});
    other.setDevice({"COM2", emu.devicePath()});
    port.open();
    // The three bytes queued before open are gone, so a stale reply cannot be taken for a new one.
    EXPECT_EQ(port.bytesWaiting(), 0u);
    try {
        other.open();
        FAIL() << "a second open of the same line succeeded";
    } catch (const SerialError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open device COM2 (" + emu.devicePath() + "): the port is in use by another program");
    }
    port.close();
    // After the first port closes, the same line opens again, so the refusal comes only from the
    // open holder.
    EXPECT_NO_THROW(other.open());
}

TEST(PosixSerialPort, WaitForMoreWakesOnDataAndTimesOut) {
    ControllerEmulator emu(silent());
    PosixSerialPort port;
    port.setDevice({"COM1", emu.devicePath()});
    port.open();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.waitForMore(30));
    // 29 rather than 30 allows for clock rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(29));
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        emu.sendToHost({7});
    });
    // The data comes at about 20 ms, far inside 2000, so a true result shows that data ended the
    // wait.
    EXPECT_TRUE(port.waitForMore(2000));
    late.join();
    EXPECT_EQ(port.bytesWaiting(), 1u);
}

TEST(SerialOpenError, TextNamesDeviceAndReason) {
    struct Case {
        SerialDevice device;
        int err;
        std::string text;
    } cases[] = {
        {{"COM1", "/dev/ttyUSB0"}, ENOENT, "Cannot open device COM1 (/dev/ttyUSB0): No such file or directory"},
        {{"COM2", "/dev/ttyUSB1"}, EACCES,
         "Cannot open device COM2 (/dev/ttyUSB1): Permission denied\nAdd your user to the dialout group (sudo usermod -aG "
         "dialout $USER) and log in again."},
        {{"COM3", ""}, ENODEV, "Cannot open device COM3: no serial port is present for this item"},
    };
    // EACCES adds the dialout hint. An empty path gives the "no serial port" text without a
    // parenthesis.
    for (const auto& c : cases) EXPECT_EQ(openErrorText(c.device, c.err), c.text);

    PosixSerialPort port;
    port.setDevice({"COM4", "/nonexistent/ttyUSB9"});
    try {
        port.open();
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open device COM4 (/nonexistent/ttyUSB9): No such file or directory");
    }
    // A failed open leaves the port closed.
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPorts, ListsAdaptersInFamilyAndNumberOrder) {
    ControllerEmulator emu(silent());
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ledshow-dev-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Only ttyUSB and ttyACM names with a numeric suffix are expected. USB comes before ACM, and 2
    // comes before 10 by number. The regular file ttyUSB3 is left out.
    for (const char* n : {"ttyUSB10", "ttyACM0", "ttyUSB2", "ttyS0", "ttyUSBx", "tty0", "ttyprintk"})
        fs::create_symlink(emu.devicePath(), dir / n);
    std::ofstream(dir / "ttyUSB3");  // named like a port but not a device
    auto ports = findSerialPorts(dir.string());
    // ttyS0 links to a pseudo-terminal, which has no UART behind it.
    std::vector<std::string> want = {(dir / "ttyUSB2").string(), (dir / "ttyUSB10").string(),
                                     (dir / "ttyACM0").string()};
    EXPECT_EQ(ports, want);
    // Index 4 is past the three ports and reads "no port". comDevice still names COM16 for index
    // 15.
    EXPECT_EQ(comCaption(ports, 0), "Com1 (" + want[0] + ")");
    EXPECT_EQ(comCaption(ports, 4), "Com5 (no port)");
    EXPECT_EQ(comDevice(ports, 15).name, "COM16");

    PosixSerialPort port;
    port.setDevice(comDevice(ports, 0));
    EXPECT_NO_THROW(port.open());
    // The directory is not a TempDir, so it is removed by hand.
    fs::remove_all(dir);
}
