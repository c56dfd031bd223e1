#include "message/PlayerCapture16.h"

#include "show/FrameOps.h"

namespace ledshow {

bool PlayerCapture16::append(const PlayerFrame16& frame) {
    if (refused_ || !canAppendFrames(show_, 1)) {
        refused_ = true;
        return false;
    }
    const SignGeometry& g = show_.geometry;
    framePixels16(frame, g.width, g.height, g.planeCount(), pendingFramePixels(show_, 0));
    commitAppendedFrames(show_, 1, true);
    ++added_;
    return true;
}

}  // namespace ledshow
