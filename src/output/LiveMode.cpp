#include "output/LiveMode.h"

#include <algorithm>
#include <cmath>

#include "platform/Bytes.h"
#include "platform/BusyGuard.h"

namespace ledshow {

int peakToFrame(int lastFrame, double leftPercent, double rightPercent) {
    if (lastFrame <= 0) return 0;
    auto held = [](double p) { return std::isfinite(p) ? std::clamp(p, 0.0, 100.0) : 0.0; };
    double share = (held(leftPercent) + held(rightPercent)) / 2;
    // nearbyint rounds halves to even in the default rounding mode.
    auto f = static_cast<int>(std::nearbyint(lastFrame * share / 100));
    return std::clamp(f, 0, lastFrame);
}

std::array<uint8_t, live::kFramePacketSize> framePacket(int frame) {
    std::array<uint8_t, live::kFramePacketSize> p{};
    p[0] = live::kFrame;
    putLe16(&p[1], static_cast<uint16_t>(std::clamp(frame, 0, 0xFFFF)));
    return p;
}

std::string programCommand(int t) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("P") + kHex[std::clamp(t, 0, 15)];
}

bool LiveMode::open(std::string& error) {
    try {
        if (deviceChoice) port_.setDevice(deviceChoice());
        port_.setBaudRate(live::kBaud);
        port_.open();
        return true;
    } catch (const SerialError& e) {
        error = e.what();
        return false;
    }
}

bool LiveMode::send(const uint8_t* bytes, size_t n, std::string& error) {
    try {
        port_.write(std::span<const uint8_t>(bytes, n));
        return true;
    } catch (const SerialError& e) {
        error = e.what();
        closePort();
        return false;
    }
}

void LiveMode::closePort() {
    on_ = false;
    try {
        port_.close();
    } catch (const SerialError&) {
        // The line is already gone; there is nothing left to drain.
    }
}

bool LiveMode::switchOn(std::string& error) {
    if (on_) return true;
    if (!open(error)) return false;
    on_ = true;
    return send(&live::kOn, 1, error);
}

void LiveMode::switchOff() {
    if (loading_) offDuringLoad_ = true;
    lineOff();
}

void LiveMode::lineOff() {
    if (!on_) return;
    std::string ignored;
    if (send(&live::kOff, 1, ignored)) closePort();  // a failed send has closed it already
}

std::optional<int> LiveMode::peak(FrameNav& nav, double leftPercent, double rightPercent, std::string& error) {
    // While a program loads, its controller steps must not be split by frame packets, and the
    // show is being replaced under the scroll bar.
    if (loading_) return std::nullopt;
    int f = peakToFrame(nav.max, leftPercent, rightPercent);
    nav.setPosition(f);
    if (on_) {
        auto packet = framePacket(f);
        send(packet.data(), packet.size(), error);
    }
    return f;
}

LiveMode::LoadResult LiveMode::loadProgram(const ProgramList& programs, int t, const ProgramHost& host,
                                           std::string& error) {
    if (t < 0 || t >= programs.armedButtons() || loading_) return LoadResult::NoProgram;
    BusyGuard busy(loading_);
    offDuringLoad_ = false;

    if (!host.loadProjectFile(programs.files()[static_cast<size_t>(t)])) return LoadResult::Refused;
    if (host.selectProgramSlot) host.selectProgramSlot(t);
    if (!on_) return LoadResult::Loaded;

    // The pauses let window events run: a tab change or Send may end live mode meanwhile, and
    // then the line is no longer ours (Send may be using the port).
    auto pause = [&] {
        if (host.pumpMessages) host.pumpMessages();
        clock_.sleepMs(1);
        return !offDuringLoad_ && !on_;
    };
    lineOff();
    if (!pause()) return LoadResult::Loaded;
    if (!open(error)) return LoadResult::LineFailed;
    on_ = true;  // so a failing write below closes the port again
    std::string command = programCommand(t);
    if (!send(reinterpret_cast<const uint8_t*>(command.data()), command.size(), error)) return LoadResult::LineFailed;
    closePort();  // the command goes out on its own before live mode resumes
    if (!pause()) return LoadResult::Loaded;
    return switchOn(error) ? LoadResult::Loaded : LoadResult::LineFailed;
}

}  // namespace ledshow
