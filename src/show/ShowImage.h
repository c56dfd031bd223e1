#pragma once
// The show as one byte image: a 20-byte header, then frame records one after another.
//   header: byte 0 = 0, bytes 1..4 FrameCount, bytes 5..8 UsedSize (both little-endian),
//           byte 9 Speed (1..10), bytes 10..19 = 0
//   record k at 20 + k * (P + 2): two tag bytes, then the red, green and blue planes
//           (as many as the mode has), each W x H bytes with pixel (x, y) at x * H + y.
// Whoever writes bytes past UsedSize directly must call markWritten(); the header setters do it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "show/ByteImage.h"
#include "show/Geometry.h"

namespace ledshow {

constexpr uint32_t kShowHeaderSize = 20;
constexpr uint32_t kMaxFrames = 65535;
// Insert moves the 99 bytes that follow UsedSize along with the records, so growth keeps that much
// room free below the capacity.
constexpr uint32_t kInsertTail = 99;

class ShowImage : public ByteImage {
public:
    using ByteImage::ByteImage;

    uint32_t frameCount() const;
    void setFrameCount(uint32_t n);
    uint32_t usedSize() const;
    void setUsedSize(uint32_t n);
    uint8_t speed() const { return at(9); }
    void setSpeed(uint8_t s);

    static uint64_t recordOffset(uint64_t k, const SignGeometry& g) {
        return kShowHeaderSize + k * g.recordSize();
    }
    // Pixel bytes of record k (P bytes, after the two tag bytes).
    std::span<uint8_t> framePixels(uint32_t k, const SignGeometry& g);
    std::span<const uint8_t> framePixels(uint32_t k, const SignGeometry& g) const;

    // True when a show of this many frames and bytes still fits (65,535 frames, and the capacity
    // with Insert's tail).
    bool fits(uint64_t frames, uint64_t usedSize) const {
        return frames <= kMaxFrames && usedSize + kInsertTail <= capacity();
    }

    // A new show: one black frame, UsedSize P + 22, speed 9; all earlier bytes are cleared.
    void resetToNewShow(const SignGeometry& g);
};

// What the user is told when a show cannot grow to `frames` frames and nothing was changed.
std::string growthRefusedText(uint64_t frames);
// Why a show cannot grow to `frames` frames: "a show holds at most 65535 frames." or "the show
// would pass its 256 MB capacity."
std::string growthLimitText(uint64_t frames);
// Why a preview cannot hold `frames` frames: "a preview holds at most 65535 frames." or "the
// preview would pass its 256 MB capacity."
std::string previewLimitText(uint64_t frames);

// Where a run's frames went: added to the show, changed in place, or written into the preview.
enum class FrameTarget { Appended, Changed, Preview };
// "<done> of <total> frames were added" ("were changed", "were written to the preview"); a run that
// cannot know its total says "<done> frames were added". One frame done "was added", as "1 of 5
// frames was added" or "1 frame was added".
std::string framesDoneText(uint64_t done, std::optional<uint64_t> total, FrameTarget target);
// Every run that kept only part of its frames says so in these words: "Only " framesDoneText ": "
// and why; a run of one frame that kept none, "The frame was not added: " and why.
std::string partialFramesText(uint64_t done, std::optional<uint64_t> total, FrameTarget target,
                              const std::string& reason);
// After a run that stopped at the show's limit: partialFramesText with growthLimitText(frames), or
// growthRefusedText when none was kept.
std::string framesKeptText(uint64_t kept, std::optional<uint64_t> wanted, uint64_t frames);
// After a run that filled the preview: partialFramesText with previewLimitText.
std::string previewKeptText(uint64_t written, uint64_t wanted);

// Memory-use text of the status bar: "<pct>% memory used (<kb>)KBytse".
std::string memoryUseText(uint32_t usedSize);

}  // namespace ledshow
