#include "platform/qt/SwfStyles.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <vector>

namespace ledshow::swf {

namespace {

constexpr double kGradientHalf = 16384;  // gradients are defined on the square -16384..16384

// A point of a gradient's ramp: its position 0..1 and its red, green, blue and alpha levels,
// which may lie outside 0..255 before the colour transform's clamp.
struct RampPoint {
    double pos = 0;
    std::array<double, 4> c{};
};

RampPoint between(const RampPoint& a, const RampPoint& b, double t) {
    RampPoint m{a.pos + (b.pos - a.pos) * t, {}};
    for (size_t k = 0; k < 4; ++k) m.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
    return m;
}

double toLinear(double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double fromLinear(double v) {
    v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return std::clamp(v * 255.0, 0.0, 255.0);
}

// The file's stops; positions never go back. Qt blends in sRGB, so in linear-RGB mode points in
// between carry the blend done in linear light.
std::vector<RampPoint> fileRamp(const Fill& f) {
    std::vector<RampPoint> ramp;
    for (const GradientStop& s : f.stops) {
        const RampPoint p{std::max(ramp.empty() ? 0.0 : ramp.back().pos, s.ratio / 255.0),
                          {double(s.color.r), double(s.color.g), double(s.color.b), double(s.color.a)}};
        if (f.linearRgb && !ramp.empty() && p.pos > ramp.back().pos) {
            const RampPoint a = ramp.back();
            for (int k = 1; k < 8; ++k) {
                const double t = k / 8.0;
                RampPoint m = between(a, p, t);
                for (size_t ch = 0; ch < 3; ++ch) m.c[ch] = fromLinear(toLinear(a.c[ch]) + (toLinear(p.c[ch]) - toLinear(a.c[ch])) * t);
                ramp.push_back(m);
            }
        }
        ramp.push_back(p);
    }
    return ramp;
}

// The colour transform acts on each colour drawn and clamps it to 0..255, so the transformed ramp
// bends wherever a channel leaves that range between two points: a point goes there too, and Qt's
// straight blend between the clamped points is then exact.
std::vector<RampPoint> transformRamp(const std::vector<RampPoint>& ramp, const ColorTransform& cx) {
    const std::array<double, 4> mult{cx.rm, cx.gm, cx.bm, cx.am}, add{cx.ra, cx.ga, cx.ba, cx.aa};
    std::vector<RampPoint> out;
    RampPoint prev;
    for (size_t i = 0; i < ramp.size(); ++i) {
        RampPoint p{ramp[i].pos, {}};
        for (size_t ch = 0; ch < 4; ++ch) p.c[ch] = ramp[i].c[ch] * mult[ch] + add[ch];
        if (i > 0 && p.pos > prev.pos) {
            std::vector<double> crossings;
            for (size_t ch = 0; ch < 4; ++ch)
                for (double bound : {0.0, 255.0})
                    if ((prev.c[ch] - bound) * (p.c[ch] - bound) < 0) crossings.push_back((bound - prev.c[ch]) / (p.c[ch] - prev.c[ch]));
            std::sort(crossings.begin(), crossings.end());
            for (double t : crossings) out.push_back(between(prev, p, t));
        }
        out.push_back(p);
        prev = p;
    }
    return out;
}

QGradientStops qtStops(const std::vector<RampPoint>& ramp) {
    QGradientStops stops;
    for (const RampPoint& p : ramp) {
        const auto level = [&](size_t ch) { return std::clamp(p.c[ch], 0.0, 255.0) / 255.0; };
        QColor c;
        c.setRgbF(float(level(0)), float(level(1)), float(level(2)), float(level(3)));
        // Qt keeps one colour per position: the second stop of a hard step moves up by the least
        // step there is, and the step stays where the file put it.
        const double pos = stops.isEmpty() || p.pos > stops.back().first ? p.pos : std::nextafter(stops.back().first, 2.0);
        stops.append({pos, c});
    }
    // A step at the very end has no room above: the stops before it move down instead.
    if (!stops.isEmpty() && stops.back().first > 1) {
        stops.back().first = 1;
        for (qsizetype i = stops.size() - 1; i > 0 && stops[i - 1].first >= stops[i].first; --i)
            stops[i - 1].first = std::nextafter(stops[i].first, 0.0);
    }
    if (stops.isEmpty()) stops.append({0.0, QColor(0, 0, 0, 0)});
    return stops;
}

bool closedRun(std::span<const Segment> run) {
    return run.size() > 1 && run.front().x == run.back().x && run.front().y == run.back().y;
}

QPointF unit(QPointF v) {
    const double n = std::hypot(v.x(), v.y());
    return n > 0 ? v / n : QPointF(1, 0);
}

// Which way Qt's stroker runs round the band it makes of a stroke: +1 or -1, the sign of the
// band's area. Every band it makes runs the same way, and a cap laid beside it must too, or the
// non-zero rule would cut holes where the two overlap.
int strokerTurn() {
    static const int turn = [] {
        QPainterPath p;
        p.moveTo(0, 0);
        p.lineTo(100, 0);
        QPainterPathStroker s;
        s.setWidth(20);
        s.setCapStyle(Qt::FlatCap);
        const QPolygonF band = s.createStroke(p).toFillPolygon();
        double area = 0;
        for (qsizetype i = 0; i < band.size(); ++i) {
            const QPointF a = band[i], b = band[(i + 1) % band.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
        return area > 0 ? 1 : -1;
    }();
    return turn;
}

// The cap at `end` of a line `width` wide whose run leaves `end` in direction `out`: the part
// beyond the flat end, as a loop that runs the same way as the stroker's bands.
void addCap(QPainterPath& to, Cap cap, QPointF end, QPointF out, double width) {
    if (cap == Cap::None) return;
    const double r = width / 2;
    const QPointF u = out * r;
    // The side from which the loop starts; u x n has the opposite sign of the stroker's turn.
    const QPointF n = QPointF(-out.y(), out.x()) * (-strokerTurn() * r);
    const QPointF a = end + n, b = end - n;
    to.moveTo(a);
    if (cap == Cap::Square) {
        to.lineTo(a + u);
        to.lineTo(b + u);
        to.lineTo(b);
    } else {
        constexpr double k = 0.5522847498;  // a quarter circle as one cubic
        const QPointF tip = end + u;
        to.cubicTo(a + u * k, tip + n * k, tip);
        to.cubicTo(tip - n * k, b + u * k, b);
    }
    to.closeSubpath();
}

}  // namespace

QPainterPath toPath(std::span<const Segment> path) {
    QPainterPath p;
    for (const Segment& s : path) {
        if (s.kind == Segment::Move) p.moveTo(s.x, s.y);
        else if (s.kind == Segment::LineTo) p.lineTo(s.x, s.y);
        else p.quadTo(s.cx, s.cy, s.x, s.y);
    }
    return p;
}

bool onePenDraws(const Line& line, std::span<const Segment> run) {
    return closedRun(run) ? !line.noClose : line.startCap == line.endCap;
}

QPainterPath lineOutline(const Line& line, std::span<const Segment> run) {
    if (run.size() < 2) return {};
    // The directions in which the run leaves its two ends.
    const Segment& first = run[1];
    const QPointF start(run[0].x, run[0].y);
    const QPointF startControl = first.kind == Segment::QuadTo && (first.cx != run[0].x || first.cy != run[0].y)
                                     ? QPointF(first.cx, first.cy)
                                     : QPointF(first.x, first.y);
    const Segment& last = run.back();
    const Segment& beforeLast = run[run.size() - 2];
    const QPointF end(last.x, last.y);
    const QPointF endControl = last.kind == Segment::QuadTo && (last.cx != last.x || last.cy != last.y)
                                   ? QPointF(last.cx, last.cy)
                                   : QPointF(beforeLast.x, beforeLast.y);
    const QPointF startOut = unit(start - startControl), endOut = unit(end - endControl);
    QPainterPath path = toPath(run);
    if (closedRun(run)) {
        // Left open: the stroker joins a run that ends where it began, so the last point stops a
        // hair short (a thousandth of a twip), along the run.
        const QPointF shortEnd = end - endOut * 0.001;
        path.setElementPositionAt(path.elementCount() - 1, shortEnd.x(), shortEnd.y());
    }
    QPainterPathStroker stroker;
    stroker.setWidth(line.width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(qtJoin(line.join));
    stroker.setMiterLimit(line.miterLimit);
    QPainterPath outline = stroker.createStroke(path);
    addCap(outline, line.startCap, start, startOut, line.width);
    addCap(outline, line.endCap, end, endOut, line.width);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QBrush gradientBrush(const Fill& f, const ColorTransform& cx) {
    QGradient g;
    if (f.kind == FillKind::Linear) {
        g = QLinearGradient(-kGradientHalf, 0, kGradientHalf, 0);
    } else if (f.kind == FillKind::Radial) {
        g = QRadialGradient(QPointF(0, 0), kGradientHalf);
    } else {
        g = QRadialGradient(QPointF(0, 0), kGradientHalf, QPointF(f.focal * kGradientHalf, 0));
    }
    g.setStops(qtStops(transformRamp(fileRamp(f), cx)));
    g.setSpread(f.spread == Spread::Reflect  ? QGradient::ReflectSpread
                : f.spread == Spread::Repeat ? QGradient::RepeatSpread
                                             : QGradient::PadSpread);
    QBrush b(g);
    b.setTransform(qtMatrix(f.matrix));
    return b;
}

}  // namespace ledshow::swf
