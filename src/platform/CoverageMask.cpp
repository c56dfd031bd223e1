#include "platform/CoverageMask.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ledshow {

namespace {

// Curves are cut into straight pieces that stray at most this far (in pixels) from the curve.
constexpr double kTolerance = 1.0 / 32;
// Nor into more pieces than this, however large the curve: only a curve many screens long needs
// more, and then it is drawn a little flatter.
constexpr int kMaxPieces = 1024;

int pieces(double bend) {
    // A quadratic with second difference `bend` strays bend / (8 n^2) from its n chords; a
    // cubic's bound is of the same form with `bend` scaled by its caller.
    const double n = std::ceil(std::sqrt(bend / (8 * kTolerance)));
    return n < kMaxPieces ? std::max(1, static_cast<int>(n)) : kMaxPieces;  // a bend that is not a number too
}

}  // namespace

CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      cells_(static_cast<size_t>(width_ + 2) * height_, 0.0f),
      top_(INT_MAX),
      bottom_(-1),
      left_(INT_MAX),
      right_(-1) {}

void CoverageMask::moveTo(double x, double y) {
    closeContour();
    startX_ = penX_ = x, startY_ = penY_ = y;
    open_ = true;
}

void CoverageMask::lineTo(double x, double y) {
    if (!open_) moveTo(penX_, penY_);
    edge(penX_, penY_, x, y);
    penX_ = x, penY_ = y;
}

int CoverageMask::quadPieces(double x0, double y0, double cx, double cy, double x, double y) {
    return pieces(std::hypot(x0 - 2 * cx + x, y0 - 2 * cy + y));
}

void CoverageMask::quadTo(double cx, double cy, double x, double y) {
    const double x0 = penX_, y0 = penY_;
    // A curve wholly above, below or to the right of the grid adds nothing there, and one wholly
    // to its left adds in each row just what its chord adds: its straight line does.
    const bool outside = std::max({y0, cy, y}) <= 0 || std::min({y0, cy, y}) >= height_ ||
                         std::min({x0, cx, x}) >= width_ || std::max({x0, cx, x}) <= 0;
    const int n = outside ? 1 : quadPieces(x0, y0, cx, cy, x, y);
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        lineTo(u * u * x0 + 2 * u * t * cx + t * t * x, u * u * y0 + 2 * u * t * cy + t * t * y);
    }
    lineTo(x, y);
}

void CoverageMask::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    const double x0 = penX_, y0 = penY_;
    const bool outside = std::max({y0, c1y, c2y, y}) <= 0 || std::min({y0, c1y, c2y, y}) >= height_ ||
                         std::min({x0, c1x, c2x, x}) >= width_ || std::max({x0, c1x, c2x, x}) <= 0;
    // A cubic strays at most 3/4 of its larger second difference over 8 n^2 from its chords.
    const double bend = std::max(std::hypot(x0 - 2 * c1x + c2x, y0 - 2 * c1y + c2y),
                                 std::hypot(c1x - 2 * c2x + x, c1y - 2 * c2y + y));
    const int n = outside ? 1 : pieces(6 * bend);
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        lineTo(a * x0 + b * c1x + c * c2x + d * x, a * y0 + b * c1y + c * c2y + d * y);
    }
    lineTo(x, y);
}

void CoverageMask::closeContour() {
    if (open_ && (penX_ != startX_ || penY_ != startY_)) edge(penX_, penY_, startX_, startY_);
    penX_ = startX_, penY_ = startY_;
    open_ = false;
}

// An edge split where it leaves the grid sideways: a piece to the left lies along the grid's left
// side, where it still carries its winding into every cell to its right; a piece to the right lies
// in the column past the grid, which no pixel reads.
void CoverageMask::edge(double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    if (y0 == y1 || std::max(y0, y1) <= 0 || std::min(y0, y1) >= height_) return;
    double cuts[4] = {0, 1, 1, 1};
    int n = 1;
    for (const double side : {0.0, double(width_)}) {
        if ((x0 < side) != (x1 < side)) cuts[n++] = (side - x0) / (x1 - x0);
    }
    cuts[n++] = 1;
    std::sort(cuts, cuts + n);
    for (int i = 0; i + 1 < n; ++i) {
        const double ta = cuts[i], tb = cuts[i + 1];
        if (tb <= ta) continue;
        const double xm = x0 + (x1 - x0) * (ta + tb) / 2;
        double xa = x0 + (x1 - x0) * ta, xb = x0 + (x1 - x0) * tb;
        if (xm <= 0) xa = xb = 0;
        else if (xm >= width_) xa = xb = width_;
        rowSpans(std::clamp(xa, 0.0, double(width_)), y0 + (y1 - y0) * ta, std::clamp(xb, 0.0, double(width_)),
                 y0 + (y1 - y0) * tb);
    }
}

// One piece within the grid's columns, row by row: in each row the piece covers the trapezoid to
// its right within its own cells, and carries the rest of the row's height to the cells after.
void CoverageMask::rowSpans(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    const float dir = y0 < y1 ? 1.0f : -1.0f;
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
    const double dxdy = (x1 - x0) / (y1 - y0);
    const int first = static_cast<int>(std::clamp(std::floor(y0), 0.0, double(height_)));
    const int last = static_cast<int>(std::clamp(std::ceil(y1), 0.0, double(height_)));
    if (first >= last) return;
    const int stride = width_ + 2;
    const double w = width_;
    double x = std::clamp(x0 + (std::max(y0, double(first)) - y0) * dxdy, 0.0, w);
    top_ = std::min(top_, first), bottom_ = std::max(bottom_, last - 1);
    for (int row = first; row < last; ++row) {
        float* line = &cells_[static_cast<size_t>(row) * stride];
        const double dy = std::min(double(row + 1), y1) - std::max(double(row), y0);
        const double next = std::clamp(x + dxdy * dy, 0.0, w);
        const float d = static_cast<float>(dy) * dir;
        const double lo = std::min(x, next), hi = std::max(x, next);
        const double loFloor = std::floor(lo);
        const int i0 = static_cast<int>(loFloor), i1 = static_cast<int>(std::ceil(hi));
        left_ = std::min(left_, i0);
        if (i1 <= i0 + 1) {
            // Within one cell: the part right of the piece's middle stays in it, the rest carries on.
            const float mid = static_cast<float>((x + next) / 2 - loFloor);
            line[i0] += d - d * mid;
            line[i0 + 1] += d * mid;
            right_ = std::max(right_, i0 + 1);
            work_ += 2;
        } else {
            // Across cells: a triangle in the first, a triangle short of full in the last, and the
            // cells between take equal steps.
            const float s = static_cast<float>(1 / (hi - lo));
            const float f0 = static_cast<float>(lo - loFloor);
            const float a0 = 0.5f * s * (1 - f0) * (1 - f0);
            const float f1 = static_cast<float>(hi - std::ceil(hi) + 1);
            const float am = 0.5f * s * f1 * f1;
            line[i0] += d * a0;
            if (i1 == i0 + 2) {
                line[i0 + 1] += d * (1 - a0 - am);
            } else {
                const float a1 = s * (1.5f - f0);
                line[i0 + 1] += d * (a1 - a0);
                for (int i = i0 + 2; i < i1 - 1; ++i) line[i] += d * s;
                const float a2 = a1 + static_cast<float>(i1 - i0 - 3) * s;
                line[i1 - 1] += d * (1 - a2 - am);
            }
            line[i1] += d * am;
            right_ = std::max(right_, i1);
            work_ += static_cast<uint64_t>(i1 - i0) + 1;
        }
        x = next;
    }
}

CoverageMask::Result CoverageMask::finish(Rule rule) {
    closeContour();
    Result r;
    if (bottom_ < top_) return r;
    const int stride = width_ + 2;
    // Past the last cell touched a row keeps its sum, which is not nought where the outline was
    // cut at the grid's right side.
    const int lastColumn = right_ >= width_ ? width_ - 1 : right_;
    if (lastColumn >= left_) {
        r.x = left_, r.y = top_;
        r.width = lastColumn - left_ + 1, r.height = bottom_ - top_ + 1;
        r.stride = (r.width + 3) & ~3;
        r.alpha.assign(static_cast<size_t>(r.stride) * r.height, 0);
    }
    for (int row = top_; row <= bottom_; ++row) {
        float* line = &cells_[static_cast<size_t>(row) * stride];
        uint8_t* out = r.alpha.data() + static_cast<size_t>(row - top_) * r.stride;
        double sum = 0;
        for (int i = left_; i <= lastColumn; ++i) {
            sum += line[i];
            double a = std::abs(sum);
            if (rule == Rule::EvenOdd) {
                a = std::fmod(a, 2.0);
                if (a > 1) a = 2 - a;
            }
            out[i - left_] = static_cast<uint8_t>(std::lround(std::min(a, 1.0) * 255));
        }
        std::fill(line + left_, line + std::min(right_, width_ + 1) + 1, 0.0f);
    }
    top_ = INT_MAX, bottom_ = -1, left_ = INT_MAX, right_ = -1;
    return r;
}

}  // namespace ledshow
