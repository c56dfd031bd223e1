#pragma once
// Outlines too dense for Qt's rasteriser, drawn through our own coverage mask instead: Qt's
// antialiased fill slows down sharply as more edges cross the same rows (a few hundred edges that
// span the picture take it hundreds of milliseconds, a thousand most of a second), while the mask
// costs the rows and cells the edges pass. What the outlines reach decides which of the two draws.
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <functional>
#include <span>

#include "platform/CoverageMask.h"
#include "platform/SwfTypes.h"

namespace ledshow::swf {

// The rows an outline's edges cross and the pixels its box covers, within a picture of `size`.
struct Reach {
    double rows = 0, pixels = 0;
};
Reach reach(std::span<const Segment> path, const QTransform& t, QSize size);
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
// The pixels `m` covers at least half of, as a region of the picture.
QRegion regionOf(const CoverageMask::Result& m);

// The area of `line` along `run` as outlines of at most a few thousand edges each, so that no one
// outline grows with the run: each piece is stroked on its own and overlaps the next by one edge,
// which carries the join; caps only at the run's own ends. `deviceWidth`, when above 0, strokes the
// run mapped by `t` that many pixels wide instead (a hairline). Emits each piece's outline, to be
// filled with the non-zero rule (in device pixels for a hairline).
void lineOutlinePieces(const Line& line, std::span<const Segment> run, const QTransform& t, double deviceWidth,
                       const std::function<void(const QPainterPath&)>& emit);

}  // namespace ledshow::swf
