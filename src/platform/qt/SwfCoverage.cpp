#include "platform/qt/SwfCoverage.h"

#include <QImage>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/qt/SwfStyles.h"

namespace ledshow::swf {

namespace {

// Collects what a run of edges reaches, step by step between their points.
class Reacher {
public:
    Reacher(const QTransform& t, QSize size) : t_(t), size_(size) {}
    void moveTo(double x, double y) { last_ = map(x, y), box(last_); }
    void lineTo(double x, double y) { step(map(x, y)); }
    void quadTo(double cx, double cy, double x, double y) {
        const QPointF from = last_, c = map(cx, cy), to = map(x, y);
        r_.extraPieces += CoverageMask::quadPieces(from.x(), from.y(), c.x(), c.y(), to.x(), to.y()) - 1;
        step(c), step(to);
    }
    Reach done() {
        const double w = std::max(0.0, std::min<double>(x1_, size_.width()) - std::max(x0_, 0.0));
        const double h = std::max(0.0, std::min<double>(y1_, size_.height()) - std::max(y0_, 0.0));
        r_.pixels = w * h;
        r_.boxRows = h;
        return r_;
    }

private:
    QPointF map(double x, double y) const {
        double dx = 0, dy = 0;
        t_.map(x, y, &dx, &dy);
        return {dx, dy};
    }
    void step(QPointF to) {
        const double h = size_.height();
        r_.rows += std::abs(std::clamp(to.y(), 0.0, h) - std::clamp(last_.y(), 0.0, h));
        if (std::max(to.y(), last_.y()) > 0 && std::min(to.y(), last_.y()) < h)
            r_.columns += std::abs(to.x() - last_.x());
        last_ = to;
        box(to);
    }
    void box(QPointF p) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
        x0_ = std::min(x0_, p.x()), x1_ = std::max(x1_, p.x());
        y0_ = std::min(y0_, p.y()), y1_ = std::max(y1_, p.y());
    }

    QTransform t_;
    QSize size_;
    Reach r_;
    QPointF last_;
    double x0_ = INFINITY, x1_ = -INFINITY, y0_ = INFINITY, y1_ = -INFINITY;
};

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

Reach reach(std::span<const Segment> path, const QTransform& t, QSize size) {
    Reacher r(t, size);
    for (const Segment& s : path) {
        if (s.kind == Segment::Move) r.moveTo(s.x, s.y);
        else if (s.kind == Segment::LineTo) r.lineTo(s.x, s.y);
        else r.quadTo(s.cx, s.cy, s.x, s.y);
    }
    return r.done();
}

Reach strokeReach(const Reach& centre, const Line& line, std::span<const Segment> run, double deviceWidth,
                  QSize size) {
    Reach r = centre;
    r.rows *= 2, r.columns *= 2, r.extraPieces *= 2;
    r.boxRows = std::min<double>(size.height(), centre.boxRows + deviceWidth);
    // Round a turn of angle a the outline reaches out a / pi widths (a capped end: one), a miter's
    // point 1 / cos(a / 2) times that, up to its limit.
    const auto reachOut = [&](double halfTurns, double miter) {
        const double out = deviceWidth * halfTurns * miter;
        r.rows += std::min(out, double(size.height()));
        r.columns += out;
    };
    QPointF at, heading, first;
    bool started = false;
    const auto turn = [&](QPointF to, bool join) {
        if (to.isNull()) return;
        if (!heading.isNull()) {
            const double a = std::abs(std::atan2(heading.x() * to.y() - heading.y() * to.x(),
                                                 heading.x() * to.x() + heading.y() * to.y()));
            const bool miter = join && line.join == Join::Miter;
            const double limit = std::max(line.miterLimit, 1.0);
            reachOut(a / M_PI, miter ? std::clamp(1 / std::cos(a / 2), 1.0, limit) : 1);
        }
        heading = to;
        if (!started) first = to, started = true;
    };
    for (const Segment& s : run) {
        const QPointF to(s.x, s.y);
        if (s.kind != Segment::Move) {
            const QPointF c = s.kind == Segment::QuadTo ? QPointF(s.cx, s.cy) : to;
            turn(c - at, true);
            turn(to - c, false);
        }
        at = to;
    }
    if (run.size() > 1 && run.front().x == run.back().x && run.front().y == run.back().y && !line.noClose) {
        turn(first, true);
    } else {
        reachOut((line.startCap != Cap::None) + (line.endCap != Cap::None), 1);
    }
    return r;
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
    const QRectF all(0, 0, p.device()->width(), p.device()->height());
    p.fillRect(p.transform().inverted().mapRect(all), brush);
}

void lineOutlinePieces(const Line& line, std::span<const Segment> run, const QTransform& t, double deviceWidth,
                       const std::function<void(const QPainterPath&)>& take) {
    if (run.size() < 2) return;
    const size_t last = run.size() - 1;
    for (size_t from = 0; from < last; from += kPieceEdges - 1) {
        const size_t to = std::min(last, from + kPieceEdges);
        const bool whole = from == 0 && to == last;
        const Path cut = whole ? Path() : piece(run, from, to);
        const std::span<const Segment> edges = whole ? run : std::span<const Segment>(cut);
        if (deviceWidth > 0) {
            QPainterPathStroker s;
            s.setWidth(deviceWidth);
            s.setCapStyle(from == 0 ? qtCap(line.startCap) : Qt::FlatCap);
            s.setJoinStyle(qtJoin(line.join));
            s.setMiterLimit(line.miterLimit);
            take(s.createStroke(t.map(toPath(edges))));
        } else if (whole && onePenDraws(line, run)) {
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
