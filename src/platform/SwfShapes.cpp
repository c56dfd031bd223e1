/*
 * Parses shape, glyph and morph-shape records from a BitReader into ShapeData, which is a list of
 * fill and line style arrays plus one list of ops: pen moves, style changes and straight or curved
 * edges, all in absolute coordinates. readShapeWithStyle, readGlyphShape and readMorphShape fill
 * ShapeData or MorphData, and interpolateMorph blends a MorphData's start and finish into a
 * ShapeData. buildGeometry replays a ShapeData's ops, sorts edges by fill, chains each fill's
 * edges into contours with chainContours, gathers stroked runs, and orders both by style array.
 * findSeams lists the edges that filled entries of a Geometry share, and geometryBytes estimates
 * what a Geometry holds in memory.
 */
#include "platform/SwfShapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace ledshow::swf {

namespace {

// Two-bit spread code: 1 reflects, 2 repeats, and any other value pads.
Spread spreadOf(uint32_t v) { return v == 1 ? Spread::Reflect : v == 2 ? Spread::Repeat : Spread::Pad; }

void readGradient(BitReader& in, bool rgba, bool focal, Fill& f) {
    f.spread = spreadOf(in.ub(2));
    f.linearRgb = in.ub(2) == 1;
    const int n = static_cast<int>(in.ub(4));
    // No further stop is read once the reader has failed.
    for (int i = 0; i < n && in.ok(); ++i) {
        GradientStop s;
        s.ratio = in.u8();
        s.color = rgba ? in.rgba() : in.rgb();
        f.stops.push_back(s);
    }
    if (focal) f.focal = std::clamp(in.s16() / 256.0, -1.0, 1.0);
}

// The type byte selects the fill: 0x00 is solid, 0x10, 0x12 and 0x13 are gradients, and 0x40 to
// 0x43 are bitmaps. Colours carry alpha from version 3. Any other type fails the reader, and the
// caller's loop then stops after pushing this default Fill.
Fill readFillStyle(BitReader& in, int version) {
    Fill f;
    const uint8_t type = in.u8();
    const bool rgba = version >= 3;
    switch (type) {
        case 0x00:
            f.color = rgba ? in.rgba() : in.rgb();
            break;
        case 0x10:
        case 0x12:
        case 0x13:
            f.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
            f.matrix = in.matrix();
            readGradient(in, rgba, type == 0x13, f);
            break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            f.kind = FillKind::Bitmap;
            f.bitmapId = in.u16();
            f.matrix = in.matrix();
            // Bit 0 clear means repeating and bit 1 clear means smoothed. For example, 0x41 is
            // clipped and smoothed, and 0x42 is repeating and not smoothed.
            f.repeat = (type & 1) == 0;
            f.smooth = (type & 2) == 0;
            break;
        default:
            in.fail();
    }
    return f;
}

// From version 2, a byte of 0xFF means a 16-bit count follows, up to 65535. In version 1, 0xFF is
// simply 255.
size_t readCount(BitReader& in, int version) {
    size_t n = in.u8();
    if (n == 0xFF && version >= 2) n = in.u16();
    return n;
}

Cap capOf(uint32_t v) { return v == 1 ? Cap::None : v == 2 ? Cap::Square : Cap::Round; }
Join joinOf(uint32_t v) { return v == 1 ? Join::Bevel : v == 2 ? Join::Miter : Join::Round; }

// LINESTYLE2's flag bits; returns whether a fill style follows instead of a colour.
bool readLineFlags(BitReader& in, Line& l) {
    // The flag bits follow the width and start on a byte boundary.
    in.align();
    l.startCap = capOf(in.ub(2));
    const uint32_t join = in.ub(2);
    l.join = joinOf(join);
    const bool hasFill = in.flag();
    in.ub(3);  // no horizontal and no vertical scaling, pixel hinting
    in.ub(5);  // reserved
    l.noClose = in.flag();
    l.endCap = capOf(in.ub(2));
    // The miter limit is present only for join code 2 and is 8.8 fixed point, so 0x0300 gives 3.0.
    if (join == 2) l.miterLimit = in.u16() / 256.0;
    return hasFill;
}

// Appends one style array, tagging each fill and line with `group`. fillBase and lineBase receive
// the sizes before the append, so readRecords can turn the array's 1-based indices into indices
// over all of `s`.
void readStyles(BitReader& in, int version, int group, ShapeData& s, int& fillBase, int& lineBase) {
    fillBase = static_cast<int>(s.fills.size());
    lineBase = static_cast<int>(s.lines.size());
    const size_t fills = readCount(in, version);
    for (size_t i = 0; i < fills && in.ok(); ++i) {
        s.fills.push_back(readFillStyle(in, version));
        s.fillGroup.push_back(group);
    }
    const size_t lines = readCount(in, version);
    for (size_t i = 0; i < lines && in.ok(); ++i) {
        Line l;
        l.width = in.u16();
        // From version 4, line styles carry flag bits and then either a fill style or an RGBA
        // colour. Earlier versions carry only a colour, with alpha from version 3.
        if (version >= 4) {
            l.hasFill = readLineFlags(in, l);
            if (l.hasFill) l.fill = readFillStyle(in, version);
            else l.color = in.rgba();
        } else {
            l.color = version >= 3 ? in.rgba() : in.rgb();
        }
        s.lines.push_back(l);
        s.lineGroup.push_back(group);
    }
}

// The shape records up to the end record. Style arrays met on the way are appended to `s`
// (allowNewStyles); style indices are made absolute.
bool readRecords(BitReader& in, int version, bool allowNewStyles, int fillBase, int lineBase, ShapeData& s) {
    int fillBits = static_cast<int>(in.ub(4));
    int lineBits = static_cast<int>(in.ub(4));
    // Indices beyond the current array's count resolve to 0, meaning no style. With fillBase 3 and
    // fillCount 2, index 2 gives 5, and index 3 gives 0.
    int fillCount = static_cast<int>(s.fills.size()) - fillBase;
    int lineCount = static_cast<int>(s.lines.size()) - lineBase;
    // The group numbering continues from the last fill so that each new array gets the next
    // number.
    int group = s.fillGroup.empty() ? 0 : s.fillGroup.back();
    int32_t x = 0, y = 0;
    size_t edges = 0;
    auto fillIndex = [&](uint32_t i) { return i == 0 || static_cast<int>(i) > fillCount ? 0 : fillBase + static_cast<int>(i); };
    auto lineIndex = [&](uint32_t i) { return i == 0 || static_cast<int>(i) > lineCount ? 0 : lineBase + static_cast<int>(i); };
    while (in.ok()) {
        // This is a non-edge record: five flag bits, where all zero marks the end record. The end
        // record succeeds only if the reader is still intact.
        if (!in.flag()) {
            const uint32_t flags = in.ub(5);
            if (flags == 0) return in.ok();
            ShapeOp op;
            // A move gives absolute coordinates, each of n bits, where n comes from a 5-bit field.
            if (flags & 1) {
                const int n = static_cast<int>(in.ub(5));
                x = in.sb(n), y = in.sb(n);
                op.move = true;
            }
            // Every style op stores the pen position, so buildGeometry resets its pen from it even
            // without a move.
            op.x = x, op.y = y;
            StyleChange change;
            // A StyleChange field left unset stays negative (as the check below relies on), which
            // means unchanged.
            if (flags & 2) change.fill0 = fillIndex(in.ub(fillBits));
            if (flags & 4) change.fill1 = fillIndex(in.ub(fillBits));
            if (flags & 8) change.line = lineIndex(in.ub(lineBits));
            // A record with new styles is refused where allowNewStyles is false (glyphs, morphs
            // and version 1). Otherwise the bases move to the new array and new index bit widths
            // follow it.
            if (flags & 16) {
                if (!allowNewStyles) return false;
                readStyles(in, version, ++group, s, fillBase, lineBase);
                fillCount = static_cast<int>(s.fills.size()) - fillBase;
                lineCount = static_cast<int>(s.lines.size()) - lineBase;
                fillBits = static_cast<int>(in.ub(4));
                lineBits = static_cast<int>(in.ub(4));
                // New styles start from nothing: no fill or line carries over.
                if (change.fill0 < 0) change.fill0 = 0;
                if (change.fill1 < 0) change.fill1 = 0;
                if (change.line < 0) change.line = 0;
            }
            // On a style op, cx holds the index of its StyleChange entry in styleChanges.
            op.cx = static_cast<int32_t>(s.styleChanges.size());
            s.styleChanges.push_back(change);
            s.ops.push_back(op);
            continue;
        }
        // A shape with more than kMaxShapeEdges edges in one call is rejected as a whole.
        if (++edges > kMaxShapeEdges) return false;
        ShapeOp op;
        const bool straight = in.flag();
        // Edge deltas use a 4-bit size plus 2, so each delta takes 2 to 17 bits.
        const int n = static_cast<int>(in.ub(4)) + 2;
        if (straight) {
            op.kind = ShapeOp::Straight;
            // A general line moves both x and y. Otherwise, a second flag chooses a vertical move
            // (y only) or a horizontal move (x only).
            if (in.flag()) {
                x += in.sb(n), y += in.sb(n);
            } else if (in.flag()) {
                y += in.sb(n);
            } else {
                x += in.sb(n);
            }
        } else {
            // The control point is the pen plus the first delta, and the anchor is the control
            // plus the second. From pen (10,0) with deltas (5,5) and (5,-5), the control is (15,5)
            // and the end is (20,0).
            op.kind = ShapeOp::Curve;
            op.cx = x + in.sb(n), op.cy = y + in.sb(n);
            x = op.cx + in.sb(n), y = op.cy + in.sb(n);
        }
        op.x = x, op.y = y;
        s.ops.push_back(op);
    }
    // The reader failed before an end record was reached.
    return false;
}

// Vectors grown record by record may hold twice the records: the spare room is let go.
bool release(ShapeData& s) {
    s.ops.shrink_to_fit();
    s.styleChanges.shrink_to_fit();
    // Always returns true so that it can end an && chain after a successful read.
    return true;
}

// Packs x into the high 32 bits and y into the low 32 bits through unsigned casts, so negative
// values stay distinct: (-1,2) gives 0xFFFFFFFF00000002.
uint64_t pointKey(int32_t x, int32_t y) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y); }

// Only the end point (and control point) is stored, because a segment starts where the previous
// one ended.
void appendEdge(Path& p, const Edge& e) {
    Segment s;
    s.kind = e.curve ? Segment::QuadTo : Segment::LineTo;
    s.x = static_cast<float>(e.x1), s.y = static_cast<float>(e.y1);
    s.cx = static_cast<float>(e.cx), s.cy = static_cast<float>(e.cy);
    p.push_back(s);
}

// SplitMix64's finaliser: every bit of the input moves about half the bits of the output.
uint64_t mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}


// The result is cast back to T, so integral types truncate; lerp8 rounds to nearest instead.
// lerp8(10, 20, 0.25) gives 12.5, which rounds to 13.
template <typename T>
T lerp(T a, T b, double t) {
    return static_cast<T>(a + (b - a) * t);
}

uint8_t lerp8(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

Rgba lerpColor(Rgba a, Rgba b, double t) {
    return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}

Matrix lerpMatrix(const Matrix& a, const Matrix& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t), lerp(a.c, b.c, t), lerp(a.d, b.d, t), lerp(a.tx, b.tx, t),
            lerp(a.ty, b.ty, t)};
}

// Kind, spread, bitmap and flags come from `a`. Stops are blended pairwise up to the shorter list,
// and any extra stops of `a` stay unchanged.
Fill lerpFill(const Fill& a, const Fill& b, double t) {
    Fill f = a;
    f.color = lerpColor(a.color, b.color, t);
    f.matrix = lerpMatrix(a.matrix, b.matrix, t);
    f.focal = lerp(a.focal, b.focal, t);
    for (size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
        f.stops[i].ratio = lerp8(a.stops[i].ratio, b.stops[i].ratio, t);
        f.stops[i].color = lerpColor(a.stops[i].color, b.stops[i].color, t);
    }
    return f;
}

// MORPHFILLSTYLE: the start style into `a`, the end style into `b`.
void readMorphFill(BitReader& in, Fill& a, Fill& b) {
    const uint8_t type = in.u8();
    switch (type) {
        case 0x00:
            a.color = in.rgba();
            b.color = in.rgba();
            break;
        case 0x10:
        case 0x12:
        case 0x13: {
            a.kind = b.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
            a.matrix = in.matrix();
            b.matrix = in.matrix();
            // The head byte packs spread in its top two bits, interpolation in the next two, and
            // the stop count in the low four, so 0x42 means reflect, mode 0 and two stops. Each
            // stop pair lists the start stop and then the end stop.
            const uint8_t head = in.u8();
            a.spread = b.spread = spreadOf(head >> 6);
            a.linearRgb = b.linearRgb = ((head >> 4) & 3) == 1;
            for (int i = 0; i < (head & 15) && in.ok(); ++i) {
                GradientStop s, e;
                s.ratio = in.u8();
                s.color = in.rgba();
                e.ratio = in.u8();
                e.color = in.rgba();
                a.stops.push_back(s);
                b.stops.push_back(e);
            }
            if (type == 0x13) {
                a.focal = std::clamp(in.s16() / 256.0, -1.0, 1.0);
                b.focal = std::clamp(in.s16() / 256.0, -1.0, 1.0);
            }
            break;
        }
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            a.kind = b.kind = FillKind::Bitmap;
            a.bitmapId = b.bitmapId = in.u16();
            a.matrix = in.matrix();
            b.matrix = in.matrix();
            a.repeat = b.repeat = (type & 1) == 0;
            a.smooth = b.smooth = (type & 2) == 0;
            break;
        default:
            in.fail();
    }
}

}  // namespace

// Links edges end-to-start into contours. Each contour starts with a Move at the first unused edge
// and follows an unused edge leaving the current end point. It ends when it returns to its own
// start or when no unused edge leaves the point, so an unclosed chain stays open. At a shared
// point, the edge listed last is tried first. `looked` receives how many entries were taken off
// `waiting`, which is at most the edge count.
Path chainContours(const std::vector<Edge>& edges, size_t* looked) {
    const size_t n = edges.size();
    // The edges by start point: a point's edges lie together in `waiting`, in their order, from
    // begin[point] up to end[point]. Edges are taken off the end, whether used on or found used
    // already (as the first edge of a contour), so none is looked at twice.
    std::unordered_map<uint64_t, uint32_t> pointOf;
    pointOf.reserve(n);
    std::vector<uint32_t> startPoint(n);
    for (size_t i = 0; i < n; ++i) {
        // Points are numbered 0, 1, 2 and so on in first-seen order, because the id is the map's
        // size before the insert.
        const auto id = static_cast<uint32_t>(pointOf.size());
        startPoint[i] = pointOf.try_emplace(pointKey(edges[i].x0, edges[i].y0), id).first->second;
    }
    // This is a counting sort by start point. For example, start points [0,1,0] give counts
    // [0,2,1], and the prefix sum gives begin [0,2,3]. Filling then yields waiting [0,2,1] and end
    // [2,3].
    std::vector<uint32_t> begin(pointOf.size() + 1, 0);
    for (const uint32_t pt : startPoint) ++begin[pt + 1];
    std::partial_sum(begin.begin(), begin.end(), begin.begin());
    std::vector<uint32_t> end(begin.begin(), begin.end() - 1);
    std::vector<uint32_t> waiting(n);
    for (size_t i = 0; i < n; ++i) waiting[end[startPoint[i]]++] = static_cast<uint32_t>(i);
    std::vector<bool> used(n, false);
    size_t looks = 0;
    const auto nextAt = [&](int32_t x, int32_t y) -> size_t {
        const auto at = pointOf.find(pointKey(x, y));
        if (at == pointOf.end()) return n;
        const uint32_t pt = at->second;
        while (end[pt] > begin[pt]) {
            ++looks;
            const uint32_t i = waiting[--end[pt]];
            if (!used[i]) return i;
        }
        return n;
    };
    Path p;
    for (size_t first = 0; first < n; ++first) {
        if (used[first]) continue;
        const Edge& e0 = edges[first];
        p.push_back({Segment::Move, static_cast<float>(e0.x0), static_cast<float>(e0.y0), 0, 0});
        for (size_t cur = first; cur < n;) {
            used[cur] = true;
            const Edge& e = edges[cur];
            appendEdge(p, e);
            // Reaching the contour's first point closes it, even if unused edges leave that point.
            cur = e.x1 == e0.x0 && e.y1 == e0.y0 ? n : nextAt(e.x1, e.y1);
        }
    }
    if (looked) *looked = looks;
    return p;
}

// The style arrays come first, then the records. New style arrays inside the records are allowed
// only from version 2.
bool readShapeWithStyle(BitReader& in, int version, ShapeData& out) {
    int fillBase = 0, lineBase = 0;
    readStyles(in, version, 0, out, fillBase, lineBase);
    return in.ok() && readRecords(in, version, version >= 2, fillBase, lineBase, out) && release(out);
}

// Glyphs have no styles of their own. One default fill is added so that fill index 1 resolves, and
// the records are read as version 1, which allows no new style arrays.
bool readGlyphShape(BitReader& in, ShapeData& out) {
    out.fills.push_back(Fill{});
    out.fillGroup.push_back(0);
    return readRecords(in, 1, false, 0, 0, out) && release(out);
}

// The start bounds and end bounds (plus the edge bounds and a flags byte from version 2) are read
// and discarded. The offset counts the bytes from after itself to the end edges; a value past the
// data fails the morph.
bool readMorphShape(BitReader& in, int version, MorphData& out) {
    in.rect();
    in.rect();
    if (version >= 2) {
        in.rect();
        in.rect();
        in.u8();
    }
    const uint32_t offset = in.u32();
    if (!in.ok() || offset > in.remaining()) return false;
    BitReader styles = in.sub(offset);
    BitReader endEdges = in.sub(in.remaining());
    // Counts are read as version 2, so 0xFF extends them, and every morph colour carries alpha.
    const size_t fills = readCount(styles, 2);
    for (size_t i = 0; i < fills && styles.ok(); ++i) {
        Fill a, b;
        readMorphFill(styles, a, b);
        out.start.fills.push_back(a);
        out.finish.fills.push_back(b);
        // Only the start side gets group entries; interpolateMorph copies the groups from the
        // start.
        out.start.fillGroup.push_back(0);
    }
    const size_t lines = readCount(styles, 2);
    for (size_t i = 0; i < lines && styles.ok(); ++i) {
        Line a, b;
        a.width = styles.u16();
        b.width = styles.u16();
        if (version >= 2) {
            // The flags are read once into the start style and copied to the end style.
            a.hasFill = b.hasFill = readLineFlags(styles, a);
            b.startCap = a.startCap, b.endCap = a.endCap, b.join = a.join, b.miterLimit = a.miterLimit, b.noClose = a.noClose;
            if (a.hasFill) {
                readMorphFill(styles, a.fill, b.fill);
            } else {
                a.color = styles.rgba();
                b.color = styles.rgba();
            }
        } else {
            a.color = styles.rgba();
            b.color = styles.rgba();
        }
        out.start.lines.push_back(a);
        out.finish.lines.push_back(b);
        out.start.lineGroup.push_back(0);
    }
    if (!styles.ok()) return false;
    // The start records carry the style changes and pen moves that both sides share.
    if (!readRecords(styles, 2, false, 0, 0, out.start)) return false;
    // The end edges use no styles of their own.
    ShapeData ends;
    if (endEdges.atEnd()) return release(out.start);  // a morph that never changes shape
    if (!readRecords(endEdges, 2, false, 0, 0, ends)) return false;
    // Only the end edges' ops are kept; their style-change entries are dropped with `ends`.
    out.finish.ops = std::move(ends.ops);
    return release(out.start) && release(out.finish);
}

// Replays the ops while tracking the current fill0, fill1, line and pen. Each edge goes to fill1's
// list as drawn and to fill0's list reversed, so that both regions trace the same way round. Fill
// and line indices are 1-based, with 0 meaning none, which is why the code uses index - 1.
Geometry buildGeometry(const ShapeData& s) {
    Geometry g;
    g.fills = s.fills;
    g.lines = s.lines;
    g.windingRule = s.winding;
    Path& segments = g.segments;
    std::vector<std::vector<Edge>> fillEdges(s.fills.size());
    // Line runs go straight into the segments: a run ends where the pen jumps or the line style
    // changes, and is dropped when it has no edge.
    std::vector<Geometry::Stroked> stroked;
    int runLine = 0;  // the open run's style, 0 when none is open
    size_t runStart = 0;
    std::pair<int32_t, int32_t> runEnd{INT32_MIN, INT32_MIN};
    const auto closeRun = [&] {
        if (runLine == 0) return;
        // A run holding only its Move is removed by truncating the segments.
        if (segments.size() - runStart > 1)
            stroked.push_back(
                {runLine - 1, static_cast<uint32_t>(runStart), static_cast<uint32_t>(segments.size())});
        else
            segments.resize(runStart);
        runLine = 0;
    };
    int fill0 = 0, fill1 = 0, line = 0;
    int32_t x = 0, y = 0;
    for (const ShapeOp& op : s.ops) {
        if (op.kind == ShapeOp::Style) {
            const StyleChange c =
                static_cast<size_t>(op.cx) < s.styleChanges.size() ? s.styleChanges[op.cx] : StyleChange{};
            if (c.fill0 >= 0) fill0 = c.fill0;
            if (c.fill1 >= 0) fill1 = c.fill1;
            // A change of line style closes the open run, even when the new style is 0.
            if (c.line >= 0 && c.line != line) closeRun(), line = c.line;
            x = op.x, y = op.y;
            continue;
        }
        const Edge e{x, y, op.x, op.y, op.cx, op.cy, op.kind == ShapeOp::Curve};
        if (fill1 > 0) fillEdges[fill1 - 1].push_back(e);
        if (fill0 > 0) fillEdges[fill0 - 1].push_back(e.reversed());
        if (line > 0) {
            // A new run starts when the style differs or when this edge does not begin where the
            // run last ended.
            if (runLine != line || runEnd != std::pair{x, y}) {
                closeRun();
                runLine = line, runStart = segments.size();
                segments.push_back({Segment::Move, static_cast<float>(x), static_cast<float>(y), 0, 0});
            }
            appendEdge(segments, e);
            runEnd = {op.x, op.y};
        }
        x = op.x, y = op.y;
    }
    closeRun();
    // Each style array's fills, then its lines, above the arrays before it.
    const int groups = 1 + std::max(s.fillGroup.empty() ? 0 : s.fillGroup.back(), s.lineGroup.empty() ? 0 : s.lineGroup.back());
    // Sorted into their arrays in one pass: a movie may start tens of thousands of style arrays.
    std::vector<std::vector<size_t>> fillsOf(static_cast<size_t>(groups)), linesOf(static_cast<size_t>(groups));
    for (size_t f = 0; f < fillEdges.size(); ++f) {
        // Fills without edges, or with a group outside the range, get no entry.
        const int grp = f < s.fillGroup.size() ? s.fillGroup[f] : 0;
        if (grp >= 0 && grp < groups && !fillEdges[f].empty()) fillsOf[static_cast<size_t>(grp)].push_back(f);
    }
    for (size_t k = 0; k < stroked.size(); ++k) {
        const auto l = static_cast<size_t>(stroked[k].line);
        const int grp = l < s.lineGroup.size() ? s.lineGroup[l] : 0;
        if (grp >= 0 && grp < groups) linesOf[static_cast<size_t>(grp)].push_back(k);
    }
    for (int grp = 0; grp < groups; ++grp) {
        for (size_t f : fillsOf[static_cast<size_t>(grp)]) {
            const Path contours = chainContours(fillEdges[f]);
            const auto begin = static_cast<uint32_t>(segments.size());
            segments.insert(segments.end(), contours.begin(), contours.end());
            // Each entry holds the 0-based fill index, its range of segments, and its style array.
            g.filled.push_back({static_cast<int>(f), begin, static_cast<uint32_t>(segments.size()), grp});
        }
        for (size_t k : linesOf[static_cast<size_t>(grp)]) {
            g.stroked.push_back(stroked[k]);
            g.stroked.back().group = grp;
        }
    }
    segments.shrink_to_fit();
    return g;
}

namespace {

// An edge of a fill's outline whichever way it runs: two fills that share it hold it in opposite
// directions, two outlines drawn over the same points may hold it either way.
using EdgeKey = std::tuple<float, float, float, float, float, float, bool>;
// The previous segment gives the edge's start. The endpoints are ordered so that an edge and its
// reverse give the same key, and straight edges get a zero control point.
EdgeKey keyAt(const Path& segments, uint32_t k) {
    const Segment& from = segments[k - 1];
    const Segment& to = segments[k];
    const bool curve = to.kind == Segment::QuadTo;
    const float cx = curve ? to.cx : 0, cy = curve ? to.cy : 0;
    if (std::pair{from.x, from.y} > std::pair{to.x, to.y}) return {to.x, to.y, from.x, from.y, cx, cy, curve};
    return {from.x, from.y, to.x, to.y, cx, cy, curve};
}

}  // namespace

// For each edge held by two or more entries of `filled`, adds a Move and the edge to a path kept
// for each pair of neighbouring entries. The pairs come out in ascending order, each with its
// range in out.segments.
Seams findSeams(const Geometry& g) {
    Seams out;
    if (g.filled.size() < 2) return out;
    // Sorted by a hash of where each edge lies, then by fill: a shape may hold a million edges,
    // and whole numbers sort several times faster than the places themselves.
    struct Place {
        uint64_t hash;
        uint32_t fill, at;  // the entry of `filled`, the edge's segment
    };
    std::vector<Place> all;
    for (size_t f = 0; f < g.filled.size(); ++f) {
        for (uint32_t k = g.filled[f].begin; k < g.filled[f].end; ++k) {
            if (g.segments[k].kind == Segment::Move) continue;
            const auto [x0, y0, x1, y1, cx, cy, curve] = keyAt(g.segments, k);
            uint64_t h = curve;
            // Zero and -0 hash alike because they compare equal in EdgeKey. Hashes can still
            // collide, so the exact keys are compared below.
            for (const float v : {x0, y0, x1, y1, cx, cy}) h = mix(h ^ (v == 0 ? 0u : std::bit_cast<uint32_t>(v)));  // -0 is 0
            all.push_back({h, static_cast<uint32_t>(f), k});
        }
    }
    std::sort(all.begin(), all.end(), [](const Place& a, const Place& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.fill != b.fill ? a.fill < b.fill : a.at < b.at;
    });
    const auto key = [&](const Place& p) { return keyAt(g.segments, p.at); };
    // Edges of one hash are nearly always one edge; the rare run that mixes edges is put in order.
    for (size_t run = 0, end = 0; run < all.size(); run = end) {
        for (end = run + 1; end < all.size() && all[end].hash == all[run].hash;) ++end;
        const EdgeKey first = key(all[run]);
        if (std::all_of(all.begin() + ptrdiff_t(run) + 1, all.begin() + ptrdiff_t(end), [&](const Place& p) { return key(p) == first; }))
            continue;
        std::sort(all.begin() + ptrdiff_t(run), all.begin() + ptrdiff_t(end), [&](const Place& a, const Place& b) {
            const EdgeKey ka = key(a), kb = key(b);
            return ka != kb ? ka < kb : a.fill < b.fill;
        });
    }
    std::map<std::pair<int, int>, Path> byPair;
    std::vector<int> places;
    for (size_t run = 0, next = 0; run < all.size(); run = next) {
        const EdgeKey k = key(all[run]);
        places.clear();
        for (next = run; next < all.size() && key(all[next]) == k; ++next)
            if (next == run || all[next].fill != all[next - 1].fill) places.push_back(static_cast<int>(all[next].fill));
        // Each fill that holds the edge with the next one painted (a fill on both sides counts once).
        const auto [x0, y0, x1, y1, cx, cy, curve] = k;
        for (size_t n = 1; n < places.size(); ++n) {
            Path& p = byPair[{places[n - 1], places[n]}];
            p.push_back({Segment::Move, x0, y0, 0, 0});
            p.push_back({curve ? Segment::QuadTo : Segment::LineTo, x1, y1, cx, cy});
        }
    }
    for (auto& [pair, path] : byPair) {
        const auto begin = static_cast<uint32_t>(out.segments.size());
        out.segments.insert(out.segments.end(), path.begin(), path.end());
        out.pairs.push_back({pair.first, pair.second, begin, static_cast<uint32_t>(out.segments.size())});
        // Each pair's path is freed as soon as it is copied, so peak memory does not hold both
        // copies.
        Path().swap(path);
    }
    return out;
}

size_t geometryBytes(const Geometry& g) {
    // Vectors are counted by capacity, and fills and lines by size plus one element. Gradient
    // stops are not counted.
    return sizeof g + (g.fills.size() + 1) * sizeof(Fill) + (g.lines.size() + 1) * sizeof(Line) +
           g.filled.capacity() * sizeof(Geometry::Filled) + g.stroked.capacity() * sizeof(Geometry::Stroked) +
           g.segments.capacity() * sizeof(Segment);
}

// Styles are blended per index, while groups and style changes are taken from the start. Each
// start op is paired with the next edge or move of the end list.
ShapeData interpolateMorph(const MorphData& m, double t) {
    ShapeData s;
    s.fillGroup = m.start.fillGroup;
    s.lineGroup = m.start.lineGroup;
    s.styleChanges = m.start.styleChanges;
    for (size_t i = 0; i < m.start.fills.size(); ++i)
        s.fills.push_back(i < m.finish.fills.size() ? lerpFill(m.start.fills[i], m.finish.fills[i], t) : m.start.fills[i]);
    for (size_t i = 0; i < m.start.lines.size(); ++i) {
        Line l = m.start.lines[i];
        if (i < m.finish.lines.size()) {
            const Line& b = m.finish.lines[i];
            l.width = lerp(l.width, b.width, t);
            l.color = lerpColor(l.color, b.color, t);
            if (l.hasFill) l.fill = lerpFill(l.fill, b.fill, t);
        }
        s.lines.push_back(l);
    }
    // Walk both edge lists together; the end list's style records carry only its pen moves.
    const auto& a = m.start.ops;
    // With no end edges, the start ops serve as both ends, so only the styles change.
    const auto& b = m.finish.ops.empty() ? m.start.ops : m.finish.ops;
    size_t j = 0;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    // Rounds to nearest: p 0, q 10 and t 0.35 give 3.5, which rounds to 4.
    const auto mix = [t](int32_t p, int32_t q) { return static_cast<int32_t>(std::lround(p + (q - p) * t)); };
    for (const ShapeOp& op : a) {
        ShapeOp o = op;
        if (op.kind == ShapeOp::Style) {
            // A start move advances the end list past its style records up to and including the
            // next one that moves. A style op without a move keeps both pens where they are.
            if (op.move) {
                ax = op.x, ay = op.y;
                while (j < b.size() && b[j].kind == ShapeOp::Style) {
                    const bool moved = b[j].move;
                    if (moved) bx = b[j].x, by = b[j].y;
                    ++j;
                    if (moved) break;
                }
            }
            o.x = mix(ax, bx), o.y = mix(ay, by);
            s.ops.push_back(o);
            continue;
        }
        // Before an edge, the end list's style records are skipped, taking the pen from any that
        // move.
        while (j < b.size() && b[j].kind == ShapeOp::Style) {
            if (b[j].move) bx = b[j].x, by = b[j].y;
            ++j;
        }
        // Once the end list runs out, the start edge serves as its own end.
        const ShapeOp e = j < b.size() ? b[j++] : op;
        // A straight edge against a curve becomes a curve with its control at its middle.
        const auto control = [](const ShapeOp& q, int32_t px, int32_t py) {
            return q.kind == ShapeOp::Curve ? std::pair{q.cx, q.cy} : std::pair{(px + q.x) / 2, (py + q.y) / 2};
        };
        if (op.kind == ShapeOp::Curve || e.kind == ShapeOp::Curve) {
            const auto [acx, acy] = control(op, ax, ay);
            const auto [bcx, bcy] = control(e, bx, by);
            o.kind = ShapeOp::Curve;
            o.cx = mix(acx, bcx), o.cy = mix(acy, bcy);
        }
        o.x = mix(op.x, e.x), o.y = mix(op.y, e.y);
        // Both pens advance to their edges' end points.
        ax = op.x, ay = op.y, bx = e.x, by = e.y;
        s.ops.push_back(o);
    }
    return s;
}

}  // namespace ledshow::swf
