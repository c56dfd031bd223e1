/*
 * Measures peaks and sets gains on interleaved stereo float frames, and turns raw PCM bytes into
 * such frames and back. PeakAnalyzer keeps the largest absolute sample of each side until a window
 * of frames is full. It then hands those levels to the sink and folds them into the overall peak,
 * and flush reports a part window. stereoGain turns volume and balance into one factor per side,
 * and applyGain multiplies them in.
 */
#include "platform/AudioLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ledshow {

double amplitudeToDb(double amplitude) {
    // The negated test also sends NaN and negative amplitudes to kSilenceDb, where log10 would
    // give no finite figure.
    if (!(amplitude > 0)) return kSilenceDb;
    return std::max(kSilenceDb, 20 * std::log10(amplitude));
}

PeakAnalyzer::PeakAnalyzer(int sampleRate) { reset(sampleRate); }

void PeakAnalyzer::reset(int sampleRate) {
    // Window frames are rate × 50 / 1000, so 44100 gives 2205; a rate of zero or below counts as
    // 1, and the window is never under one frame.
    window_ = std::max<size_t>(1, static_cast<size_t>(std::max(sampleRate, 1)) * kWindowMs / 1000);
    filled_ = 0;
    left_ = right_ = overallLeft_ = overallRight_ = 0;
}

void PeakAnalyzer::feed(std::span<const float> stereo, const Sink& onWindow) {
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        left_ = std::max(left_, std::fabs(stereo[2 * i]));
        right_ = std::max(right_, std::fabs(stereo[2 * i + 1]));
        // The test runs once per frame, so one feed can report several windows, and a part window
        // carries over into the next call.
        if (++filled_ == window_) report(onWindow);
    }
}

void PeakAnalyzer::flush(const Sink& onWindow) {
    if (filled_ > 0) report(onWindow);
}

void PeakAnalyzer::report(const Sink& onWindow) {
    overallLeft_ = std::max(overallLeft_, left_);
    overallRight_ = std::max(overallRight_, right_);
    // An amplitude of 0.5 reports 50 % and about -6 dB.
    PeakLevels p{left_ * 100.0, amplitudeToDb(left_), right_ * 100.0, amplitudeToDb(right_)};
    filled_ = 0;
    left_ = right_ = 0;
    if (onWindow) onWindow(p);
}

PeakLevels PeakAnalyzer::overall() const {
    // The window still being filled is included, so the overall peak is right even before flush.
    float l = std::max(overallLeft_, left_), r = std::max(overallRight_, right_);
    return {l * 100.0, amplitudeToDb(l), r * 100.0, amplitudeToDb(r)};
}

StereoGain stereoGain(int volume, int balance) {
    float v = static_cast<float>(std::clamp(volume, 0, kVolumeMax)) / kVolumeMax;
    float b = static_cast<float>(std::clamp(balance, -kBalanceMax, kBalanceMax)) / kBalanceMax;
    // Balance 16128 gives b = 0.5, so left becomes v × 0.5 while right stays at v; balance 0
    // leaves both at v.
    return {v * (b > 0 ? 1 - b : 1), v * (b < 0 ? 1 + b : 1)};
}

void applyGain(std::span<float> stereo, StereoGain gain) {
    // Stepping by pairs while i + 1 fits leaves a lone trailing sample of an odd-length span
    // untouched.
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        stereo[i] *= gain.left;
        stereo[i + 1] *= gain.right;
    }
}

namespace {

float sampleAt(const uint8_t* p, PcmFormat format) {
    switch (format) {
        case PcmFormat::U8:
            return (static_cast<float>(*p) - 128.0f) / 128.0f;
        case PcmFormat::S16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return static_cast<float>(v) / 32768.0f;
        }
        case PcmFormat::S32: {
            int32_t v;
            std::memcpy(&v, p, 4);
            // The division is done in double so the 32-bit value is scaled before it is narrowed
            // to float.
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
        case PcmFormat::F32: {
            float v;
            std::memcpy(&v, p, 4);
            // A NaN or infinite sample from the device becomes silence instead of reaching the
            // levels.
            return std::isfinite(v) ? v : 0.0f;
        }
    }
    return 0;
}

size_t bytesPerSample(PcmFormat format) {
    switch (format) {
        case PcmFormat::U8:
            return 1;
        case PcmFormat::S16:
            return 2;
        default:
            return 4;
    }
}

}  // namespace

size_t appendAsStereo(std::span<const uint8_t> bytes, PcmFormat format, int channels, float gain,
                      std::vector<float>& out) {
    if (channels < 1) return 0;
    size_t sample = bytesPerSample(format);
    size_t frameBytes = sample * static_cast<size_t>(channels);
    size_t frames = bytes.size() / frameBytes;
    out.reserve(out.size() + 2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* f = bytes.data() + i * frameBytes;
        float l = sampleAt(f, format);
        float r = channels > 1 ? sampleAt(f + sample, format) : l;
        out.push_back(l * gain);
        out.push_back(r * gain);
    }
    // Ten bytes of S16 stereo hold two whole frames, so 8 is returned and the last 2 bytes stay
    // with the caller.
    return frames * frameBytes;
}

void toS16(std::span<const float> stereo, std::vector<uint8_t>& out) {
    out.resize(stereo.size() * 2);
    for (size_t i = 0; i < stereo.size(); ++i) {
        // Clipping before scaling maps 1.0 to 32767 and -1.0 to -32767, so no value overflows
        // int16.
        float v = std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f;
        auto s = static_cast<int16_t>(std::lrint(v));
        std::memcpy(&out[2 * i], &s, 2);
    }
}

}  // namespace ledshow
