#include "effects/Border.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>

#include "output/FramePlayer.h"

namespace ledshow {

namespace {

// Demo clears this much of OutputImage before it writes the range.
constexpr size_t kDemoClearBytes = 1000001;

// Cells of the sign only: a read outside gives black, a write outside is dropped.
TColor get(const Picture& p, int x, int y) {
    return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.at(x, y) : kBlack;
}
void put(Picture& p, int x, int y, TColor c) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.set(x, y, c);
}

// Runs of pen and gap cells, starting with pen; an empty table is a solid line.
struct DashTable {
    std::array<uint8_t, 6> runs{};
    int count = 0;
};
DashTable dashTable(PenStyle s) {
    switch (s) {
        case PenStyle::Dash: return {{5, 3}, 2};
        case PenStyle::Dot: return {{1, 1}, 2};
        case PenStyle::DashDot: return {{5, 2, 1, 2}, 4};
        case PenStyle::DashDotDot: return {{5, 2, 1, 2, 1, 2}, 6};
        case PenStyle::Solid: break;
    }
    return {};
}

class DashWalker {
public:
    explicit DashWalker(PenStyle s) : t_(dashTable(s)) {}
    // Pen for the next cell (true) or gap (false).
    bool next() {
        if (t_.count == 0) return true;
        const bool pen = run_ % 2 == 0;
        if (++inRun_ >= t_.runs[size_t(run_)]) {
            inRun_ = 0;
            run_ = (run_ + 1) % t_.count;
        }
        return pen;
    }

private:
    DashTable t_;
    int run_ = 0, inRun_ = 0;
};

// The one-pixel outline of the cells x0..x1, y0..y1, walked clockwise from the top-left corner.
template <class F>
void walkRectangle(int x0, int y0, int x1, int y1, F&& cell) {
    if (x1 < x0 || y1 < y0) return;
    for (int x = x0; x <= x1; ++x) cell(x, y0);
    for (int y = y0 + 1; y <= y1; ++y) cell(x1, y);
    if (y1 > y0)
        for (int x = x1 - 1; x >= x0; --x) cell(x, y1);
    if (x1 > x0)
        for (int y = y1 - 1; y > y0; --y) cell(x0, y);
}

void clear(Picture& p) { std::fill(p.pixels.begin(), p.pixels.end(), kBlack); }

// One step of a ring edge: the n cells after cell (x, y), `step` apart along the edge (1: along a
// row, the width: down a column), each take the colour of the cell before them (forward) or the
// cells from (x, y) on take the colour of the cell after them (back), every cell read before it
// changes. The cells lie on the picture whenever n > 0.
void slide(Picture& p, int x, int y, int n, ptrdiff_t step, bool forward) {
    if (n <= 0) return;
    TColor* c = p.pixels.data() + size_t(y) * p.width + x;
    if (forward)
        for (ptrdiff_t i = n; i >= 1; --i) c[i * step] = c[(i - 1) * step];
    else
        for (ptrdiff_t i = 0; i < n; ++i) c[i * step] = c[(i + 1) * step];
}

}  // namespace

int ringThickness(int t, int width, int height) {
    const int most = std::max(1, std::min(width, height) / 2);
    return std::clamp(t, 1, most);
}

int turningThickness(int t, int width, int height) { return ringThickness(t, width - 1, height - 1); }

void drawSimpleBorder(Picture& ring, int t, PenStyle style, TColor pen, TColor brush) {
    clear(ring);
    const int w = ring.width, h = ring.height;
    t = ringThickness(t, w, h);
    DashWalker dash(style);
    // The innermost line, then copies of it outwards, so every line carries the same dashes.
    walkRectangle(t - 1, t - 1, w - t, h - t, [&](int x, int y) { put(ring, x, y, dash.next() ? pen : brush); });
    for (int k = 1; k < t; ++k) {
        const int i = t - 1 - k;  // the new line's inset
        for (int x = i + 1; x <= w - 2 - i; ++x) {
            put(ring, x, i, get(ring, x, i + 1));
            put(ring, x, h - 1 - i, get(ring, x, h - 2 - i));
        }
        for (int y = i; y <= h - 1 - i; ++y) {
            put(ring, i, y, get(ring, i + 1, y));
            put(ring, w - 1 - i, y, get(ring, w - 2 - i, y));
        }
    }
}

void fillBorderCorners(Picture& ring, int t) {
    const int w = ring.width, h = ring.height;
    for (int y = 0; y < t; ++y)
        for (int x = 0; x < t; ++x) {
            put(ring, x, y, x >= y ? get(ring, t, y) : get(ring, x, t));  // top-left
            const int xr = w - 1 - x, u = x;                               // top-right, u = W-1-xr
            put(ring, xr, y, y < u ? get(ring, w - t - 1, y) : get(ring, xr, t));
        }
    for (int yb = h - t; yb < h; ++yb)
        for (int x = 0; x < t; ++x) {
            const int wv = h - 1 - yb;
            const int xr = w - 1 - x, u = x;
            put(ring, xr, yb, wv <= u ? get(ring, w - t - 1, yb) : get(ring, xr, h - t - 1));  // bottom-right
            put(ring, x, yb, wv >= x ? get(ring, x, h - t - 1) : get(ring, t, yb));          // bottom-left
        }
}

void drawPatternBorder(Picture& ring, const Picture& tile, int b, int rowOffset, BorderMode mode,
                       const PatternColors& colors) {
    clear(ring);
    const int w = ring.width, h = ring.height;
    b = ringThickness(b, w, h);
    auto stripCell = [&](int row, int column, int x, int y) {
        const int tx = column, ty = rowOffset + row;
        if (tx < 0 || ty < 0 || tx >= tile.width || ty >= tile.height) return;
        const TColor c = tile.at(tx, ty) & 0xFFFFFF;
        if (mode != BorderMode::Colored) return put(ring, x, y, c);
        switch (c) {
            case 0x000000: return put(ring, x, y, colors.color4);
            case 0x0000FF: return put(ring, x, y, colors.color1);
            case 0x00FF00: return put(ring, x, y, colors.color2);
            case 0x00FFFF: return put(ring, x, y, colors.color3);
            default: return;  // not a key: the cell stays as it is
        }
    };
    int i = 0;
    auto next = [&i] {
        const int c = i;
        i = (i + 1) % 64;
        return c;
    };
    // An edge no longer than 2b has no steps: its loop is empty.
    for (int x = b; x <= w - b - 1; ++x) {
        const int c = next();
        for (int j = 0; j < b; ++j) stripCell(j, c, x, j);
    }
    for (int y = b; y <= h - b - 1; ++y) {
        const int c = next();
        for (int k = 0; k < b; ++k) stripCell(k, c, w - 1 - k, y);
    }
    for (int x = w - b - 1; x >= b; --x) {
        const int c = next();
        for (int l = 0; l < b; ++l) stripCell(l, c, x, h - 1 - l);
    }
    for (int y = h - b - 1; y >= b; --y) {
        const int c = next();
        for (int m = 0; m < b; ++m) stripCell(m, c, m, y);
    }
    fillBorderCorners(ring, b);
}

void rotateBorderClockwise(Picture& ring, int t) {
    const int w = ring.width, h = ring.height;
    t = turningThickness(t, w, h);
    if (w <= 0 || h <= 0) return;
    const int across = w - 2 * t - 1, down = h - 2 * t - 1;  // cells that move along each edge
    for (int r = 0; r < t; ++r) {
        // The four cells that turn a corner, read before the edges move.
        const TColor a = get(ring, r, t), b = get(ring, w - t - 1, r);
        const TColor c = get(ring, w - 1 - r, h - t - 1), d = get(ring, t, h - 1 - r);
        slide(ring, t, r, across, 1, true);           // top row r: right
        slide(ring, w - 1 - r, t, down, w, true);     // right column: down
        slide(ring, t, h - 1 - r, across, 1, false);  // bottom row: left
        slide(ring, r, t, down, w, false);            // left column: up
        put(ring, t, r, a);
        put(ring, w - 1 - r, t, b);
        put(ring, w - t - 1, h - 1 - r, c);
        put(ring, r, h - t - 1, d);
    }
    fillBorderCorners(ring, t);
}

void rotateBorderAnticlockwise(Picture& ring, int t) {
    const int w = ring.width, h = ring.height;
    t = turningThickness(t, w, h);
    if (w <= 0 || h <= 0) return;
    const int across = w - 2 * t - 1, down = h - 2 * t - 1;
    for (int r = 0; r < t; ++r) {
        const TColor a = get(ring, w - 1 - r, r), b = get(ring, r, r);
        const TColor c = get(ring, r, h - 1 - r), d = get(ring, w - 1 - r, h - 1 - r);
        slide(ring, t, r, across, 1, false);             // top row r: left
        slide(ring, r, t, down, w, true);                // left column: down
        slide(ring, t, h - 1 - r, across, 1, true);      // bottom row: right
        slide(ring, w - 1 - r, t, down, w, false);       // right column: up
        put(ring, w - t - 1, r, a);
        put(ring, r, t, b);
        put(ring, t, h - 1 - r, c);
        put(ring, w - 1 - r, h - t - 1, d);
    }
    fillBorderCorners(ring, t);
}

TColor patternPickerColor(TColor c, int colorMode) {
    c &= 0x00FEFFFF;
    const bool r = redOf(c) >= 128, g = greenOf(c) >= 128, b = blueOf(c) >= 128;
    switch (colorMode) {
        case 0: return r ? 0xFF : 0;
        case 1: return (r ? 0xFFu : 0u) | (g ? 0xFF00u : 0u);
        case 2: return (r ? 0xFFu : 0u) | (g ? 0xFF00u : 0u) | (b ? 0xFF0000u : 0u);
        case 3: return c & 0xFF;
        case 4: return c & 0xFFFF;
        default: return c;
    }
}

void stepBorderAnimation(BorderAnimation& a, std::span<uint8_t> px, const SignGeometry& g) {
    const int w = g.width, h = g.height;
    if (px.size() < g.framePixelBytes() || a.ring.width != w || a.ring.height != h || w == 0 || h == 0) return;
    const int t = ringThickness(a.thickness, w, h);
    if (a.type == BorderType::Clock || a.type == BorderType::AntiClock)
        for (int s = 0; s < a.step; ++s)
            a.type == BorderType::Clock ? rotateBorderClockwise(a.ring, t) : rotateBorderAnticlockwise(a.ring, t);
    const bool dark = a.type == BorderType::Flash && a.flashCounter >= a.flashPeriod / 2;
    const size_t plane = g.planeBytes();
    const int planes = g.planeCount();
    // The frame is walked once, column by column, each ring cell read once for all the planes.
    auto copyRows = [&](int x, int y0, int y1) {
        uint8_t* col = px.data() + size_t(x) * h;
        if (dark) {
            for (int p = 0; p < planes; ++p) std::memset(col + p * plane + y0, 0, size_t(y1 - y0));
            return;
        }
        const TColor* cell = a.ring.pixels.data() + size_t(y0) * w + x;
        for (int y = y0; y < y1; ++y, cell += w)
            for (int p = 0; p < planes; ++p) col[p * plane + y] = uint8_t(*cell >> (8 * p));
    };
    for (int x = 0; x < w; ++x) {
        if (x < t || x >= w - t) {
            copyRows(x, 0, h);
        } else {
            copyRows(x, 0, t);
            copyRows(x, h - t, h);
        }
    }
    if (++a.flashCounter >= a.flashPeriod) a.flashCounter = 0;
}

void applyBorder(Show& show, BorderAnimation& a, uint32_t first, uint32_t last,
                 const std::function<void(uint32_t, uint32_t)>& progress) {
    a.reset();
    const uint32_t count = show.image.frameCount();
    if (count == 0 || first > last || first >= count) return;
    last = std::min(last, count - 1);
    const uint32_t total = last - first + 1;
    for (uint32_t i = first; i <= last; ++i) {
        stepBorderAnimation(a, show.image.framePixels(i, show.geometry), show.geometry);
        if (progress) progress(i - first + 1, total);
    }
}

BorderDemoResult renderBorderDemo(const Show& show, BorderAnimation& a, uint32_t first, uint32_t last,
                                  ByteImage& output, const std::function<void(uint32_t, uint32_t)>& progress) {
    a.reset();
    BorderDemoResult r;
    const SignGeometry& g = show.geometry;
    const uint32_t count = show.image.frameCount();
    output.zero(0, kDemoClearBytes);
    if (count == 0 || first > last || first >= count) return r;
    last = std::min(last, count - 1);
    r.wanted = last - first + 1;
    r.written = previewRecordsThatFit(output, g, r.wanted);
    for (uint32_t k = 0; k < r.written; ++k) {
        const std::span<uint8_t> px = previewRecordPixels(output, g, k);
        const auto src = show.image.framePixels(first + k, g);
        std::memcpy(px.data(), src.data(), g.framePixelBytes());
        stepBorderAnimation(a, px, g);
        if (progress) progress(k + 1, r.written);
    }
    writePreviewHeader(output, g, r.written, show.image.speed());
    return r;
}

}  // namespace ledshow
