// The walk from a frame's display list to the flat list of things to draw: sprites at their own
// frame, buttons in their up state, text as glyph outlines, video at the frame of its placement's
// ratio, and clip layers around the depths they clip.
#include <cmath>
#include <unordered_map>

#include "platform/SwfDictionary.h"
#include "platform/SwfMovie.h"

namespace ledshow {

using namespace swf;

namespace {

// The segments a shape's outline holds at the least, known without building it: each edge gives
// one to each fill on either side of it and one to its line.
size_t leastSegments(const ShapeData& s) {
    size_t n = 0;
    int32_t fill0 = 0, fill1 = 0, line = 0;
    for (const ShapeOp& op : s.ops) {
        if (op.kind != ShapeOp::Style) {
            n += size_t{fill0 > 0} + size_t{fill1 > 0} + size_t{line > 0};
            continue;
        }
        const StyleChange c =
            static_cast<size_t>(op.cx) < s.styleChanges.size() ? s.styleChanges[op.cx] : StyleChange{};
        if (c.fill0 >= 0) fill0 = c.fill0;
        if (c.fill1 >= 0) fill1 = c.fill1;
        if (c.line >= 0) line = c.line;
    }
    return n;
}

}  // namespace

class FrameWalker {
public:
    FrameWalker(SwfMovie& movie, std::vector<DrawItem>& out, size_t records)
        : movie_(movie), dict_(*movie.dict_), out_(out), buildLeft_(records) {}

    void walkRoot() { walk(movie_.root_.at(movie_.current_), Matrix{}, ColorTransform{}, movie_.current_, 0); }
    // Whether the frame held more than it may: an item or an outline was left out.
    bool cut() const { return cut_ || outOfSegments_; }
    SwfMovie::WalkWork work() const { return {built_, videoPixels_}; }

private:
    // A container's list at its local frame `frame` (the frames since it was placed).
    void walk(const DisplayList& list, const Matrix& m, const ColorTransform& cx, int frame, int nesting) {
        std::vector<uint16_t> clips;  // depths up to which an open clip layer reaches
        for (const auto& [depth, p] : list) {
            while (!clips.empty() && depth > clips.back()) closeClip(clips);
            if (full()) {
                cut_ = true;
                break;
            }
            ++visited_;
            if (p.clipDepth > 0) {
                DrawItem item;
                item.kind = DrawItem::ClipBegin;
                outlines(p, p.matrix.then(m), frame, nesting, item.clip);
                if (outOfSegments_) break;  // a clip layer whose outlines pass the budget is left out whole
                out_.push_back(std::move(item));
                clips.push_back(p.clipDepth);
                continue;
            }
            draw(p, m, cx, frame, nesting);
        }
        while (!clips.empty()) closeClip(clips);
    }

    void closeClip(std::vector<uint16_t>& clips) {
        clips.pop_back();
        DrawItem item;
        item.kind = DrawItem::ClipEnd;
        out_.push_back(std::move(item));
    }

    // Entries visited and items made per frame are capped, so sprites placing themselves several
    // times over cannot make a frame take for ever; so are the outline segments its items hold.
    bool full() const {
        return out_.size() >= kMaxCharacters || visited_ >= kMaxCharacters || outOfSegments_;
    }

    // Whether `n` more outline segments stay within the frame's budget; once they would not, the
    // frame is full and leaves out this item and every later one.
    bool room(size_t n) {
        outOfSegments_ = outOfSegments_ || n > kMaxFrameSegments - segments_;
        return !outOfSegments_;
    }

    int elapsed(const Placement& p, int frame) const { return std::max(0, frame - static_cast<int>(p.placedFrame)); }

    // A placed sprite shows frame (container frame - frame placed) mod its length, so any order
    // of visiting frames gives the same pictures. A copy: the same sprite may be drawn again
    // inside itself at another frame.
    DisplayList spriteList(const Character& c, const Placement& p, int frame, int& local) {
        Timeline& t = dict_.sprites[c.index].timeline;
        if (t.frames.empty()) return {};
        local = elapsed(p, frame) % static_cast<int>(t.frames.size());
        return t.at(local);
    }

    // The outlines of a shape, a morph at a ratio or a glyph (`part`) for one more item of the
    // frame, built from `records` on first use and kept within the movie's budget. One too large
    // to keep, or pushed out by another, is still built only once a frame: the frame's items hold
    // it anyway. Every item counts its segments against the frame's budget, a repeat too, since
    // each is drawn; null once they pass it. An outline that cannot fit is not built: a big morph
    // is a new outline at every ratio.
    template <typename Build>
    GeometryPtr geometry(Character::Kind kind, uint32_t index, uint16_t part, const ShapeData& records,
                         Build build) {
        if (outOfSegments_) return nullptr;
        const uint64_t key = (uint64_t{kind} << 56) | (uint64_t{index} << 16) | part;
        GeometryPtr g;
        if (const auto made = madeThisFrame_.find(key); made != madeThisFrame_.end()) {
            g = made->second;
        } else if (const GeometryPtr* kept = dict_.geometries.find(key)) {
            g = madeThisFrame_[key] = *kept;
        } else {
            if (!room(leastSegments(records))) return nullptr;
            if (records.ops.size() > buildLeft_) {
                cut_ = true;
                return nullptr;
            }
            buildLeft_ -= records.ops.size();
            g = std::make_shared<const Geometry>(buildGeometry(build()));
            built_ += records.ops.size();
            dict_.geometries.insert(key, GeometryPtr(g), geometryBytes(*g));
            madeThisFrame_[key] = g;
        }
        if (!room(g->segments.size())) return nullptr;
        segments_ += g->segments.size();
        return g;
    }

    GeometryPtr shapeGeometry(const Character& c, uint16_t ratio) {
        if (c.kind == Character::Shape) {
            const ShapeData& s = dict_.shapes[c.index].data;
            return geometry(c.kind, c.index, 0, s, [&]() -> const ShapeData& { return s; });
        }
        const MorphData& m = dict_.morphs[c.index].data;
        // The start's records carry the styles at every ratio.
        return geometry(c.kind, c.index, ratio, m.start,
                        [&] { return interpolateMorph(m, ratio / 65535.0); });
    }

    GeometryPtr glyphGeometry(const Character& fc, uint16_t glyph) {
        const FontChar& f = dict_.fonts[fc.index];
        if (glyph >= f.glyphs.size()) return nullptr;
        const ShapeData& g = f.glyphs[glyph];
        return geometry(fc.kind, fc.index, glyph, g, [&]() -> const ShapeData& { return g; });
    }

    // Calls `emit` with each glyph's outline and its matrix into the text's parent space.
    template <typename Emit>
    void glyphs(const TextChar& t, const Matrix& m, Emit emit) {
        for (const TextChar::Run& run : t.runs) {
            const Character* fc = dict_.find(run.font, movie_.current_);
            if (!fc || fc->kind != Character::Font) continue;
            const double scale = run.height / dict_.fonts[fc->index].em;
            for (const auto& [glyph, x] : run.glyphs) {
                GeometryPtr g = glyphGeometry(*fc, glyph);
                if (g) emit(run, g, Matrix::scale(scale, scale).then(Matrix::translate(x, run.y)).then(t.matrix).then(m));
            }
        }
    }

    void draw(const Placement& p, const Matrix& parent, const ColorTransform& parentCx, int frame, int nesting) {
        const Character* c = dict_.find(p.charId, movie_.current_);
        if (!c) return;
        if (nesting >= kMaxNesting) {
            cut_ = true;
            return;
        }
        const Matrix m = p.matrix.then(parent);
        const ColorTransform cx = p.cx.then(parentCx);
        switch (c->kind) {
            case Character::Shape:
            case Character::Morph: {
                DrawItem item;
                item.geometry = shapeGeometry(*c, p.ratio);
                if (!item.geometry) break;
                item.matrix = m;
                item.cx = cx;
                out_.push_back(std::move(item));
                break;
            }
            case Character::Sprite: {
                int local = 0;
                const DisplayList list = spriteList(*c, p, frame, local);
                walk(list, m, cx, local, nesting + 1);
                break;
            }
            case Character::Button: {
                DisplayList up;
                for (const PlaceOp& op : dict_.buttons[c->index].up) {
                    Placement q;
                    q.charId = op.charId, q.matrix = op.matrix, q.cx = op.cx;
                    up.insert_or_assign(op.depth, q);
                }
                walk(up, m, cx, elapsed(p, frame), nesting + 1);
                break;
            }
            case Character::Text:
                glyphs(dict_.texts[c->index], m, [&](const TextChar::Run& run, GeometryPtr g, const Matrix& gm) {
                    if (full()) {
                        cut_ = true;
                        return;
                    }
                    DrawItem item;
                    item.geometry = std::move(g);
                    item.matrix = gm;
                    item.cx = cx;
                    item.overrideColor = true;
                    item.color = run.color;
                    out_.push_back(std::move(item));
                });
                break;
            case Character::Video: {
                VideoChar& v = *dict_.videos[c->index];
                bool tooCostly = false;
                const uint64_t before = videoPixelsLeft_;
                BitmapPtr pic = v.decoder ? v.decoder->frame(v.frames, p.ratio, videoPixelsLeft_, tooCostly) : nullptr;
                videoPixels_ += before - videoPixelsLeft_;
                if (tooCostly) cut_ = true;
                if (!pic || pic->width <= 0 || pic->height <= 0) break;
                DrawItem item;
                item.kind = DrawItem::Image;
                item.image = pic;
                const double sx = 20.0 * (v.width > 0 ? v.width : pic->width) / pic->width;
                const double sy = 20.0 * (v.height > 0 ? v.height : pic->height) / pic->height;
                item.matrix = Matrix::scale(sx, sy).then(m);
                item.cx = cx;
                item.smooth = v.smooth;
                out_.push_back(std::move(item));
                break;
            }
            default:
                break;
        }
    }

    // The outlines of a clip layer's character, into stage space.
    void outlines(const Placement& p, const Matrix& m, int frame, int nesting,
                  std::vector<std::pair<GeometryPtr, Matrix>>& out) {
        const Character* c = dict_.find(p.charId, movie_.current_);
        if (!c) return;
        if (nesting >= kMaxNesting || full() || out.size() >= kMaxCharacters) {
            cut_ = true;
            return;
        }
        ++visited_;
        switch (c->kind) {
            case Character::Shape:
            case Character::Morph:
                if (GeometryPtr g = shapeGeometry(*c, p.ratio)) out.emplace_back(std::move(g), m);
                break;
            case Character::Sprite: {
                int local = 0;
                const DisplayList list = spriteList(*c, p, frame, local);
                for (const auto& [depth, q] : list) outlines(q, q.matrix.then(m), local, nesting + 1, out);
                break;
            }
            case Character::Text:
                glyphs(dict_.texts[c->index], m, [&](const TextChar::Run&, GeometryPtr g, const Matrix& gm) {
                    out.emplace_back(std::move(g), gm);
                });
                break;
            default:
                break;
        }
    }

    SwfMovie& movie_;
    SwfMovie::Dictionary& dict_;
    std::vector<DrawItem>& out_;
    size_t visited_ = 0;
    size_t segments_ = 0;  // held by the frame's items so far
    size_t built_ = 0;     // shape records turned into outlines, not kept from before
    uint64_t videoPixels_ = 0, videoPixelsLeft_ = kMaxFrameVideoPixels;
    size_t buildLeft_;  // shape records the walk may still turn into new outlines
    bool outOfSegments_ = false;
    bool cut_ = false;  // something was left out for a cap
    std::unordered_map<uint64_t, GeometryPtr> madeThisFrame_;
};

std::vector<DrawItem> SwfMovie::drawList(bool* cut, WalkWork* work, size_t records) {
    std::vector<DrawItem> out;
    FrameWalker walker(*this, out, records);
    walker.walkRoot();
    if (cut) *cut = walker.cut();
    if (work) *work = walker.work();
    return out;
}

}  // namespace ledshow
