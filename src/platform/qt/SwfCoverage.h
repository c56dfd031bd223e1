#pragma once
// Outlines too dense for Qt's rasteriser, drawn through our own coverage mask instead: Qt's
// antialiased fill slows down sharply as more edges cross the same rows (a few hundred edges that
// span the picture take it hundreds of milliseconds, a thousand most of a second), while the mask
// costs the rows and cells the edges pass. What the outlines reach decides which of the two draws.
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <functional>
#include <span>

#include "platform/CoverageMask.h"
#include "platform/SwfTypes.h"

namespace ledshow::swf {

// What an outline asks of a rasteriser, Qt's or our own coverage, within a picture of `size`: the
// rows its edges cross there; the columns they pass while within its rows, also beyond its sides,
// which Qt walks as well; the straight pieces its curves are cut into beyond one a curve (a curve
// far larger than the picture is cut into a thousand, each walked like an edge); the pixels of its
// box and the rows the box spans. A curve's control point bounds where it runs.
struct Reach {
    // Passing a column along a row costs a rasteriser this much of crossing a row, and starting a
    // piece this many times as much.
    static constexpr double kColumnWork = 0.125, kPieceWork = 4;
    double rows = 0, columns = 0, extraPieces = 0, pixels = 0, boxRows = 0;
    // Walking the edges once, as our own coverage does.
    double edges() const { return rows + kColumnWork * columns + kPieceWork * extraPieces; }
    // Qt's rasteriser slows down as more edges share a row: it walks the edges once for each edge
    // that a row of the box holds on average.
    double edgesByQt() const { return edges() * std::max(1.0, rows / std::max(boxRows, 1.0)); }
};
Reach reach(std::span<const Segment> path, const QTransform& t, QSize size);
// What the outline of `line`, `deviceWidth` pixels wide, reaches along `run`, whose own reach is
// `centre`: it runs along both sides of the run, and round every turn of the run and every capped
// end it reaches out as far as the line is wide (a miter's point up to its limit).
Reach strokeReach(const Reach& centre, const Line& line, std::span<const Segment> run, double deviceWidth,
                  QSize size);
// Whether Qt would spend long on an outline that crosses `rows` rows in a picture `height` high:
// on average more than 32 edges in every row.
inline bool tooDenseForQt(double rows, int height) { return rows > 32.0 * std::max(height, 64); }

// The coverage of one of a geometry's fills after `t`, under the geometry's fill rule.
CoverageMask::Result fillCoverage(CoverageMask& mask, const Geometry& g, const Geometry::Filled& fill,
                                  const QTransform& t);
void addPath(CoverageMask& mask, const QPainterPath& path, const QTransform& t);

// Paints through the coverage `m`, within the painter's clip: `paint` fills the whole of the layer
// it is given, which has the painter's transform.
void paintThrough(QPainter& p, const CoverageMask::Result& m, const std::function<void(QPainter&)>& paint);
// Fills the whole of what `p` paints on, through its transform.
void fillAll(QPainter& p, const QBrush& brush);

// The area of `line` along `run` as outlines of at most a few thousand edges each, so that no one
// outline grows with the run: each piece is stroked on its own and overlaps the next by one edge,
// which carries the join; caps only at the run's own ends. `deviceWidth`, when above 0, strokes the
// run mapped by `t` that many pixels wide instead (a hairline). Emits each piece's outline, to be
// filled with the non-zero rule (in device pixels for a hairline).
void lineOutlinePieces(const Line& line, std::span<const Segment> run, const QTransform& t, double deviceWidth,
                       const std::function<void(const QPainterPath&)>& take);

}  // namespace ledshow::swf
