#include "message/PlayerCapture16.h"

#include "show/FrameOps.h"
#include "show/ShowImage.h"

namespace ledshow {

template <typename Write>
bool PlayerCapture16::appendWith(Write write) {
    if (refused_ || !canAppendFrames(show_, 1)) {
        refused_ = true;
        return false;
    }
    const SignGeometry& g = show_.geometry;
    write(g, pendingFramePixels(show_, 0));
    commitAppendedFrames(show_, 1, true);
    ++added_;
    return true;
}

bool PlayerCapture16::append(const PlayerFrame16& frame) {
    return appendWith([&](const SignGeometry& g, std::span<uint8_t> out) {
        framePixels16(frame, g.width, g.height, g.planeCount(), out);
    });
}

bool PlayerCapture16::append(const PlayerFrame32& frame) {
    return appendWith([&](const SignGeometry& g, std::span<uint8_t> out) {
        framePixels32(frame, g.width, g.height, g.planeCount(), out);
    });
}

std::string PlayerCapture16::fullText() const {
    // The play ends at the first frame that does not fit, so how many the message has is not known.
    return framesKeptText(added_, std::nullopt, uint64_t(show_.image.frameCount()) + 1);
}

}  // namespace ledshow
