#pragma once
// Shape records of DefineShape 1-4, DefineMorphShape 1/2 and font glyphs, and the outlines they
// become: edges chained into closed contours per fill style and open paths per line style.
#include <cstdint>
#include <vector>

#include "platform/SwfBits.h"
#include "platform/SwfTypes.h"

namespace ledshow::swf {

// No shape may hold more edges than this; a file that claims more is damaged.
constexpr size_t kMaxShapeEdges = 1'000'000;

// One shape record with absolute coordinates. A movie may hold millions, nearly all edges, so a
// style change keeps its styles apart, in the shape's `styleChanges` at the index in `cx`.
struct ShapeOp {
    int32_t x = 0, y = 0;    // the move target, or the edge's end point
    int32_t cx = 0, cy = 0;  // a curve's control point; a style change: its index in styleChanges
    enum Kind : uint8_t { Style, Straight, Curve } kind = Style;
    bool move = false;
};

// Style indices count from 1 into the shape's whole style lists (new style arrays are appended
// there); 0 is "no style", -1 "unchanged".
struct StyleChange {
    int32_t fill0 = -1, fill1 = -1, line = -1;
};

struct ShapeData {
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<int> fillGroup, lineGroup;  // which style array (0, 1, ...) each style came from
    std::vector<ShapeOp> ops;
    std::vector<StyleChange> styleChanges;
    bool winding = false;
};

struct MorphData {
    ShapeData start;   // styles at ratio 0 and the start edges
    ShapeData finish;  // styles at ratio 65535 (same count) and the end edges
};

// The SHAPEWITHSTYLE of DefineShape `version` (1..4). False when the record is damaged.
bool readShapeWithStyle(BitReader& in, int version, ShapeData& out);
// A glyph's SHAPE: no style arrays, fill style 1 stands for the text colour.
bool readGlyphShape(BitReader& in, ShapeData& out);
// DefineMorphShape `version` (1 or 2) after its character id.
bool readMorphShape(BitReader& in, int version, MorphData& out);

// One edge of an outline, from (x0, y0) to (x1, y1); a curve bends towards (cx, cy).
struct Edge {
    int32_t x0, y0, x1, y1, cx, cy;
    bool curve;
    Edge reversed() const { return {x1, y1, x0, y0, cx, cy, curve}; }
};

// Links a fill style's edges end to start into contours, each begun at the first edge not yet
// used. Where several unused edges start at a contour's end, the one listed last goes on. A
// contour ends where it began when the shape is whole, and is closed by the fill anyway when it
// is not. Each edge is looked at once as a candidate; `looked`, when given, receives that count.
Path chainContours(const std::vector<Edge>& edges, size_t* looked = nullptr);

Geometry buildGeometry(const ShapeData& shape);

// Edges two fills of a geometry have in common (same end points, either way round), by pairs of
// entries of its `filled`: `below` is painted first, `above` later; sorted by `below`. Each pair's
// edges are a path of their own, a move to each edge's start and the edge.
struct Seams {
    struct Pair {
        int below = 0, above = 0;
        uint32_t begin = 0, end = 0;
    };
    std::vector<Pair> pairs;
    Path segments;
    std::span<const Segment> path(const Pair& p) const {
        return std::span<const Segment>(segments).subspan(p.begin, p.end - p.begin);
    }
};
Seams findSeams(const Geometry& g);
// About what a geometry holds in memory.
size_t geometryBytes(const Geometry& g);
// The morph at ratio/65535 between its start and end.
ShapeData interpolateMorph(const MorphData& morph, double t);

}  // namespace ledshow::swf
