#include "platform/Transitions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ledshow {
namespace {

// Most styles give every pixel a threshold t in [0, 1): the pixel shows the new picture once the
// progress passes t (or, soft, fades over a band after t). The thresholds never change with the
// progress, so a pixel that turned never turns back. The others move, scale or blend pictures.
enum class Kind : uint8_t {
    Wipe,           // a: direction, b: soft
    Split,          // a: 0 horizontal, 1 vertical; b: 0 in, 1 out; c: soft
    Iris,           // a: shape; b: 0 out (opens from the centre), 1 in; c: soft
    Blinds,         // a: 0 horizontal slats, 1 vertical; b: slats; c: 0 forward, 1 back, 2 from the slat centre
    Comb,           // a: 0 horizontal teeth, 1 vertical; b: teeth (0: one per pixel line)
    Checkerboard,   // a: 0 across, 1 down; b: square size
    Clock,          // a: start hour / 3; b: counterclockwise; c: hands
    Fan,            // a: pivot edge (top, bottom, left, right); b: 0 sweep, 1 open both ways
    FanCorner,      // a: corner (top left, top right, bottom left, bottom right)
    Spiral,         // a: counterclockwise; b: out; c: block size
    Swirl,          // a: counterclockwise
    Snake,          // a: 0 rows, 1 columns; b: reversed; c: block size
    DissolvePixels, // b: soft
    DissolveBlocks, // a: block size
    DissolveLines,  // a: 0 rows, 1 columns; b: thickness
    DissolveWipe,   // a: direction
    SlideIn,        // a: direction
    SlideOut,       // a: direction
    Push,           // a: direction
    ZoomIn,         // a: anchor (centre, top left, top right, bottom left, bottom right)
    ZoomOut,        // a: anchor
    Stretch,        // a: anchor (horizontal centre, vertical centre, left, right, top, bottom)
    Squeeze,        // a: anchor
    StretchPush,    // a: direction (left, right, up, down)
    CrossFade,
    FadeThrough,    // a: 0 black, 1 white
    Pixelate,
};

enum Dir : int8_t { L, R, U, D, UL, UR, DL, DR };
constexpr int kDx[] = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int kDy[] = {0, 0, -1, 1, -1, -1, 1, 1};

enum Shape : int8_t { Rectangle, Square, Circle, Ellipse, Diamond, Cross, Star, Octagon };

struct StyleDef {
    std::string_view name;
    Kind kind;
    int8_t a = 0, b = 0, c = 0;
};

constexpr StyleDef kStyles[kTransitionStyleCount] = {
    {"Wipe Left", Kind::Wipe, L},
    {"Wipe Right", Kind::Wipe, R},
    {"Wipe Up", Kind::Wipe, U},
    {"Wipe Down", Kind::Wipe, D},
    {"Wipe Up Left", Kind::Wipe, UL},
    {"Wipe Up Right", Kind::Wipe, UR},
    {"Wipe Down Left", Kind::Wipe, DL},
    {"Wipe Down Right", Kind::Wipe, DR},
    {"Soft Wipe Left", Kind::Wipe, L, 1},
    {"Soft Wipe Right", Kind::Wipe, R, 1},
    {"Soft Wipe Up", Kind::Wipe, U, 1},
    {"Soft Wipe Down", Kind::Wipe, D, 1},
    {"Soft Wipe Up Left", Kind::Wipe, UL, 1},
    {"Soft Wipe Up Right", Kind::Wipe, UR, 1},
    {"Soft Wipe Down Left", Kind::Wipe, DL, 1},
    {"Soft Wipe Down Right", Kind::Wipe, DR, 1},
    {"Split Horizontal In", Kind::Split, 0, 0},
    {"Split Horizontal Out", Kind::Split, 0, 1},
    {"Split Vertical In", Kind::Split, 1, 0},
    {"Split Vertical Out", Kind::Split, 1, 1},
    {"Soft Split Horizontal In", Kind::Split, 0, 0, 1},
    {"Soft Split Horizontal Out", Kind::Split, 0, 1, 1},
    {"Soft Split Vertical In", Kind::Split, 1, 0, 1},
    {"Soft Split Vertical Out", Kind::Split, 1, 1, 1},
    {"Iris Rectangle Out", Kind::Iris, Rectangle, 0},
    {"Iris Rectangle In", Kind::Iris, Rectangle, 1},
    {"Iris Square Out", Kind::Iris, Square, 0},
    {"Iris Square In", Kind::Iris, Square, 1},
    {"Iris Circle Out", Kind::Iris, Circle, 0},
    {"Iris Circle In", Kind::Iris, Circle, 1},
    {"Iris Ellipse Out", Kind::Iris, Ellipse, 0},
    {"Iris Ellipse In", Kind::Iris, Ellipse, 1},
    {"Iris Diamond Out", Kind::Iris, Diamond, 0},
    {"Iris Diamond In", Kind::Iris, Diamond, 1},
    {"Iris Cross Out", Kind::Iris, Cross, 0},
    {"Iris Cross In", Kind::Iris, Cross, 1},
    {"Iris Star Out", Kind::Iris, Star, 0},
    {"Iris Star In", Kind::Iris, Star, 1},
    {"Iris Octagon Out", Kind::Iris, Octagon, 0},
    {"Iris Octagon In", Kind::Iris, Octagon, 1},
    {"Soft Iris Circle Out", Kind::Iris, Circle, 0, 1},
    {"Soft Iris Circle In", Kind::Iris, Circle, 1, 1},
    {"Blinds Horizontal 4", Kind::Blinds, 0, 4, 0},
    {"Blinds Horizontal 8", Kind::Blinds, 0, 8, 0},
    {"Blinds Horizontal 16", Kind::Blinds, 0, 16, 0},
    {"Blinds Horizontal 32", Kind::Blinds, 0, 32, 0},
    {"Blinds Vertical 4", Kind::Blinds, 1, 4, 0},
    {"Blinds Vertical 8", Kind::Blinds, 1, 8, 0},
    {"Blinds Vertical 16", Kind::Blinds, 1, 16, 0},
    {"Blinds Vertical 32", Kind::Blinds, 1, 32, 0},
    {"Blinds Horizontal 8 Up", Kind::Blinds, 0, 8, 1},
    {"Blinds Horizontal 16 Up", Kind::Blinds, 0, 16, 1},
    {"Blinds Vertical 8 Left", Kind::Blinds, 1, 8, 1},
    {"Blinds Vertical 16 Left", Kind::Blinds, 1, 16, 1},
    {"Blinds Horizontal 8 Center", Kind::Blinds, 0, 8, 2},
    {"Blinds Vertical 8 Center", Kind::Blinds, 1, 8, 2},
    {"Comb Horizontal 4", Kind::Comb, 0, 4},
    {"Comb Horizontal 16", Kind::Comb, 0, 16},
    {"Comb Vertical 4", Kind::Comb, 1, 4},
    {"Comb Vertical 16", Kind::Comb, 1, 16},
    {"Interlace Horizontal", Kind::Comb, 0, 0},
    {"Interlace Vertical", Kind::Comb, 1, 0},
    {"Checkerboard Across 8", Kind::Checkerboard, 0, 8},
    {"Checkerboard Across 16", Kind::Checkerboard, 0, 16},
    {"Checkerboard Down 8", Kind::Checkerboard, 1, 8},
    {"Checkerboard Down 16", Kind::Checkerboard, 1, 16},
    {"Clock 12 Clockwise", Kind::Clock, 0, 0, 1},
    {"Clock 12 Counterclockwise", Kind::Clock, 0, 1, 1},
    {"Clock 3 Clockwise", Kind::Clock, 1, 0, 1},
    {"Clock 3 Counterclockwise", Kind::Clock, 1, 1, 1},
    {"Clock 6 Clockwise", Kind::Clock, 2, 0, 1},
    {"Clock 6 Counterclockwise", Kind::Clock, 2, 1, 1},
    {"Clock 9 Clockwise", Kind::Clock, 3, 0, 1},
    {"Clock 9 Counterclockwise", Kind::Clock, 3, 1, 1},
    {"Clock Double Clockwise", Kind::Clock, 0, 0, 2},
    {"Clock Double Counterclockwise", Kind::Clock, 0, 1, 2},
    {"Clock Quad Clockwise", Kind::Clock, 0, 0, 4},
    {"Clock Quad Counterclockwise", Kind::Clock, 0, 1, 4},
    {"Fan Top", Kind::Fan, 0, 0},
    {"Fan Bottom", Kind::Fan, 1, 0},
    {"Fan Left", Kind::Fan, 2, 0},
    {"Fan Right", Kind::Fan, 3, 0},
    {"Fan Open Top", Kind::Fan, 0, 1},
    {"Fan Open Bottom", Kind::Fan, 1, 1},
    {"Fan Open Left", Kind::Fan, 2, 1},
    {"Fan Open Right", Kind::Fan, 3, 1},
    {"Fan Top Left", Kind::FanCorner, 0},
    {"Fan Top Right", Kind::FanCorner, 1},
    {"Fan Bottom Left", Kind::FanCorner, 2},
    {"Fan Bottom Right", Kind::FanCorner, 3},
    {"Spiral In Clockwise 8", Kind::Spiral, 0, 0, 8},
    {"Spiral In Counterclockwise 8", Kind::Spiral, 1, 0, 8},
    {"Spiral Out Clockwise 8", Kind::Spiral, 0, 1, 8},
    {"Spiral Out Counterclockwise 8", Kind::Spiral, 1, 1, 8},
    {"Spiral In Clockwise 16", Kind::Spiral, 0, 0, 16},
    {"Spiral In Counterclockwise 16", Kind::Spiral, 1, 0, 16},
    {"Spiral Out Clockwise 16", Kind::Spiral, 0, 1, 16},
    {"Spiral Out Counterclockwise 16", Kind::Spiral, 1, 1, 16},
    {"Swirl Clockwise", Kind::Swirl, 0},
    {"Swirl Counterclockwise", Kind::Swirl, 1},
    {"Snake Rows Down 8", Kind::Snake, 0, 0, 8},
    {"Snake Rows Up 8", Kind::Snake, 0, 1, 8},
    {"Snake Columns Right 8", Kind::Snake, 1, 0, 8},
    {"Snake Columns Left 8", Kind::Snake, 1, 1, 8},
    {"Snake Rows Down 16", Kind::Snake, 0, 0, 16},
    {"Snake Rows Up 16", Kind::Snake, 0, 1, 16},
    {"Snake Columns Right 16", Kind::Snake, 1, 0, 16},
    {"Snake Columns Left 16", Kind::Snake, 1, 1, 16},
    {"Dissolve Pixels", Kind::DissolvePixels, 0, 0},
    {"Dissolve Pixels Soft", Kind::DissolvePixels, 0, 1},
    {"Dissolve Blocks 2", Kind::DissolveBlocks, 2},
    {"Dissolve Blocks 4", Kind::DissolveBlocks, 4},
    {"Dissolve Blocks 8", Kind::DissolveBlocks, 8},
    {"Dissolve Blocks 16", Kind::DissolveBlocks, 16},
    {"Dissolve Rows", Kind::DissolveLines, 0, 1},
    {"Dissolve Columns", Kind::DissolveLines, 1, 1},
    {"Dissolve Rows 4", Kind::DissolveLines, 0, 4},
    {"Dissolve Columns 4", Kind::DissolveLines, 1, 4},
    {"Dissolve Wipe Left", Kind::DissolveWipe, L},
    {"Dissolve Wipe Right", Kind::DissolveWipe, R},
    {"Dissolve Wipe Up", Kind::DissolveWipe, U},
    {"Dissolve Wipe Down", Kind::DissolveWipe, D},
    {"Slide In Left", Kind::SlideIn, L},
    {"Slide In Right", Kind::SlideIn, R},
    {"Slide In Up", Kind::SlideIn, U},
    {"Slide In Down", Kind::SlideIn, D},
    {"Slide In Up Left", Kind::SlideIn, UL},
    {"Slide In Up Right", Kind::SlideIn, UR},
    {"Slide In Down Left", Kind::SlideIn, DL},
    {"Slide In Down Right", Kind::SlideIn, DR},
    {"Slide Out Left", Kind::SlideOut, L},
    {"Slide Out Right", Kind::SlideOut, R},
    {"Slide Out Up", Kind::SlideOut, U},
    {"Slide Out Down", Kind::SlideOut, D},
    {"Slide Out Up Left", Kind::SlideOut, UL},
    {"Slide Out Up Right", Kind::SlideOut, UR},
    {"Slide Out Down Left", Kind::SlideOut, DL},
    {"Slide Out Down Right", Kind::SlideOut, DR},
    {"Push Left", Kind::Push, L},
    {"Push Right", Kind::Push, R},
    {"Push Up", Kind::Push, U},
    {"Push Down", Kind::Push, D},
    {"Push Up Left", Kind::Push, UL},
    {"Push Up Right", Kind::Push, UR},
    {"Push Down Left", Kind::Push, DL},
    {"Push Down Right", Kind::Push, DR},
    {"Zoom In", Kind::ZoomIn, 0},
    {"Zoom Out", Kind::ZoomOut, 0},
    {"Zoom In Top Left", Kind::ZoomIn, 1},
    {"Zoom In Top Right", Kind::ZoomIn, 2},
    {"Zoom In Bottom Left", Kind::ZoomIn, 3},
    {"Zoom In Bottom Right", Kind::ZoomIn, 4},
    {"Zoom Out Top Left", Kind::ZoomOut, 1},
    {"Zoom Out Top Right", Kind::ZoomOut, 2},
    {"Zoom Out Bottom Left", Kind::ZoomOut, 3},
    {"Zoom Out Bottom Right", Kind::ZoomOut, 4},
    {"Stretch Horizontal", Kind::Stretch, 0},
    {"Stretch Vertical", Kind::Stretch, 1},
    {"Stretch From Left", Kind::Stretch, 2},
    {"Stretch From Right", Kind::Stretch, 3},
    {"Stretch From Top", Kind::Stretch, 4},
    {"Stretch From Bottom", Kind::Stretch, 5},
    {"Squeeze Horizontal", Kind::Squeeze, 0},
    {"Squeeze Vertical", Kind::Squeeze, 1},
    {"Squeeze To Left", Kind::Squeeze, 2},
    {"Squeeze To Right", Kind::Squeeze, 3},
    {"Squeeze To Top", Kind::Squeeze, 4},
    {"Squeeze To Bottom", Kind::Squeeze, 5},
    {"Stretch Push Left", Kind::StretchPush, L},
    {"Stretch Push Right", Kind::StretchPush, R},
    {"Stretch Push Up", Kind::StretchPush, U},
    {"Stretch Push Down", Kind::StretchPush, D},
    {"Cross Fade", Kind::CrossFade},
    {"Fade Through Black", Kind::FadeThrough, 0},
    {"Fade Through White", Kind::FadeThrough, 1},
    {"Pixelate", Kind::Pixelate},
};

constexpr float kPi = 3.14159265f;
constexpr float kSoftBand = 0.2f;

// The two pictures and the output, all w x h.
struct Job {
    const Picture& from;
    const Picture& to;
    Picture& out;
    int w, h;
    float p;  // progress 0 < p < 1
    int style;
};

// Mixes two $00BBGGRR colours: weight 0 gives a, 256 gives b.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
    return rb | g;
}

// Hashes a few integers into [0, 1): the dissolves' random order, the same on every run.
inline float hash01(uint32_t a, uint32_t b, uint32_t seed) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// atan2 within about 0.01 degrees, in -pi..pi; the clock and fan styles need one per pixel.
inline float fastAtan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mx = std::max(ax, ay), mn = std::min(ax, ay);
    const float a = mx > 0 ? mn / mx : 0.0f;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) r = kPi / 2 - r;
    if (x < 0) r = kPi - r;
    return y < 0 ? -r : r;
}

inline float clamp01(float t) { return t < 0 ? 0 : (t > 0.99999f ? 0.99999f : t); }
inline float frac(float v) { return v - std::floor(v); }

// Pixel centres as fractions of the picture: (x + 0.5) / w.
struct Axis {
    std::vector<float> f;
    Axis(int n) : f(n) {
        for (int i = 0; i < n; ++i) f[i] = (i + 0.5f) / n;
    }
};

// The thresholds of the last style drawn on this thread: a capture or a preview draws one style
// at one size many times over, and the thresholds never change with the progress.
struct ThresholdCache {
    int style = 0, w = 0, h = 0;
    std::vector<float> t;
};

// Applies per-pixel thresholds: hard, or fading in over a band after each pixel's threshold.
template <class Threshold>
void applyMask(const Job& j, bool soft, Threshold threshold) {
    thread_local ThresholdCache cache;
    if (cache.style != j.style || cache.w != j.w || cache.h != j.h) {
        cache.t.resize(static_cast<size_t>(j.w) * j.h);
        float* t = cache.t.data();
        for (int y = 0; y < j.h; ++y)
            for (int x = 0; x < j.w; ++x) *t++ = threshold(x, y);
        cache.style = j.style, cache.w = j.w, cache.h = j.h;
    }
    const float* t = cache.t.data();
    const uint32_t* a = j.from.pixels.data();
    const uint32_t* b = j.to.pixels.data();
    uint32_t* o = j.out.pixels.data();
    const size_t n = cache.t.size();
    if (!soft) {
        for (size_t i = 0; i < n; ++i) o[i] = t[i] < j.p ? b[i] : a[i];
        return;
    }
    // The weight in 256ths: (p (1 + band) - t) / band.
    const float reach = j.p * (1 + kSoftBand) * (256 / kSoftBand), scale = 256 / kSoftBand;
    for (size_t i = 0; i < n; ++i) {
        const float wgt = reach - t[i] * scale;
        o[i] = wgt <= 0 ? a[i] : wgt >= 256 ? b[i] : blend(a[i], b[i], static_cast<uint32_t>(wgt));
    }
}

// Position of a pixel along a direction of travel, 0 where the motion starts.
inline float along(int dir, float fx, float fy) {
    const int dx = kDx[dir], dy = kDy[dir];
    const float px = dx > 0 ? fx : 1 - fx, py = dy > 0 ? fy : 1 - fy;
    if (dx == 0) return py;
    if (dy == 0) return px;
    return (px + py) * 0.5f;
}

void wipe(const Job& j, int dir, bool soft) {
    const Axis ax(j.w), ay(j.h);
    applyMask(j, soft, [&](int x, int y) { return along(dir, ax.f[x], ay.f[y]); });
}

void split(const Job& j, bool vertical, bool out, bool soft) {
    const Axis ax(j.w), ay(j.h);
    applyMask(j, soft, [&](int x, int y) {
        const float d = std::fabs((vertical ? ay.f[y] : ax.f[x]) * 2 - 1);
        return clamp01(out ? d : 1 - d);
    });
}

// The shape's gauge: 0 in the centre, about 1 at the picture's edge or corner.
float irisDistance(int shape, float u, float v, float sx, float sy) {
    u = std::fabs(u), v = std::fabs(v);
    switch (shape) {
        case Rectangle: return std::max(u, v);
        case Square: return std::max(u * sx, v * sy);
        case Circle: return std::sqrt(u * u * sx * sx + v * v * sy * sy) / std::sqrt(sx * sx + sy * sy);
        case Ellipse: return std::sqrt((u * u + v * v) * 0.5f);
        case Diamond: return (u + v) * 0.5f;
        case Cross: return std::min(u, v);
        case Star: return (std::sqrt(u) + std::sqrt(v)) * 0.5f;
        default: return std::max(std::max(u, v), (u + v) / 1.5f) * 0.75f;  // octagon
    }
}

void iris(const Job& j, int shape, bool in, bool soft) {
    // Square and circle keep the pixels' own proportions: the longer side spans 1.
    const float m = static_cast<float>(std::max(j.w, j.h));
    const float sx = j.w / m, sy = j.h / m;
    const Axis ax(j.w), ay(j.h);
    applyMask(j, soft, [&](int x, int y) {
        const float d = clamp01(irisDistance(shape, ax.f[x] * 2 - 1, ay.f[y] * 2 - 1, sx, sy));
        return in ? clamp01(1 - d) : d;
    });
}

void blinds(const Job& j, bool vertical, int slats, int mode) {
    const int n = vertical ? j.w : j.h;
    std::vector<float> t(n);
    for (int i = 0; i < n; ++i) {
        const float f = frac((i + 0.5f) * slats / n);
        t[i] = clamp01(mode == 0 ? f : mode == 1 ? 1 - f : std::fabs(f * 2 - 1));
    }
    applyMask(j, false, [&](int x, int y) { return t[vertical ? x : y]; });
}

void comb(const Job& j, bool vertical, int teeth) {
    // Teeth alternate: even ones travel one way, odd ones the other.
    const int across = vertical ? j.w : j.h, lengthN = vertical ? j.h : j.w;
    std::vector<uint8_t> odd(across);
    for (int i = 0; i < across; ++i) odd[i] = (teeth == 0 ? i : static_cast<int>(static_cast<int64_t>(i) * teeth / across)) & 1;
    const Axis len(lengthN);
    applyMask(j, false, [&](int x, int y) {
        const float f = len.f[vertical ? y : x];
        return odd[vertical ? x : y] ? 1 - f : f;
    });
}

void checkerboard(const Job& j, bool down, int size) {
    applyMask(j, false, [&](int x, int y) {
        const int cx = x / size, cy = y / size;
        const float f = ((down ? y : x) % size + 0.5f) / size;
        return ((cx + cy) & 1 ? 0.5f : 0.0f) + f * 0.5f;
    });
}

// The angle of (dx, dy) clockwise from straight up, as a fraction of a turn.
inline float turnFromUp(float dx, float dy) {
    const float a = fastAtan2(dx, -dy) / (2 * kPi);
    return a < 0 ? a + 1 : a;
}

void clock(const Job& j, int start, bool ccw, int hands) {
    const float cx = j.w * 0.5f, cy = j.h * 0.5f;
    applyMask(j, false, [&](int x, int y) {
        float a = frac(turnFromUp(x + 0.5f - cx, y + 0.5f - cy) - start * 0.25f);
        if (ccw) a = frac(1 - a);
        return clamp01(frac(a * hands));
    });
}

void fan(const Job& j, int edge, bool open) {
    const float w = static_cast<float>(j.w), h = static_cast<float>(j.h);
    applyMask(j, false, [&](int x, int y) {
        const float px = x + 0.5f, py = y + 0.5f;
        float u, v;  // u along the pivot's edge, v away from it
        switch (edge) {
            case 0: u = px - w / 2, v = py; break;
            case 1: u = w / 2 - px, v = h - py; break;
            case 2: u = h / 2 - py, v = px; break;
            default: u = py - h / 2, v = w - px; break;
        }
        const float a = fastAtan2(v, u) / kPi;  // 0..1 from one side of the edge to the other
        return clamp01(open ? std::fabs(a * 2 - 1) : a);
    });
}

void fanCorner(const Job& j, int corner) {
    const bool right = corner & 1, bottom = corner & 2;
    applyMask(j, false, [&](int x, int y) {
        const float u = right ? j.w - x - 0.5f : x + 0.5f;
        const float v = bottom ? j.h - y - 0.5f : y + 0.5f;
        return clamp01(fastAtan2(v, u) / (kPi / 2));
    });
}

// Thresholds per block of size x size pixels, from the block's place in an order of n blocks.
template <class Order>
void blockOrder(const Job& j, int size, Order order) {
    const int bw = (j.w + size - 1) / size, bh = (j.h + size - 1) / size;
    const float n = static_cast<float>(bw) * bh;
    std::vector<float> t(static_cast<size_t>(bw) * bh);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) t[static_cast<size_t>(by) * bw + bx] = clamp01(order(bx, by, bw, bh) / n);
    applyMask(j, false, [&](int x, int y) { return t[static_cast<size_t>(y / size) * bw + x / size]; });
}

// The place of block (i, j) on a clockwise spiral from the top-left corner inwards.
int64_t spiralIndex(int i, int j, int bw, int bh) {
    const int r = std::min(std::min(i, j), std::min(bw - 1 - i, bh - 1 - j));
    const int64_t before = int64_t(bw) * bh - int64_t(bw - 2 * r) * (bh - 2 * r);
    const int w = bw - 2 * r, h = bh - 2 * r, x = i - r, y = j - r;
    if (h == 1) return before + x;
    if (w == 1) return before + y;
    if (y == 0) return before + x;
    if (x == w - 1) return before + (w - 1) + y;
    if (y == h - 1) return before + (w - 1) + (h - 1) + (w - 1 - x);
    return before + 2 * (w - 1) + (h - 1) + (h - 1 - y);
}

void spiral(const Job& j, bool ccw, bool out, int size) {
    blockOrder(j, size, [&](int bx, int by, int bw, int bh) {
        const int64_t k = spiralIndex(ccw ? bw - 1 - bx : bx, by, bw, bh);
        return static_cast<float>(out ? int64_t(bw) * bh - 1 - k : k);
    });
}

void snake(const Job& j, bool columns, bool reversed, int size) {
    blockOrder(j, size, [&](int bx, int by, int bw, int bh) {
        int line = columns ? bx : by, pos = columns ? by : bx;
        const int lines = columns ? bw : bh, length = columns ? bh : bw;
        if (reversed) line = lines - 1 - line;
        if (line & 1) pos = length - 1 - pos;
        return static_cast<float>(int64_t(line) * length + pos);
    });
}

void swirl(const Job& j, bool ccw) {
    const float cx = j.w * 0.5f, cy = j.h * 0.5f;
    const float rmax = std::sqrt(cx * cx + cy * cy);
    applyMask(j, false, [&](int x, int y) {
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        float a = turnFromUp(dx, dy);
        if (ccw) a = frac(1 - a);
        return clamp01((a + 2 * std::sqrt(dx * dx + dy * dy) / rmax) / 3);
    });
}

void dissolvePixels(const Job& j, bool soft) {
    applyMask(j, soft, [&](int x, int y) { return hash01(x, y, j.style); });
}

void dissolveBlocks(const Job& j, int size) {
    blockOrder(j, size, [&](int bx, int by, int bw, int bh) {
        return hash01(bx, by, j.style) * static_cast<float>(bw) * bh;
    });
}

void dissolveLines(const Job& j, bool columns, int thickness) {
    const int n = columns ? j.w : j.h;
    std::vector<float> t(n);
    for (int i = 0; i < n; ++i) t[i] = hash01(i / thickness, 0, j.style);
    applyMask(j, false, [&](int x, int y) { return t[columns ? x : y]; });
}

void dissolveWipe(const Job& j, int dir) {
    const Axis ax(j.w), ay(j.h);
    applyMask(j, false, [&](int x, int y) {
        return clamp01(along(dir, ax.f[x], ay.f[y]) * 0.6f + hash01(x, y, j.style) * 0.4f);
    });
}

// Where picture `src` (w x h) lands when it is shown in the rectangle (rx, ry, rw, rh) of the
// output: for each output column and row the source column and row, or -1 outside.
struct Placement {
    std::vector<int> sx, sy;
    Placement(int w, int h, int rx, int ry, int rw, int rh) : sx(w, -1), sy(h, -1) {
        if (rw <= 0 || rh <= 0) return;
        for (int x = std::max(rx, 0); x < std::min(rx + rw, w); ++x)
            sx[x] = static_cast<int>(static_cast<int64_t>(x - rx) * w / rw);
        for (int y = std::max(ry, 0); y < std::min(ry + rh, h); ++y)
            sy[y] = static_cast<int>(static_cast<int64_t>(y - ry) * h / rh);
    }
    bool covers(int x, int y) const { return sx[x] >= 0 && sy[y] >= 0; }
};

// `top` shown in its placement over `under` shown in its own (or in place when none is given).
void compose(const Job& j, const Picture& top, const Placement& pt, const Picture& under, const Placement* pu,
             const Picture* fill = nullptr) {
    uint32_t* o = j.out.pixels.data();
    for (int y = 0; y < j.h; ++y)
        for (int x = 0; x < j.w; ++x, ++o) {
            if (pt.covers(x, y)) *o = top.at(pt.sx[x], pt.sy[y]);
            else if (!pu) *o = under.at(x, y);
            else if (pu->covers(x, y)) *o = under.at(pu->sx[x], pu->sy[y]);
            else *o = fill ? fill->at(x, y) : 0;
        }
}

inline int scaled(int n, float f) { return static_cast<int>(std::lround(n * f)); }

void slide(const Job& j, int dir, bool in) {
    const int ox = scaled(j.w, j.p), oy = scaled(j.h, j.p);
    const int dx = kDx[dir], dy = kDy[dir];
    if (in) {
        // The new picture travels in from the side it moves away from.
        const Placement pn(j.w, j.h, dx * (ox - j.w), dy * (oy - j.h), j.w, j.h);
        compose(j, j.to, pn, j.from, nullptr);
    } else {
        const Placement po(j.w, j.h, dx * ox, dy * oy, j.w, j.h);
        compose(j, j.from, po, j.to, nullptr);
    }
}

void push(const Job& j, int dir) {
    // The old picture moves on; the new one follows it as if the two lay side by side.
    const int ox = kDx[dir] * scaled(j.w, j.p), oy = kDy[dir] * scaled(j.h, j.p);
    const Placement po(j.w, j.h, ox, oy, j.w, j.h);
    std::vector<int> nx(j.w), ny(j.h);
    for (int x = 0; x < j.w; ++x) nx[x] = ((x - ox) % j.w + j.w) % j.w;
    for (int y = 0; y < j.h; ++y) ny[y] = ((y - oy) % j.h + j.h) % j.h;
    uint32_t* o = j.out.pixels.data();
    for (int y = 0; y < j.h; ++y)
        for (int x = 0; x < j.w; ++x, ++o)
            *o = po.covers(x, y) ? j.from.at(po.sx[x], po.sy[y]) : j.to.at(nx[x], ny[y]);
}

// The rectangle of size rw x rh at an anchor: centre, top left, top right, bottom left, bottom right.
Placement anchored(const Job& j, int anchor, int rw, int rh) {
    int rx = (j.w - rw) / 2, ry = (j.h - rh) / 2;
    if (anchor > 0) {
        rx = (anchor - 1) & 1 ? j.w - rw : 0;
        ry = (anchor - 1) & 2 ? j.h - rh : 0;
    }
    return Placement(j.w, j.h, rx, ry, rw, rh);
}

void zoom(const Job& j, int anchor, bool in) {
    const float f = in ? j.p : 1 - j.p;
    const Placement pl = anchored(j, anchor, scaled(j.w, f), scaled(j.h, f));
    if (in) compose(j, j.to, pl, j.from, nullptr);
    else compose(j, j.from, pl, j.to, nullptr);
}

// Stretch and squeeze anchors: horizontal centre, vertical centre, left, right, top, bottom.
Placement stretched(const Job& j, int anchor, float f) {
    const bool horizontal = anchor == 0 || anchor == 2 || anchor == 3;
    const int rw = horizontal ? scaled(j.w, f) : j.w, rh = horizontal ? j.h : scaled(j.h, f);
    int rx = 0, ry = 0;
    switch (anchor) {
        case 0: rx = (j.w - rw) / 2; break;
        case 1: ry = (j.h - rh) / 2; break;
        case 3: rx = j.w - rw; break;
        case 5: ry = j.h - rh; break;
        default: break;
    }
    return Placement(j.w, j.h, rx, ry, rw, rh);
}

void stretch(const Job& j, int anchor, bool in) {
    if (in) compose(j, j.to, stretched(j, anchor, j.p), j.from, nullptr);
    else compose(j, j.from, stretched(j, anchor, 1 - j.p), j.to, nullptr);
}

void stretchPush(const Job& j, int dir) {
    const bool horizontal = dir == L || dir == R;
    const int n = horizontal ? j.w : j.h, grown = scaled(n, j.p);
    // Moving left (or up) the new picture grows from the far side and the old one is squeezed
    // towards the near side; right and down the other way round.
    const bool nearFirst = dir == L || dir == U;
    const int newAt = nearFirst ? n - grown : 0, oldAt = nearFirst ? 0 : grown;
    const Placement pn = horizontal ? Placement(j.w, j.h, newAt, 0, grown, j.h) : Placement(j.w, j.h, 0, newAt, j.w, grown);
    const Placement po = horizontal ? Placement(j.w, j.h, oldAt, 0, n - grown, j.h)
                                    : Placement(j.w, j.h, 0, oldAt, j.w, n - grown);
    compose(j, j.to, pn, j.from, &po, &j.to);
}

void crossFade(const Job& j) {
    const uint32_t w = static_cast<uint32_t>(j.p * 256);
    for (size_t i = 0; i < j.out.pixels.size(); ++i) j.out.pixels[i] = blend(j.from.pixels[i], j.to.pixels[i], w);
}

void fadeThrough(const Job& j, bool white) {
    const uint32_t via = white ? 0xFFFFFF : 0;
    const bool second = j.p >= 0.5f;
    const uint32_t w = static_cast<uint32_t>((second ? 2 - 2 * j.p : 2 * j.p) * 256);
    const Picture& src = second ? j.to : j.from;
    for (size_t i = 0; i < j.out.pixels.size(); ++i) j.out.pixels[i] = blend(src.pixels[i], via, w);
}

void pixelate(const Job& j) {
    // The old picture breaks into ever larger blocks, the new one comes back from the largest.
    const int largest = std::max(2, std::max(j.w, j.h) / 16);
    const int size = 1 + scaled(largest - 1, 1 - std::fabs(2 * j.p - 1));
    const Picture& src = j.p < 0.5f ? j.from : j.to;
    std::vector<int> sx(j.w), sy(j.h);
    for (int x = 0; x < j.w; ++x) sx[x] = std::min(x / size * size + size / 2, j.w - 1);
    for (int y = 0; y < j.h; ++y) sy[y] = std::min(y / size * size + size / 2, j.h - 1);
    uint32_t* o = j.out.pixels.data();
    for (int y = 0; y < j.h; ++y)
        for (int x = 0; x < j.w; ++x) *o++ = src.at(sx[x], sy[y]);
}

void render(const StyleDef& d, const Job& j) {
    switch (d.kind) {
        case Kind::Wipe: return wipe(j, d.a, d.b);
        case Kind::Split: return split(j, d.a, d.b, d.c);
        case Kind::Iris: return iris(j, d.a, d.b, d.c);
        case Kind::Blinds: return blinds(j, d.a, d.b, d.c);
        case Kind::Comb: return comb(j, d.a, d.b);
        case Kind::Checkerboard: return checkerboard(j, d.a, d.b);
        case Kind::Clock: return clock(j, d.a, d.b, d.c);
        case Kind::Fan: return fan(j, d.a, d.b);
        case Kind::FanCorner: return fanCorner(j, d.a);
        case Kind::Spiral: return spiral(j, d.a, d.b, d.c);
        case Kind::Swirl: return swirl(j, d.a);
        case Kind::Snake: return snake(j, d.a, d.b, d.c);
        case Kind::DissolvePixels: return dissolvePixels(j, d.b);
        case Kind::DissolveBlocks: return dissolveBlocks(j, d.a);
        case Kind::DissolveLines: return dissolveLines(j, d.a, d.b);
        case Kind::DissolveWipe: return dissolveWipe(j, d.a);
        case Kind::SlideIn: return slide(j, d.a, true);
        case Kind::SlideOut: return slide(j, d.a, false);
        case Kind::Push: return push(j, d.a);
        case Kind::ZoomIn: return zoom(j, d.a, true);
        case Kind::ZoomOut: return zoom(j, d.a, false);
        case Kind::Stretch: return stretch(j, d.a, true);
        case Kind::Squeeze: return stretch(j, d.a, false);
        case Kind::StretchPush: return stretchPush(j, d.a);
        case Kind::CrossFade: return crossFade(j);
        case Kind::FadeThrough: return fadeThrough(j, d.a);
        case Kind::Pixelate: return pixelate(j);
    }
}

}  // namespace

const std::array<std::string_view, kTransitionStyleCount>& transitionStyleNames() {
    static const auto names = [] {
        std::array<std::string_view, kTransitionStyleCount> n{};
        for (int i = 0; i < kTransitionStyleCount; ++i) n[i] = kStyles[i].name;
        return n;
    }();
    return names;
}

void renderTransition(int style, const Picture& from, const Picture& to, int progress, Picture& out) {
    out.width = std::max(to.width, 0);
    out.height = std::max(to.height, 0);
    if (to.empty()) {
        out.pixels.clear();
        return;
    }
    if (style < 1 || style > kTransitionStyleCount || progress >= 100) {
        out.pixels = to.pixels;
        return;
    }
    Picture resized;
    const bool sameSize = from.width == to.width && from.height == to.height;
    if (!sameSize) resized = stretchPicture(from, to.width, to.height);
    const Picture& start = sameSize ? from : resized;
    if (progress <= 0) {
        out.pixels = start.pixels;
        return;
    }
    out.pixels.resize(static_cast<size_t>(to.width) * to.height);
    const Job job{start, to, out, to.width, to.height, progress / 100.0f, style};
    render(kStyles[style - 1], job);
}

Picture renderTransition(int style, const Picture& from, const Picture& to, int progress) {
    Picture out;
    renderTransition(style, from, to, progress, out);
    return out;
}

}  // namespace ledshow
