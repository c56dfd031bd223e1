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
#include <memory>
#include <span>

#include "platform/CoverageMask.h"
#include "platform/SwfTypes.h"

namespace ledshow::swf {

// What drawing an outline asks of each rasteriser within a picture of `size`, in nanoseconds of
// this machine's optimised build.
//
// Our coverage walks only what lies in the picture: a step for each row an edge crosses there and
// one for each cell it passes there (whatever lies left or right of the picture takes one cell a
// row), and it cuts into pieces only the curves that come by the picture.
//
// Qt's rasteriser cuts every curve into pieces, wherever it lies, and draws the outline's rows in
// bands: each band walks every edge that meets its rows all along, a step for every row and every
// column, outside the picture too, and puts the cells an edge passes in a row into that row's list,
// sorted along the row, each found by walking the list from its start. A band whose cells overflow
// Qt's pool is halved and walked again, and a single row that overflows it has Qt double the pool
// and start the outline over. The meter follows those bands row by row.
struct Reach {
    // Ours: rows crossed and cells passed within the picture, and the pieces of curves near it.
    double rows = 0, cells = 0, pieces = 0;
    // Qt's: the steps its bands walk along the edges (every pass over an edge, and every look at
    // an edge a pass leaves alone), the steps through the rows' lists of cells, and the pieces its
    // curves are cut into.
    double qtWalk = 0, qtList = 0, qtPieces = 0;
    // Segments however far they lie, the picture's pixels within the outline's box, and the rows of
    // that box within the picture.
    double segments = 0, pixels = 0, boxRows = 0;

    // Drawing the outline by each: walking it, then blending what it covers.
    double ours() const;
    double qt() const;
    // Ours without laying down the box (an outline added to a coverage that is laid down once).
    double oursWalk() const;
    // Qt clipping to the outline: walking it, with nothing blended.
    double qtClip() const;
    // Qt's line a pixel wide, which it draws only along the part in the picture.
    double hairline() const;
};

// Collects what outlines reach after `t` in a picture of `size`, as one outline: a fill's
// contours, or the pieces of a line's outline.
class OutlineMeter {
public:
    OutlineMeter(const QTransform& t, QSize size);
    ~OutlineMeter();
    OutlineMeter(const OutlineMeter&) = delete;
    OutlineMeter& operator=(const OutlineMeter&) = delete;
    void add(std::span<const Segment> path);
    void add(const QPainterPath& path);
    Reach done();

private:
    class Impl;
    std::unique_ptr<Impl> d_;
    friend Reach strokeReach(const Line&, std::span<const Segment>, const QTransform&, double, QSize);
};

// What filling one outline after `t` asks, in a picture of `size`.
Reach reach(std::span<const Segment> path, const QTransform& t, QSize size);
Reach reach(const QPainterPath& path, const QTransform& t, QSize size);
// What a line `halfWidth` pixels half wide along `run` asks to be filled, where its outline keeps
// close to the run: each side of the run the half width off it, and round each turn and capped
// end as far out as the line reaches there. For hairlines, the seams between fills and plain lines.
Reach strokeReach(const Line& line, std::span<const Segment> run, const QTransform& t, double halfWidth, QSize size);

// Whether Qt should draw an outline that reaches `r` in a picture of `size`: when its work stays
// within four times ours, or within the work of covering the picture once, which any ordinary
// outline does. Qt's antialiasing is the one the program has always shown.
bool qtDraws(const Reach& r, QSize size);

// The outline of `line` along `run` in pieces of at most `edges` edges, in the shape's own twips,
// to be filled with the non-zero rule: each piece is stroked on its own and overlaps the next by
// one edge, which carries the join; caps only at the run's own ends. Curves are followed to within
// `tolerance` twips. Before each piece `mayStroke` is told the most work, in nanoseconds, that
// stroking it can take; false stops there, and false is returned. Each piece then goes to `take`
// with the work it took.
bool strokePieces(const Line& line, std::span<const Segment> run, double tolerance, size_t edges,
                  const std::function<bool(double mostWork)>& mayStroke,
                  const std::function<void(QPainterPath&&, double work)>& take);
// The largest stretch of `t`: how far a unit step goes at most.
double stretch(const QTransform& t);

// Whether `line` along `run`, after `t`, is a plain line whose outline keeps close to the run: at
// most 32 pixels half wide, its joins and caps within 64 pixels, no curve so tight against the
// width that stroking cuts it into more than two, a few thousand points at most. Such a line is
// metered from its run (`strokeReach`); any other from the outline stroking makes of it.
bool plainLine(const Line& line, std::span<const Segment> run, const QTransform& t);
// The most work, in nanoseconds, that Qt's stroker can take over `line` along `run`.
double mostStrokeWork(const Line& line, std::span<const Segment> run);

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

}  // namespace ledshow::swf
