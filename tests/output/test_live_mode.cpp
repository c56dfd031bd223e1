// Live mode: which frame a peak selects, and the bytes the controller sees over a pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>

#include "output/LiveMode.h"
#include "platform/SerialPort.h"
#include "support/ControllerEmulator.h"
#include "support/ScriptedClock.h"

namespace ledshow {
namespace {

using Bytes = std::vector<uint8_t>;

// Each case gives the last frame, left and right levels in percent, and the expected frame. Each
// level is held to 0..100, with NaN counting as 0. The two are averaged and scaled by the last
// frame, and an exact half goes to the even frame: 62.5 % of 4 is 2.5 → 2, 50 % of 3 is 1.5 → 2,
// and 250 / 0 counts as 100 / 0, frame 50.
TEST(LiveMode, PeakSelectsFrame) {
    struct Case {
        int lastFrame;
        double left, right;
        int frame;
    } cases[] = {
        {100, 50, 50, 50},  {100, 100, 0, 50},  {100, 0, 0, 0},   {100, 100, 100, 100},
        {1, 50, 50, 0},     {1, 75, 75, 1},     {1, 100, 0, 0},   // halves go to the even frame
        {3, 50, 50, 2},     {3, 25, 25, 1},     {3, 100, 0, 2},   {4, 62.5, 62.5, 2},
        {100, 150, 150, 100}, {100, 250, 0, 50}, {3, 1e9, 1e9, 3},  // above 100 % is held at 100 %
        {100, -20, 40, 20}, {100, NAN, 100, 50}, {0, 100, 100, 0},  {65534, 100, 100, 65534},
    };
    for (const auto& c : cases)
        EXPECT_EQ(peakToFrame(c.lastFrame, c.left, c.right), c.frame)
            << "Max " << c.lastFrame << ", " << c.left << " / " << c.right;
}

// A frame packet is ten bytes: the fixed 76, the frame little-endian in two bytes (500 = 0x1F4
// gives F4 01), then seven zeros.
TEST(LiveMode, PacketAndProgramCommandBytes) {
    auto packet = [](int frame) {
        auto p = framePacket(frame);
        return Bytes(p.begin(), p.end());
    };
    EXPECT_EQ(packet(0), (Bytes{76, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(packet(0x1F4), (Bytes{76, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(packet(65535), (Bytes{76, 255, 255, 0, 0, 0, 0, 0, 0, 0}));
    // The program command is P followed by the slot as one upper-case hex digit, so slots 10 and
    // 15 give PA and PF.
    const char* expected[] = {"P0", "P1", "P9", "PA", "PF"};
    int t[] = {0, 1, 9, 10, 15};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(programCommand(t[i]), expected[i]);
}

// Every added file is kept, the twentieth included, but at most sixteen of them arm a button;
// clear drops the count to 0.
TEST(LiveMode, ProgramListArmsTheFirstSixteen) {
    ProgramList list;
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) files.push_back("show" + std::to_string(i) + ".kelt");
    list.add({files.begin(), files.begin() + 3});
    EXPECT_EQ(list.armedButtons(), 3);
    list.add({files.begin() + 3, files.end()});
    EXPECT_EQ(list.armedButtons(), 16);
    EXPECT_EQ(list.files()[19], "show19.kelt");
    list.clear();
    EXPECT_EQ(list.armedButtons(), 0);
}

// Joins a real serial port to the emulator's pseudo-terminal and records what the program host is
// asked to do. LiveMode gets the scripted clock, whose sleeps the tests count, while clock_ is a
// real clock for actual waits.
class LiveLine : public ::testing::Test {
protected:
    void SetUp() override {
        port.setDevice({"COM1", emulator.devicePath()});
        live.deviceChoice = [this] { return port.device(); };
        // Twenty programs, so index 16 exists as a file but lies past the sixteen armed ones.
        for (int i = 0; i < 20; ++i) programs.add({"program" + std::to_string(i) + ".kelt"});
        // Each load is recorded and answered with accept, which a test sets false to have the host
        // refuse the file.
        host.loadProjectFile = [this](const std::string& path) {
            loaded.push_back(path);
            return accept;
        };
        host.selectProgramSlot = [this](int t) { slot = t; };
        // The window's event pump takes a moment; the emulator reads the line meanwhile.
        host.pumpMessages = [this] { clock_.sleepMs(5); };
    }
    // The bytes received since the last call, once at least `expected` have come (or 2 s passed).
    Bytes wire(size_t expected = 0) {
        // Polls in 10 ms steps, at most 200 of them, until the expected count has come. It then
        // waits for quiet, longer when no count was given, so late stray bytes are still caught.
        for (int i = 0; i < 200 && emulator.log().size() < expected; ++i) clock_.sleepMs(10);
        emulator.waitQuiet(expected ? 20 : 60);
        auto log = emulator.log();
        emulator.clearLog();
        return log;
    }

    test::ControllerEmulator emulator;
    PosixSerialPort port;
    test::ScriptedClock clock;
    LiveMode live{port, clock};
    ProgramList programs;
    ProgramHost host;
    std::vector<std::string> loaded;
    bool accept = true;
    int slot = -1;
    std::string error;
    SystemClock clock_;
};

// Switching on sends 20, and a peak sends one frame packet. A load sends 21, the program command
// and 20 again, and switching off sends 21 and closes the port.
TEST_F(LiveLine, SessionBytes) {
    ASSERT_TRUE(live.switchOn(error)) << error;
    EXPECT_EQ(wire(1), Bytes{20});

    FrameNav nav;
    nav.setMax(1000);
    EXPECT_EQ(live.peak(nav, 50, 50, error), 500);
    EXPECT_EQ(nav.position, 500);
    EXPECT_EQ(wire(10), (Bytes{76, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(live.loadProgram(programs, 2, host, error), LiveMode::LoadResult::Loaded) << error;
    EXPECT_EQ(loaded, std::vector<std::string>{"program2.kelt"});
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(wire(4), (Bytes{21, 'P', '2', 20}));
    EXPECT_TRUE(live.isOn());
    EXPECT_GE(clock.slept, 2);

    live.switchOff();
    EXPECT_EQ(wire(1), Bytes{21});
    EXPECT_FALSE(port.isOpen());
}

TEST_F(LiveLine, OffLineMovesTheFrameAndSendsNothing) {
    FrameNav nav;
    nav.setMax(100);
    EXPECT_EQ(live.peak(nav, 100, 0, error), 50);
    EXPECT_EQ(nav.position, 50);
    EXPECT_EQ(live.loadProgram(programs, 15, host, error), LiveMode::LoadResult::Loaded);
    EXPECT_EQ(slot, 15);
    EXPECT_EQ(live.loadProgram(programs, 16, host, error), LiveMode::LoadResult::NoProgram);  // no P17
    live.switchOff();
    EXPECT_TRUE(wire().empty());
    EXPECT_FALSE(port.isOpen());
}

// With the file refused, no slot is selected, live mode stays on, and neither 21 nor a program
// command is sent.
TEST_F(LiveLine, RefusedProgramChangesNothing) {
    ASSERT_TRUE(live.switchOn(error));
    wire(1);
    accept = false;
    EXPECT_EQ(live.loadProgram(programs, 4, host, error), LiveMode::LoadResult::Refused);
    EXPECT_EQ(slot, -1);
    EXPECT_TRUE(live.isOn());
    EXPECT_TRUE(wire().empty());  // the controller stays on its program
}

// Peaks taken during a load return nullopt and leave the frame at 7; the first one after the load
// goes through, 100 % of 10 being frame 10.
TEST_F(LiveLine, PeaksDuringALoadAreIgnored) {
    ASSERT_TRUE(live.switchOn(error));
    wire(1);
    FrameNav nav;
    nav.setMax(10);
    nav.setPosition(7);
    std::vector<std::optional<int>> during;
    auto peakNow = [&] { during.push_back(live.peak(nav, 100, 100, error)); };
    host.loadProjectFile = [&](const std::string&) {
        peakNow();
        return true;
    };
    host.pumpMessages = [&] {
        peakNow();
        clock_.sleepMs(5);
    };
    EXPECT_EQ(live.loadProgram(programs, 0, host, error), LiveMode::LoadResult::Loaded);
    // One ignored peak comes from inside loadProjectFile and one from each of the two message
    // pumps the load runs.
    EXPECT_EQ(during, (std::vector<std::optional<int>>(3, std::nullopt)));
    EXPECT_EQ(nav.position, 7);
    EXPECT_EQ(wire(4), (Bytes{21, 'P', '0', 20}));
    EXPECT_EQ(live.peak(nav, 100, 100, error), 10);
}

// A tab change or Send during the loader's pauses ends live mode; the loader then leaves the line
// alone instead of opening it again behind the user's back.
TEST_F(LiveLine, LiveModeEndedDuringALoadStaysEnded) {
    struct Case {
        int offAtPause;
        Bytes bytes;
    } cases[] = {{1, {21}}, {2, {21, 'P', '5'}}};
    // Ending live mode at the first pause leaves only 21 on the line, and at the second pause 21
    // and P5. In both, the closing 20 never goes out and the port stays closed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offAtPause);
        ASSERT_TRUE(live.switchOn(error)) << error;
        wire(1);
        int pauses = 0;
        host.pumpMessages = [&] {
            if (++pauses == c.offAtPause) live.switchOff();
            clock_.sleepMs(5);
        };
        EXPECT_EQ(live.loadProgram(programs, 5, host, error), LiveMode::LoadResult::Loaded);
        EXPECT_EQ(wire(c.bytes.size()), c.bytes);
        EXPECT_FALSE(live.isOn());
        EXPECT_FALSE(port.isOpen());
    }
    // The next load in live mode goes through all its steps again.
    ASSERT_TRUE(live.switchOn(error));
    wire(1);
    host.pumpMessages = [this] { clock_.sleepMs(5); };
    EXPECT_EQ(live.loadProgram(programs, 5, host, error), LiveMode::LoadResult::Loaded);
    EXPECT_EQ(wire(4), (Bytes{21, 'P', '5', 20}));
    EXPECT_TRUE(live.isOn());
}

// A failed open leaves live mode off with an error naming COM3; peaks still select their frame
// (100 % of 4 is 4) without an error or any byte sent.
TEST_F(LiveLine, PortThatWillNotOpenSendsNothing) {
    port.setDevice({"COM3", "/dev/ledshow-no-such-port"});
    EXPECT_FALSE(live.switchOn(error));
    EXPECT_NE(error.find("COM3"), std::string::npos) << error;
    EXPECT_FALSE(live.isOn());
    FrameNav nav;
    nav.setMax(4);
    error.clear();
    EXPECT_EQ(live.peak(nav, 100, 100, error), 4);
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(wire().empty());
}

}  // namespace
}  // namespace ledshow
