#pragma once
// The characters of a movie, as SwfMovie's parser and frame walker share them. A character id may
// be defined again in a later frame (FFmpeg writes a new bitmap under one id every frame): a lookup
// takes the definition current at the frame drawn, or the first one when the frame comes earlier.
#include <memory>

#include "platform/ByteBudgetCache.h"
#include "platform/SwfMovie.h"
#include "platform/SwfVideo.h"

namespace ledshow::swf {

struct ShapeChar {
    ShapeData data;
};

struct MorphChar {
    MorphData data;
};

struct SpriteChar {
    Timeline timeline;
};

struct ButtonChar {
    std::vector<PlaceOp> up;  // the records shown in the up state
};

struct FontChar {
    std::vector<ShapeData> glyphs;
    double em = 1024;  // glyph units per text height (DefineFont3 draws at 20 units a pixel)
};

struct TextChar {
    Matrix matrix;
    struct Run {
        uint16_t font = 0;
        Rgba color;
        double height = 0;
        double x = 0, y = 0;
        std::vector<std::pair<uint16_t, double>> glyphs;  // glyph index, x of its origin
    };
    std::vector<Run> runs;
};

struct BitmapChar {
    BitmapSource source;
    bool failed = false;
};

struct VideoChar {
    int codec = 0, width = 0, height = 0;
    bool smooth = false;
    std::map<uint16_t, std::span<const uint8_t>> frames;
    std::unique_ptr<VideoDecoder> decoder;
};

struct Character {
    enum Kind : uint8_t { Shape, Morph, Sprite, Button, Font, Text, Bitmap, Video } kind = Shape;
    uint32_t index = 0;  // into the vector of its kind
    int frame = 0;       // the root frame in which it was defined
};

}  // namespace ledshow::swf

namespace ledshow {

struct SwfMovie::Dictionary {
    std::unordered_map<uint16_t, std::vector<swf::Character>> byId;
    size_t definitions = 0;
    std::vector<swf::ShapeChar> shapes;
    std::vector<swf::MorphChar> morphs;
    std::vector<swf::SpriteChar> sprites;
    std::vector<swf::ButtonChar> buttons;
    std::vector<swf::FontChar> fonts;
    std::vector<swf::TextChar> texts;
    std::vector<swf::BitmapChar> bitmaps;
    std::vector<std::unique_ptr<swf::VideoChar>> videos;
    std::span<const uint8_t> jpegTables;
    ByteBudgetCache<uint32_t, swf::BitmapPtr> decoded{swf::kMaxBitmapBytes};  // by index into bitmaps
    // The outlines of shapes, morphs at a ratio and glyphs, by kind, index and ratio or glyph.
    ByteBudgetCache<uint64_t, swf::GeometryPtr> geometries{swf::kMaxGeometryBytes};

    const swf::Character* find(uint16_t id, int frame) const {
        const auto it = byId.find(id);
        if (it == byId.end() || it->second.empty()) return nullptr;
        const swf::Character* pick = &it->second.front();
        for (const auto& c : it->second)
            if (c.frame <= frame) pick = &c;
        return pick;
    }
};

}  // namespace ledshow
