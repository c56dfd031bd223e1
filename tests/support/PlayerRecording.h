#pragma once
// A host for the 16-row message player that records what it is shown: every presented and
// captured frame, every wait, the preview strip. Waits move a scripted clock (and its local time),
// so Time and Date run without a real second passing. A stop can be requested after frame k.
#include <vector>

#include "message/MessagePlayer16.h"
#include "support/ScriptedClock.h"

namespace ledshow::test {

struct RecordedFrame16 {
    std::vector<uint16_t> c1, c2;
    bool operator==(const RecordedFrame16&) const = default;
};

class RecordingHost final : public PlayerHost {
public:
    ScriptedClock clockSource;
    ScriptedRandom randomSource;
    std::vector<RecordedFrame16> presented, captured;
    std::vector<int64_t> waits;
    std::vector<TColor> preview;
    int stopAfterFrames = -1;  // pump asks to stop once, when this many frames were presented
    int captureRoom = -1;      // frames the capture takes before refusing; -1 unlimited

    void wait(int64_t ms) override {
        waits.push_back(ms);
        clockSource.sleepMs(ms);
        advanceLocal();
    }
    // The stop request arrives once, as a window's deactivation does.
    bool pump() override {
        if (stopSent_ || stopAfterFrames < 0 || int(presented.size()) < stopAfterFrames) return false;
        stopSent_ = true;
        return true;
    }
    void present(const PlayerFrame16& f) override { presented.push_back(copy(f)); }
    bool capture(const PlayerFrame16& f) override {
        if (captureRoom >= 0 && int(captured.size()) >= captureRoom) return false;
        captured.push_back(copy(f));
        return true;
    }
    void presentPreview(std::span<const TColor> px) override { preview.assign(px.begin(), px.end()); }
    Clock& clock() override { return clockSource; }
    Random& random() override { return randomSource; }

    // The local time the clock starts from; later readings follow the milliseconds slept.
    void setLocal(const LocalDateTime& t) {
        clockSource.local = t;
        base_ = t;
        startMs_ = clockSource.now;
    }

private:
    static RecordedFrame16 copy(const PlayerFrame16& f) {
        return {{f.color1.begin(), f.color1.end()}, {f.color2.begin(), f.color2.end()}};
    }
    void advanceLocal() {
        const int64_t s = (base_.hour * 3600 + base_.minute * 60 + base_.second) + (clockSource.now - startMs_) / 1000;
        clockSource.local.second = int(s % 60);
        clockSource.local.minute = int(s / 60 % 60);
        clockSource.local.hour = int(s / 3600 % 24);
    }
    LocalDateTime base_;
    bool stopSent_ = false;
    int64_t startMs_ = 0;
};

}  // namespace ledshow::test
