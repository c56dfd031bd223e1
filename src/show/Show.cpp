/*
 * Keeps the header's frame count, the window's copy and the scroll range in step.
 */
#include "show/Show.h"

namespace ledshow {

void Show::setFrameCount(uint32_t n) {
    image.setFrameCount(n);
    frameCount = static_cast<int32_t>(n);
    nav.setMax(frameCount - 1);
}

}  // namespace ledshow
