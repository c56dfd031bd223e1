#pragma once
// The three-frame thumbnail strip of the Frames tab: which frame the first box shows, which one is
// highlighted, and the three colour buffers unpacked from the show image.
#include <array>
#include <cstdint>
#include <vector>

#include "show/Color.h"
#include "show/Show.h"

namespace ledshow {

constexpr int kThumbSlots = 3;
constexpr int kThumbRowStride = 1024;  // element (x, y) at y * 1024 + x

struct ThumbStrip {
    int32_t firstThumbFrame = 0;
    int32_t highlightedFrame = 0;
    std::array<std::vector<TColor>, kThumbSlots> buffers{std::vector<TColor>(128 * 1024),
                                                        std::vector<TColor>(128 * 1024),
                                                        std::vector<TColor>(128 * 1024)};

    // Moves the strip so frame f is visible and highlights it. Returns the frame the scroll bar
    // must move to, or -2 when nothing was selected (not forced and already highlighted).
    int32_t select(int32_t f, bool forced, int32_t showFrameCount);
    // Whether slot i (0..2) shows a frame, i.e. its "Frame #" and number labels are visible.
    bool slotVisible(int i, int32_t showFrameCount) const {
        return firstThumbFrame + i < showFrameCount && showFrameCount > 0;
    }
    int32_t slotNumber(int i) const { return firstThumbFrame + i + 1; }
    bool slotHighlighted(int i, int32_t showFrameCount) const {
        const int32_t f = firstThumbFrame + i;
        return f >= 0 && f < showFrameCount && f == highlightedFrame;
    }

    void clear();
    // Unpacks records firstThumbFrame .. +2 whatever the frame count says: slots past the last
    // frame show the bytes that follow the show (bytes past the capacity read as 0).
    void unpack(const ShowImage& image, const SignGeometry& g);
};

}  // namespace ledshow
