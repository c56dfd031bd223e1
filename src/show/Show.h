#pragma once
// The show being edited: the show image, the sign it is for, the frame clipboard, the main
// window's frame counter and the current frame (the frame scroll bar's range and position).
#include <cstdint>
#include <vector>

#include "show/Geometry.h"
#include "show/ShowImage.h"

namespace ledshow {

// The frame scroll bar: Min 0, Max, Position = the current frame for every window.
struct FrameNav {
    int32_t position = 0;
    int32_t max = 0;
    void setMax(int32_t m) {
        max = m < 0 ? 0 : m;
        if (position > max) position = max;
    }
    void setPosition(int32_t p) { position = p < 0 ? 0 : (p > max ? max : p); }
};

struct Show {
    explicit Show(size_t capacity = kImageCapacity) : image(capacity) {}

    SignGeometry geometry;
    ShowImage image;
    // Two tag bytes then up to 150,000 pixel bytes; keeps its content across New and Open.
    std::vector<uint8_t> clipboard = std::vector<uint8_t>(kMaxFramePixelBytes + 2, 0);
    int32_t frameCount = 1;  // the window's copy of the header's FrameCount
    FrameNav nav;
    bool modified = false;
    bool exists = false;  // a sign was set up or a show opened

    int32_t current() const { return nav.position; }
    // Writes the count into both the header and the window's copy, and the scroll bar's Max.
    void setFrameCount(uint32_t n);
};

}  // namespace ledshow
