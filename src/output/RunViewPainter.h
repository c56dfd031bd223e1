#pragma once
// Paints a frame onto the run view's picture: every placed pixel as its ellipse or rectangle, in
// the pixel's colour, outline and fill alike. The shapes do not change while the run view plays,
// so they are turned into row spans once and each frame only fills spans.
#include <cstdint>
#include <span>
#include <vector>

#include "output/DesignLayout.h"

namespace ledshow {

class RunViewPainter {
public:
    // The shapes of a W x H sign's placed pixels on a picture of the given size, clipped to it.
    // Only pixels that have a record in the layout are painted, whatever size the layout has.
    void prepare(const DesignLayout& layout, int signWidth, int signHeight, int pictureWidth, int pictureHeight);

    // frameArgb: the frame's colours row by row (y * W + x); picture: pictureWidth x pictureHeight
    // 0xFFRRGGBB values, painted over in place (pixels are painted x by x, and within x y by y).
    void paint(std::span<const uint32_t> frameArgb, std::span<uint32_t> picture) const;

    size_t shapeCount() const { return shapes_.size(); }

private:
    struct Span {
        uint32_t offset;  // into the picture
        uint32_t length;
    };
    struct Shape {
        uint32_t framePixel;  // y * W + x
        uint32_t firstSpan, spanCount;
    };
    void addRow(int row, int left, int right);
    std::vector<Shape> shapes_;
    std::vector<Span> spans_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    size_t frameSize_ = 0;
};

// The size a picture needs to show every placed shape when there is no background picture, at
// most kMaxPlainPictureSide each way.
constexpr int kMaxPlainPictureSide = 4096;
struct PictureSize {
    int width = 0, height = 0;
};
PictureSize layoutExtent(const DesignLayout& layout);

}  // namespace ledshow
