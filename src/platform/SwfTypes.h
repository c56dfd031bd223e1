#pragma once
// The plain values an SWF movie is drawn from: matrices, colour transforms, fill and line styles and
// the outlines a shape becomes. Coordinates are twips (1/20 pixel) in the character's own space.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ledshow::swf {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty (the file's ScaleX, RotateSkew0, RotateSkew1, ScaleY).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // This matrix applied first, then `outer`.
    Matrix then(const Matrix& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Multipliers are 1.0 for "unchanged"; add terms in colour levels.
struct ColorTransform {
    double rm = 1, gm = 1, bm = 1, am = 1;
    double ra = 0, ga = 0, ba = 0, aa = 0;
    static uint8_t clamp(double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }
    Rgba apply(Rgba c) const {
        return {clamp(c.r * rm + ra), clamp(c.g * gm + ga), clamp(c.b * bm + ba), clamp(c.a * am + aa)};
    }
    // This transform applied first, then `outer`.
    ColorTransform then(const ColorTransform& o) const {
        return {rm * o.rm, gm * o.gm, bm * o.bm, am * o.am,
                ra * o.rm + o.ra, ga * o.gm + o.ga, ba * o.bm + o.ba, aa * o.am + o.aa};
    }
    bool identity() const {
        return rm == 1 && gm == 1 && bm == 1 && am == 1 && ra == 0 && ga == 0 && ba == 0 && aa == 0;
    }
};

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
};

enum class FillKind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
enum class Spread : uint8_t { Pad, Reflect, Repeat };

struct Fill {
    FillKind kind = FillKind::Solid;
    Rgba color;
    // Gradients live on the square -16384..16384 twips; bitmaps on their pixel grid.
    Matrix matrix;
    std::vector<GradientStop> stops;
    Spread spread = Spread::Pad;
    bool linearRgb = false;
    double focal = 0;  // -1..1 along the gradient's x axis
    uint16_t bitmapId = 0;
    bool repeat = true;
    bool smooth = true;
};

enum class Cap : uint8_t { Round, None, Square };
enum class Join : uint8_t { Round, Bevel, Miter };

struct Line {
    double width = 20;  // twips
    Rgba color;
    Cap startCap = Cap::Round, endCap = Cap::Round;
    Join join = Join::Round;
    double miterLimit = 3;
    bool noClose = false;  // an outline that ends where it began still gets caps there, not a join
    bool hasFill = false;
    Fill fill;
};

struct Segment {
    enum Kind : uint8_t { Move, LineTo, QuadTo } kind = Move;
    float x = 0, y = 0;    // end point
    float cx = 0, cy = 0;  // control point of a quadratic curve
};
using Path = std::vector<Segment>;

// What a shape becomes: closed contours per fill style, open paths per line style, both in the
// order they are painted: each style array's fills, then its lines, above the arrays before it. A
// crafted shape may hold a million separate little paths, so they share one list of segments,
// each path a range of it.
struct Geometry {
    std::vector<Fill> fills;
    std::vector<Line> lines;
    struct Filled {
        int fill = 0;                 // index into fills
        uint32_t begin = 0, end = 0;  // its segments
        int group = 0;                // the style array the fill came from
    };
    struct Stroked {
        int line = 0;  // index into lines
        uint32_t begin = 0, end = 0;
        int group = 0;
    };
    std::vector<Filled> filled;
    std::vector<Stroked> stroked;
    Path segments;
    bool windingRule = false;  // even-odd unless the shape asks for non-zero winding

    // The segments of a fill or a line run.
    template <typename Part>
    std::span<const Segment> path(const Part& p) const {
        return std::span<const Segment>(segments).subspan(p.begin, p.end - p.begin);
    }
};
using GeometryPtr = std::shared_ptr<const Geometry>;

// A decoded bitmap: premultiplied 0xAARRGGBB, rows top-down.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};
using BitmapPtr = std::shared_ptr<const Bitmap>;

}  // namespace ledshow::swf
