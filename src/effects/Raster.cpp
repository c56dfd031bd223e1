#include "effects/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ledshow {
namespace {

struct Span {
    int x0 = 0, x1 = 0;  // [x0, x1), empty when x0 >= x1
    bool empty() const { return x0 >= x1; }
};

int clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

// The pixels of row y inside the ellipse inscribed in box b (not clipped to a picture).
Span ellipseRow(Box b, int y) {
    // In doubled coordinates the box spans a = right - left by c = bottom - top around the centre
    // (left + right, top + bottom), and pixel x has its centre at 2x + 1. The pixel is inside when
    // dx^2 c^2 + dy^2 a^2 <= a^2 c^2, which stays exact in 64 bits for any box the effects draw.
    const int64_t a = int64_t(b.right) - b.left, c = int64_t(b.bottom) - b.top;
    if (a <= 0 || c <= 0 || y < b.top || y >= b.bottom) return {};
    const int64_t cx = int64_t(b.left) + b.right, cy = int64_t(b.top) + b.bottom;
    const int64_t aa = a * a, cc = c * c, limit = aa * cc;
    const int64_t dy = 2 * int64_t(y) + 1 - cy;
    const int64_t dy2aa = dy * dy * aa;
    if (dy2aa > limit) return {};
    auto inside = [&](int64_t x) {
        const int64_t dx = 2 * x + 1 - cx;
        return dx * dx * cc + dy2aa <= limit;
    };
    // The half-width of this row in doubled units, estimated in floating point and then settled
    // with the exact test, so rounding never moves a pixel.
    const double half = double(a) * std::sqrt(std::max(0.0, 1.0 - double(dy * dy) / double(cc)));
    int64_t x0 = static_cast<int64_t>(std::floor((double(cx) - half - 1.0) / 2.0));
    while (!inside(x0) && 2 * x0 + 1 < cx) ++x0;
    while (inside(x0 - 1)) --x0;
    if (!inside(x0)) return {};
    // Symmetric about the centre: pixel x mirrors to cx - 1 - x.
    return {clampInt(x0), clampInt(cx - x0)};
}

Span rectangleRow(Box b, int y) {
    if (y < b.top || y >= b.bottom) return {};
    return {b.left, b.right};
}

Span shapeRow(const Shape& s, int y) {
    return s.kind == Shape::Kind::Ellipse ? ellipseRow(s.box, y) : rectangleRow(s.box, y);
}

void fillSpan(Picture& p, int y, Span s, uint32_t color) {
    const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, p.width);
    if (x0 >= x1) return;
    auto row = p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width;
    std::fill(row + x0, row + x1, color);
}

void fillShape(Picture& p, const Shape& s) {
    const int y0 = std::max(s.box.top, 0), y1 = std::min(s.box.bottom, p.height);
    for (int y = y0; y < y1; ++y) fillSpan(p, y, shapeRow(s, y), s.color);
}

}  // namespace

void fillRectangle(Picture& p, Box b, uint32_t color) { fillShape(p, {Shape::Kind::Rectangle, b, color}); }

void fillEllipse(Picture& p, Box b, uint32_t color) { fillShape(p, {Shape::Kind::Ellipse, b, color}); }

void paintShapes(Picture& p, std::span<const Shape> shapes) {
    // Row by row from the last shape back to the first: each shape paints only the parts of its
    // span that no later shape covers. The covered parts are kept as sorted, disjoint intervals
    // (one interval while the shapes nest, as rings do).
    std::vector<Span> covered, merged;
    for (int y = 0; y < p.height; ++y) {
        covered.clear();
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            Span s = shapeRow(*it, y);
            s.x0 = std::max(s.x0, 0);
            s.x1 = std::min(s.x1, p.width);
            if (s.empty()) continue;
            int from = s.x0;
            for (const Span& c : covered) {
                if (c.x1 <= from) continue;
                if (c.x0 >= s.x1) break;
                if (c.x0 > from) fillSpan(p, y, {from, c.x0}, it->color);
                from = std::max(from, c.x1);
            }
            if (from < s.x1) fillSpan(p, y, {from, s.x1}, it->color);
            // Merge s into the covered intervals.
            merged.clear();
            bool placed = false;
            for (const Span& c : covered) {
                if (c.x1 < s.x0) {
                    merged.push_back(c);
                } else if (c.x0 > s.x1) {
                    if (!placed) merged.push_back(s), placed = true;
                    merged.push_back(c);
                } else {
                    s = {std::min(s.x0, c.x0), std::max(s.x1, c.x1)};
                }
            }
            if (!placed) merged.push_back(s);
            covered.swap(merged);
            if (covered.size() == 1 && covered[0].x0 <= 0 && covered[0].x1 >= p.width) break;  // row done
        }
    }
}

}  // namespace ledshow
