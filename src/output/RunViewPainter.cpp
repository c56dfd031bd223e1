/*
 * Turns each placed pixel's shape into clipped row spans once, then paints each frame by filling
 * those spans with that pixel's colour. prepare must run before paint. paint reads only the
 * shapes, spans and sizes prepare stored, and draws nothing when either buffer is too small for
 * them.
 */
#include "output/RunViewPainter.h"

#include <algorithm>
#include <cmath>

namespace ledshow {

namespace {
// The 3-pixel outline is centred on the shape's edge, so the painted area reaches one pixel
// beyond the half sizes.
constexpr int kPenReach = 1;
}  // namespace

// Clips one horizontal run to the picture and stores it as an offset and a length. Rows off the
// picture, or runs that clipping empties, add nothing, so a shape may keep fewer rows than it
// spans.
void RunViewPainter::addRow(int row, int left, int right) {
    if (row < 0 || row >= pictureHeight_) return;
    left = std::max(left, 0);
    right = std::min(right, pictureWidth_ - 1);
    if (left > right) return;
    spans_.push_back({static_cast<uint32_t>(row * pictureWidth_ + left), static_cast<uint32_t>(right - left + 1)});
}

void RunViewPainter::prepare(const DesignLayout& layout, int signWidth, int signHeight, int pictureWidth,
                             int pictureHeight) {
    shapes_.clear();
    spans_.clear();
    pictureWidth_ = std::max(pictureWidth, 0);
    pictureHeight_ = std::max(pictureHeight, 0);
    frameSize_ = static_cast<size_t>(std::max(signWidth, 0)) * std::max(signHeight, 0);
    // Only cells that are both on the sign and in the layout are visited, so a layout smaller than
    // the sign leaves the rest unpainted.
    const int w = std::min(signWidth, layout.width());
    const int h = std::min(signHeight, layout.height());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const LayoutRecord& r = *layout.at(x, y);
            if (!r.placed) continue;
            const auto first = static_cast<uint32_t>(spans_.size());
            const int a = r.halfWidth + kPenReach, b = r.halfHeight + kPenReach;
            for (int dy = -b; dy <= b; ++dy) {
                int reach = a;
                // Shape 0 is an ellipse: a row's half-width is a * sqrt(1 - (dy / b)^2), rounded.
                // For example, a = 4, b = 4, dy = 2 gives 4 * 0.866 = 3.46, so reach is 3. Any
                // other shape keeps the full half-width on every row, a rectangle.
                if (r.shape == 0) {
                    const double t = static_cast<double>(dy) / b;
                    reach = static_cast<int>(std::floor(a * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5));
                }
                addRow(r.y + dy, r.x - reach, r.x + reach);
            }
            const auto count = static_cast<uint32_t>(spans_.size()) - first;
            // A shape clipped away entirely gets no entry. framePixel is built with signWidth to
            // match the y * W + x order of frameArgb.
            if (count > 0) shapes_.push_back({static_cast<uint32_t>(y * signWidth + x), first, count});
        }
}

void RunViewPainter::paint(std::span<const uint32_t> frameArgb, std::span<uint32_t> picture) const {
    // Returns without drawing when either buffer is shorter than the sizes prepare recorded.
    if (frameArgb.size() < frameSize_ || picture.size() < static_cast<size_t>(pictureWidth_) * pictureHeight_) return;
    uint32_t* out = picture.data();
    // Shapes are filled in the order prepare made them, so where two overlap the later one's
    // colour wins.
    for (const Shape& s : shapes_) {
        const uint32_t c = frameArgb[s.framePixel];
        for (uint32_t i = s.firstSpan, end = s.firstSpan + s.spanCount; i < end; ++i)
            std::fill_n(out + spans_[i].offset, spans_[i].length, c);
    }
}

// Starts at 1 x 1 and grows to one past the farthest painted column and row of any placed shape.
// For example, x 10 with halfWidth 3 needs width 15. Each side is then capped.
PictureSize layoutExtent(const DesignLayout& layout) {
    PictureSize s{1, 1};
    for (int y = 0; y < layout.height(); ++y)
        for (int x = 0; x < layout.width(); ++x) {
            const LayoutRecord& r = *layout.at(x, y);
            if (!r.placed) continue;
            s.width = std::max(s.width, r.x + r.halfWidth + kPenReach + 1);
            s.height = std::max(s.height, r.y + r.halfHeight + kPenReach + 1);
        }
    s.width = std::min(s.width, kMaxPlainPictureSide);
    s.height = std::min(s.height, kMaxPlainPictureSide);
    return s;
}

}  // namespace ledshow
