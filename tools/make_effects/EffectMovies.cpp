/*
 * Builds twelve short colour movies as zlib-compressed SWF data. Most go through perFrame: for
 * each frame a callback draws a fresh ShapeBuilder in pixel units, and FrameMovie defines it under
 * the next character id and puts it at depth 1 in place of the last frame's shape. Spokes and
 * MorphingStar instead define one character once and change only its matrix, and for the morph its
 * ratio, per frame. The helpers turn pixels into twips, hues into colours and pixel boxes into
 * gradient matrices. makeEffectMovies returns the movies in a fixed order.
 */
#include "EffectMovies.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "SwfWriter.h"

namespace ledshow::effects {
namespace {

using swf::Fill;
using swf::FillKind;
using swf::Line;
using swf::Matrix;
using swf::Rgba;
using swfw::Place;
using swfw::ShapeBuilder;
using swfw::SwfWriter;

constexpr double kPi = std::numbers::pi;
// Stage centre in pixels, the pivot of the centred effects.
constexpr double kCx = kStageWidth / 2.0, kCy = kStageHeight / 2.0;

// Pixels to twips, rounded: 2.5 px gives 50.
int32_t tw(double px) { return static_cast<int32_t>(std::lround(px * 20)); }

// A fully saturated colour of hue h degrees, scaled to level v (0..1).
Rgba hue(double h, double v = 1) {
    // The double fmod brings any angle into 0..360 before cutting it into 60-degree sectors: -30
    // becomes 330, sector 5.
    h = std::fmod(std::fmod(h, 360) + 360, 360) / 60;
    const int i = static_cast<int>(h);
    const double f = h - i;
    auto c = [v](double x) { return static_cast<uint8_t>(std::lround(255 * v * x)); };
    // hue(90) has i = 1 and f = 0.5, giving {128, 255, 0}.
    switch (i) {
        case 0: return {c(1), c(f), c(0)};
        case 1: return {c(1 - f), c(1), c(0)};
        case 2: return {c(0), c(1), c(f)};
        case 3: return {c(0), c(1 - f), c(1)};
        case 4: return {c(f), c(0), c(1)};
        default: return {c(1), c(0), c(1 - f)};
    }
}

Fill solid(Rgba c) {
    Fill f;
    f.color = c;
    return f;
}

// A gradient whose -16384..16384 square covers the box (x, y, w, h) in pixels.
Fill gradient(FillKind kind, double x, double y, double w, double h, std::vector<swf::GradientStop> stops) {
    Fill f;
    f.kind = kind;
    f.stops = std::move(stops);
    // SWF gradients live on a square 32768 twips wide, so w*20/32768 stretches it to w pixels and
    // the translation centres it on the box; w = 40 gives a scale of 800/32768.
    f.matrix = {w * 20 / 32768.0, 0, 0, h * 20 / 32768.0, (x + w / 2) * 20, (y + h / 2) * 20};
    return f;
}

Line pen(double widthPx, Rgba c) {
    Line l;
    l.width = widthPx * 20;
    l.color = c;
    return l;
}

// A closed polygon (points in pixels, clockwise on screen) filled with `fill`.
void polygon(ShapeBuilder& s, const std::vector<std::pair<double, double>>& pts, int fill) {
    // Needs at least one point; fill goes into moveTo's style arguments and the last lineTo closes
    // the outline.
    s.moveTo(tw(pts[0].first), tw(pts[0].second), 0, fill, 0);
    for (size_t i = 1; i < pts.size(); ++i) s.lineTo(tw(pts[i].first), tw(pts[i].second));
    s.lineTo(tw(pts[0].first), tw(pts[0].second));
}

void rectPx(ShapeBuilder& s, double x, double y, double w, double h, int fill) {
    polygon(s, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, fill);
}

// A circle of eight quadratic arcs, clockwise on screen; filled and/or stroked.
void circle(ShapeBuilder& s, double cx, double cy, double r, int fill, int line) {
    // Each arc spans 45 degrees with its control point at the mid-angle, r / cos(22.5°) out, where
    // the end tangents meet; r = 100 puts it about 108.2 px out.
    const double k = r / std::cos(kPi / 8);
    s.moveTo(tw(cx + r), tw(cy), 0, fill, line);
    for (int i = 1; i <= 8; ++i) {
        const double a = i * kPi / 4, m = a - kPi / 8;
        s.curveTo(tw(cx + k * std::cos(m)), tw(cy + k * std::sin(m)), tw(cx + r * std::cos(a)), tw(cy + r * std::sin(a)));
    }
}

// Points of a star (or, with inner == outer, a regular polygon) of n tips, clockwise on screen.
std::vector<std::pair<double, double>> star(double cx, double cy, int n, double outer, double inner, double turn) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // 2n points alternate outer and inner every π/n, starting straight up because screen y
        // points down.
        const double a = turn - kPi / 2 + i * kPi / n;
        const double r = i % 2 ? inner : outer;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return pts;
}

// A movie that shows one new shape per frame at depth 1.
class FrameMovie {
public:
    FrameMovie() : w_(kStageWidth, kStageHeight, kFrameRate) { w_.setBackgroundColor({0, 0, 0}); }
    void frame(const ShapeBuilder& s) {
        // Ids start at 1, so frame t uses id t + 1.
        const uint16_t id = next_++;
        w_.defineShape(id, s, 3);
        Place p;
        p.depth = 1;
        p.character = id;
        // The first placement adds the character; later ones swap the shape at depth 1 for the new
        // id.
        p.move = id > 1;
        w_.placeObject2(p);
        w_.showFrame();
    }
    SwfWriter& writer() { return w_; }

private:
    SwfWriter w_;
    uint16_t next_ = 1;
};

EffectMovie finish(const char* name, SwfWriter& w) {
    // A braced list evaluates left to right, so frames() is read before finish().
    return {std::string(name) + ".swf", w.frames(), w.finish(swfw::Compression::Zlib)};
}

EffectMovie perFrame(const char* name, int frames, const std::function<void(ShapeBuilder&, int)>& draw) {
    FrameMovie m;
    for (int t = 0; t < frames; ++t) {
        ShapeBuilder s;
        draw(s, t);
        m.frame(s);
    }
    return finish(name, m.writer());
}

EffectMovie rings() {
    return perFrame("Rings", 100, [](ShapeBuilder& s, int t) {
        for (int i = 0; i < 6; ++i) {
            // Radii grow 1.8 px a frame and wrap at 180, plus 2 so none is zero; at t = 100 radii
            // and hue, which turns 3.6 degrees a frame, are back where they started.
            const double r = std::fmod(t * 1.8 + i * 30.0, 180.0) + 2;
            const int line = s.addLine(pen(7, hue(i * 60 + t * 3.6)));
            circle(s, kCx, kCy, r, 0, line);
        }
    });
}

EffectMovie spokes() {
    SwfWriter w(kStageWidth, kStageHeight, kFrameRate);
    w.setBackgroundColor({0, 0, 0});
    ShapeBuilder s;
    const int n = 16;
    const int a = s.addFill(solid({255, 200, 0})), b = s.addFill(solid({0, 90, 255}));
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        // The wedges surround (0, 0); the placement matrix turns them and moves them to the stage
        // centre.
        polygon(s, {{0, 0}, {170 * std::cos(a0), 170 * std::sin(a0)}, {170 * std::cos(a1), 170 * std::sin(a1)}},
                i % 2 ? b : a);
    }
    w.defineShape(1, s, 3);
    const int frames = 96;
    for (int t = 0; t < frames; ++t) {
        // Two wedges' turn per loop, so the last frame leads into the first.
        const double turn = 2 * (2 * kPi / n) * t / frames;
        Place p;
        p.depth = 1;
        // The first frame places character 1; later frames only move it.
        if (t == 0) p.character = 1;
        else p.move = true;
        p.matrix = Matrix{std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), kCx * 20, kCy * 20};
        w.placeObject2(p);
        w.showFrame();
    }
    return finish("Spokes", w);
}

EffectMovie colourWipe() {
    const int pass = 24;
    return perFrame("ColourWipe", 4 * pass, [&](ShapeBuilder& s, int t) {
        // Pass k wipes hue k * 90 over (k + 3) * 90, which is the previous pass's colour, so pass
        // 0 starts on pass 3's colour; done runs from 1/24 to 1.
        const int k = t / pass;
        const double done = double(t % pass + 1) / pass;
        rectPx(s, 0, 0, kStageWidth, kStageHeight, s.addFill(solid(hue((k + 3) * 90))));
        rectPx(s, 0, 0, kStageWidth * done, kStageHeight, s.addFill(solid(hue(k * 90))));
    });
}

EffectMovie scanBar() {
    const int frames = 80;
    return perFrame("ScanBar", frames, [&](ShapeBuilder& s, int t) {
        const double phase = double(t) / (frames / 2);
        // phase runs 0..2, taking the 40-px bar from x = 0 to the right edge and back.
        const double x = (phase <= 1 ? phase : 2 - phase) * (kStageWidth - 40);
        const int f = s.addFill(gradient(FillKind::Linear, x, 0, 40, kStageHeight,
                                         {{0, {0, 0, 0}}, {90, {0, 200, 255}}, {128, {255, 255, 255}},
                                          {166, {0, 200, 255}}, {255, {0, 0, 0}}}));
        rectPx(s, x, 0, 40, kStageHeight, f);
    });
}

EffectMovie rainbowScroll() {
    const int frames = 120;
    return perFrame("RainbowScroll", frames, [&](ShapeBuilder& s, int t) {
        // Two rainbow copies scroll left one stage width over 120 frames; both gradient ends are
        // hue 0, so the seam matches.
        const double x0 = -kStageWidth * double(t) / frames;
        for (int k = 0; k < 2; ++k) {
            const double x = x0 + k * kStageWidth;
            std::vector<swf::GradientStop> stops;
            for (int i = 0; i <= 6; ++i) stops.push_back({static_cast<uint8_t>(i * 255 / 6), hue(i * 60)});
            rectPx(s, x, 0, kStageWidth, kStageHeight,
                   s.addFill(gradient(FillKind::Linear, x, 0, kStageWidth, kStageHeight, stops)));
        }
    });
}

EffectMovie pulseGradient() {
    const int frames = 60;
    return perFrame("PulseGradient", frames, [&](ShapeBuilder& s, int t) {
        // The radius swings between 15 and 125 px over 60 frames while the hue turns once.
        const double r = 70 + 55 * std::sin(2 * kPi * t / frames);
        const double h = 360.0 * t / frames;
        const int f = s.addFill(gradient(FillKind::Radial, kCx - r, kCy - r, 2 * r, 2 * r,
                                         {{0, {255, 255, 255}}, {70, hue(h)}, {190, hue(h + 120, 0.6)}, {255, {0, 0, 0}}}));
        rectPx(s, 0, 0, kStageWidth, kStageHeight, f);
    });
}

EffectMovie chequer() {
    const int flip = 12, frames = 6 * flip, side = 20;
    return perFrame("Chequer", frames, [&](ShapeBuilder& s, int t) {
        const double phase = double(t % flip) / flip;  // 0..1 over one flip
        // Full 20-px height at phase 0, zero at 0.5, full again by the next flip.
        const double h = side * std::abs(std::cos(kPi * phase));
        // The colours swap half-way through each flip, when the squares are edge-on.
        const bool swapped = ((t / flip) + (phase >= 0.5 ? 1 : 0)) % 2;
        const int a = s.addFill(solid({255, 40, 40})), b = s.addFill(solid({40, 255, 120}));
        if (h < 0.5) {
            rectPx(s, 0, kCy - 0.5, kStageWidth, 1, a);  // keep the frame from being empty
            return;
        }
        for (int x = 0; x < kStageWidth / side; ++x)
            for (int y = 0; y < kStageHeight / side; ++y)
                rectPx(s, x * side + 1, y * side + (side - h) / 2, side - 2, h, ((x + y) % 2 != swapped) ? a : b);
    });
}

EffectMovie stripes() {
    const int frames = 64, period = 40;
    return perFrame("Stripes", frames, [&](ShapeBuilder& s, int t) {
        // shift reaches 2 periods at the end; fmod keeps it within 3 periods, one colour cycle.
        const double shift = 2.0 * period * t / frames;
        const int fills[3] = {s.addFill(solid(hue(0))), s.addFill(solid(hue(120))), s.addFill(solid(hue(240)))};
        // Starting at i = -4 covers the left edge, since each stripe leans kStageHeight px left
        // from top to bottom.
        for (int i = -4; i < kStageWidth / period + 3; ++i) {
            const double x = i * period + std::fmod(shift, 3.0 * period);
            polygon(s, {{x, 0}, {x + period * 0.6, 0}, {x + period * 0.6 - kStageHeight, kStageHeight},
                        {x - kStageHeight, kStageHeight}},
                    fills[((i % 3) + 3) % 3]);
        }
    });
}

EffectMovie sparkles() {
    struct Spark {
        double x, y, size, hue;
        int born;
    };
    const int frames = 90, life = 10;
    uint32_t seed = 20261213;  // a fixed seed: the movie is the same on every run
    auto rnd = [&seed](double range) {
        // Linear congruential step; the top 24 bits, scaled, give a value in [0, range).
        seed = seed * 1664525u + 1013904223u;
        return range * (seed >> 8) / double(1u << 24);
    };
    std::vector<Spark> live;
    FrameMovie m;
    for (int t = 0; t < frames; ++t) {
        // Sparks are dropped at age life before 7 new ones join, so from frame 9 on 70 are live.
        std::erase_if(live, [t](const Spark& s) { return t - s.born >= life; });
        for (int i = 0; i < 7; ++i) live.push_back({rnd(kStageWidth), rnd(kStageHeight), 4 + rnd(8), rnd(360), t});
        ShapeBuilder s;
        for (const Spark& sp : live) {
            // age runs 0 to 0.9: a star shrinks to 37% of its size, dims to 46% brightness and
            // turns age radians.
            const double age = double(t - sp.born) / life;
            const double r = sp.size * (1 - age * 0.7);
            polygon(s, star(sp.x, sp.y, 4, r, r * 0.3, age), s.addFill(solid(hue(sp.hue, 1 - age * 0.6))));
        }
        m.frame(s);
    }
    return finish("Sparkles", m.writer());
}

EffectMovie curtain() {
    const int frames = 100, folds = 6;
    return perFrame("Curtain", frames, [&](ShapeBuilder& s, int t) {
        // Closes over the first half, opens over the second.
        const double phase = double(t) / (frames / 2);
        // Each side closes to kCx + 2 px, so the curtains overlap slightly at the centre.
        const double cover = (phase <= 1 ? phase : 2 - phase) * (kCx + 2);
        rectPx(s, 0, 0, kStageWidth, kStageHeight, s.addFill(solid({255, 210, 60})));  // the stage behind
        // At least 0.5 px, so even the open frames draw rectangles of nonzero width.
        const double fold = std::max(cover / folds, 0.5);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < folds; ++i) {
                // Left folds run inward from x = 0, right folds from the right edge.
                const double x = side == 0 ? i * fold : kStageWidth - (i + 1) * fold;
                const int f = s.addFill(gradient(FillKind::Linear, x, 0, fold, kStageHeight,
                                                 {{0, {120, 0, 20}}, {128, {230, 20, 50}}, {255, {120, 0, 20}}}));
                rectPx(s, x, 0, fold, kStageHeight, f);
            }
    });
}

EffectMovie spiral() {
    const int frames = 96, arms = 3;
    return perFrame("Spiral", frames, [&](ShapeBuilder& s, int t) {
        // The spiral turns once over 96 frames and the hue, 3.75 degrees a frame, also once.
        const double turn = 2 * kPi * t / frames;
        for (int a = 0; a < arms; ++a) {
            const int line = s.addLine(pen(6, hue(a * 120 + t * 3.75)));
            const double start = turn + a * 2 * kPi / arms;
            for (int i = 0; i <= 120; ++i) {
                const double th = i * 0.15;
                // θ runs 0 to 18 rad in 121 points, so the radius grows from 3 to 102 px.
                const double r = 3 + 5.5 * th;
                const double x = kCx + r * std::cos(start + th), y = kCy + r * std::sin(start + th);
                if (i == 0) s.moveTo(tw(x), tw(y), 0, 0, line);
                else s.lineTo(tw(x), tw(y));
            }
        }
    });
}

EffectMovie morphingStar() {
    SwfWriter w(kStageWidth, kStageHeight, kFrameRate);
    w.setBackgroundColor({0, 0, 0});
    ShapeBuilder from, to;
    polygon(from, star(0, 0, 5, 46, 18, 0), from.addFill(solid({255, 230, 0})));
    // Inner radius 40·cos(π/5) puts each inner point on the edge between two tips, so the target
    // is a regular pentagon drawn with the same ten points as the star.
    polygon(to, star(0, 0, 5, 40, 40 * std::cos(kPi / 5), 0), to.addFill(solid({255, 0, 200})));
    w.defineMorphShape(1, from, to);
    const int frames = 48;
    for (int t = 0; t < frames; ++t) {
        const double phase = double(t) / (frames / 2);
        // ratio rises from 0 to 1 over 24 frames and falls back, driving both the morph ratio
        // (0..65535) and x, from 50 px to the width minus 50.
        const double ratio = phase <= 1 ? phase : 2 - phase;
        // A fifth of a turn per loop maps the five-fold shape onto itself.
        const double turn = 2 * kPi / 5 * t / frames;
        const double x = 50 + (kStageWidth - 100) * ratio;
        Place p;
        p.depth = 1;
        if (t == 0) p.character = 1;
        else p.move = true;
        p.ratio = static_cast<uint16_t>(std::lround(65535 * ratio));
        p.matrix = Matrix{std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), x * 20, kCy * 20};
        w.placeObject2(p);
        w.showFrame();
    }
    return finish("MorphingStar", w);
}

}  // namespace

std::vector<EffectMovie> makeEffectMovies() {
    // Each movie is built independently, in the list's order.
    return {rings(),   spokes(),   colourWipe(), scanBar(),  rainbowScroll(), pulseGradient(),
            chequer(), stripes(),  sparkles(),   curtain(),  spiral(),        morphingStar()};
}

}  // namespace ledshow::effects
