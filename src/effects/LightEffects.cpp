#include "effects/LightEffects.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "effects/Raster.h"
#include "platform/Picture.h"
#include "show/CanvasEditor.h"
#include "show/FrameOps.h"

namespace ledshow {
namespace {

// The cells an effect may touch: w columns by h rows of the edit buffer. Reads off it take the
// nearest cell inside, writes off it are dropped.
struct Grid {
    TColor* c;
    int w, h;

    TColor* col(int x) { return c + static_cast<size_t>(x) * kMapSide; }
    TColor get(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return c[static_cast<size_t>(x) * kMapSide + y];
    }
    void set(int x, int y, TColor v) {
        if (x >= 0 && x < w && y >= 0 && y < h) c[static_cast<size_t>(x) * kMapSide + y] = v;
    }

    // Columns [x0, x1) move toward x0 (left) or toward x1 (right) by s, reading each column
    // before it is overwritten.
    void columnsLeft(int x0, int x1, int s) {
        for (int x = x0; x + s < x1; ++x) std::memcpy(col(x), col(x + s), sizeof(TColor) * h);
    }
    void columnsRight(int x0, int x1, int s) {
        for (int x = x1 - 1; x - s >= x0; --x) std::memcpy(col(x), col(x - s), sizeof(TColor) * h);
    }
    void fillColumns(int x0, int x1, TColor v) {
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) std::fill_n(col(x), h, v);
    }
    // Rows [y0, y1) of column x move up (toward y0) or down by s.
    void up(int x, int y0, int y1, int s) {
        if (y1 - y0 > s && s > 0) std::memmove(col(x) + y0, col(x) + y0 + s, sizeof(TColor) * (y1 - y0 - s));
    }
    void down(int x, int y0, int y1, int s) {
        if (y1 - y0 > s && s > 0) std::memmove(col(x) + y0 + s, col(x) + y0, sizeof(TColor) * (y1 - y0 - s));
    }
    void fillRows(int x, int y0, int y1, TColor v) {
        y0 = std::max(y0, 0);
        y1 = std::min(y1, h);
        if (y0 < y1) std::fill(col(x) + y0, col(x) + y1, v);
    }
    // Every other row, from row `first` on, moves left (toward column 0) or right by s (0 < s),
    // the light colour entering at the edge it leaves. The buffer is column-major, so the rows
    // are moved a column at a time: leftward rows read each column before it is overwritten when
    // the columns are walked from the left, rightward rows when they are walked from the right.
    void everyOtherRowLeft(int first, int s, TColor light) {
        for (int x = 0; x < w; ++x) {
            TColor* d = col(x);
            const TColor* from = x + s < w ? col(x + s) : nullptr;
            for (int y = first; y < h; y += 2) d[y] = from ? from[y] : light;
        }
    }
    void everyOtherRowRight(int first, int s, TColor light) {
        for (int x = w - 1; x >= 0; --x) {
            TColor* d = col(x);
            const TColor* from = x - s >= 0 ? col(x - s) : nullptr;
            for (int y = first; y < h; y += 2) d[y] = from ? from[y] : light;
        }
    }
};

Grid signGrid(std::span<TColor> cells, const SignGeometry& g) { return {cells.data(), g.width, g.height}; }

// Brighten (105 %, held at 255) or darken (95 %) every channel of every cell, through a table.
void scaleCells(Grid& g, int percent) {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<size_t>(v)] = static_cast<uint8_t>(std::min(255, v * percent / 100));
    for (int x = 0; x < g.w; ++x)
        for (TColor* p = g.col(x); p != g.col(x) + g.h; ++p)
            *p = makeColor(t[redOf(*p)], t[greenOf(*p)], t[blueOf(*p)]);
}

// ---- moving by s ----

void moveHorizontally(Grid& g, int effect, int s, TColor light) {
    const int W = g.w, half = W / 2;
    switch (effect) {
        case 0:  // left
            g.columnsLeft(0, W, s);
            g.fillColumns(W - s, W, light);
            break;
        case 1:  // right
            g.columnsRight(0, W, s);
            g.fillColumns(0, s, light);
            break;
        case 6:  // both halves toward the centre
            g.columnsRight(0, half, s);
            g.columnsLeft(half, W, s);
            g.fillColumns(0, s, light);
            g.fillColumns(W - s, W, light);
            break;
        case 7:  // both halves away from the centre
            g.columnsLeft(0, half, s);
            g.columnsRight(half, W, s);
            g.fillColumns(half - s, half + s, light);
            break;
    }
}

void moveVertically(Grid& g, int effect, int s, TColor light) {
    const int H = g.h, half = H / 2;
    for (int x = 0; x < g.w; ++x) {
        switch (effect) {
            case 2:
                g.up(x, 0, H, s);
                g.fillRows(x, H - s, H, light);
                break;
            case 3:
                g.down(x, 0, H, s);
                g.fillRows(x, 0, s, light);
                break;
            case 8:
                g.up(x, 0, half, s);
                g.down(x, half, H, s);
                g.fillRows(x, half - s, half + s, light);
                break;
            case 9:
                g.down(x, 0, half, s);
                g.up(x, half, H, s);
                g.fillRows(x, 0, s, light);
                g.fillRows(x, H - s, H, light);
                break;
            case 14:
            case 15: {
                const bool up = (x % 2 == 0) == (effect == 14);
                if (up) {
                    g.up(x, 0, H, s);
                    g.fillRows(x, H - s, H, light);
                } else {
                    g.down(x, 0, H, s);
                    g.fillRows(x, 0, s, light);
                }
                break;
            }
        }
    }
}

// Even rows move left and odd rows right (12), or the other way round (13).
void crossRows(Grid& g, int effect, int s, TColor light) {
    if (s <= 0) return;
    const int leftward = effect == 12 ? 0 : 1;  // the first row that moves left
    g.everyOtherRowLeft(leftward, s, light);
    g.everyOtherRowRight(1 - leftward, s, light);
}

// Slant: the whole picture moves up (18, 19) or down (20, 21) by s; the rows left behind keep their
// colours and only the edge row is rebuilt.
void slant(Grid& g, int effect, int s, TColor light) {
    const int W = g.w, H = g.h;
    const bool up = effect == 18 || effect == 19;
    for (int x = 0; x < W; ++x) up ? g.up(x, 0, H, s) : g.down(x, 0, H, s);
    switch (effect) {
        case 18:  // the bottom row from the row above it, one column to the right
            for (int x = 0; x < W; ++x) g.set(x, H - 1, g.get(x + 1, H - 2));
            g.set(W - 1, H - 1, light);
            break;
        case 19:
            for (int x = W - 1; x >= 1; --x) g.set(x, H - 1, g.get(x - 1, H - 1));
            g.set(0, H - 1, light);
            break;
        case 20:
            for (int x = W - 1; x >= 1; --x) g.set(x, 0, g.get(x - 1, 0));
            g.set(0, 0, light);
            break;
        case 21:
            for (int x = 0; x + 1 < W; ++x) g.set(x, 0, g.get(x + 1, 0));
            g.set(W - 1, 0, light);
            break;
    }
}

// ---- blending ----

// Column dst := blend(dst, src) in every row; src off the grid is dst itself (the blend then
// keeps the colour).
void blendColumn(Grid& g, int dst, int src) {
    if (src < 0 || src >= g.w) return;
    TColor* d = g.col(dst);
    const TColor* q = g.col(src);
    for (int y = 0; y < g.h; ++y) d[y] = blendColor(d[y], q[y]);
}

void shrink(Grid& g) {
    // Each cell takes a quarter of its outer neighbour, from the centre outward, so every read sees
    // the neighbour unchanged.
    const int W = g.w, H = g.h;
    for (int i = 0; i < (W - 1) / 2; ++i) {
        blendColumn(g, W / 2 + i, W / 2 + i + 1);
        blendColumn(g, W / 2 - 1 - i, W / 2 - 2 - i);
    }
    for (int x = 0; x < W; ++x) {
        TColor* c = g.col(x);
        for (int j = 0; j < (H - 1) / 2; ++j) {
            const int b = H / 2 + j, t = H / 2 - 1 - j;
            c[b] = blendColor(c[b], c[b + 1]);
            if (t - 1 >= 0) c[t] = blendColor(c[t], c[t - 1]);
        }
    }
}

void grow(Grid& g) {
    // Each cell takes a quarter of its inner neighbour, from the edges inward.
    const int W = g.w, H = g.h;
    for (int x = 0; x < W; ++x) {
        TColor* c = g.col(x);
        for (int j = 0; j < (H - 1) / 2; ++j) {
            c[H - 1 - j] = blendColor(c[H - 1 - j], c[H - 2 - j]);
            c[j] = blendColor(c[j], c[j + 1]);
        }
    }
    for (int i = 0; i < (W - 1) / 2; ++i) {
        blendColumn(g, W - 1 - i, W - 2 - i);
        blendColumn(g, i, i + 1);
    }
}

// ---- rings ----

// The rings are drawn on a square of side q (the shorter side of the sign), which starts white and
// is then stretched over the sign. C(k) samples the picture at inset k along the centre line.
void rings(Grid& g, int effect, TColor light) {
    const int W = g.w, H = g.h;
    const int q = H < W ? H : W;
    auto sample = [&](int k) { return H < W ? g.get(W / 2 - 1, k) : g.get(k, H / 2 - 1); };
    Picture sq(q, q, 0x00FFFFFF);
    const Shape::Kind kind = effect == 24 || effect == 25 ? Shape::Kind::Rectangle : Shape::Kind::Ellipse;
    std::vector<Shape> shapes;
    auto shape = [&](int l, int t, int r, int b, TColor c) { shapes.push_back({kind, {l, t, r, b}, c}); };
    auto ring = [&](int k, TColor c) { shape(-k, -k, q + k, q + k, c); };
    const bool inward = effect == 16 || effect == 22 || effect == 24;

    if (effect == 16 || effect == 17) {
        const TColor outer = effect == 16 ? light : sample(1);
        for (int k = 7; k >= 0; --k) ring(k, outer);
    } else if (effect == 22 || effect == 23) {
        // The rings outside the inscribed circle take the successive colour runs of the top row.
        ring(7, light);
        ring(6, g.get(0, 0));
        int b = 0;
        for (int k = 5; k >= 0; --k) {
            while (g.get(b, 0) == g.get(b + 1, 0) && b < W / 2) ++b;
            ring(k, g.get(b + 1, 0));
            ++b;
        }
    } else {
        shape(0, 0, q, q, effect == 24 ? light : sample(1));
    }
    if (inward) {
        for (int k = 1; k <= q / 2 - 2; ++k) shape(k, k, q - k, q - k, sample(k - 1));
    } else {
        for (int k = 1; k <= q / 2 - 1; ++k) shape(k, k, q - k, q - k, sample(k + 1));
        shape(q / 2 - 2, q / 2 - 2, q / 2 + 2, q / 2 + 2, light);
    }
    paintShapes(sq, shapes);
    const Picture t = stretchPicture(sq, W, H);
    for (int x = 0; x < W; ++x) {
        TColor* c = g.col(x);
        for (int y = 0; y < H; ++y) c[y] = t.at(x, y);
    }
}

// ---- splits ----

// On the split grid (rows Hx = H rounded up to even, columns likewise where the effect uses them)
// the centre pair is rows c-1 and c.
void split(Grid& g, int columns) {
    const int Hx = g.h, c = Hx / 2;
    if (Hx < 4) return;
    for (int x = 0; x < columns; ++x) {
        g.up(x, 0, c, 1);    // rows 0 .. c-2 take the row below
        g.down(x, c, Hx, 1);  // rows c+1 .. Hx-1 take the row above
    }
}

void setPair(Grid& g, int x, int c, TColor v) {
    g.set(x, c - 1, v);
    g.set(x, c, v);
}

void splits(Grid& g, int effect, int W, TColor light) {
    const int Hx = g.h, c = Hx / 2, Wx = g.w, m = Wx / 2;
    switch (effect) {
        case 26:
            split(g, W);
            for (int x = 0; x < W; ++x) setPair(g, x, c, g.get(x + 1, c - 2));
            setPair(g, W - 1, c, light);
            break;
        case 27:
            split(g, W);
            for (int x = W - 1; x >= 1; --x) setPair(g, x, c, g.get(x - 1, c - 2));
            setPair(g, 0, c, light);
            break;
        case 28:
            for (int x = 0; x < Wx; ++x) {
                g.up(x, c, Hx, 1);   // rows c .. Hx-2 take the row below
                g.down(x, 0, c, 1);  // rows c-1 .. 1 take the row above
            }
            for (int i = 0; i <= m - 2; ++i) {
                g.set(m + i, 0, g.get(m + i + 1, 1));
                g.set(m + i, Hx - 1, g.get(m + i + 1, Hx - 2));
                g.set(m - 1 - i, 0, g.get(m - 2 - i, 1));
                g.set(m - 1 - i, Hx - 1, g.get(m - 2 - i, Hx - 2));
            }
            g.set(0, 0, light);
            g.set(Wx - 1, 0, light);
            g.set(0, Hx - 1, light);
            g.set(Wx - 1, Hx - 1, light);
            break;
        case 29:
            split(g, W);
            for (int i = 0; i < W / 2; ++i) {
                setPair(g, W - 1 - i, c, g.get(W - 2 - i, c - 2));
                setPair(g, i, c, g.get(i + 1, c - 2));
            }
            setPair(g, W / 2 - 1, c, light);
            setPair(g, W / 2, c, light);
            break;
    }
}

bool signReady(const Show& show) { return show.exists && show.geometry.valid(); }

bool roomForFrames(const Show& show, uint64_t n) {
    return show.image.fits(uint64_t(show.image.frameCount()) + n,
                           uint64_t(show.image.usedSize()) + n * show.geometry.recordSize());
}

// How many of n frames the show can still take.
uint32_t framesThatFit(const Show& show, uint32_t n) {
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo + 1) / 2;
        roomForFrames(show, mid) ? lo = mid : hi = mid - 1;
    }
    return lo;
}

}  // namespace

LightStepRule lightEffectStepRule(int effect) {
    if (effect == 4 || effect == 5 || effect == 10 || effect == 11) return LightStepRule::Never;
    if ((effect >= 18 && effect <= 23) || effect >= 26) return LightStepRule::Always;
    return LightStepRule::IfMove;
}

void transformLightEffect(std::span<TColor> cells, const SignGeometry& gm, int effect, int step, TColor light) {
    if (!gm.valid() || effect < 0 || effect >= kLightEffectCount) return;
    Grid g = signGrid(cells, gm);
    const int W = g.w, H = g.h;
    auto bound = [step](int b) { return std::min(step, b); };
    switch (effect) {
        case 0: case 1: moveHorizontally(g, effect, bound(W / 2), light); break;
        case 6: case 7: moveHorizontally(g, effect, bound(W / 4), light); break;
        case 2: case 3: case 14: case 15: moveVertically(g, effect, bound(H / 2), light); break;
        case 8: case 9: moveVertically(g, effect, bound(H / 4), light); break;
        case 12: case 13: crossRows(g, effect, bound(W / 2), light); break;
        case 18: case 19: case 20: case 21: slant(g, effect, bound(H / 2), light); break;
        case 4: case 5: scaleCells(g, effect == 4 ? 105 : 95); break;
        case 10: shrink(g); break;
        case 11: grow(g); break;
        case 16: case 17: case 22: case 23: case 24: case 25: rings(g, effect, light); break;
        default: {
            // The split effects hold one more row (column) on odd sizes.
            Grid x{cells.data(), W + W % 2, H + H % 2};
            splits(x, effect, W, light);
        }
    }
}

void clearHiddenCells(std::span<TColor> cells, const SignGeometry& g) {
    if (!g.valid()) return;
    for (int x = 0; x <= g.width && x < kMapSide; ++x) cells[static_cast<size_t>(x) * kMapSide + g.height] = 0;
    if (g.width < kMapSide)
        std::fill_n(cells.begin() + static_cast<ptrdiff_t>(g.width) * kMapSide, g.height, 0);
}

void storeEffectFrame(Show& show, std::span<TColor> cells, uint32_t k) {
    show.nav.setPosition(static_cast<int32_t>(k));
    storeCanvasToFrame(show, cells);
    loadFrameToCanvas(show, cells);
}

EffectResult emitEffectFrame(Show& show, std::span<TColor> cells) {
    if (!signReady(show)) return EffectResult::NoSign;
    const int64_t k = insertRecords(show, 1);
    if (k < 0) return EffectResult::Refused;
    storeEffectFrame(show, cells, static_cast<uint32_t>(k));
    return EffectResult::Done;
}

EffectResult pressLightEffect(Show& show, std::span<TColor> cells, LightColors& lights, int effect, int step) {
    if (!signReady(show)) return EffectResult::NoSign;
    if (effect < 0 || effect >= kLightEffectCount) return EffectResult::Done;
    if (!roomForFrames(show, 1)) return EffectResult::Refused;
    transformLightEffect(cells, show.geometry, effect, step, lights.light);
    const LightStepRule rule = lightEffectStepRule(effect);
    if (rule == LightStepRule::Always || (rule == LightStepRule::IfMove && lights.stepOnMove)) stepLightColor(lights);
    return emitEffectFrame(show, cells);
}

EffectResult pressAllOn(Show& show, std::span<TColor> cells, LightColors& lights) {
    if (!signReady(show)) return EffectResult::NoSign;
    if (!roomForFrames(show, 1)) return EffectResult::Refused;
    Grid g = signGrid(cells, show.geometry);
    g.fillColumns(0, g.w, lights.light);
    if (lights.stepOnMove) stepLightColor(lights);
    return emitEffectFrame(show, cells);
}

// ---- auto move and fade ----

AutoMovePlan planAutoMove(const SignGeometry& g, AutoMoveMode mode, int step, int areas) {
    AutoMovePlan p;
    const int half = std::max(1, g.width / 2);  // a sign one column wide still moves one cell
    p.step = std::clamp(step, 1, half);
    p.areas = std::clamp(areas, 1, half);
    const bool across = mode == AutoMoveMode::RightToLeft || mode == AutoMoveMode::LeftToRight;
    const int L = across ? g.width : g.height;
    p.length = L / p.areas + (L % p.areas != 0 ? 1 : 0);
    const int perFrame = p.step * p.areas;
    p.frames = L <= 0 ? 0 : (L + perFrame - 1) / perFrame;
    return p;
}

int autoFadeFrames(int step) {
    step = std::max(step, 1);
    return (256 + step - 1) / step;
}

namespace {

// Opens a block for the run's frames (as many as fit), has `frame(i)` fill the cells for each,
// stores it, and closes the block early when the caller stops.
// Store and reload for a frame whose cells all hold one colour: the planes are filled at once and
// the cells take the colour as the frame keeps it (only where someone looks at them: after every
// frame while a caller follows the run, else after the last).
void storeUniformFrame(Show& show, std::span<TColor> cells, uint32_t k, TColor colour, bool showCells) {
    const SignGeometry& g = show.geometry;
    show.nav.setPosition(static_cast<int32_t>(k));
    show.modified = true;
    const auto px = show.image.framePixels(k, g);
    const uint32_t plane = g.planeBytes();
    const uint8_t channels[3] = {redOf(colour), greenOf(colour), blueOf(colour)};
    for (int i = 0; i < g.planeCount(); ++i) std::memset(px.data() + i * plane, channels[i], plane);
    show.image.markWritten(static_cast<size_t>(px.data() - show.image.data()) + px.size());
    if (!showCells) return;
    const TColor kept = colour & (g.planeCount() == 1 ? 0xFFu : g.planeCount() == 2 ? 0xFFFFu : 0xFFFFFFu);
    Grid grid = signGrid(cells, g);
    grid.fillColumns(0, grid.w, kept);
}

// `frame(i)` fills the cells for frame i; it returns the colour when every cell holds that one.
template <class FillFrame>
AutoRunResult runBlock(Show& show, std::span<TColor> cells, uint32_t wanted, const AutoFrameDone& done,
                       FillFrame frame) {
    AutoRunResult res;
    if (!signReady(show) || wanted == 0) return res;
    const uint32_t n = framesThatFit(show, wanted);
    res.refused = n < wanted;
    if (n == 0) return res;
    const int64_t first = insertRecords(show, n);
    if (first < 0) {
        res.refused = true;
        return res;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = static_cast<uint32_t>(first) + i;
        if (const std::optional<TColor> uniform = frame(i))
            storeUniformFrame(show, cells, k, *uniform, done || i + 1 == n);
        else
            storeEffectFrame(show, cells, k);
        ++res.made;
        if (done && !done() && i + 1 < n) {
            res.stopped = true;
            removeRecords(show, static_cast<uint32_t>(first) + res.made, n - res.made);
            break;
        }
    }
    return res;
}

}  // namespace

AutoRunResult runAutoMove(Show& show, std::span<TColor> cells, AutoMoveMode mode, int step, int areas,
                          TColor fore, TColor back, const AutoFrameDone& done) {
    if (!signReady(show)) return {};
    const AutoMovePlan p = planAutoMove(show.geometry, mode, step, areas);
    Grid g = signGrid(cells, show.geometry);
    const int W = g.w, H = g.h, c = p.step, k = p.length;
    g.fillColumns(0, W, back);
    return runBlock(show, cells, static_cast<uint32_t>(p.frames), done, [&](uint32_t) -> std::optional<TColor> {
        for (int l = 0; l < p.areas; ++l) {
            switch (mode) {
                case AutoMoveMode::RightToLeft:
                    if (l == 0) g.columnsLeft(0, W, c);
                    g.fillColumns(W - c - l * k, W - l * k, fore);
                    break;
                case AutoMoveMode::LeftToRight:
                    if (l == 0) g.columnsRight(0, W, c);
                    g.fillColumns(l * k, l * k + c, fore);
                    break;
                case AutoMoveMode::DownToUp:
                    for (int x = 0; x < W; ++x) {
                        if (l == 0) g.up(x, 0, H, c);
                        g.fillRows(x, H - c - l * k, H - l * k, fore);
                    }
                    break;
                case AutoMoveMode::UpToDown:
                    for (int x = 0; x < W; ++x) {
                        if (l == 0) g.down(x, 0, H, c);
                        g.fillRows(x, l * k, l * k + c, fore);
                    }
                    break;
            }
        }
        return std::nullopt;
    });
}

AutoRunResult runAutoFade(Show& show, std::span<TColor> cells, int step, TColor fore, TColor back,
                          const AutoFrameDone& done) {
    if (!signReady(show)) return {};
    step = std::max(step, 1);
    const int dr = redOf(fore) - redOf(back), dg = greenOf(fore) - greenOf(back), db = blueOf(fore) - blueOf(back);
    TColor colour = back;
    return runBlock(show, cells, static_cast<uint32_t>(autoFadeFrames(step)), done, [&](uint32_t i) {
        const TColor shown = colour;
        // The next frame's colour: the difference times r / 256, truncated toward zero, so the run
        // starts with two frames of the background colour and stays short of the foreground.
        const int r = static_cast<int>(i) * step;
        colour = makeColor(static_cast<uint8_t>(redOf(back) + dr * r / 256),
                           static_cast<uint8_t>(greenOf(back) + dg * r / 256),
                           static_cast<uint8_t>(blueOf(back) + db * r / 256));
        return std::optional<TColor>(shown);
    });
}

}  // namespace ledshow
