/*
 * Keeps the three-slot strip scrolled so the highlighted frame stays in view, and fills the slot
 * buffers from the show image's frame records.
 */
#include "show/Thumbnails.h"

#include <algorithm>

namespace ledshow {

int32_t ThumbStrip::select(int32_t f, bool forced, int32_t showFrameCount) {
    if (!forced && f == highlightedFrame) return -2;
    // The frame is held to -1..count-1, so with no frames it becomes -1. Example: first 0 and f =
    // 7 set first to 5, which puts 7 in the last slot.
    f = std::min(std::max(f, -1), showFrameCount - 1);
    if (showFrameCount > 0 && firstThumbFrame < 0) firstThumbFrame = 0;
    if (firstThumbFrame < f - 2) firstThumbFrame = f - 2;
    if (f < firstThumbFrame) firstThumbFrame = f;
    highlightedFrame = f;
    return f;
}

void ThumbStrip::clear() {
    for (auto& b : buffers) std::fill(b.begin(), b.end(), 0);
}

void ThumbStrip::unpack(const ShowImage& image, const SignGeometry& g) {
    const int planes = g.planeCount();
    const int64_t plane = g.planeBytes();
    const int w = std::min<int>(g.width, kThumbRowStride);
    const int h = std::min<int>(g.height, 128);
    auto byteAt = [&](int64_t off) -> uint32_t { return off < 0 ? 0 : image.at(static_cast<size_t>(off)); };
    for (int s = 0; s < kThumbSlots; ++s) {
        // Pixel bytes start 2 bytes into each record. A first frame of -1 gives negative offsets,
        // which byteAt reads as 0.
        const int64_t base = static_cast<int64_t>(kShowHeaderSize) +
                             static_cast<int64_t>(firstThumbFrame + s) * g.recordSize() + 2;
        auto& buf = buffers[s];
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const int64_t p = base + static_cast<int64_t>(x) * g.height + y;
                TColor c = byteAt(p);
                // The source is column-major; the second and third planes lie one and two plane
                // sizes further on and fill bits 8 and 16.
                if (planes >= 2) c |= byteAt(p + plane) << 8;
                if (planes == 3) c |= byteAt(p + 2 * plane) << 16;
                buf[static_cast<size_t>(y) * kThumbRowStride + x] = c;
            }
    }
}

}  // namespace ledshow
