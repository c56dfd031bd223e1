#include "platform/qt/SwfCoverage.h"

#include <QImage>
#include <QPainterPathStroker>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/qt/SwfStyles.h"

namespace ledshow::swf {

namespace {

// Qt's rasteriser keeps its state (some 2.3 KB) and then, in a pool of 8 KB at first, a list head
// for each row of the band it draws and cells of 24 bytes; a band is an eighth of the pool's cells
// high at first (30 rows), and an outline's rows make at most 39 bands. The pool doubles up to 1 MB.
constexpr double kQtWorkerBytes = 2300, kQtCellBytes = 24, kQtRowBytes = 8;
constexpr double kQtFirstPool = 8192, kQtLastPool = 1 << 20;
// Qt cuts curves to within a quarter of a pixel, at most 1024 pieces a curve.
constexpr double kQtTolerance = 0.25;

// What each step costs, in nanoseconds of this machine's optimised build, rounded up
// (bench/swf_dense.cpp measures the model against both rasterisers): setting up an outline, taking
// a segment (working out its reach here, then handing it over), cutting a piece of a curve (our
// coverage sets up a layer too); a step of our coverage along a row and across one, and a pixel of
// its box summed, painted, cut and laid down; a step of Qt's walk and one through a row's list of
// cells, and a pixel Qt blends.
constexpr double kQtSetup = 3000, kOwnSetup = 6000, kSegment = 60, kPiece = 8;
constexpr double kOwnRow = 12, kOwnCell = 2, kOwnPixel = 16;
constexpr double kQtStep = 3, kQtListStep = 0.25, kQtPixel = 1.5;

// The pieces a curve of second difference `bend` is cut into to stay within `tolerance`.
double curvePieces(double bend, double tolerance) {
    const double n = std::ceil(std::sqrt(bend / (8 * tolerance)));
    return n < 1024 ? std::max(1.0, n) : 1024;  // a bend that is not a number too
}

// An edge as Qt's bands walk it: its steps and the rows of the picture it spans.
struct QtEdge {
    float steps;
    int r0, r1;
};

// The work a meter keeps between outlines on a thread, so that no outline pays for arrays the
// picture's height long: the cells each row receives, and the edges Qt walks. A meter takes one
// while it runs and gives it back, cleared.
struct Scratch {
    std::vector<double> visits, rates;
    std::vector<QtEdge> edges;
};

std::vector<std::unique_ptr<Scratch>>& scratchPool() {
    thread_local std::vector<std::unique_ptr<Scratch>> pool;
    return pool;
}

}  // namespace

// Collects what an outline reaches, edge by edge.
class OutlineMeter::Impl {
public:
    Impl(const QTransform& t, QSize size) : t_(t), width_(size.width()), height_(size.height()), rowCap_(size.width() + 2.0) {
        auto& pool = scratchPool();
        if (pool.empty()) pool.push_back(std::make_unique<Scratch>());
        s_ = std::move(pool.back());
        pool.pop_back();
        if (s_->visits.size() < size_t(height_) + 2) s_->visits.assign(size_t(height_) + 2, 0), s_->rates.assign(size_t(height_) + 2, 0);
    }
    ~Impl() {
        s_->edges.clear();
        scratchPool().push_back(std::move(s_));
    }
    QPointF map(double x, double y) const {
        double dx = 0, dy = 0;
        t_.map(x, y, &dx, &dy);
        return {dx, dy};
    }
    void moveTo(QPointF p) { last_ = p, box(p); }
    void lineTo(QPointF p) {
        r_.segments += 1;
        edge(last_, p);
        last_ = p;
    }
    void quadTo(QPointF c, QPointF to) {
        const QPointF from = last_;
        curve(std::hypot(from.x() - 2 * c.x() + to.x(), from.y() - 2 * c.y() + to.y()), {from, c, to});
        edge(from, c), edge(c, to);
        last_ = to;
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF to) {
        const QPointF from = last_;
        const double bend = 6 * std::max(std::hypot(from.x() - 2 * c1.x() + c2.x(), from.y() - 2 * c1.y() + c2.y()),
                                         std::hypot(c1.x() - 2 * c2.x() + to.x(), c1.y() - 2 * c2.y() + to.y()));
        curve(bend, {from, c1, c2, to});
        edge(from, c1), edge(c1, c2), edge(c2, to);
        last_ = to;
    }
    // A join or a cap of a cosmetic line: an outline round `at` that reaches `out` pixels from it.
    void turn(QPointF at, double out) {
        r_.segments += 1;
        if (!(out > 0) || !std::isfinite(at.x()) || !std::isfinite(at.y())) return;
        const QPointF d(out, out);
        moveTo(at - d), lineTo(at + d);
        moveTo(QPointF(at.x() + out, at.y() - out)), lineTo(QPointF(at.x() - out, at.y() + out));
    }
    Reach done();

private:
    void box(QPointF p) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
        x0_ = std::min(x0_, p.x()), x1_ = std::max(x1_, p.x());
        y0_ = std::min(y0_, p.y()), y1_ = std::max(y1_, p.y());
    }
    void curve(double bend, std::initializer_list<QPointF> hull);
    void edge(QPointF a, QPointF b);
    void addRows(double y0, double y1, double rate);
    // Qt's bands over the outline's rows, as it tries them.
    std::vector<std::pair<int, int>> qtBands(int top, int bottom) const;

    QTransform t_;
    int width_, height_;
    double rowCap_;  // a row holds at most this many cells: those left and right of it collapse
    std::unique_ptr<Scratch> s_;
    Reach r_;
    QPointF last_;
    double x0_ = INFINITY, x1_ = -INFINITY, y0_ = INFINITY, y1_ = -INFINITY;
    int firstRow_ = INT_MAX, lastRow_ = -1;
};

void OutlineMeter::Impl::curve(double bend, std::initializer_list<QPointF> hull) {
    r_.segments += 1;
    r_.qtPieces += curvePieces(bend, kQtTolerance);
    // Our coverage draws a curve wholly above, below or right of the picture as nothing, and one
    // wholly left of it as its chord.
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const QPointF& p : hull) {
        xmin = std::min(xmin, p.x()), xmax = std::max(xmax, p.x());
        ymin = std::min(ymin, p.y()), ymax = std::max(ymax, p.y());
        box(p);
    }
    if (ymax <= 0 || ymin >= height_ || xmin >= width_ || xmax <= 0) return;
    r_.pieces += curvePieces(bend, 1.0 / 32);
}

void OutlineMeter::Impl::edge(QPointF a, QPointF b) {
    box(b);
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
    const double h = height_, w = width_;
    // Qt passes over an edge whose ends lie both above or both below the picture's rows.
    if (std::floor(std::max(a.y(), b.y())) < 0 || std::floor(std::min(a.y(), b.y())) >= h) return;
    const double steps = std::abs(std::floor(b.y()) - std::floor(a.y())) + std::abs(std::floor(b.x()) - std::floor(a.x())) + 1;
    if (a.y() > b.y()) std::swap(a, b);
    const int r0 = std::clamp(static_cast<int>(std::floor(a.y())), 0, height_ - 1);
    const int r1 = std::clamp(static_cast<int>(std::floor(b.y())), 0, height_ - 1);
    s_->edges.push_back({static_cast<float>(std::min(steps, 1e30)), r0, r1});
    const double ya = std::max(a.y(), 0.0), yb = std::min(b.y(), h);
    if (a.y() == b.y()) {
        // A flat edge takes Qt a single cell, and our coverage nothing.
        addRows(a.y(), a.y(), 0);
        return;
    }
    if (ya >= yb) return;
    const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
    const double xa = a.x() + (ya - a.y()) * dxdy, xb = a.x() + (yb - a.y()) * dxdy;
    const double rows = std::ceil(yb) - std::floor(ya);
    r_.rows += rows;
    r_.cells += std::abs(std::clamp(xb, 0.0, w) - std::clamp(xa, 0.0, w)) + rows;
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
        addRows(inside0, inside1, rate);
        if (ya < inside0) addRows(ya, inside0, 0);
        if (inside1 < yb) addRows(inside1, yb, 0);
    } else {
        addRows(ya, yb, 0);
    }
}

// Cells along rows y0..y1 (within the picture): `rate` a row plus the one the edge starts in.
void OutlineMeter::Impl::addRows(double y0, double y1, double rate) {
    const int r0 = std::clamp(static_cast<int>(std::floor(y0)), 0, height_ - 1);
    const int r1 = std::clamp(static_cast<int>(std::ceil(y1)) - 1, r0, height_ - 1);
    auto& visits = s_->visits;
    auto& rates = s_->rates;
    const auto cells = [&](double rows) { return std::min(rate * rows + 1, rowCap_); };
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

std::vector<std::pair<int, int>> OutlineMeter::Impl::qtBands(int top, int bottom) const {
    // The distinct cells up to each row: the cells a band holds.
    std::vector<double> held(size_t(bottom - top) + 1, 0);
    for (int r = top; r < bottom; ++r) held[size_t(r - top) + 1] = held[size_t(r - top)] + std::min(s_->visits[size_t(r)], rowCap_);
    std::vector<std::pair<int, int>> bands, todo;
    for (double pool = kQtFirstPool; pool <= kQtLastPool; pool *= 2) {
        const double room = pool - kQtWorkerBytes;
        const int size = std::max(1, static_cast<int>(room / (kQtCellBytes * 8)));
        const int count = std::clamp((bottom - top) / size, 1, 39);
        bool overflow = false;
        for (int n = 0; n < count && !overflow; ++n) {
            const int a = top + n * size, b = n == count - 1 ? bottom : a + size;
            todo.assign(1, {a, b});
            while (!todo.empty() && !overflow) {
                const auto [from, to] = todo.back();
                todo.pop_back();
                bands.push_back({from, to});
                const double cells = held[size_t(to - top)] - held[size_t(from - top)];
                if (cells <= (room - kQtRowBytes * (to - from)) / kQtCellBytes) continue;
                if (to - from == 1) overflow = true;  // a row alone overflows: Qt doubles the pool
                const int mid = from + (to - from) / 2;
                todo.push_back({from, mid}), todo.push_back({mid, to});
            }
        }
        if (!overflow) break;
    }
    return bands;
}

Reach OutlineMeter::Impl::done() {
    auto& visits = s_->visits;
    auto& rates = s_->rates;
    // The rows' cells, summed from their rates.
    double rate = 0;
    for (int r = firstRow_; r <= lastRow_; ++r) {
        rate += rates[size_t(r)];
        rates[size_t(r)] = 0;
        visits[size_t(r)] += rate;
    }
    if (lastRow_ >= 0) rates[size_t(lastRow_) + 1] = 0;
    // Qt draws the rows of the outline's box that lie in the picture, band by band.
    const int top = std::clamp(static_cast<int>(std::floor(y0_)), 0, height_);
    const int bottom = std::clamp(static_cast<int>(std::ceil(y1_)), top, height_);
    const std::vector<std::pair<int, int>> bands = top < bottom ? qtBands(top, bottom) : std::vector<std::pair<int, int>>();
    // Each band walks every edge that meets its rows, and looks at every other edge.
    std::vector<int> starts, ends;
    starts.reserve(bands.size()), ends.reserve(bands.size());
    for (const auto& [a, b] : bands) starts.push_back(a), ends.push_back(b);
    std::sort(starts.begin(), starts.end()), std::sort(ends.begin(), ends.end());
    for (const QtEdge& e : s_->edges) {
        const auto meeting = std::upper_bound(starts.begin(), starts.end(), e.r1) - starts.begin() -
                             (std::upper_bound(ends.begin(), ends.end(), e.r0) - ends.begin());
        r_.qtWalk += double(e.steps) * static_cast<double>(std::max<ptrdiff_t>(meeting, 1));
    }
    r_.qtWalk += (r_.segments + r_.qtPieces) * static_cast<double>(std::max<size_t>(bands.size(), 1));
    // Each band finds the cells of its rows in their lists: a cell walks past half of those
    // before it, as the cells of a row come in along it.
    std::vector<int> covered(size_t(height_) + 1, 0);
    for (const auto& [a, b] : bands) ++covered[size_t(a)], --covered[size_t(b)];
    int cover = 0;
    for (int r = 0; r < height_; ++r) {
        cover += covered[size_t(r)];
        const double v = visits[size_t(r)];
        if (v > 0) r_.qtList += v * std::min(v, rowCap_) / 2 * std::max(cover, 1);
    }
    for (int r = std::min(firstRow_, height_); r <= lastRow_; ++r) visits[size_t(r)] = 0;
    const double w = std::max(0.0, std::min<double>(x1_, width_) - std::max(x0_, 0.0));
    const double h = std::max(0.0, std::min<double>(y1_, height_) - std::max(y0_, 0.0));
    r_.pixels = w * h;
    r_.boxRows = h;
    return r_;
}

OutlineMeter::OutlineMeter(const QTransform& t, QSize size) : d_(std::make_unique<Impl>(t, size)) {}
OutlineMeter::~OutlineMeter() = default;

void OutlineMeter::add(std::span<const Segment> path) {
    for (const Segment& s : path) {
        if (s.kind == Segment::Move) d_->moveTo(d_->map(s.x, s.y));
        else if (s.kind == Segment::LineTo) d_->lineTo(d_->map(s.x, s.y));
        else d_->quadTo(d_->map(s.cx, s.cy), d_->map(s.x, s.y));
    }
}

void OutlineMeter::add(const QPainterPath& path) {
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            d_->moveTo(d_->map(e.x, e.y));
        } else if (e.type == QPainterPath::LineToElement) {
            d_->lineTo(d_->map(e.x, e.y));
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            d_->cubicTo(d_->map(e.x, e.y), d_->map(c2.x, c2.y), d_->map(end.x, end.y));
            i += 2;
        }
    }
}

Reach OutlineMeter::done() { return d_->done(); }

double Reach::ours() const { return oursWalk() + kOwnPixel * pixels; }

double Reach::oursWalk() const {
    return kOwnSetup + kSegment * segments + kPiece * pieces + kOwnRow * rows + kOwnCell * cells;
}

double Reach::qt() const { return qtClip() + kQtPixel * pixels; }

double Reach::qtClip() const {
    return kQtSetup + kSegment * segments + kPiece * qtPieces + kQtStep * qtWalk + kQtListStep * qtList;
}

double Reach::hairline() const {
    return kQtSetup + kSegment * segments + kPiece * qtPieces + kOwnRow * rows + kOwnCell * cells;
}

bool qtDraws(const Reach& r, QSize size) {
    const double picture = double(size.width()) * size.height() * kQtPixel;
    return r.qt() <= std::max(4 * r.ours(), picture);
}

Reach reach(std::span<const Segment> path, const QTransform& t, QSize size) {
    OutlineMeter m(t, size);
    m.add(path);
    return m.done();
}

Reach reach(const QPainterPath& path, const QTransform& t, QSize size) {
    OutlineMeter m(t, size);
    m.add(path);
    return m.done();
}

Reach strokeReach(const Line& line, std::span<const Segment> run, const QTransform& t, double halfWidth, QSize size) {
    OutlineMeter meter(t, size);
    OutlineMeter::Impl& m = *meter.d_;
    const double limit = std::max(line.miterLimit, 1.0);
    QPointF at, heading, first;
    bool started = false;
    // A join towards `to` at `where`, as far out as the line reaches round it.
    const auto turn = [&](QPointF to, QPointF where) {
        if (to.isNull()) return;
        if (!heading.isNull()) {
            const double a = std::abs(std::atan2(heading.x() * to.y() - heading.y() * to.x(),
                                                 heading.x() * to.x() + heading.y() * to.y()));
            const double miter = line.join == Join::Miter ? std::clamp(1 / std::cos(a / 2), 1.0, 2 * limit) : 1;
            m.turn(m.map(where.x(), where.y()), halfWidth * miter);
        }
        heading = to;
        if (!started) first = to, started = true;
    };
    // Each side of the run, the half width off it.
    const auto normal = [](QPointF d) {
        const double n = std::hypot(d.x(), d.y());
        return n > 0 ? QPointF(-d.y() / n, d.x() / n) : QPointF();
    };
    for (const Segment& s : run) {
        const QPointF to(s.x, s.y);
        if (s.kind != Segment::Move) {
            const QPointF a = m.map(at.x(), at.y()), b = m.map(s.x, s.y);
            const QPointF c = s.kind == Segment::QuadTo ? QPointF(s.cx, s.cy) : to;
            const QPointF cd = m.map(c.x(), c.y()), n1 = normal(cd - a), n2 = normal(b - cd), nc = normal(b - a);
            turn(c - at, at);
            if (s.kind == Segment::QuadTo) turn(to - c, (at + 2 * c + to) / 4);
            for (const double side : {-halfWidth, halfWidth}) {
                m.moveTo(a + side * n1);
                if (s.kind == Segment::QuadTo) m.quadTo(cd + side * nc, b + side * n2);
                else m.lineTo(b + side * n1);
            }
        }
        at = to;
    }
    if (run.size() > 1 && run.front().x == run.back().x && run.front().y == run.back().y && !line.noClose) {
        turn(first, at);
    } else if (!run.empty()) {
        for (const auto& [cap, end] : {std::pair{line.startCap, run.front()}, std::pair{line.endCap, run.back()}})
            if (cap != Cap::None) m.turn(m.map(end.x, end.y), halfWidth * (cap == Cap::Square ? std::sqrt(2.0) : 1));
    }
    return meter.done();
}

namespace {

// A piece of a run: a move to where the piece starts, then its edges.
Path piece(std::span<const Segment> run, size_t from, size_t to) {
    Path p;
    p.reserve(to - from + 1);
    p.push_back({Segment::Move, run[from].x, run[from].y, 0, 0});
    p.insert(p.end(), run.begin() + static_cast<ptrdiff_t>(from) + 1, run.begin() + static_cast<ptrdiff_t>(to) + 1);
    return p;
}

// Qt's stroker takes a step of work for each edge of a run and more for each curve, which it cuts
// into curves of its own along each side, more the more the curve turns against the line's width
// (at most 16); then a little for each element of the outline it makes: in nanoseconds.
constexpr double kStrokeEdge = 1200, kStrokeCut = 3500, kStrokeElement = 150;

// The curves a side of the curve from `a` through `c` to `b` is cut into under a line `half` wide.
double sideCuts(QPointF a, QPointF c, QPointF b, double half) {
    const QPointF u = c - a, v = b - c;
    const double bent = std::abs(std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y()));
    const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
    return chord > 0 ? std::min(16.0, 1 + std::ceil(half * bent / chord)) : 16;
}

// The stroker's work for `edges` of a run under a line `half` wide, before the elements it makes,
// and the most elements it can make: each side of an edge, its join's arc and the inner corner
// through the join's point; three for each curve a side is cut into; caps.
std::pair<double, double> strokeWork(std::span<const Segment> edges, double half) {
    double work = 0, elements = 24;
    QPointF at;
    for (const Segment& s : edges) {
        const QPointF to(s.x, s.y);
        if (s.kind == Segment::QuadTo) {
            const double cuts = sideCuts(at, QPointF(s.cx, s.cy), to, half);
            work += kStrokeEdge + kStrokeCut * cuts, elements += 2 * 3 * cuts + 12;
        } else if (s.kind == Segment::LineTo) {
            work += kStrokeEdge, elements += 12;
        }
        at = to;
    }
    return {work, elements};
}

}  // namespace

double stretch(const QTransform& t) {
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

bool plainLine(const Line& line, std::span<const Segment> run, const QTransform& t) {
    const double half = line.width / 2 * stretch(t);
    const double miter = line.join == Join::Miter ? 2 * std::max(line.miterLimit, 1.0) : 1;
    if (run.size() > 4096 || half > 32 || half * std::max(miter, std::sqrt(2.0)) > 64) return false;
    QPointF at;
    for (const Segment& s : run) {
        if (s.kind == Segment::QuadTo && sideCuts(at, QPointF(s.cx, s.cy), QPointF(s.x, s.y), line.width / 2) > 2) return false;
        at = QPointF(s.x, s.y);
    }
    return true;
}

double mostStrokeWork(const Line& line, std::span<const Segment> run) {
    const auto [work, most] = strokeWork(run, line.width / 2);
    return work + kStrokeElement * most;
}

bool strokePieces(const Line& line, std::span<const Segment> run, double tolerance, size_t edges,
                  const std::function<bool(double)>& mayStroke, const std::function<void(QPainterPath&&, double)>& take) {
    if (run.size() < 2) return true;
    edges = std::max<size_t>(edges, 2);
    const size_t last = run.size() - 1;
    for (size_t from = 0; from < last; from += edges - 1) {
        const size_t to = std::min(last, from + edges);
        const bool whole = from == 0 && to == last;
        const Path cut = whole ? Path() : piece(run, from, to);
        const std::span<const Segment> part = whole ? run : std::span<const Segment>(cut);
        const auto [work, most] = strokeWork(part, line.width / 2);
        if (!mayStroke(work + kStrokeElement * most)) return false;
        const auto paid = [&](QPainterPath&& outline) { take(std::move(outline), work + kStrokeElement * outline.elementCount()); };
        if (whole && onePenDraws(line, run)) {
            QPainterPathStroker s;
            s.setWidth(line.width);
            s.setCapStyle(qtCap(line.startCap));
            s.setJoinStyle(qtJoin(line.join));
            s.setMiterLimit(line.miterLimit);
            s.setCurveThreshold(tolerance);
            paid(s.createStroke(toPath(part)));
        } else {
            Line l = line;
            if (from > 0) l.startCap = Cap::None;
            if (to < last) l.endCap = Cap::None;
            paid(lineOutline(l, part));
        }
        if (to == last) break;
    }
    return true;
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


}  // namespace ledshow::swf
