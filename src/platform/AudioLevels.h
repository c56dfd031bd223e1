#pragma once
// Levels of stereo sound, measured from the samples themselves. Full scale (a sample of 1.0) is
// 100 %; float sources can go past it, and the figures are passed on as they are.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ledshow {

struct PeakLevels {
    double leftPercent = 0, leftDb = 0, rightPercent = 0, rightDb = 0;
};

// 20 log10 of the amplitude (1.0 = 0 dB); silence gives kSilenceDb.
constexpr double kSilenceDb = -120;
double amplitudeToDb(double amplitude);

// Cuts interleaved stereo frames into fixed windows and reports the peak of each; also keeps the
// peak of everything it has seen.
class PeakAnalyzer {
public:
    static constexpr int kWindowMs = 50;
    using Sink = std::function<void(const PeakLevels&)>;

    explicit PeakAnalyzer(int sampleRate = 44100);
    void reset(int sampleRate);
    void feed(std::span<const float> stereo, const Sink& onWindow);
    // Reports the part of a window still held, if any.
    void flush(const Sink& onWindow);
    PeakLevels overall() const;
    size_t windowFrames() const { return window_; }

private:
    void report(const Sink& onWindow);

    size_t window_ = 0;
    size_t filled_ = 0;
    float left_ = 0, right_ = 0;
    float overallLeft_ = 0, overallRight_ = 0;
};

// Output gains from the player's volume (0..65535) and balance (-32256..32256, negative leans
// left): the quieter side is turned down in proportion, the other stays at the volume.
struct StereoGain {
    float left = 1, right = 1;
};
constexpr int kVolumeMax = 65535;
constexpr int kBalanceMax = 32256;
StereoGain stereoGain(int volume, int balance);
void applyGain(std::span<float> stereo, StereoGain gain);

// Raw PCM as capture devices deliver it, turned into stereo float frames (first two channels;
// mono on both sides), each sample multiplied by gain. Returns the bytes used: whole frames only,
// so the caller keeps a trailing part frame for the next read.
enum class PcmFormat { U8, S16, S32, F32 };
size_t appendAsStereo(std::span<const uint8_t> bytes, PcmFormat format, int channels, float gain,
                    std::vector<float>& out);
// Stereo float frames as 16-bit little-endian PCM, clipped at full scale.
void toS16(std::span<const float> stereo, std::vector<uint8_t>& out);

}  // namespace ledshow
