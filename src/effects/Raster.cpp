#include "effects/Raster.h"

#include <algorithm>
#include <cmath>

namespace ledshow {
namespace {

void fillSpan(Picture& p, int y, int x0, int x1, uint32_t color) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, p.width);
    if (x0 >= x1) return;
    auto row = p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width;
    std::fill(row + x0, row + x1, color);
}

}  // namespace

void fillRectangle(Picture& p, Box b, uint32_t color) {
    const int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, p.height);
    for (int y = y0; y < y1; ++y) fillSpan(p, y, b.left, b.right, color);
}

void fillEllipse(Picture& p, Box b, uint32_t color) {
    // In doubled coordinates the box spans a = right - left by c = bottom - top around the centre
    // (left + right, top + bottom), and pixel x has its centre at 2x + 1. The pixel is inside when
    // dx^2 c^2 + dy^2 a^2 <= a^2 c^2, which stays exact in 64 bits for any box the effects draw.
    const int64_t a = int64_t(b.right) - b.left, c = int64_t(b.bottom) - b.top;
    if (a <= 0 || c <= 0) return;
    const int64_t cx = int64_t(b.left) + b.right, cy = int64_t(b.top) + b.bottom;
    const int64_t aa = a * a, cc = c * c, limit = aa * cc;
    auto inside = [&](int64_t x, int64_t dy2aa) {
        const int64_t dx = 2 * x + 1 - cx;
        return dx * dx * cc + dy2aa <= limit;
    };
    const int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, p.height);
    for (int y = y0; y < y1; ++y) {
        const int64_t dy = 2 * int64_t(y) + 1 - cy;
        const int64_t dy2aa = dy * dy * aa;
        if (dy2aa > limit) continue;
        // The half-width of this row in doubled units, estimated in floating point and then settled
        // with the exact test, so rounding never moves a pixel.
        const double half = double(a) * std::sqrt(std::max(0.0, 1.0 - double(dy * dy) / double(cc)));
        int64_t x0 = static_cast<int64_t>(std::floor((double(cx) - half - 1.0) / 2.0));
        while (!inside(x0, dy2aa) && 2 * x0 + 1 < cx) ++x0;
        while (inside(x0 - 1, dy2aa)) --x0;
        // The span is symmetric about the centre: pixel x mirrors to cx - 1 - x.
        const int64_t x1 = cx - 1 - x0 + 1;
        if (!inside(x0, dy2aa)) continue;
        fillSpan(p, y, static_cast<int>(std::clamp<int64_t>(x0, INT32_MIN, INT32_MAX)),
                 static_cast<int>(std::clamp<int64_t>(x1, INT32_MIN, INT32_MAX)), color);
    }
}

}  // namespace ledshow
