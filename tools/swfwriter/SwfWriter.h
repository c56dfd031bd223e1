#pragma once
// Writes SWF movies: the tests' fixtures and the ready-made effect movies. Shapes are described
// with absolute twip coordinates and the writer works out the deltas and bit widths; movies come
// out uncompressed (FWS), zlib-compressed (CWS) or LZMA-compressed (ZWS).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/SwfTypes.h"

namespace ledshow::swfw {

using swf::ColorTransform;
using swf::Fill;
using swf::Line;
using swf::Matrix;
using swf::Rgba;

// Bit fields (big-endian bits) and little-endian fields of the format.
class BitWriter {
public:
    std::vector<uint8_t> bytes;

    void ub(uint32_t v, int n);
    void sb(int32_t v, int n) { ub(static_cast<uint32_t>(v), n); }
    void align() { bit_ = 0; }
    void u8(uint8_t v) { align(), bytes.push_back(v); }
    void u16(uint16_t v) { u8(static_cast<uint8_t>(v)), u8(static_cast<uint8_t>(v >> 8)); }
    void u32(uint32_t v) { u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v >> 16)); }
    void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void append(const std::vector<uint8_t>& b) { align(), bytes.insert(bytes.end(), b.begin(), b.end()); }
    void string(const char* s);
    void rgb(Rgba c) { u8(c.r), u8(c.g), u8(c.b); }
    void rgba(Rgba c) { rgb(c), u8(c.a); }
    void rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
    void matrix(const Matrix& m);
    void cxform(const ColorTransform& t, bool withAlpha);

    // Bits a signed field needs for v.
    static int sbits(int32_t v);
    static int ubits(uint32_t v);

private:
    int bit_ = 0;
};

// A shape as drawing commands. Style numbers count from 1 in the order the styles were added to
// the current style array; 0 is "none".
class ShapeBuilder {
public:
    struct Styles {
        std::vector<Fill> fills;
        std::vector<Line> lines;
    };
    int addFill(const Fill& f);
    int addLine(const Line& l);
    // Starts a new style array (DefineShape 2 and later): the styles added from here on number from
    // 1 again, and no fill or line is selected.
    ShapeBuilder& newStyles();

    // Changes styles (-1 keeps one) and moves the pen.
    ShapeBuilder& moveTo(int32_t x, int32_t y, int fill0 = -1, int fill1 = -1, int line = -1);
    ShapeBuilder& styles(int fill0, int fill1, int line);
    ShapeBuilder& lineTo(int32_t x, int32_t y);
    ShapeBuilder& curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    // A closed rectangle with `fill1` inside, drawn clockwise on screen.
    ShapeBuilder& rect(int32_t x, int32_t y, int32_t w, int32_t h, int fill1, int line = 0);

    struct Record {
        enum Kind : uint8_t { Style, Straight, Curve } kind = Style;
        bool move = false;
        int32_t x = 0, y = 0, cx = 0, cy = 0;
        int fill0 = -1, fill1 = -1, line = -1;
        int newStyles = -1;  // index into `later`
    };
    std::vector<Fill> fills;  // the first style array
    std::vector<Line> lines;
    std::vector<Styles> later;  // the arrays that newStyles started
    std::vector<Record> records;
    bool winding = false;

private:
    int32_t penX_ = 0, penY_ = 0;
};

// PlaceObject2/3: what is given is set, the rest kept (move) or left at its default.
struct Place {
    uint16_t depth = 1;
    std::optional<uint16_t> character;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> cx;
    std::optional<uint16_t> ratio;
    std::optional<uint16_t> clipDepth;
    bool move = false;
};

// The control tags of a timeline: the movie's or a sprite's.
class TimelineWriter {
public:
    void placeObject2(const Place& p) { place(p, 2); }
    void placeObject3(const Place& p) { place(p, 3); }
    void removeObject2(uint16_t depth);
    void showFrame();
    void tag(uint16_t code, const std::vector<uint8_t>& body);
    int frames() const { return frames_; }
    const std::vector<uint8_t>& tags() const { return out_.bytes; }

protected:
    void place(const Place& p, int version);
    BitWriter out_;
    int frames_ = 0;
};

enum class Compression { None, Zlib, Lzma };

class SwfWriter : public TimelineWriter {
public:
    SwfWriter(int widthPixels, int heightPixels, double frameRate, int version = 10);

    void setBackgroundColor(Rgba c);
    // DefineShape `version` 1..4 (RGB colours below 3, LINESTYLE2 at 4).
    void defineShape(uint16_t id, const ShapeBuilder& shape, int version = 3);
    // DefineMorphShape `version` 1 or 2: `end` has the same edges in the same order, and as many
    // styles as `start`.
    void defineMorphShape(uint16_t id, const ShapeBuilder& start, const ShapeBuilder& end, int version = 1);
    void defineSprite(uint16_t id, const TimelineWriter& sprite);
    // Pixels 0xAARRGGBB, not premultiplied; DefineBitsLossless (version 1, alpha ignored) or
    // DefineBitsLossless2, format 5.
    void defineBitsLossless(uint16_t id, int width, int height, const std::vector<uint32_t>& argb, int version = 2);
    // The header's frame count is the number of ShowFrames unless set here.
    void setDeclaredFrameCount(uint16_t n) { declared_ = n; }

    // The whole file with its End tag.
    std::vector<uint8_t> finish(Compression c = Compression::None) const;

    // SHAPE records of a glyph or a shape, with their bit widths, for hand-made tags; new style
    // arrays are written as DefineShape `version` has them.
    static std::vector<uint8_t> shapeRecords(const ShapeBuilder& s, int fillBits, int lineBits, bool endEdges = false,
                                             int version = 3);

private:
    int width_, height_, version_;
    double rate_;
    std::optional<uint16_t> declared_;
};

}  // namespace ledshow::swfw
