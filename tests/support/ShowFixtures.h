#pragma once
// Small shows whose bytes say where they came from: frame k's pixel i holds 10 * (k + 1) + i and its
// tags hold 0xA0 + k and 0xB0 + k, so a misplaced or transposed frame shows at once.
#include <cstdint>
#include <vector>

#include "show/Show.h"

namespace ledshow::test {

inline void fillShow(Show& s, SignGeometry g, uint32_t frames) {
    s.geometry = g;
    s.image.resetToNewShow(g);
    s.exists = true;
    const uint32_t r = g.recordSize();
    for (uint32_t k = 0; k < frames; ++k) {
        uint8_t* rec = s.image.data() + ShowImage::recordOffset(k, g);
        rec[0] = static_cast<uint8_t>(0xA0 + k);
        rec[1] = static_cast<uint8_t>(0xB0 + k);
        for (uint32_t i = 0; i < g.framePixelBytes(); ++i) rec[2 + i] = static_cast<uint8_t>(10 * (k + 1) + i);
    }
    s.image.markWritten(ShowImage::recordOffset(frames, g));
    s.setFrameCount(frames);
    s.image.setUsedSize(kShowHeaderSize + frames * r);
    s.nav.setPosition(0);
    s.modified = false;
}

// The first pixel byte of each frame, in show order (identifies the frames).
inline std::vector<int> frameIds(const Show& s) {
    std::vector<int> ids;
    for (uint32_t k = 0; k < s.image.frameCount(); ++k)
        ids.push_back(s.image.at(ShowImage::recordOffset(k, s.geometry) + 2));
    return ids;
}

}  // namespace ledshow::test
