#pragma once
// Live mode: the controller shows the frame the sound picks, and the program buttons P1..P16 load
// a prepared project file and switch the controller to that program. This is the part without
// windows: the bytes on the line, the peak-to-frame rule, the program list and the order of the
// loader's steps.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "show/Show.h"

namespace ledshow {

namespace live {
constexpr uint8_t kOn = 20;
constexpr uint8_t kOff = 21;
constexpr uint8_t kFrame = 76;  // 'L'
constexpr size_t kFramePacketSize = 10;
constexpr int kProgramButtons = 16;
constexpr int kBaud = 460800;
}  // namespace live

// The frame an audio peak selects: the average of both sides as a share of the last frame,
// rounded to the nearest frame (halves to even). Levels are held to 0..100 %, so a loud peak
// never points past the last frame.
int peakToFrame(int lastFrame, double leftPercent, double rightPercent);

// 'L', frame low byte, frame high byte, then seven zeros.
std::array<uint8_t, live::kFramePacketSize> framePacket(int frame);

// The controller's program command: "P" and the upper-case hex digit of t (0..15).
std::string programCommand(int t);

// The project files the program buttons load, in the order added; the first 16 arm P1..P16.
class ProgramList {
public:
    void add(const std::vector<std::string>& files) { files_.insert(files_.end(), files.begin(), files.end()); }
    void clear() { files_.clear(); }
    const std::vector<std::string>& files() const { return files_; }
    int armedButtons() const { return static_cast<int>(std::min<size_t>(files_.size(), live::kProgramButtons)); }

private:
    std::vector<std::string> files_;
};

// What the program loader needs from the rest of the program.
struct ProgramHost {
    // Reads and checks the file, then puts it in place of the current show and sets the main
    // window up for it. Returns false when the file was refused; the user has been told and
    // nothing has changed.
    std::function<bool(const std::string& path)> loadProjectFile;
    // The main window's program choice: "Program Select" checked and the combo on program t.
    std::function<void(int t)> selectProgramSlot;
    // Lets queued window events run between the controller steps.
    std::function<void()> pumpMessages;
};

class LiveMode {
public:
    LiveMode(SerialPort& port, Clock& clock) : port_(port), clock_(clock) {}

    // The Com menu's choice, asked each time the port is opened; when unset the port keeps its device.
    std::function<SerialDevice()> deviceChoice;

    bool isOn() const { return on_; }
    bool isLoading() const { return loading_; }

    // Opens the port and switches the controller on (20). When the port does not open nothing is
    // sent, live mode stays off and error says why.
    bool switchOn(std::string& error);
    // Switches the controller off (21) and closes the port; nothing when live mode is off. During a
    // program load it also keeps the loader from taking the line up again.
    void switchOff();

    // An audio peak: the frame it selects becomes current and, in live mode, is sent to the
    // controller. Returns nullopt when the peak is ignored because a program is loading. A line
    // that fails while sending ends live mode; error then holds the reason.
    std::optional<int> peak(FrameNav& nav, double leftPercent, double rightPercent, std::string& error);

    enum class LoadResult { Loaded, NoProgram, Refused, LineFailed };
    // Program button t (0..15): loads the program's file and, in live mode, switches the
    // controller to it (21, "P" + hex digit, 20). On LineFailed live mode is off and error says why.
    // When live mode is switched off while the loader lets events run, it leaves the line alone.
    LoadResult loadProgram(const ProgramList& programs, int t, const ProgramHost& host, std::string& error);

private:
    bool open(std::string& error);
    bool send(const uint8_t* bytes, size_t n, std::string& error);
    void closePort();  // also ends live mode
    void lineOff();    // 21, then the port closed

    SerialPort& port_;
    Clock& clock_;
    bool on_ = false;
    bool loading_ = false;
    bool offDuringLoad_ = false;
};

}  // namespace ledshow
