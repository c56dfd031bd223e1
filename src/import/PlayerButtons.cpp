/*
 * Decides which player buttons are live and where Back and Next land, wrapping at the ends only
 * when looping.
 */
#include "import/PlayerButtons.h"

namespace ledshow {

PlayerButtons updatePlayerButtons(int count, int frameIndex, bool loop, bool animating) {
    PlayerButtons b;
    b.play = !animating && count > 1;
    b.stop = animating;
    b.rewind = frameIndex > 0;
    // Back and Next need at least two frames, and at the ends they stay live only when looping.
    b.back = (frameIndex >= 1 || loop) && count > 1;
    b.next = (frameIndex < count - 1 || loop) && count > 1;
    b.forward = frameIndex < count - 1;
    return b;
}

int backFrame(int frameIndex, int count, bool loop) {
    if (count <= 0) return 0;
    const int i = frameIndex - 1;
    if (i < 0) return loop ? count - 1 : 0;
    // An index past the end lands on the last frame, e.g. index 10 of 5 frames gives 4.
    return i < count ? i : count - 1;
}

int nextFrame(int frameIndex, int count, bool loop) {
    if (count <= 0) return 0;
    const int i = frameIndex + 1;
    if (i >= count) return loop ? 0 : count - 1;
    return i < 0 ? 0 : i;
}

}  // namespace ledshow
