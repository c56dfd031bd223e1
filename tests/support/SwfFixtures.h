#pragma once
// Small SWF movies made with the writer, for the movie tests and the render benchmark. Sizes are
// in pixels unless a name says twips; one pixel is 20 twips.
#include <cmath>
#include <vector>

#include "SwfWriter.h"

namespace ledshow::test {

using swfw::Place;
using swfw::ShapeBuilder;
using swfw::SwfWriter;

constexpr int kTw = 20;

inline swf::Fill solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    swf::Fill f;
    f.color = {r, g, b, a};
    return f;
}

// A gradient whose -16384..16384 square covers the box (x, y, w, h) in pixels.
inline swf::Fill gradient(swf::FillKind kind, int x, int y, int w, int h, std::vector<swf::GradientStop> stops) {
    swf::Fill f;
    f.kind = kind;
    f.stops = std::move(stops);
    f.matrix = {w * kTw / 32768.0, 0, 0, h * kTw / 32768.0, (x + w / 2.0) * kTw, (y + h / 2.0) * kTw};
    return f;
}

inline ShapeBuilder rectShape(int x, int y, int w, int h, const swf::Fill& fill) {
    ShapeBuilder s;
    const int f = s.addFill(fill);
    s.rect(x * kTw, y * kTw, w * kTw, h * kTw, f);
    return s;
}

inline Place placeAt(uint16_t depth, uint16_t id, double x = 0, double y = 0) {
    Place p;
    p.depth = depth;
    p.character = id;
    p.matrix = swf::Matrix::translate(x * kTw, y * kTw);
    return p;
}

// Glyph outlines on the 1024-unit em square, as DefineFont stores them.
inline std::vector<uint8_t> defineFont(uint16_t id, const std::vector<ShapeBuilder>& glyphs) {
    swfw::BitWriter b;
    b.u16(id);
    std::vector<std::vector<uint8_t>> shapes;
    for (const auto& g : glyphs) shapes.push_back(SwfWriter::shapeRecords(g, 1, 0));
    uint16_t offset = static_cast<uint16_t>(2 * glyphs.size());
    for (const auto& s : shapes) {
        b.u16(offset);
        offset = static_cast<uint16_t>(offset + s.size());
    }
    for (const auto& s : shapes) b.append(s);
    return b.bytes;
}

// DefineText with one run of glyph indices, `height` twips high, starting at (x, y) twips.
inline std::vector<uint8_t> defineText(uint16_t id, uint16_t font, swf::Rgba color, int height, int x, int y,
                                       const std::vector<std::pair<int, int>>& glyphsAndAdvances) {
    swfw::BitWriter b;
    b.u16(id);
    b.rect(0, 0, 0, 0);
    b.matrix({});
    b.u8(8);   // glyph bits
    b.u8(16);  // advance bits
    b.u8(0x80 | 8 | 4 | 2 | 1);
    b.u16(font);
    b.rgb(color);
    b.s16(static_cast<int16_t>(x));
    b.s16(static_cast<int16_t>(y));
    b.u16(static_cast<uint16_t>(height));
    b.u8(static_cast<uint8_t>(glyphsAndAdvances.size()));
    for (auto [g, adv] : glyphsAndAdvances) b.ub(static_cast<uint32_t>(g), 8), b.sb(adv, 16);
    b.align();
    b.u8(0);
    return b.bytes;
}

// Two frames on a 100 x 50 stage with a red square at the top left. The first frame also holds a
// sprite placed 400 times in another, each holding a little blue square 400 times: 160,000 items,
// far more than a frame may hold (swf::kMaxCharacters), so that frame is drawn in part only however
// much a frame's drawing may cost.
inline std::vector<uint8_t> cutFrameMovie() {
    SwfWriter m(100, 50, 12);
    m.setBackgroundColor({255, 255, 255});
    m.defineShape(1, rectShape(0, 0, 20, 20, solid(255, 0, 0)), 3);
    m.defineShape(2, rectShape(60, 30, 2, 2, solid(0, 0, 255)), 3);
    constexpr uint16_t kEach = 400;
    swfw::TimelineWriter squares, sprites;
    for (uint16_t depth = 1; depth <= kEach; ++depth) {
        squares.placeObject2(placeAt(depth, 2));
        sprites.placeObject2(placeAt(depth, 3));
    }
    squares.showFrame();
    sprites.showFrame();
    m.defineSprite(3, squares);
    m.defineSprite(4, sprites);
    m.placeObject2(placeAt(1, 1));
    m.placeObject2(placeAt(2, 4));
    m.showFrame();
    m.removeObject2(2);
    m.showFrame();
    return m.finish();
}

// A circle of radius 400 pixels in 3,000 smooth curves, filled red with a black border 2 pixels
// wide, zoomed `zoom` times about the circle's top point (put at the middle of a 300 x 100 stage)
// or about its centre, under a green marker 20 pixels square at the stage's middle: a camera
// closing in on an outline.
inline std::vector<uint8_t> zoomedCircleMovie(double zoom, bool aboutTop) {
    SwfWriter w(300, 100, 12);
    w.setBackgroundColor({255, 255, 255});
    ShapeBuilder s;
    swf::Line border;
    border.width = 2 * kTw;
    border.color = {0, 0, 0, 255};
    const int fill = s.addFill(solid(255, 0, 0)), line = s.addLine(border);
    constexpr int n = 3000;
    constexpr double radius = 400 * kTw, pi = 3.14159265358979323846;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * pi * i / n, mid = 2 * pi * (i - 0.5) / n, reach = radius / std::cos(pi / n);
        const int x = int(std::lround(radius * std::sin(a))), y = int(std::lround(-radius * std::cos(a)));
        if (i == 0) s.moveTo(x, y, 0, fill, line);
        else s.curveTo(int(std::lround(reach * std::sin(mid))), int(std::lround(-reach * std::cos(mid))), x, y);
    }
    w.defineShape(1, s, 3);
    w.defineShape(2, rectShape(140, 40, 20, 20, solid(0, 255, 0)), 3);
    Place p = placeAt(1, 1);
    p.matrix = swf::Matrix{zoom, 0, 0, zoom, 150 * kTw, 50 * kTw + (aboutTop ? zoom * radius : 0)};
    w.placeObject2(p);
    w.placeObject2(placeAt(2, 2));
    w.showFrame();
    return w.finish();
}

// A moving, changing movie: a gradient square sliding right, a 3-frame sprite, a morph and a
// shape removed and placed again, over `frames` frames on a 160 x 80 stage.
inline SwfWriter busyMovie(int frames = 12, int movers = 1) {
    SwfWriter w(160, 80, 25);
    w.setBackgroundColor({10, 20, 30});
    w.defineShape(1, rectShape(0, 0, 20, 20,
                               gradient(swf::FillKind::Linear, 0, 0, 20, 20,
                                        {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}})));
    w.defineShape(2, rectShape(0, 0, 10, 10, solid(0, 255, 0)));
    w.defineShape(3, rectShape(0, 0, 10, 10, solid(255, 255, 0)));
    w.defineShape(4, rectShape(0, 0, 10, 10, solid(0, 255, 255)));
    swfw::TimelineWriter sprite;
    for (uint16_t id : {2, 3, 4}) {
        Place p = placeAt(1, id);
        if (id != 2) p.move = true;
        sprite.placeObject2(p);
        sprite.showFrame();
    }
    w.defineSprite(10, sprite);
    swfw::TimelineWriter outer;  // a sprite holding the sprite, a nesting of two
    outer.placeObject2(placeAt(1, 10, 5, 5));
    outer.showFrame();
    w.defineSprite(11, outer);
    ShapeBuilder a = rectShape(100, 40, 20, 20, solid(255, 0, 255));
    ShapeBuilder b = rectShape(130, 50, 30, 30, solid(0, 128, 255));
    w.defineMorphShape(12, a, b);
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < movers; ++k) {
            Place p = placeAt(static_cast<uint16_t>(20 + k), 1, (f * 7 + k * 13) % 140, (k * 11) % 60);
            if (f > 0) p.move = true, p.character.reset();
            const double turn = 0.1 * (f + k);
            p.matrix = swf::Matrix{std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn),
                                   ((f * 7 + k * 13) % 140) * double(kTw), ((k * 11) % 60) * double(kTw)};
            w.placeObject2(p);
        }
        if (f == 0) w.placeObject2(placeAt(2, 11, 60, 10));
        Place m;
        m.depth = 3;
        m.ratio = static_cast<uint16_t>(65535 * f / std::max(1, frames - 1));
        if (f == 0) m.character = 12;
        else m.move = true;
        w.placeObject2(m);
        if (f % 4 == 2) w.removeObject2(2);
        if (f % 4 == 3) w.placeObject2(placeAt(2, 11, 60 + f, 10));
        w.showFrame();
    }
    return w;
}

}  // namespace ledshow::test
