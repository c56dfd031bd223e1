/*
 * Serialises SWF movies into bytes. BitWriter packs most-significant-first bit fields into a
 * growing byte vector, and every byte-sized write realigns it first. ShapeBuilder collects style
 * arrays and absolute-coordinate drawing records, and shapeRecords turns those records into
 * delta-encoded edge records with their own bit widths. TimelineWriter frames each control tag
 * through putTag into its own BitWriter, so a sprite's tags can be copied whole into DefineSprite.
 * SwfWriter adds definition tags to the same stream, and finish puts the stage rect, rate and
 * frame count before it, the End tag after it, and an FWS, CWS or ZWS header around the result.
 */
#include "SwfWriter.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace ledshow::swfw {

using swf::Cap;
using swf::FillKind;
using swf::Join;
using swf::Spread;

// Writes the low n bits of v, most significant first, and opens a new zero byte whenever bit_ is
// 0, so consecutive fields share bytes. For example ub(5, 3) on an aligned writer pushes 0x00,
// sets it to 0xA0 and leaves bit_ at 3; n of 0 writes nothing.
void BitWriter::ub(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
        if (bit_ == 0) bytes.push_back(0);
        if ((v >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> bit_);
        bit_ = (bit_ + 1) & 7;
    }
}

void BitWriter::string(const char* s) {
    for (; *s; ++s) u8(static_cast<uint8_t>(*s));
    u8(0);
}

// Counts the magnitude bits plus one sign bit; for negatives ~v is the magnitude two's complement
// needs, so 0 and -1 need 1 bit, while 1 and -2 need 2.
int BitWriter::sbits(int32_t v) { return std::bit_width(static_cast<uint32_t>(v < 0 ? ~v : v)) + 1; }
// ubits(0) is 0; a count of 3 gives 2 bits, enough for the indices 1 to 3.
int BitWriter::ubits(uint32_t v) { return std::bit_width(v); }

// All four values share one width n, the largest any of them needs, stored in a 5-bit field that
// holds at most 31; both aligns make the RECT begin and end on byte boundaries.
void BitWriter::rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    align();
    const int n = std::max({sbits(xmin), sbits(xmax), sbits(ymin), sbits(ymax)});
    ub(static_cast<uint32_t>(n), 5);
    sb(xmin, n), sb(xmax, n), sb(ymin, n), sb(ymax, n);
    align();
}

// Scale and rotate-skew terms are 16.16 fixed point, so an a of 0.5 becomes 32768 and needs 17
// signed bits; an identity part is flagged 0 and omitted. Translation is rounded to whole twips,
// and a zero translation writes a width of 0 with no value bits.
void BitWriter::matrix(const Matrix& m) {
    align();
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536)); };
    const bool scale = m.a != 1 || m.d != 1, rotate = m.b != 0 || m.c != 0;
    ub(scale, 1);
    if (scale) {
        const int n = std::max(sbits(fixed(m.a)), sbits(fixed(m.d)));
        ub(static_cast<uint32_t>(n), 5), sb(fixed(m.a), n), sb(fixed(m.d), n);
    }
    ub(rotate, 1);
    if (rotate) {
        const int n = std::max(sbits(fixed(m.b)), sbits(fixed(m.c)));
        ub(static_cast<uint32_t>(n), 5), sb(fixed(m.b), n), sb(fixed(m.c), n);
    }
    const auto tx = static_cast<int32_t>(std::lround(m.tx)), ty = static_cast<int32_t>(std::lround(m.ty));
    const int n = tx == 0 && ty == 0 ? 0 : std::max(sbits(tx), sbits(ty));
    ub(static_cast<uint32_t>(n), 5), sb(tx, n), sb(ty, n);
    align();
}

// Multipliers are 8.8 fixed point, so 1.0 is 256 and means no change; adds are rounded to
// integers. Without alpha only three channels are tested and written. n starts at 1, so the 4-bit
// width is never 0 even when neither part is written, and it cannot exceed 15.
void BitWriter::cxform(const ColorTransform& t, bool withAlpha) {
    align();
    const auto m = [](double v) { return static_cast<int32_t>(std::lround(v * 256)); };
    const auto a = [](double v) { return static_cast<int32_t>(std::lround(v)); };
    const int32_t mult[4] = {m(t.rm), m(t.gm), m(t.bm), m(t.am)};
    const int32_t add[4] = {a(t.ra), a(t.ga), a(t.ba), a(t.aa)};
    const int k = withAlpha ? 4 : 3;
    bool hasMult = false, hasAdd = false;
    int n = 1;
    for (int i = 0; i < k; ++i) {
        if (mult[i] != 256) hasMult = true;
        if (add[i] != 0) hasAdd = true;
    }
    for (int i = 0; i < k; ++i) {
        if (hasMult) n = std::max(n, sbits(mult[i]));
        if (hasAdd) n = std::max(n, sbits(add[i]));
    }
    ub(hasAdd, 1), ub(hasMult, 1), ub(static_cast<uint32_t>(n), 4);
    if (hasMult)
        for (int i = 0; i < k; ++i) sb(mult[i], n);
    if (hasAdd)
        for (int i = 0; i < k; ++i) sb(add[i], n);
    align();
}

// Adds to the newest array if newStyles has been called, else to the first, and returns the
// 1-based index the records use: the third fill added since the last newStyles returns 3.
int ShapeBuilder::addFill(const Fill& f) {
    std::vector<Fill>& to = later.empty() ? fills : later.back().fills;
    to.push_back(f);
    return static_cast<int>(to.size());
}

// Numbered like addFill, but lines are counted separately from fills.
int ShapeBuilder::addLine(const Line& l) {
    std::vector<Line>& to = later.empty() ? lines : later.back().lines;
    to.push_back(l);
    return static_cast<int>(to.size());
}

// The record keeps the index into later, so shapeRecords writes that array at this point in the
// edge stream; every style added afterwards goes into it.
ShapeBuilder& ShapeBuilder::newStyles() {
    later.emplace_back();
    Record r;
    r.newStyles = static_cast<int>(later.size()) - 1;
    records.push_back(r);
    return *this;
}

// A style record with move set; a style given as -1 is left out of the record.
ShapeBuilder& ShapeBuilder::moveTo(int32_t x, int32_t y, int fill0, int fill1, int line) {
    Record r;
    r.move = true;
    r.x = x, r.y = y, r.fill0 = fill0, r.fill1 = fill1, r.line = line;
    records.push_back(r);
    penX_ = x, penY_ = y;
    return *this;
}

// A style record without a move; shapeRecords drops it if all three styles are -1.
ShapeBuilder& ShapeBuilder::styles(int fill0, int fill1, int line) {
    Record r;
    r.fill0 = fill0, r.fill1 = fill1, r.line = line;
    records.push_back(r);
    return *this;
}

ShapeBuilder& ShapeBuilder::lineTo(int32_t x, int32_t y) {
    Record r;
    r.kind = Record::Straight;
    r.x = x, r.y = y;
    records.push_back(r);
    penX_ = x, penY_ = y;
    return *this;
}

// Control and anchor points are absolute; shapeRecords turns them into control-minus-pen and
// anchor-minus-control deltas.
ShapeBuilder& ShapeBuilder::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    Record r;
    r.kind = Record::Curve;
    r.cx = cx, r.cy = cy, r.x = x, r.y = y;
    records.push_back(r);
    penX_ = x, penY_ = y;
    return *this;
}

ShapeBuilder& ShapeBuilder::rect(int32_t x, int32_t y, int32_t w, int32_t h, int fill1, int line) {
    moveTo(x, y, 0, fill1, line);
    return lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).lineTo(x, y);
}

namespace {

// The record header packs a 10-bit code above a 6-bit length, and a length of 0x3F means a 32-bit
// length follows. ShowFrame (code 1, empty body) gives 0x0040, written little-endian as 40 00.
void putTag(BitWriter& out, uint16_t code, const std::vector<uint8_t>& body) {
    out.align();
    // Long form for the tags a player expects that way and for every body of 63 bytes or more.
    const bool longForm = body.size() >= 0x3F || code == 20 || code == 21 || code == 36 || code == 6;
    out.u16(static_cast<uint16_t>((code << 6) | (longForm ? 0x3F : body.size())));
    if (longForm) out.u32(static_cast<uint32_t>(body.size()));
    out.append(body);
}

void writeColor(BitWriter& w, Rgba c, bool alpha) { alpha ? w.rgba(c) : w.rgb(c); }

// Spread in two bits (pad 0, reflect 1, repeat 2), then interpolation (1 for linear RGB); the
// 4-bit stop count written next completes the byte.
void writeGradientBits(BitWriter& w, const Fill& f) {
    w.ub(f.spread == Spread::Reflect ? 1 : f.spread == Spread::Repeat ? 2 : 0, 2);
    w.ub(f.linearRgb ? 1 : 0, 2);
}

// version is the DefineShape version, and colours carry alpha from 3 up. Bitmap types start at
// 0x40, plus 1 when not repeating and 2 when not smoothed. At most 15 stops fit the 4-bit count,
// and the focal point is 8.8 fixed point, so 0.5 is written as 128.
void writeFill(BitWriter& w, const Fill& f, int version) {
    const bool alpha = version >= 3;
    switch (f.kind) {
        case FillKind::Solid:
            w.u8(0);
            writeColor(w, f.color, alpha);
            break;
        case FillKind::Linear:
        case FillKind::Radial:
        case FillKind::Focal:
            w.u8(f.kind == FillKind::Linear ? 0x10 : f.kind == FillKind::Radial ? 0x12 : 0x13);
            w.matrix(f.matrix);
            writeGradientBits(w, f);
            w.ub(static_cast<uint32_t>(f.stops.size()), 4);
            for (const auto& s : f.stops) w.u8(s.ratio), writeColor(w, s.color, alpha);
            if (f.kind == FillKind::Focal) w.s16(static_cast<int16_t>(std::lround(f.focal * 256)));
            break;
        case FillKind::Bitmap:
            w.u8(static_cast<uint8_t>(0x40 | (f.repeat ? 0 : 1) | (f.smooth ? 0 : 2)));
            w.u16(f.bitmapId);
            w.matrix(f.matrix);
            break;
    }
}

// Cap codes are round 0, none 1, square 2; join codes are round 0, bevel 1, miter 2, each sized
// for a two-bit field.
uint32_t capBits(Cap c) { return c == Cap::None ? 1 : c == Cap::Square ? 2 : 0; }
uint32_t joinBits(Join j) { return j == Join::Bevel ? 1 : j == Join::Miter ? 2 : 0; }

// Two bytes of LINESTYLE2 flags; the 8.8 miter limit follows only for miter joins.
void writeLineFlags(BitWriter& w, const Line& l) {
    w.ub(capBits(l.startCap), 2);
    w.ub(joinBits(l.join), 2);
    w.ub(l.hasFill, 1);
    w.ub(0, 3);  // no horizontal and no vertical scaling, pixel hinting
    w.ub(0, 5);  // reserved
    w.ub(l.noClose, 1);
    w.ub(capBits(l.endCap), 2);
    if (l.join == Join::Miter) w.u16(static_cast<uint16_t>(std::lround(l.miterLimit * 256)));
}

// The width is cast to 16 bits. Below version 4 a line is only width and colour, RGBA from 3 on;
// at 4 the flags follow, then either a fill style or an RGBA colour.
void writeLine(BitWriter& w, const Line& l, int version) {
    w.u16(static_cast<uint16_t>(l.width));
    if (version < 4) return writeColor(w, l.color, version >= 3);
    writeLineFlags(w, l);
    if (l.hasFill) writeFill(w, l.fill, version);
    else w.rgba(l.color);
}

// Counts below 255 take one byte; larger ones write 0xFF and then 16 bits, so 300 gives FF 2C 01,
// and counts must stay below 65536.
void writeCount(BitWriter& w, size_t n) {
    if (n < 0xFF) return w.u8(static_cast<uint8_t>(n));
    w.u8(0xFF);
    w.u16(static_cast<uint16_t>(n));
}

// FILLSTYLEARRAY and LINESTYLEARRAY.
void writeStyles(BitWriter& w, const std::vector<Fill>& fills, const std::vector<Line>& lines, int version) {
    writeCount(w, fills.size());
    for (const auto& f : fills) writeFill(w, f, version);
    writeCount(w, lines.size());
    for (const auto& l : lines) writeLine(w, l, version);
}

// Starts inverted, so the first add sets all four sides; xmin > xmax then marks a shape with no
// points, which is written as a zero rect.
struct Bounds {
    int32_t xmin = INT32_MAX, xmax = INT32_MIN, ymin = INT32_MAX, ymax = INT32_MIN;
    void add(int32_t x, int32_t y) {
        xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    void write(BitWriter& w, int32_t pad) const {
        if (xmin > xmax) return w.rect(0, 0, 0, 0);
        w.rect(xmin - pad, xmax + pad, ymin - pad, ymax + pad);
    }
};

// Covers move targets, edge ends and curve control points, while style-only records have no
// position and are skipped. Control points can lie off the curve, so the box may be larger than
// what is drawn.
Bounds boundsOf(const ShapeBuilder& s) {
    Bounds b;
    for (const auto& r : s.records) {
        if (r.kind == ShapeBuilder::Record::Style && !r.move) continue;
        b.add(r.x, r.y);
        if (r.kind == ShapeBuilder::Record::Curve) b.add(r.cx, r.cy);
    }
    return b;
}

// Half the widest line in any style array, rounded up: a 45-twip line pads the bounds by 23, so
// strokes along the edge stay inside the box.
int32_t halfLine(const ShapeBuilder& s) {
    double w = 0;
    for (const auto& l : s.lines) w = std::max(w, l.width);
    for (const auto& styles : s.later)
        for (const auto& l : styles.lines) w = std::max(w, l.width);
    return static_cast<int32_t>(std::ceil(w / 2));
}

// compressBound gives the worst-case size for the one-shot compress2 at level 9; compress2 updates
// size to the real length, and the buffer is trimmed to it.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        throw std::runtime_error("zlib cannot compress the movie");
    out.resize(size);
    return out;
}

// A .lzma stream: 5 property bytes, 8 length bytes, then the data.
std::vector<uint8_t> lzmaCompress(const std::vector<uint8_t>& in) {
    // Preset 6 in the .lzma container. lzma_code runs once with LZMA_FINISH, so the buffer of 1.5
    // times the input plus 1024 bytes must hold the whole stream, and any result other than
    // LZMA_STREAM_END throws.
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&z, &opt) != LZMA_OK) throw std::runtime_error("LZMA cannot compress the movie");
    std::vector<uint8_t> out(in.size() + in.size() / 2 + 1024);
    z.next_in = in.data();
    z.avail_in = in.size();
    z.next_out = out.data();
    z.avail_out = out.size();
    const lzma_ret rc = lzma_code(&z, LZMA_FINISH);
    out.resize(z.total_out);
    lzma_end(&z);
    if (rc != LZMA_STREAM_END) throw std::runtime_error("LZMA cannot compress the movie");
    return out;
}

}  // namespace

// Flag bits: 1 move, 2 character, 4 matrix, 8 colour transform, 16 ratio, 64 clip depth; version 3
// adds a zero second flag byte. Fields follow in that order only when set, and the colour
// transform always carries alpha.
void TimelineWriter::place(const Place& p, int version) {
    BitWriter b;
    uint8_t f = 0;
    if (p.move) f |= 1;
    if (p.character) f |= 2;
    if (p.matrix) f |= 4;
    if (p.cx) f |= 8;
    if (p.ratio) f |= 16;
    if (p.clipDepth) f |= 64;
    b.u8(f);
    if (version == 3) b.u8(0);
    b.u16(p.depth);
    if (p.character) b.u16(*p.character);
    if (p.matrix) b.matrix(*p.matrix);
    if (p.cx) b.cxform(*p.cx, true);
    if (p.ratio) b.u16(*p.ratio);
    if (p.clipDepth) b.u16(*p.clipDepth);
    tag(version == 3 ? 70 : 26, b.bytes);
}

// RemoveObject2 carries only the depth.
void TimelineWriter::removeObject2(uint16_t depth) {
    BitWriter b;
    b.u16(depth);
    tag(28, b.bytes);
}

// frames_ counts ShowFrame tags and is the frame count that defineSprite writes, and that finish
// writes unless one was declared.
void TimelineWriter::showFrame() {
    tag(1, {});
    ++frames_;
}

void TimelineWriter::tag(uint16_t code, const std::vector<uint8_t>& body) { putTag(out_, code, body); }

SwfWriter::SwfWriter(int w, int h, double rate, int version) : width_(w), height_(h), version_(version), rate_(rate) {}

// The background colour is RGB only, so c.a is dropped.
void SwfWriter::setBackgroundColor(Rgba c) {
    BitWriter b;
    b.rgb(c);
    tag(9, b.bytes);
}

// Begins with the 4-bit fill and line index widths, which are 0 for morph end edges since those
// carry no styles. x and y track the absolute pen, so edges can be written as deltas.
std::vector<uint8_t> SwfWriter::shapeRecords(const ShapeBuilder& s, int fillBits, int lineBits, bool endEdges,
                                            int version) {
    BitWriter w;
    w.ub(endEdges ? 0 : static_cast<uint32_t>(fillBits), 4);
    w.ub(endEdges ? 0 : static_cast<uint32_t>(lineBits), 4);
    int32_t x = 0, y = 0;
    for (const auto& r : s.records) {
        if (r.kind == ShapeBuilder::Record::Style) {
            // For end edges only moves survive, because a morph's end edges reuse the start's
            // styles.
            const bool f0 = !endEdges && r.fill0 >= 0, f1 = !endEdges && r.fill1 >= 0, l = !endEdges && r.line >= 0;
            const bool styles = !endEdges && r.newStyles >= 0;
            // A record with nothing to set is dropped, because a type bit 0 followed by five zero
            // flags reads as the end of the shape.
            if (!r.move && !f0 && !f1 && !l && !styles) continue;
            w.ub(0, 1);
            // Flags go from high to low: new styles, line, fill1, fill0, move.
            w.ub(styles, 1), w.ub(l, 1), w.ub(f1, 1), w.ub(f0, 1), w.ub(r.move, 1);
            if (r.move) {
                const int n = std::max(BitWriter::sbits(r.x), BitWriter::sbits(r.y));
                w.ub(static_cast<uint32_t>(n), 5), w.sb(r.x, n), w.sb(r.y, n);
                x = r.x, y = r.y;
            }
            if (f0) w.ub(static_cast<uint32_t>(r.fill0), fillBits);
            if (f1) w.ub(static_cast<uint32_t>(r.fill1), fillBits);
            if (l) w.ub(static_cast<uint32_t>(r.line), lineBits);
            if (styles) {
                const ShapeBuilder::Styles& next = s.later[static_cast<size_t>(r.newStyles)];
                writeStyles(w, next.fills, next.lines, version);
                // Indices after a new array use widths sized to its counts, so 5 fills need 3
                // bits.
                fillBits = BitWriter::ubits(static_cast<uint32_t>(next.fills.size()));
                lineBits = BitWriter::ubits(static_cast<uint32_t>(next.lines.size()));
                w.ub(static_cast<uint32_t>(fillBits), 4), w.ub(static_cast<uint32_t>(lineBits), 4);
            }
            continue;
        }
        w.ub(1, 1);
        if (r.kind == ShapeBuilder::Record::Straight) {
            const int32_t dx = r.x - x, dy = r.y - y;
            // At least 2, because the width is stored as n - 2 in 4 bits, which also caps n at 17.
            // The general-line bit is 1, so both deltas are always written.
            const int n = std::max({BitWriter::sbits(dx), BitWriter::sbits(dy), 2});
            w.ub(1, 1), w.ub(static_cast<uint32_t>(n - 2), 4);
            w.ub(1, 1), w.sb(dx, n), w.sb(dy, n);
        } else {
            // Pen (0,0), control (10,0), anchor (10,10) gives deltas 10,0 and then 0,10.
            const int32_t cdx = r.cx - x, cdy = r.cy - y, adx = r.x - r.cx, ady = r.y - r.cy;
            const int n = std::max({BitWriter::sbits(cdx), BitWriter::sbits(cdy), BitWriter::sbits(adx),
                                    BitWriter::sbits(ady), 2});
            w.ub(0, 1), w.ub(static_cast<uint32_t>(n - 2), 4);
            w.sb(cdx, n), w.sb(cdy, n), w.sb(adx, n), w.sb(ady, n);
        }
        x = r.x, y = r.y;
    }
    // Six zero bits form a record with no flags, which ends the shape.
    w.ub(0, 6);
    w.align();
    return w.bytes;
}

// The bounds are padded by half the widest line. Version 4 also writes the unpadded edge bounds
// and a flag byte, set to 4 for non-zero winding. Versions 1 to 4 use tags 2, 22, 32 and 83.
void SwfWriter::defineShape(uint16_t id, const ShapeBuilder& s, int version) {
    BitWriter b;
    b.u16(id);
    const Bounds bounds = boundsOf(s);
    bounds.write(b, halfLine(s));
    if (version == 4) {
        bounds.write(b, 0);
        b.u8(s.winding ? 4 : 0);
    }
    writeStyles(b, s.fills, s.lines, version);
    b.append(shapeRecords(s, BitWriter::ubits(static_cast<uint32_t>(s.fills.size())),
                          BitWriter::ubits(static_cast<uint32_t>(s.lines.size())), false, version));
    tag(version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83, b.bytes);
}

// Start and end bounds are padded; version 2 adds unpadded edge bounds and a zero flag byte.
// Styles and start edges are built in a separate writer because the tag first needs a 32-bit
// offset to the end edges, which is their byte size.
void SwfWriter::defineMorphShape(uint16_t id, const ShapeBuilder& start, const ShapeBuilder& end, int version) {
    BitWriter b;
    b.u16(id);
    boundsOf(start).write(b, halfLine(start));
    boundsOf(end).write(b, halfLine(end));
    if (version == 2) {
        boundsOf(start).write(b, 0);
        boundsOf(end).write(b, 0);
        b.u8(0);
    }
    BitWriter styles;
    writeCount(styles, start.fills.size());
    for (size_t i = 0; i < start.fills.size(); ++i) {
        const Fill& f = start.fills[i];
        // A missing end style falls back to the start one, so that style stays the same through
        // the morph; the type and the stop count come from the start fill only.
        const Fill& g = i < end.fills.size() ? end.fills[i] : f;
        const uint8_t type = f.kind == FillKind::Solid    ? 0x00
                             : f.kind == FillKind::Linear ? 0x10
                             : f.kind == FillKind::Radial ? 0x12
                             : f.kind == FillKind::Focal  ? 0x13
                                                          : static_cast<uint8_t>(0x40 | (f.repeat ? 0 : 1) | (f.smooth ? 0 : 2));
        styles.u8(type);
        if (f.kind == FillKind::Solid) {
            styles.rgba(f.color), styles.rgba(g.color);
        } else if (f.kind == FillKind::Bitmap) {
            styles.u16(f.bitmapId), styles.matrix(f.matrix), styles.matrix(g.matrix);
        } else {
            styles.matrix(f.matrix), styles.matrix(g.matrix);
            writeGradientBits(styles, f);
            styles.ub(static_cast<uint32_t>(f.stops.size()), 4);
            for (size_t k = 0; k < f.stops.size(); ++k) {
                // A stop the end fill lacks keeps its start ratio and colour.
                const auto& e = k < g.stops.size() ? g.stops[k] : f.stops[k];
                styles.u8(f.stops[k].ratio), styles.rgba(f.stops[k].color), styles.u8(e.ratio), styles.rgba(e.color);
            }
            if (f.kind == FillKind::Focal) {
                styles.s16(static_cast<int16_t>(std::lround(f.focal * 256)));
                styles.s16(static_cast<int16_t>(std::lround(g.focal * 256)));
            }
        }
    }
    writeCount(styles, start.lines.size());
    for (size_t i = 0; i < start.lines.size(); ++i) {
        const Line& l = start.lines[i];
        const Line& m = i < end.lines.size() ? end.lines[i] : l;
        // Start and end widths, then the version 2 flags, then start and end RGBA colours.
        styles.u16(static_cast<uint16_t>(l.width)), styles.u16(static_cast<uint16_t>(m.width));
        if (version == 2) {
            Line plain = l;
            plain.hasFill = false;  // morphing line fills are not written
            writeLineFlags(styles, plain);
        }
        styles.rgba(l.color), styles.rgba(m.color);
    }
    styles.append(shapeRecords(start, BitWriter::ubits(static_cast<uint32_t>(start.fills.size())),
                               BitWriter::ubits(static_cast<uint32_t>(start.lines.size()))));
    b.u32(static_cast<uint32_t>(styles.bytes.size()));
    b.append(styles.bytes);
    // End edges are written with zero index widths and no styles, only moves and edges.
    b.append(shapeRecords(end, 0, 0, true));
    tag(version == 1 ? 46 : 84, b.bytes);
}

// The sprite's tags are copied whole, after its frame count and before its own End tag.
void SwfWriter::defineSprite(uint16_t id, const TimelineWriter& sprite) {
    BitWriter b;
    b.u16(id);
    b.u16(static_cast<uint16_t>(sprite.frames()));
    b.append(sprite.tags());
    b.u16(0);  // End
    tag(39, b.bytes);
}

// Format 5 stores A, R, G, B per pixel. Version 2 premultiplies with integer division, so red 200
// at alpha 128 becomes 100, while version 1 zeroes alpha. The pixels are zlib-compressed after the
// id, the format, the width and the height.
void SwfWriter::defineBitsLossless(uint16_t id, int w, int h, const std::vector<uint32_t>& argb, int version) {
    std::vector<uint8_t> raw;
    raw.reserve(argb.size() * 4);
    for (uint32_t px : argb) {
        uint32_t a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, bl = px & 0xFF;
        if (version == 1) a = 0;
        else r = r * a / 255, g = g * a / 255, bl = bl * a / 255;  // stored premultiplied
        raw.insert(raw.end(), {static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                               static_cast<uint8_t>(bl)});
    }
    BitWriter b;
    b.u16(id);
    b.u8(5);
    b.u16(static_cast<uint16_t>(w));
    b.u16(static_cast<uint16_t>(h));
    b.append(zlibCompress(raw));
    tag(version == 1 ? 20 : 36, b.bytes);
}

// The body is the stage rect in twips (20 per pixel), the rate in 8.8 fixed point (25 fps becomes
// 6400), the frame count, all tags and End. length is the uncompressed size, including the 8-byte
// header.
std::vector<uint8_t> SwfWriter::finish(Compression c) const {
    BitWriter body;
    body.rect(0, width_ * 20, 0, height_ * 20);
    body.u16(static_cast<uint16_t>(std::lround(rate_ * 256)));
    body.u16(declared_ ? *declared_ : static_cast<uint16_t>(frames_));
    body.append(out_.bytes);
    body.u16(0);  // End
    const uint32_t length = static_cast<uint32_t>(body.bytes.size() + 8);
    BitWriter file;
    file.u8(c == Compression::None ? 'F' : c == Compression::Zlib ? 'C' : 'Z');
    file.u8('W'), file.u8('S'), file.u8(static_cast<uint8_t>(version_));
    file.u32(length);
    if (c == Compression::None) {
        file.append(body.bytes);
    } else if (c == Compression::Zlib) {
        file.append(zlibCompress(body.bytes));
    } else {
        const std::vector<uint8_t> packed = lzmaCompress(body.bytes);
        // The 8-byte length of the .lzma header is dropped; ZWS writes the compressed size without
        // the 13 header bytes, then the 5 property bytes, then the data.
        file.u32(static_cast<uint32_t>(packed.size() - 13));
        file.append(std::vector<uint8_t>(packed.begin(), packed.begin() + 5));
        file.append(std::vector<uint8_t>(packed.begin() + 13, packed.end()));
    }
    return file.bytes;
}

}  // namespace ledshow::swfw
