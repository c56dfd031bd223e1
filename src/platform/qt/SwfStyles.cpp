#include "platform/qt/SwfStyles.h"

#include <QLinearGradient>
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

}  // namespace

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
