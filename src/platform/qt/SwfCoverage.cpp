#include "platform/qt/SwfCoverage.h"

#include <QImage>
#include <QPainterPathStroker>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/qt/SwfStyles.h"

namespace ledshow::swf {

namespace {

// Qt's rasteriser starts with a pool of 8 KB, of which its own state leaves room for some 240 cells
// of 24 bytes, and draws bands of 30 rows at first.
constexpr double kQtPoolCells = 240, kQtBandRows = 30;
// Qt cuts curves to within a quarter of a pixel, at most 1024 pieces a curve.
constexpr double kQtTolerance = 0.25;

// What each step costs, in nanoseconds of this machine's optimised build, rounded up
// (bench/swf_dense.cpp measures the model against both rasterisers): setting up an outline, taking
// a segment (working out its reach here, then handing it over), cutting a piece of a curve (our
// coverage sets up a layer too); a step of our coverage along a row and across one, and a
// pixel of its box summed, painted, cut and laid down; a step of Qt's walk and one through a row's
// list of cells, and a pixel Qt blends.
constexpr double kQtSetup = 3000, kOwnSetup = 6000, kSegment = 60, kPiece = 8;
constexpr double kOwnRow = 12, kOwnCell = 2, kOwnPixel = 16;
constexpr double kQtStep = 3, kQtListStep = 0.25, kQtPixel = 1.5;

// The pieces a curve of second difference `bend` is cut into to stay within `tolerance`.
double curvePieces(double bend, double tolerance) {
    const double n = std::ceil(std::sqrt(bend / (8 * tolerance)));
    return n < 1024 ? std::max(1.0, n) : 1024;  // a bend that is not a number too
}

// Collects what an outline reaches, edge by edge. The cells each row of the picture receives are
// summed in arrays kept for the thread, cleared again over the rows used.
class Meter {
public:
    Meter(const QTransform& t, QSize size)
        : t_(t), width_(size.width()), height_(size.height()), rowCap_(size.width() + 2.0) {
        auto& a = arrays();
        if (a.visits.size() < size_t(height_) + 2) a.visits.assign(size_t(height_) + 2, 0), a.rates.assign(size_t(height_) + 2, 0);
    }
    QPointF map(double x, double y) const {
        double dx = 0, dy = 0;
        t_.map(x, y, &dx, &dy);
        return {dx, dy};
    }
    void moveTo(QPointF p) { last_ = p, box(p); }
    void lineTo(QPointF p, double copies = 1) {
        r_.segments += 1;
        edge(last_, p, copies);
        last_ = p;
    }
    void quadTo(QPointF c, QPointF to, double copies = 1) {
        const QPointF from = last_;
        const double bend = std::hypot(from.x() - 2 * c.x() + to.x(), from.y() - 2 * c.y() + to.y());
        curve(bend, {from, c, to}, copies);
        edge(from, c, copies), edge(c, to, copies);
        last_ = to;
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF to, double copies = 1) {
        const QPointF from = last_;
        const double bend = 6 * std::max(std::hypot(from.x() - 2 * c1.x() + c2.x(), from.y() - 2 * c1.y() + c2.y()),
                                         std::hypot(c1.x() - 2 * c2.x() + to.x(), c1.y() - 2 * c2.y() + to.y()));
        curve(bend, {from, c1, c2, to}, copies);
        edge(from, c1, copies), edge(c1, c2, copies), edge(c2, to, copies);
        last_ = to;
    }
    // What stroking makes of a piece of a run: `n` edges along its sides, or `n` curves cut from a
    // curve of second difference `bend` along its sides (each a few elements of the outline).
    void sideEdges(double n) { r_.strokeElements += n; }
    void sideCurves(double n, double bend) {
        r_.strokeElements += 2 * n;
        r_.qtPieces += n * curvePieces(bend, kQtTolerance);
    }
    // A join or a cap: an outline round `at` that reaches `out` pixels from it.
    void turn(QPointF at, double out, double copies) {
        r_.segments += 1;
        r_.strokeElements += 2;
        if (!(out > 0) || !std::isfinite(at.x()) || !std::isfinite(at.y())) return;
        box(at - QPointF(out, out)), box(at + QPointF(out, out));
        const double y0 = std::max(at.y() - out, 0.0), y1 = std::min(at.y() + out, double(height_));
        if (y0 >= y1) return;
        const double steps = 4 * out + 2;
        r_.qtSteps += copies * steps;
        r_.qtStepRows += copies * steps * (y1 - y0 + 1);
        // Round the turn the outline runs down one side and up the other, about a cell a row.
        addRows(y0, y1, 1, 2 * copies);
        if (at.x() - out > width_) return;
        const double rows = std::ceil(y1) - std::floor(y0);
        r_.rows += copies * 2 * rows;
        r_.cells += copies * (2 * rows + 2 * std::min(2 * out, double(width_)));
        r_.pieces += copies * 4 * curvePieces(out, 1.0 / 32);
    }
    Reach done();

private:
    struct Arrays {
        std::vector<double> visits, rates;
    };
    static Arrays& arrays() {
        thread_local Arrays a;
        return a;
    }
    void box(QPointF p) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
        x0_ = std::min(x0_, p.x()), x1_ = std::max(x1_, p.x());
        y0_ = std::min(y0_, p.y()), y1_ = std::max(y1_, p.y());
    }
    void curve(double bend, std::initializer_list<QPointF> hull, double copies);
    void edge(QPointF a, QPointF b, double copies);
    void addRows(double y0, double y1, double rate, double copies);

    QTransform t_;
    int width_, height_;
    double rowCap_;  // a row holds at most this many cells: those left and right of it collapse
    Reach r_;
    QPointF last_;
    double x0_ = INFINITY, x1_ = -INFINITY, y0_ = INFINITY, y1_ = -INFINITY;
    int firstRow_ = INT_MAX, lastRow_ = -1;
};

void Meter::curve(double bend, std::initializer_list<QPointF> hull, double copies) {
    r_.segments += 1;
    r_.qtPieces += copies * curvePieces(bend, kQtTolerance);
    // Our coverage draws a curve wholly above, below or right of the picture as nothing, and one
    // wholly left of it as its chord.
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const QPointF& p : hull) {
        xmin = std::min(xmin, p.x()), xmax = std::max(xmax, p.x());
        ymin = std::min(ymin, p.y()), ymax = std::max(ymax, p.y());
        box(p);
    }
    if (ymax <= 0 || ymin >= height_ || xmin >= width_ || xmax <= 0) return;
    r_.pieces += copies * curvePieces(bend, 1.0 / 32);
}

void Meter::edge(QPointF a, QPointF b, double copies) {
    box(b);
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
    const double h = height_, w = width_;
    // Qt passes over an edge whose ends lie both above or both below the picture's rows.
    if (std::floor(std::max(a.y(), b.y())) < 0 || std::floor(std::min(a.y(), b.y())) >= h) return;
    const double steps = std::abs(std::floor(b.y()) - std::floor(a.y())) + std::abs(std::floor(b.x()) - std::floor(a.x())) + 1;
    if (a.y() > b.y()) std::swap(a, b);
    const double ya = std::max(a.y(), 0.0), yb = std::min(b.y(), h);
    r_.qtSteps += copies * steps;
    r_.qtStepRows += copies * steps * (std::max(yb - ya, 0.0) + 1);
    if (a.y() == b.y()) {
        // A flat edge takes Qt a single cell, and our coverage nothing.
        addRows(a.y(), a.y(), 0, copies);
        return;
    }
    if (ya >= yb) return;
    const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
    const double xa = a.x() + (ya - a.y()) * dxdy, xb = a.x() + (yb - a.y()) * dxdy;
    const double rows = std::ceil(yb) - std::floor(ya);
    r_.rows += copies * rows;
    r_.cells += copies * (std::abs(std::clamp(xb, 0.0, w) - std::clamp(xa, 0.0, w)) + rows);
    // Within the picture's columns the edge passes |dx/dy| cells a row; beside them one.
    const double rate = std::abs(dxdy);
    double inside0 = ya, inside1 = yb;
    if (dxdy != 0) {
        const double ty0 = ya + (0 - xa) / dxdy, ty1 = ya + (w - xa) / dxdy;
        inside0 = std::max(ya, std::min(ty0, ty1)), inside1 = std::min(yb, std::max(ty0, ty1));
    } else if (xa < 0 || xa > w) {
        inside0 = inside1 = yb;
    }
    if (inside0 < inside1) {
        addRows(inside0, inside1, rate, copies);
        if (ya < inside0) addRows(ya, inside0, 0, copies);
        if (inside1 < yb) addRows(inside1, yb, 0, copies);
    } else {
        addRows(ya, yb, 0, copies);
    }
}

// Cells along rows y0..y1 (within the picture): `rate` a row plus the one the edge starts in.
void Meter::addRows(double y0, double y1, double rate, double copies) {
    const int r0 = std::clamp(static_cast<int>(std::floor(y0)), 0, height_ - 1);
    const int r1 = std::clamp(static_cast<int>(std::ceil(y1)) - 1, r0, height_ - 1);
    auto& [visits, rates] = arrays();
    const auto cells = [&](double rows) { return copies * std::min(rate * rows + 1, rowCap_); };
    if (r0 == r1) {
        visits[size_t(r0)] += cells(y1 - y0);
    } else {
        visits[size_t(r0)] += cells(r0 + 1 - y0);
        visits[size_t(r1)] += cells(y1 - r1);
        rates[size_t(r0) + 1] += cells(1);
        rates[size_t(r1)] -= cells(1);
    }
    firstRow_ = std::min(firstRow_, r0), lastRow_ = std::max(lastRow_, r1);
}

Reach Meter::done() {
    auto& [visits, rates] = arrays();
    double rate = 0;
    for (int r = firstRow_; r <= lastRow_; ++r) {
        rate += rates[size_t(r)];
        const double v = visits[size_t(r)] + rate;
        const double distinct = std::min(v, rowCap_);
        // A cell is found by walking the row's list past the cells before it: half of them, as
        // the cells of a row come in along it.
        r_.qtListSteps += v * distinct / 2;
        r_.qtCells += distinct;
        r_.qtRowCells = std::max(r_.qtRowCells, distinct);
        visits[size_t(r)] = rates[size_t(r)] = 0;
    }
    if (lastRow_ >= 0) rates[size_t(lastRow_) + 1] = 0;
    const double w = std::max(0.0, std::min<double>(x1_, width_) - std::max(x0_, 0.0));
    const double h = std::max(0.0, std::min<double>(y1_, height_) - std::max(y0_, 0.0));
    r_.pixels = w * h;
    r_.boxRows = h;
    return r_;
}

// A piece of a run: a move to where the piece starts, then its edges.
Path piece(std::span<const Segment> run, size_t from, size_t to) {
    Path p;
    p.reserve(to - from + 1);
    p.push_back({Segment::Move, run[from].x, run[from].y, 0, 0});
    p.insert(p.end(), run.begin() + static_cast<ptrdiff_t>(from) + 1, run.begin() + static_cast<ptrdiff_t>(to) + 1);
    return p;
}

constexpr size_t kPieceEdges = 4096;

}  // namespace

double Reach::ours() const {
    return kOwnSetup + kSegment * segments + kPiece * pieces + kOwnRow * rows + kOwnCell * cells + kOwnPixel * pixels;
}

double Reach::hairline() const {
    return kQtSetup + kSegment * segments + kPiece * qtPieces + kOwnRow * rows + kOwnCell * cells;
}

double Reach::qt() const {
    const double h = std::max(boxRows, 1.0);
    // Bands of 30 rows at first; where their cells overflow the pool a band is halved and walked
    // again, about twice as many times as the bands it takes to hold the cells. A row that alone
    // overflows the pool has Qt double the pool and start again, with fewer bands each time.
    const double first = std::min(std::ceil(h / kQtBandRows), 39.0);
    double walk = 0, attempts = 0;
    for (double pool = kQtPoolCells;; pool *= 2) {
        const double held = std::ceil(qtCells / pool);
        const double passes = std::min(first + 2 * std::max(0.0, held - first), 2 * h);
        walk += qtSteps + qtStepRows * passes / h;
        ++attempts;
        if (qtRowCells <= pool) break;
    }
    return kQtSetup + kSegment * segments + kPiece * qtPieces + kQtStep * walk + kQtListStep * qtListSteps * attempts +
           kQtPixel * pixels;
}

bool qtDraws(const Reach& r, QSize size) {
    const double picture = double(size.width()) * size.height() * kQtPixel;
    return r.qt() <= std::max(4 * r.ours(), picture);
}

Reach reach(std::span<const Segment> path, const QTransform& t, QSize size) {
    Meter m(t, size);
    for (const Segment& s : path) {
        if (s.kind == Segment::Move) m.moveTo(m.map(s.x, s.y));
        else if (s.kind == Segment::LineTo) m.lineTo(m.map(s.x, s.y));
        else m.quadTo(m.map(s.cx, s.cy), m.map(s.x, s.y));
    }
    return m.done();
}

Reach reach(const QPainterPath& path, const QTransform& t, QSize size) {
    Meter m(t, size);
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            m.moveTo(m.map(e.x, e.y));
        } else if (e.type == QPainterPath::LineToElement) {
            m.lineTo(m.map(e.x, e.y));
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            m.cubicTo(m.map(e.x, e.y), m.map(c2.x, c2.y), m.map(end.x, end.y));
            i += 2;
        }
    }
    return m.done();
}

Reach strokeReach(const Line& line, std::span<const Segment> run, const QTransform& t, double halfWidth, QSize size) {
    Meter m(t, size);
    // Round a turn the outline reaches out the half width each way (a miter's point 1 / cos(a / 2)
    // times that, up to its limit), and round a capped end as far.
    const double limit = std::max(line.miterLimit, 1.0);
    QPointF at, heading, first;
    bool started = false;
    // A turn of the run towards `to` at `where`.
    const auto turn = [&](QPointF to, QPointF where, bool join) {
        if (to.isNull()) return;
        if (!heading.isNull()) {
            const double a = std::abs(std::atan2(heading.x() * to.y() - heading.y() * to.x(),
                                                 heading.x() * to.x() + heading.y() * to.y()));
            const double miter = join && line.join == Join::Miter ? std::clamp(1 / std::cos(a / 2), 1.0, limit) : 1;
            // Qt joins the inner side of every corner through the corner's own point, however
            // slight the turn, so a join reaches the whole half width; a curve's own bend widens
            // its outline by as much as it turns.
            m.turn(m.map(where.x(), where.y()), halfWidth * miter, join ? 1 : std::max(a / M_PI, 1.0 / 16));
        }
        heading = to;
        if (!started) first = to, started = true;
    };
    // Each side of the run lies the half width off it: an edge at each side of a straight piece;
    // for a curve, Qt cuts each side into curves of its own, more the more the curve turns against
    // the width, at most 16, each cut into pieces as it is filled. A curve turns along its middle.
    const auto normal = [](QPointF d) {
        const double n = std::hypot(d.x(), d.y());
        return n > 0 ? QPointF(-d.y() / n, d.x() / n) : QPointF();
    };
    for (const Segment& s : run) {
        const QPointF to(s.x, s.y);
        if (s.kind == Segment::Move) {
            at = to;
            continue;
        }
        const QPointF a = m.map(at.x(), at.y()), b = m.map(s.x, s.y);
        if (s.kind == Segment::QuadTo) {
            const QPointF c(s.cx, s.cy), cd = m.map(c.x(), c.y());
            turn(c - at, at, true);
            turn(to - c, (at + 2 * c + to) / 4, false);
            const QPointF n1 = normal(cd - a), n2 = normal(b - cd), nc = normal((b - cd) + (cd - a));
            const double bend = std::hypot(a.x() - 2 * cd.x() + b.x(), a.y() - 2 * cd.y() + b.y());
            const double bent = std::abs(std::atan2(n1.x() * n2.y() - n1.y() * n2.x(), n1.x() * n2.x() + n1.y() * n2.y()));
            const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double cuts = chord > 0 ? std::min(16.0, 1 + std::ceil(halfWidth * bent / chord)) : 16;
            for (const double side : {-halfWidth, halfWidth}) {
                m.moveTo(a + side * n1);
                m.quadTo(cd + side * nc, b + side * n2);
            }
            m.sideCurves(2 * cuts, bend + halfWidth * bent);
        } else {
            turn(to - at, at, true);
            const QPointF n = normal(b - a);
            for (const double side : {-halfWidth, halfWidth}) {
                m.moveTo(a + side * n);
                m.lineTo(b + side * n);
            }
            m.sideEdges(2);
        }
        at = to;
    }
    if (run.size() > 1 && run.front().x == run.back().x && run.front().y == run.back().y && !line.noClose) {
        turn(first, at, true);
    } else if (!run.empty()) {
        const double square = std::sqrt(2.0);
        for (const auto& [cap, end] : {std::pair{line.startCap, run.front()}, std::pair{line.endCap, run.back()}})
            if (cap != Cap::None) m.turn(m.map(end.x, end.y), halfWidth * (cap == Cap::Square ? square : 1), 1);
    }
    return m.done();
}

CoverageMask::Result fillCoverage(CoverageMask& mask, const Geometry& g, const Geometry::Filled& fill,
                                  const QTransform& t) {
    for (const Segment& s : g.path(fill)) {
        double x = 0, y = 0;
        t.map(s.x, s.y, &x, &y);
        if (s.kind == Segment::Move) {
            mask.moveTo(x, y);
        } else if (s.kind == Segment::LineTo) {
            mask.lineTo(x, y);
        } else {
            double cx = 0, cy = 0;
            t.map(s.cx, s.cy, &cx, &cy);
            mask.quadTo(cx, cy, x, y);
        }
    }
    return mask.finish(g.windingRule ? CoverageMask::Rule::NonZero : CoverageMask::Rule::EvenOdd);
}

void addPath(CoverageMask& mask, const QPainterPath& path, const QTransform& t) {
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        double x = 0, y = 0;
        t.map(e.x, e.y, &x, &y);
        if (e.type == QPainterPath::MoveToElement) {
            mask.moveTo(x, y);
        } else if (e.type == QPainterPath::LineToElement) {
            mask.lineTo(x, y);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            double c2x = 0, c2y = 0, ex = 0, ey = 0;
            t.map(c2.x, c2.y, &c2x, &c2y);
            t.map(end.x, end.y, &ex, &ey);
            mask.cubicTo(x, y, c2x, c2y, ex, ey);
            i += 2;
        }
    }
}

void paintThrough(QPainter& p, const CoverageMask::Result& m, const std::function<void(QPainter&)>& paint) {
    if (m.empty()) return;
    QImage layer(m.width, m.height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter q(&layer);
        q.setRenderHints(p.renderHints());
        q.setTransform(p.transform() * QTransform::fromTranslate(-m.x, -m.y));
        paint(q);
        q.resetTransform();
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(0, 0, QImage(m.alpha.data(), m.width, m.height, m.stride, QImage::Format_Alpha8));
    }
    p.save();
    p.resetTransform();
    p.drawImage(m.x, m.y, layer);
    p.restore();
}

void fillAll(QPainter& p, const QBrush& brush) {
    if (!p.transform().isInvertible()) return;
    // Qt would walk every edge of the device's rectangle mapped back through a skew all along:
    // the brush goes through the transform instead.
    QBrush moved = brush;
    moved.setTransform(brush.transform() * p.transform());
    p.save();
    p.resetTransform();
    p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), moved);
    p.restore();
}

void intersect(CoverageMask::Result& a, const CoverageMask::Result& b) {
    for (int y = 0; y < a.height; ++y) {
        uint8_t* row = a.alpha.data() + static_cast<size_t>(y) * a.stride;
        const int by = a.y + y - b.y;
        for (int x = 0; x < a.width; ++x) {
            const int bx = a.x + x - b.x;
            const bool inside = by >= 0 && by < b.height && bx >= 0 && bx < b.width;
            const int other = inside ? b.alpha[static_cast<size_t>(by) * b.stride + bx] : 0;
            row[x] = static_cast<uint8_t>((row[x] * other + 127) / 255);
        }
    }
}

void lineOutlinePieces(const Line& line, std::span<const Segment> run, const std::function<void(const QPainterPath&)>& take) {
    if (run.size() < 2) return;
    const size_t last = run.size() - 1;
    for (size_t from = 0; from < last; from += kPieceEdges - 1) {
        const size_t to = std::min(last, from + kPieceEdges);
        const bool whole = from == 0 && to == last;
        const Path cut = whole ? Path() : piece(run, from, to);
        const std::span<const Segment> edges = whole ? run : std::span<const Segment>(cut);
        if (whole && onePenDraws(line, run)) {
            QPainterPathStroker s;
            s.setWidth(line.width);
            s.setCapStyle(qtCap(line.startCap));
            s.setJoinStyle(qtJoin(line.join));
            s.setMiterLimit(line.miterLimit);
            take(s.createStroke(toPath(edges)));
        } else {
            Line l = line;
            if (from > 0) l.startCap = Cap::None;
            if (to < last) l.endCap = Cap::None;
            take(lineOutline(l, edges));
        }
        if (to == last) break;
    }
}

}  // namespace ledshow::swf
