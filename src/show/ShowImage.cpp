/*
 * Reads and writes the header fields at their fixed offsets of the byte image, locates frame
 * pixels, resets the image to a one-frame show, and builds the user's messages for growth limits,
 * partial runs and memory use. Each header setter calls markWritten, so the written extent covers
 * the header whenever a field has been set.
 */
#include "show/ShowImage.h"

#include "platform/Bytes.h"

namespace ledshow {

uint32_t ShowImage::frameCount() const { return getLe32(data() + 1); }

void ShowImage::setFrameCount(uint32_t n) {
    putLe32(data() + 1, n);
    // Marks the whole header as written though only bytes 1..4 changed.
    markWritten(kShowHeaderSize);
}

uint32_t ShowImage::usedSize() const { return getLe32(data() + 5); }

void ShowImage::setUsedSize(uint32_t n) {
    putLe32(data() + 5, n);
    // Marks up to UsedSize, never less than the header.
    markWritten(n > kShowHeaderSize ? n : kShowHeaderSize);
}

void ShowImage::setSpeed(uint8_t s) {
    data()[9] = s;
    markWritten(kShowHeaderSize);
}

std::span<uint8_t> ShowImage::framePixels(uint32_t k, const SignGeometry& g) {
    // + 2 skips the record's two tag bytes.
    return bytes().subspan(recordOffset(k, g) + 2, g.framePixelBytes());
}

std::span<const uint8_t> ShowImage::framePixels(uint32_t k, const SignGeometry& g) const {
    return bytes().subspan(recordOffset(k, g) + 2, g.framePixelBytes());
}

void ShowImage::resetToNewShow(const SignGeometry& g) {
    zero(0, capacity());
    setFrameCount(1);
    // P + 22 is 20 header bytes plus one record of two tag bytes and P pixel bytes, so exactly one
    // frame.
    setUsedSize(g.framePixelBytes() + 22);
    setSpeed(9);
}

std::string growthLimitText(uint64_t frames) {
    // The frame limit is named when both limits apply.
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

std::string previewLimitText(uint64_t frames) {
    return frames > kMaxFrames ? "a preview holds at most 65535 frames."
                               : "the preview would pass its 256 MB capacity.";
}

namespace {

std::string targetText(FrameTarget target) {
    switch (target) {
        case FrameTarget::Appended: return "added";
        case FrameTarget::Changed: return "changed";
        case FrameTarget::Preview: break;
    }
    return "written to the preview";
}

}  // namespace

std::string framesDoneText(uint64_t done, std::optional<uint64_t> total, FrameTarget target) {
    // The verb goes with the frames done: "1 of 5 frames was added", "1 frame was added".
    const bool one = done == 1;
    // Example: done 3 with no total and Changed gives "3 frames were changed".
    const std::string of = total ? " of " + std::to_string(*total) + " frames" : one ? " frame" : " frames";
    return std::to_string(done) + of + (one ? " was " : " were ") + targetText(target);
}

std::string partialFramesText(uint64_t done, std::optional<uint64_t> total, FrameTarget target,
                              const std::string& reason) {
    // A run of one frame that kept none has no "only" to it.
    if (done == 0 && total == 1) return "The frame was not " + targetText(target) + ": " + reason;
    // Any other run, including one that kept none of several, takes this form, e.g. "Only 0 of 5
    // frames were added: " and the reason.
    return "Only " + framesDoneText(done, total, target) + ": " + reason;
}

std::string framesKeptText(uint64_t kept, std::optional<uint64_t> wanted, uint64_t frames) {
    if (kept == 0) return growthRefusedText(frames);
    return partialFramesText(kept, wanted, FrameTarget::Appended, growthLimitText(frames));
}

std::string previewKeptText(uint64_t written, uint64_t wanted) {
    // written + 1 is the first frame that did not fit.
    return partialFramesText(written, wanted, FrameTarget::Preview, previewLimitText(written + 1));
}

std::string memoryUseText(uint32_t usedSize) {
    const uint64_t n = usedSize;
    // Example: UsedSize 134,217,728 gives 13,421,772,800 / 268,435,455 = 50 percent and 131,072
    // KB; both divisions round down.
    const uint64_t pct = n * 100 / 268435455u;
    const uint64_t kb = n / 1024;
    return std::to_string(pct) + "% memory used (" + std::to_string(kb) + ")KBytse";
}

}  // namespace ledshow
