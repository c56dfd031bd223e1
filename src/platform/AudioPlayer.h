#pragma once
// The playlist player behind the sound console: decodes the current file, hands the frames to a
// sink as fast as the sink plays them, and reports the peak of every window as it is played. It
// has no timer of its own: its owner calls pump() often (every 10 ms or so).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AudioDecoder.h"
#include "platform/AudioLevels.h"
#include "platform/Clock.h"

namespace ledshow {

// Where played frames go (stereo float, interleaved).
class PcmSink {
public:
    virtual ~PcmSink() = default;
    virtual bool start(int sampleRate) = 0;
    virtual size_t framesWanted() = 0;  // how many frames it takes right now
    virtual void write(std::span<const float> stereo) = 0;
    virtual void stop() = 0;
};

// Plays into nothing at the pace of the clock, so peaks flow on machines without a sound device.
class SilentSink final : public PcmSink {
public:
    explicit SilentSink(Clock& clock) : clock_(clock) {}
    bool start(int sampleRate) override;
    size_t framesWanted() override;
    void write(std::span<const float> stereo) override { written_ += stereo.size() / 2; }
    void stop() override { rate_ = 0; }

private:
    Clock& clock_;
    int rate_ = 0;
    int64_t startMs_ = 0;
    uint64_t written_ = 0;
};

class AudioPlayer {
public:
    AudioPlayer() = default;
    void setSink(PcmSink* sink) { sink_ = sink; }

    std::function<void(const PeakLevels&)> onPeak;
    std::function<void(int index)> onTrackChanged;
    std::function<void(const std::string&)> onError;

    void add(const std::string& path) { files_.push_back(path); }
    void clear();
    const std::vector<std::string>& files() const { return files_; }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

    // Starts the current file from its beginning (the first when none is current yet).
    void play();
    void next();
    void previous();
    void close();
    bool isPlaying() const { return decoder_.isOpen(); }

    void setVolume(int v) { gain_ = stereoGain(volume_ = v, balance_); }
    void setBalance(int b) { gain_ = stereoGain(volume_, balance_ = b); }
    int volume() const { return volume_; }
    int balance() const { return balance_; }

    // Moves the sound along: decodes what the sink wants, plays it and reports its peaks. At the
    // end of a file the next one starts; after the last the player stops.
    void pump();

private:
    bool openCurrent();
    void trackEnded();

    PcmSink* sink_ = nullptr;
    std::vector<std::string> files_;
    int current_ = -1;
    AudioDecoder decoder_;
    PeakAnalyzer analyzer_;
    std::vector<float> buffer_;
    int volume_ = 32256, balance_ = 0;
    StereoGain gain_ = stereoGain(32256, 0);
    bool pumping_ = false;
};

}  // namespace ledshow
