#include "show/ShowImage.h"

#include "platform/Bytes.h"

namespace ledshow {

uint32_t ShowImage::frameCount() const { return getLe32(data() + 1); }

void ShowImage::setFrameCount(uint32_t n) {
    putLe32(data() + 1, n);
    markWritten(kShowHeaderSize);
}

uint32_t ShowImage::usedSize() const { return getLe32(data() + 5); }

void ShowImage::setUsedSize(uint32_t n) {
    putLe32(data() + 5, n);
    markWritten(n > kShowHeaderSize ? n : kShowHeaderSize);
}

void ShowImage::setSpeed(uint8_t s) {
    data()[9] = s;
    markWritten(kShowHeaderSize);
}

std::span<uint8_t> ShowImage::framePixels(uint32_t k, const SignGeometry& g) {
    return bytes().subspan(recordOffset(k, g) + 2, g.framePixelBytes());
}

std::span<const uint8_t> ShowImage::framePixels(uint32_t k, const SignGeometry& g) const {
    return bytes().subspan(recordOffset(k, g) + 2, g.framePixelBytes());
}

void ShowImage::resetToNewShow(const SignGeometry& g) {
    zero(0, capacity());
    setFrameCount(1);
    setUsedSize(g.framePixelBytes() + 22);
    setSpeed(9);
}

std::string growthLimitText(uint64_t frames) {
    return frames > kMaxFrames ? "a show holds at most 65535 frames."
                               : "the show would pass its 256 MB capacity.";
}

std::string growthRefusedText(uint64_t frames) {
    const std::string why = growthLimitText(frames);
    if (frames > kMaxFrames)
        return "The show cannot grow to " + std::to_string(frames) + " frames: " + why +
               " Nothing was changed.";
    return "There is not enough memory for these frames: " + why + " Nothing was changed.";
}

std::string framesKeptText(uint64_t kept, uint64_t wanted, uint64_t frames) {
    if (kept == 0) return growthRefusedText(frames);
    return "Only " + std::to_string(kept) + " of " + std::to_string(wanted) +
           " frames were added: " + growthLimitText(frames);
}

std::string memoryUseText(uint32_t usedSize) {
    const uint64_t n = usedSize;
    const uint64_t pct = n * 100 / 268435455u;
    const uint64_t kb = n / 1024;
    return std::to_string(pct) + "% memory used (" + std::to_string(kb) + ")KBytse";
}

}  // namespace ledshow
