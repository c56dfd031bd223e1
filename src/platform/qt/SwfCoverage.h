#pragma once
// Two rasterisers draw the outlines of a movie: Qt's antialiased fill, and our own coverage mask.
// Each outline goes to the one whose work for it is known to be small, and that work is what the
// frame is charged. The work of each follows from how it walks an outline (`Reach`), not from
// timings: an outline whose edges run far past the picture, crowd its rows or run flat along them
// costs Qt far more than it shows, and goes through our coverage, which costs what it shows.
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <functional>
#include <span>

#include "platform/CoverageMask.h"
#include "platform/SwfTypes.h"

namespace ledshow::swf {

// What drawing an outline asks of each rasteriser within a picture of `size`.
//
// Our coverage walks only what lies in the picture: a step for each row an edge crosses there and
// one for each cell it passes there (whatever lies left or right of the picture takes one cell a
// row), and it cuts into pieces only the curves that come by the picture.
//
// Qt's rasteriser walks every edge that reaches the picture's rows all along, a step for every row
// and every column it passes, outside the picture too; the cells an edge passes in a row go into
// that row's list, sorted along the row, and each is found by walking the list from its start. It
// draws the rows in bands whose cells fit its pool, and walks every edge that meets a band again
// for each band; a band whose cells overflow the pool is halved and walked again, and a single row
// that overflows it makes Qt double the pool and start the outline over. It cuts every curve into
// pieces, wherever it lies.
struct Reach {
    // Ours: rows crossed and cells passed within the picture, and the pieces of curves near it.
    double rows = 0, cells = 0, pieces = 0;
    // Qt's: the steps of the edges that reach the picture's rows, those steps again for each row of
    // the picture the edge spans (every band of rows walks all of each edge it meets), the steps
    // through the rows' lists of cells, the distinct cells, the most cells any one row holds, and
    // the pieces it cuts curves into.
    double qtSteps = 0, qtStepRows = 0, qtListSteps = 0, qtCells = 0, qtRowCells = 0, qtPieces = 0;
    // Segments and turns walked however far they lie, the picture's pixels within the outline's
    // box, and the rows of that box within the picture.
    double segments = 0, pixels = 0, boxRows = 0;
    // For a line: the elements of the outline that stroking it makes, before either draws it.
    double strokeElements = 0;

    // The work, in units of about a nanosecond of this machine, of drawing the outline with each
    // rasteriser: walking it, then blending what it covers.
    double ours() const;
    double qt() const;
    // Qt's line a pixel wide, which it draws only along the part in the picture.
    double hairline() const;
};

// What filling `path` after `t` asks, in a picture of `size`.
Reach reach(std::span<const Segment> path, const QTransform& t, QSize size);
Reach reach(const QPainterPath& path, const QTransform& t, QSize size);
// What stroking `run` with `line` asks: an outline along both sides of the run, and round each turn
// of the run and each capped end as far out as the line reaches there. `halfWidth` is half the
// line's width in pixels where the transform stretches it most.
Reach strokeReach(const Line& line, std::span<const Segment> run, const QTransform& t, double halfWidth, QSize size);

// Whether Qt should draw an outline that reaches `r` in a picture of `size`: when its work stays
// within four times ours, or within the work of covering the picture once, which any ordinary
// outline does. Qt's antialiasing is the one the program has always shown.
bool qtDraws(const Reach& r, QSize size);

// The coverage of one of a geometry's fills after `t`, under the geometry's fill rule.
CoverageMask::Result fillCoverage(CoverageMask& mask, const Geometry& g, const Geometry::Filled& fill,
                                  const QTransform& t);
void addPath(CoverageMask& mask, const QPainterPath& path, const QTransform& t);
// The coverage `a` kept only where `b` covers too.
void intersect(CoverageMask::Result& a, const CoverageMask::Result& b);

// Paints through the coverage `m`, within the painter's clip: `paint` fills the whole of the layer
// it is given, which has the painter's transform.
void paintThrough(QPainter& p, const CoverageMask::Result& m, const std::function<void(QPainter&)>& paint);
// Fills the whole of what `p` paints on with `brush` as seen through the painter's transform: the
// brush moves with the transform, and the rectangle filled is the device's own, however far the
// transform stretches.
void fillAll(QPainter& p, const QBrush& brush);

// The area of `line` along `run` as outlines of at most a few thousand edges each, so that no one
// outline grows with the run: each piece is stroked on its own and overlaps the next by one edge,
// which carries the join; caps only at the run's own ends. Hands each piece's outline, in the
// shape's own twips, to `take`, to be filled with the non-zero rule.
void lineOutlinePieces(const Line& line, std::span<const Segment> run, const std::function<void(const QPainterPath&)>& take);

}  // namespace ledshow::swf
