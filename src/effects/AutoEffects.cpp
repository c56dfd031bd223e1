#include "effects/AutoEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/Palette.h"
#include "output/FramePlayer.h"
#include "show/FrameOps.h"

namespace ledshow {

// ---- the effect list ----

const std::vector<AutoEffectGroup>& autoEffectGroups() {
    static const std::vector<AutoEffectGroup> groups = {
        {"Moving", {"Left", "Right", "Up", "Down", "Left Up", "Left Down", "Right Up", "Right Down"}},
        {"Symmetry",
         {"Horizontal Open", "Horizontal Close", "Vertical Open", "Vertical Close", "Twin Corner Open",
          "Twin Corner Close"}},
        {"Interleaving", {"Horizontal", "Vertical"}},
        {"Diffusing",
         {"Circle Diffuse", "Circle Shrink", "Ellipse Diffuse", "Ellipse Shrink", "Rhombus Diffuse", "Rhombus Shrink",
          "Square Diffuse", "Square Shrink", "Rectangle Diffuse", "Rectangle Shrink"}},
        {"Rotation", {"CCW Circumrotate", "CW Circumrotate"}},
        {"Gradual Changing", {"Brighten", "Darkle", "Inflate", "Deflate", "Transition"}},
        {"V Shape", {"Left", "Right", "Up", "Down"}},
    };
    return groups;
}

int autoEffectNumber(int group, int item) {
    const auto& g = autoEffectGroups();
    if (group < 0 || group >= int(g.size())) return -1;
    if (item < 0 || item >= int(g[size_t(group)].effects.size())) return -1;
    return group * 10 + item;
}

bool isAutoEffect(int number) { return number >= 0 && autoEffectNumber(number / 10, number % 10) == number; }

int autoEffectIcon(int number) {
    if (!isAutoEffect(number)) return -1;
    int icon = 0;
    const auto& g = autoEffectGroups();
    for (int k = 0; k < number / 10; ++k) icon += int(g[size_t(k)].effects.size());
    return icon + number % 10;
}

bool autoEffectNeedsPalette(int number) { return !(number >= 50 && number <= 53); }

// ---- the work picture ----

void WorkFrame::copyColumn(int a, int b) {
    if (a < 0 || a > w_) return;
    TColor* dst = column(a);
    if (b < 0 || b > w_)
        std::fill(dst, dst + h_, kBlack);
    else
        std::memmove(dst, column(b), size_t(h_) * sizeof(TColor));
}

void WorkFrame::fillColumn(int x, TColor c) {
    if (x < 0 || x > w_) return;
    std::fill(column(x), column(x) + h_, c);
}

void WorkFrame::clear(TColor c) { std::fill(cells_.begin(), cells_.end(), c); }

void WorkFrame::load(std::span<const TColor> cells) {
    for (int x = 0; x < w_ && x < kMapSide; ++x) {
        const size_t from = size_t(x) * kMapSide;
        if (from + size_t(h_) > cells.size()) break;
        std::memcpy(column(x), cells.data() + from, size_t(h_) * sizeof(TColor));
    }
}

// ---- where frames go ----

AutoFrameSink AutoFrameSink::toShow(Show& show) {
    AutoFrameSink s;
    s.show_ = &show;
    s.g_ = show.geometry;
    return s;
}

AutoFrameSink AutoFrameSink::toPreview(ByteImage& output, const SignGeometry& g) {
    AutoFrameSink s;
    s.output_ = &output;
    s.g_ = g;
    // The player must never see frames of an earlier preview past the new count.
    output.zero(0, 10001);
    writePreviewHeader(output, g, 0, kAutoPreviewSpeed);
    return s;
}

namespace {

// One picture into a record's planes: red from bits 0..7, green 8..15 and blue 16..23, as many
// planes as the colour mode has.
void writePlanes(const WorkFrame& f, const SignGeometry& g, std::span<uint8_t> px) {
    const int W = g.width, H = g.height, planes = g.planeCount();
    const size_t plane = size_t(W) * H;
    uint8_t* r = px.data();
    uint8_t* gr = planes > 1 ? r + plane : nullptr;
    uint8_t* b = planes > 2 ? r + 2 * plane : nullptr;
    for (int x = 0; x < W; ++x) {
        const TColor* col = f.column(x);
        const size_t at = size_t(x) * H;
        for (int y = 0; y < H; ++y) r[at + y] = uint8_t(col[y]);
        if (gr)
            for (int y = 0; y < H; ++y) gr[at + y] = uint8_t(col[y] >> 8);
        if (b)
            for (int y = 0; y < H; ++y) b[at + y] = uint8_t(col[y] >> 16);
    }
}

}  // namespace

bool AutoFrameSink::write(const WorkFrame& f) {
    if (full_) return false;
    std::span<uint8_t> px;
    if (show_) {
        if (!canAppendFrames(*show_, uint64_t(written_) + 1)) {
            full_ = true;
            return false;
        }
        px = pendingFramePixels(*show_, written_);
        px.data()[-2] = px.data()[-1] = 0;  // a new frame's tag
    } else {
        if (previewRecordsThatFit(*output_, g_, uint64_t(written_) + 1) <= written_) {
            full_ = true;
            return false;
        }
        px = previewRecordPixels(*output_, g_, written_);
    }
    writePlanes(f, g_, px);
    ++written_;
    return true;
}

void AutoFrameSink::finish() {
    if (show_) {
        if (written_ == 0) return;
        commitAppendedFrames(*show_, written_, true);
        show_->modified = true;
    } else {
        writePreviewHeader(*output_, g_, written_, kAutoPreviewSpeed);
    }
}

// ---- the generators ----

namespace {

struct Ctx {
    WorkFrame& f;
    int W, H, N, S;
    const std::vector<TColor>& P;
    int n;
    int i;  // the palette index the run carries
    AutoFrameSink& sink;

    bool emit() { return sink.write(f); }
    void advance() {
        if (++i >= n) i = 0;
    }
    TColor at(int x, int y) const { return f.get(x, y); }
    void set(int x, int y, TColor c) { f.set(x, y, c); }
};

// The frame skeleton of the shift effects: one palette colour per frame, fed in by `step`.
template <typename Step>
void perFrame(Ctx& c, Step step) {
    for (int fr = 0; fr < c.N; ++fr) {
        step(c.P[size_t(c.i)]);
        if (!c.emit()) return;
        c.advance();
    }
}

// Steps held to the sign: shifts move at most the whole sign, Open and Close at most half of it.
int shiftStep(int s, int side) { return std::max(1, std::min(s, side)); }
int halfStep(int s, int side) { return std::max(1, std::min(s, std::max(1, side / 2))); }

void shiftColumnsLeft(Ctx& c, int s) {
    for (int x = 0; x + s < c.W; ++x) c.f.copyColumn(x, x + s);
}
void shiftColumnsRight(Ctx& c, int s) {
    for (int x = c.W - 1; x >= s; --x) c.f.copyColumn(x, x - s);
}
// Rows y..: row y takes row y + s in column x (up) or row y - s (down), the entering rows filled.
void columnUp(TColor* col, int H, int s, TColor p) {
    std::memmove(col, col + s, size_t(H - s) * sizeof(TColor));
    std::fill(col + H - s, col + H, p);
}
void columnDown(TColor* col, int H, int s, TColor p) {
    std::memmove(col + s, col, size_t(H - s) * sizeof(TColor));
    std::fill(col, col + s, p);
}

void moving(Ctx& c, int k) {
    const int sx = shiftStep(c.S, c.W), sy = shiftStep(c.S, c.H);
    perFrame(c, [&](TColor p) {
        switch (k) {
            case 0:
                shiftColumnsLeft(c, sx);
                for (int x = c.W - sx; x < c.W; ++x) c.f.fillColumn(x, p);
                break;
            case 1:
                shiftColumnsRight(c, sx);
                for (int x = 0; x < sx; ++x) c.f.fillColumn(x, p);
                break;
            case 2:
                for (int x = 0; x < c.W; ++x) columnUp(c.f.column(x), c.H, sy, p);
                break;
            case 3:
                for (int x = 0; x < c.W; ++x) columnDown(c.f.column(x), c.H, sy, p);
                break;
            default: {
                // The strip at the entering edge keeps its picture and scrolls it one row.
                const bool left = k == 4 || k == 5, up = k == 4 || k == 6;
                if (left)
                    shiftColumnsLeft(c, sx);
                else
                    shiftColumnsRight(c, sx);
                const int x0 = left ? c.W - sx : 0;
                for (int x = x0; x < x0 + sx; ++x)
                    up ? columnUp(c.f.column(x), c.H, 1, p) : columnDown(c.f.column(x), c.H, 1, p);
            }
        }
    });
}

// The outer parts move s columns toward the side edges (Open's first step).
void openColumns(Ctx& c, int s) {
    const int K = (c.W - 1) / 2 - s;
    for (int j = 0; j <= K; ++j) {
        c.f.copyColumn(c.W - 1 - j, c.W - 1 - j - s);
        c.f.copyColumn(j, j + s);
    }
}

void symmetry(Ctx& c, int k) {
    const int hw = c.W / 2, hh = c.H / 2;
    const int sx = halfStep(c.S, c.W), sy = halfStep(c.S, c.H);
    perFrame(c, [&](TColor p) {
        switch (k) {
            case 0:  // Horizontal Open
                openColumns(c, sx);
                for (int j = 0; j < sx; ++j) {
                    c.f.fillColumn(hw + j, p);
                    c.f.fillColumn(hw - 1 - j, p);
                }
                break;
            case 1:  // Horizontal Close
                for (int x = hw; x <= c.W - 1 - sx; ++x) c.f.copyColumn(x, x + sx);
                for (int x = hw - 1; x >= sx; --x) c.f.copyColumn(x, x - sx);
                for (int x = 0; x < sx; ++x) {
                    c.f.fillColumn(x, p);
                    c.f.fillColumn(c.W - 1 - x, p);
                }
                break;
            case 2:  // Vertical Open
                for (int x = 0; x < c.W; ++x) {
                    TColor* col = c.f.column(x);
                    for (int j = 0; j <= (c.H - 1) / 2 - sy; ++j) {
                        col[c.H - 1 - j] = col[c.H - 1 - j - sy];
                        col[j] = col[j + sy];
                    }
                    for (int j = 0; j < sy; ++j) {
                        c.set(x, hh + j, p);
                        c.set(x, hh - 1 - j, p);
                    }
                }
                break;
            case 3:  // Vertical Close
                for (int x = 0; x < c.W; ++x) {
                    TColor* col = c.f.column(x);
                    for (int y = hh; y <= c.H - 1 - sy; ++y) col[y] = col[y + sy];
                    for (int y = hh - 1; y >= sy; --y) col[y] = col[y - sy];
                    std::fill(col, col + sy, p);
                    std::fill(col + c.H - sy, col + c.H, p);
                }
                break;
            case 4:  // Twin Corner Open
                openColumns(c, sx);
                for (int x = std::max(0, hw - sx); x < std::min(c.W, hw + sx); ++x)
                    for (int k2 = 0; k2 <= (c.H - 1) / 2 - 1; ++k2) {
                        c.set(x, hh + k2, c.at(x, hh + k2 + 1));
                        c.set(x, hh - 1 - k2, c.at(x, hh - 2 - k2));
                    }
                for (int j = 0; j < sx; ++j)
                    for (int x : {hw + j, hw - 1 - j}) {
                        if (x < 0 || x >= c.W) continue;
                        c.set(x, 0, p);
                        c.set(x, c.H - 1, p);
                    }
                break;
            default: {  // Twin Corner Close
                for (int j = 0; j <= hw - sx - 1; ++j) {
                    c.f.copyColumn(hw + j, hw + j + sx);
                    c.f.copyColumn(hw - 1 - j, hw - 1 - j - sx);
                }
                const bool odd = c.W % 2 == 1;
                const int m = (c.H - 1) / 2 - sx;
                for (int x = 0; x < sx && x < c.W; ++x) {
                    const int cols[3] = {x, c.W - 1 - x, odd ? c.W - 2 - x : -1};
                    for (int k2 = 0; k2 <= m; ++k2) {
                        const TColor a = c.at(x, c.H - 1 - sx - k2), b = c.at(x, sx + k2);
                        for (int cx : cols) {
                            if (cx < 0 || cx >= c.W) continue;
                            c.set(cx, c.H - 1 - k2, a);
                            c.set(cx, k2, b);
                        }
                    }
                    for (int cx : cols) {
                        if (cx < 0 || cx >= c.W) continue;
                        if (hh >= 1) c.set(cx, hh - 1, p);
                        if (hh < c.H) c.set(cx, hh, p);
                    }
                }
            }
        }
    });
}

void interleaving(Ctx& c, int k) {
    perFrame(c, [&](TColor p) {
        if (k == 0) {
            const int s = shiftStep(c.S, c.W);
            // Even rows move left, odd rows right, each within its own row.
            for (int x = 0; x + s < c.W; ++x) {
                TColor *dst = c.f.column(x), *src = c.f.column(x + s);
                for (int y = 0; y < c.H; y += 2) dst[y] = src[y];
            }
            for (int x = c.W - s; x < c.W; ++x)
                for (int y = 0; y < c.H; y += 2) c.f.column(x)[y] = p;
            for (int x = c.W - 1; x >= s; --x) {
                TColor *dst = c.f.column(x), *src = c.f.column(x - s);
                for (int y = 1; y < c.H; y += 2) dst[y] = src[y];
            }
            for (int x = 0; x < s; ++x)
                for (int y = 1; y < c.H; y += 2) c.f.column(x)[y] = p;
        } else {
            const int s = shiftStep(c.S, c.H);
            for (int x = 0; x < c.W; ++x)
                x % 2 == 0 ? columnUp(c.f.column(x), c.H, s, p) : columnDown(c.f.column(x), c.H, s, p);
        }
    });
}

// The V shapes' and Rhombus Diffuse's first step: with He the height rounded up to even and
// m = He div 2, the upper rows move up and the lower rows down by one (row H may be written: it is
// the hidden row).
void spreadRows(Ctx& c, int m) {
    const int He = c.H + c.H % 2;
    for (int x = 0; x < c.W; ++x) {
        TColor* col = c.f.column(x);
        for (int y = 0; y <= m - 2; ++y) col[y] = col[y + 1];
        for (int y = He - 1; y >= m + 1; --y) col[y] = col[y - 1];
    }
}
void spreadColumns(Ctx& c, int m) {
    const int We = c.W + c.W % 2;
    for (int x = 0; x <= m - 2; ++x) c.f.copyColumn(x, x + 1);
    for (int x = We - 1; x >= m + 1; --x) c.f.copyColumn(x, x - 1);
}

void vShape(Ctx& c, int k) {
    perFrame(c, [&](TColor p) {
        if (k <= 1) {
            const int m = (c.H + c.H % 2) / 2;
            spreadRows(c, m);
            auto pair = [&](int x, TColor v) {
                c.set(x, m - 1, v);
                c.set(x, m, v);
            };
            if (k == 0) {
                for (int x = 0; x <= c.W - 2; ++x) pair(x, c.at(x + 1, m - 2));
                pair(c.W - 1, p);
            } else {
                for (int x = c.W - 1; x >= 1; --x) pair(x, c.at(x - 1, m - 2));
                pair(0, p);
            }
        } else {
            const int m = (c.W + c.W % 2) / 2;
            spreadColumns(c, m);
            auto pair = [&](int y, TColor v) {
                if (m - 1 < c.W) c.set(m - 1, y, v);
                if (m < c.W) c.set(m, y, v);
            };
            if (k == 2) {
                for (int y = 0; y <= c.H - 2; ++y) pair(y, c.at(m - 2, y + 1));
                pair(c.H - 1, p);
            } else {
                for (int y = c.H - 1; y >= 1; --y) pair(y, c.at(m - 2, y - 1));
                pair(0, p);
            }
        }
    });
}

void rhombusDiffuse(Ctx& c) {
    const int hw = c.W / 2, m = (c.H + c.H % 2) / 2;
    perFrame(c, [&](TColor p) {
        spreadRows(c, m);
        auto pair = [&](int x, TColor v) {
            c.set(x, m - 1, v);
            c.set(x, m, v);
        };
        for (int j = 0; j <= hw - 1; ++j) {
            pair(c.W - 1 - j, c.at(c.W - 2 - j, m - 2));
            pair(j, c.at(j + 1, m - 2));
        }
        pair(hw - 1, p);
        if (hw < c.W) pair(hw, p);
    });
}

void rhombusShrink(Ctx& c) {
    const int We = c.W + c.W % 2, d = We / 2, hh = c.H / 2;
    perFrame(c, [&](TColor p) {
        // Column W, when W is odd, is the hidden column: worked like the others, never shown.
        for (int x = 0; x < We; ++x)
            for (int j = hh; j <= c.H - 1; ++j) {
                c.set(x, j, c.at(x, j + 1));
                c.set(x, c.H - 1 - j, c.at(x, c.H - 2 - j));
            }
        for (int f = 0; f <= d - 2; ++f) {
            c.set(d + f, 0, c.at(d + f + 1, 1));
            c.set(d + f, c.H - 1, c.at(d + f + 1, c.H - 2));
            c.set(d - 1 - f, 0, c.at(d - 2 - f, 1));
            c.set(d - 1 - f, c.H - 1, c.at(d - 2 - f, c.H - 2));
        }
        for (int x : {0, We - 1})
            for (int y : {0, c.H - 1}) c.set(x, y, p);
    });
}

// The rings: every frame j draws the shapes of radius j x S down to 1 over the picture, each band
// of S radii in the next palette colour. A pixel ends in the colour of the smallest radius that
// covers it, so each frame is one pass over the pixels with their radius worked out once.
void rings(Ctx& c, bool square, bool stretched, bool shrink, bool startBlack) {
    const size_t cells = size_t(c.W) * c.H;
    std::vector<int> radius(cells);  // column by column, as the work picture
    if (!stretched) {
        const auto r = ringRadii(c.W, c.H, square);
        for (int x = 0; x < c.W; ++x)
            for (int y = 0; y < c.H; ++y) radius[size_t(x) * c.H + y] = r[size_t(y) * c.W + x];
    } else {
        // The L x L square stretched over the sign: each sign pixel shows one square pixel, found by
        // stretching a picture of the square's pixel numbers.
        const int L = std::min(c.W, c.H);
        const auto r = ringRadii(L, L, square);
        Picture index(L, L);
        for (size_t k = 0; k < index.pixels.size(); ++k) index.pixels[k] = uint32_t(k);
        const Picture map = stretchPicture(index, c.W, c.H);
        for (int x = 0; x < c.W; ++x)
            for (int y = 0; y < c.H; ++y) radius[size_t(x) * c.H + y] = r[map.at(x, y)];
    }
    // Band of each pixel: radii b x S + 1 .. (b + 1) x S form band b; frame j draws bands 0..j-1.
    for (int& r : radius) r = (r - 1) / c.S;
    if (startBlack) c.f.clear();
    const int start = c.i;
    std::vector<TColor> band;
    for (int fr = 0; fr < c.N; ++fr) {
        const int j = shrink ? c.N - 1 - fr : fr;
        // Band b has colour start + j - 1 - b: the outermost the cursor's, each further inward the next.
        band.resize(size_t(j));
        for (int b = 0; b < j; ++b) band[size_t(b)] = c.P[size_t((int64_t(start) + j - 1 - b) % c.n)];
        for (int x = 0; x < c.W; ++x) {
            TColor* col = c.f.column(x);
            const int* bandOf = radius.data() + size_t(x) * c.H;
            for (int y = 0; y < c.H; ++y)
                if (bandOf[y] < j) col[y] = band[size_t(bandOf[y])];
        }
        c.i = int((int64_t(start) + j) % c.n);
        if (!c.emit()) return;
    }
}

// Our line: Bresenham's walk from (x0, y0) toward (x1, y1), the end point left out.
template <typename Plot>
void lineToward(int x0, int y0, int x1, int y1, Plot plot) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The colour wheel: D + 1 lines from the centre to a point walking clockwise round the sign one
// pixel outside it, line k in the palette colour k x n div (D + 1) turned by the frame number. The
// lines are the same every frame, so each pixel's last line is found once.
void rotation(Ctx& c, bool clockwise) {
    const int W = c.W, H = c.H;
    const int D = 2 * W + 2 * H + 4, u = W - W / 2;
    std::vector<int> last(size_t(W) * H, -1);
    int ex = W / 2, ey = -1;
    for (int k = 0; k <= D;) {
        lineToward(W / 2, H / 2, ex, ey, [&](int x, int y) {
            if (x >= 0 && x < W && y >= 0 && y < H) last[size_t(x) * H + y] = k;
        });
        ++k;
        if (k <= u)
            ++ex;
        else if (k < u + H + 2)
            ++ey;
        else if (k < u + H + W + 3)
            --ex;
        else if (k < u + 2 * H + W + 4)
            --ey;
        else
            ++ex;
    }
    c.f.clear();
    std::vector<TColor> lineColor(size_t(D) + 1);
    for (int j = 0; j < c.N; ++j) {
        lineColor[0] = c.P[size_t(j % c.n)];
        for (int k = 1; k <= D; ++k) {
            const int64_t spread = int64_t(k) * c.n / (D + 1);
            const int64_t o = clockwise ? spread + j : spread + c.N - j;
            lineColor[size_t(k)] = c.P[size_t(o % c.n)];
        }
        for (int x = 0; x < W; ++x) {
            TColor* col = c.f.column(x);
            const int* l = last.data() + size_t(x) * H;
            for (int y = 0; y < H; ++y)
                if (l[y] >= 0) col[y] = lineColor[size_t(l[y])];
        }
        if (!c.emit()) return;
    }
}

void perChannel(Ctx& c, const uint8_t (&lut)[256]) {
    for (int fr = 0; fr < c.N; ++fr) {
        for (int x = 0; x < c.W; ++x) {
            TColor* col = c.f.column(x);
            for (int y = 0; y < c.H; ++y) {
                const TColor v = col[y];
                col[y] = TColor(lut[v & 0xFF]) | TColor(lut[(v >> 8) & 0xFF]) << 8 | TColor(lut[(v >> 16) & 0xFF]) << 16;
            }
        }
        if (!c.emit()) return;
    }
}

// blendColor on one 32-bit word: red with blue, and green, each worked in lanes wide enough for
// 3 x 255 + 255, so the loops below vectorise. Gives what blendColor gives for every pair.
inline TColor blend(TColor a, TColor b) {
    const TColor rb = ((3 * (a & 0x00FF00FFu) + (b & 0x00FF00FFu)) >> 2) & 0x00FF00FFu;
    const TColor g = ((3 * (a & 0x0000FF00u) + (b & 0x0000FF00u)) >> 2) & 0x0000FF00u;
    return rb | g;
}

// Column a := blend(a, b) in every row; a column off the sign reads black.
void blendColumns(Ctx& c, int a, int b) {
    if (a < 0 || a >= c.W) return;
    TColor* dst = c.f.column(a);
    if (b < 0 || b >= c.W) {
        for (int y = 0; y < c.H; ++y) dst[y] = blend(dst[y], kBlack);
        return;
    }
    const TColor* src = c.f.column(b);
    for (int y = 0; y < c.H; ++y) dst[y] = blend(dst[y], src[y]);
}

// `count` rows of a column from `first` on in the direction `toward` (+1 or -1), each blended with
// its neighbour in that direction before the neighbour changes. A row off the sign reads black.
void blendRun(TColor* col, int H, int first, int count, int toward) {
    for (int k = 0; k < count; ++k) {
        const int y = first + k * toward, n = y + toward;
        col[y] = blend(col[y], n >= 0 && n < H ? col[n] : kBlack);
    }
}

void inflate(Ctx& c) {
    const int hw = c.W / 2, hh = c.H / 2;
    for (int fr = 0; fr < c.N; ++fr) {
        for (int x = 0; x < c.W; ++x) {
            TColor* col = c.f.column(x);
            // The lower half first, then the upper: the upper's last row then reads the middle row
            // as the lower half left it, as when the two are done in turn.
            for (int j = 0; j < hh; ++j) col[c.H - 1 - j] = blend(col[c.H - 1 - j], col[c.H - 2 - j]);
            for (int j = 0; j < hh; ++j) col[j] = blend(col[j], col[j + 1]);
        }
        for (int j = 0; j < hw; ++j) {
            blendColumns(c, c.W - 1 - j, c.W - 2 - j);
            blendColumns(c, j, j + 1);
        }
        if (!c.emit()) return;
    }
}

void deflate(Ctx& c) {
    const int hw = c.W / 2, hh = c.H / 2;
    for (int fr = 0; fr < c.N; ++fr) {
        for (int j = 0; j < (c.W - 1) / 2; ++j) {
            blendColumns(c, hw + j, hw + j + 1);
            blendColumns(c, hw - 1 - j, hw - 2 - j);
        }
        for (int x = 0; x < c.W; ++x) {
            TColor* col = c.f.column(x);
            // The two halves touch no row the other reads.
            const int k = (c.H - 1) / 2;
            for (int j = 0; j < k; ++j) col[hh + j] = blend(col[hh + j], col[hh + j + 1]);
            blendRun(col, c.H, hh - 1, k, -1);
            // The middle pair, both ways from the old values; a single row has no pair.
            if (c.H >= 2) {
                const TColor a = blend(col[hh], col[hh - 1]), b = blend(col[hh - 1], col[hh]);
                col[hh] = a;
                col[hh - 1] = b;
            }
        }
        if (c.W >= 2) {
            TColor *r = c.f.column(hw), *l = c.f.column(hw - 1);
            for (int y = 0; y < c.H; ++y) {
                const TColor a = blend(r[y], l[y]), b = blend(l[y], r[y]);
                r[y] = a;
                l[y] = b;
            }
        }
        if (!c.emit()) return;
    }
}

void transition(Ctx& c) {
    c.i = 0;
    for (int fr = 0; fr < c.N; ++fr) {
        for (int x = 0; x < c.W; ++x) c.f.fillColumn(x, c.P[size_t(c.i)]);
        if (!c.emit()) return;
        c.advance();
    }
}

const uint8_t (&brightenTable())[256] {
    static uint8_t t[256];
    static bool made = [] {
        for (int v = 0; v < 256; ++v) t[v] = uint8_t(std::min(255, (v + 1) * 104 / 100));
        return true;
    }();
    (void)made;
    return t;
}
const uint8_t (&darkleTable())[256] {
    static uint8_t t[256];
    static bool made = [] {
        for (int v = 0; v < 256; ++v) t[v] = uint8_t(v * 95 / 100);
        return true;
    }();
    (void)made;
    return t;
}

// Runs effect `number`; false when the number names no effect.
bool generate(Ctx& c, int number) {
    const int group = number / 10, k = number % 10;
    switch (group) {
        case 0: moving(c, k); return true;
        case 1: symmetry(c, k); return true;
        case 2: interleaving(c, k); return true;
        case 3:
            switch (k) {
                case 0: rings(c, false, false, false, false); return true;
                case 1: rings(c, false, false, true, false); return true;
                case 2: rings(c, false, true, false, true); return true;
                case 3: rings(c, false, true, true, true); return true;
                case 4: rhombusDiffuse(c); return true;
                case 5: rhombusShrink(c); return true;
                case 6: rings(c, true, false, false, true); return true;
                case 7: rings(c, true, false, true, true); return true;
                case 8: rings(c, true, true, false, true); return true;
                case 9: rings(c, true, true, true, true); return true;
            }
            return false;
        case 4: rotation(c, k == 1); return true;
        case 5:
            switch (k) {
                case 0: perChannel(c, brightenTable()); return true;
                case 1: perChannel(c, darkleTable()); return true;
                case 2: inflate(c); return true;
                case 3: deflate(c); return true;
                case 4: transition(c); return true;
            }
            return false;
        case 6: vShape(c, k); return true;
    }
    return false;
}

bool walksPalette(int number) { return number < 40 || (number >= 60 && number <= 63); }

}  // namespace

std::vector<int> ringRadii(int w, int h, bool square) {
    std::vector<int> r(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    const int cx = w / 2, cy = h / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v;
            if (square) {
                v = std::max({cx - x, x - cx + 1, cy - y, y - cy + 1});
            } else {
                // The circle of the box (cx - r, cy - r)..(cx + r, cy + r) covers the pixel whose
                // centre lies within r: in doubled units dx^2 + dy^2 <= 4 r^2.
                const int64_t dx = 2 * int64_t(x) + 1 - 2 * cx, dy = 2 * int64_t(y) + 1 - 2 * cy;
                const int64_t d2 = dx * dx + dy * dy;
                int64_t k = static_cast<int64_t>(std::sqrt(double(d2)) / 2.0);
                while (4 * k * k < d2) ++k;
                while (k > 1 && 4 * (k - 1) * (k - 1) >= d2) --k;
                v = int(std::max<int64_t>(1, k));
            }
            r[size_t(y) * w + x] = v;
        }
    return r;
}

AutoEffectResult runAutoEffect(const AutoRun& run, int width, int height, std::span<const TColor> frame,
                            const std::string& palette, AutoFrameSink& sink) {
    AutoEffectResult result;
    result.cursor = run.cursor;
    if (!isAutoEffect(run.number) || width <= 0 || height <= 0) return result;
    const PaletteColors table = readPalette(palette);
    if (!table.ok()) {
        result.error = badColorItemText(*table.bad);
        return result;
    }
    const int n = int(table.colors.size());
    if (n == 0 && autoEffectNeedsPalette(run.number)) {
        result.error = emptyPaletteText();
        return result;
    }
    WorkFrame f(width, height);
    f.load(frame);
    Ctx c{f, width, height, std::max(0, run.frames), std::max(1, run.step), table.colors, n,
          n > 0 ? std::max(0, run.cursor) % n : 0, sink};
    generate(c, run.number);
    result.written = sink.written();
    if (walksPalette(run.number)) {
        result.cursorMoved = true;
        result.cursor = c.i;
    }
    return result;
}

AutoEffectResult withGrowthText(AutoEffectResult r, const AutoFrameSink& sink, const Show& show,
                                uint64_t wanted) {
    if (sink.full() && r.error.empty())
        r.error = framesKeptText(sink.written(), wanted, uint64_t(show.image.frameCount()) + 1);
    return r;
}

AutoEffectResult previewAutoEffect(const AutoRun& run, const Show& show, std::span<const TColor> frame,
                                const std::string& palette, ByteImage& output) {
    AutoFrameSink sink = AutoFrameSink::toPreview(output, show.geometry);
    AutoEffectResult r = runAutoEffect(run, show.geometry.width, show.geometry.height, frame, palette, sink);
    sink.finish();
    r.cursorMoved = false;  // a preview never moves the cursor
    r.cursor = run.cursor;
    return r;
}

std::optional<AutoEffectResult> refusedWhenFull(const Show& show, int cursor) {
    std::string full = fullShowRefusal(show);
    if (full.empty()) return std::nullopt;
    AutoEffectResult r;
    r.error = std::move(full);
    r.cursor = cursor;
    return r;
}

AutoEffectResult applyAutoEffect(const AutoRun& run, Show& show, std::span<const TColor> frame,
                              const std::string& palette) {
    if (auto refused = refusedWhenFull(show, run.cursor)) return *refused;
    AutoFrameSink sink = AutoFrameSink::toShow(show);
    AutoEffectResult r = runAutoEffect(run, show.geometry.width, show.geometry.height, frame, palette, sink);
    sink.finish();
    return withGrowthText(std::move(r), sink, show, uint64_t(std::max(0, run.frames)));
}

}  // namespace ledshow
