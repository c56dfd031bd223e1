#pragma once
// Paints a frame of an SWF movie with QPainter, antialiased, onto a picture of any size: the stage
// fitted whole and centred, the rest letterboxed in the movie's background colour, and a zoom in
// percent that magnifies about the centre.
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include "platform/ByteBudgetCache.h"
#include "platform/Picture.h"
#include "platform/SwfMovie.h"

namespace ledshow {

class SwfRenderer {
public:
    // The outlines and the pictures kept between frames each hold at most this many bytes.
    static constexpr size_t kCacheBytes = 64u * 1024 * 1024;
    explicit SwfRenderer(size_t cacheBytes = kCacheBytes)
        : outlineCache_(cacheBytes), imageCache_(cacheBytes) {}

    // The current frame of `movie` at `size` pixels. The movie is not const: it decodes and caches.
    QImage render(SwfMovie& movie, QSize size, int zoomPercent = 100);
    // Stage twips to picture pixels.
    static QTransform stageTransform(const SwfMovie& movie, QSize size, int zoomPercent);
    // The picture's pixels as the show's colours (red in the low byte).
    static Picture toPicture(const QImage& image);
    // What the outlines and the pictures kept between frames hold.
    size_t keptBytes() const { return outlineCache_.bytes() + imageCache_.bytes(); }

private:
    // A geometry's filled or stroked outlines as Qt paths. Qt keeps some 3 KB in every path it has
    // drawn, so a shape of a million little paths must not hold them all at once: the paths are
    // kept when the cache has room for them, and otherwise made afresh each time one is asked for.
    class PathList {
    public:
        PathList() = default;
        PathList(const swf::Geometry* g, bool stroked, bool keep);
        size_t size() const;
        QPainterPath operator[](size_t i) const;
        struct Iterator {
            const PathList* list;
            size_t i;
            QPainterPath operator*() const { return (*list)[i]; }
            Iterator& operator++() { return ++i, *this; }
            bool operator!=(const Iterator& o) const { return i != o.i; }
        };
        Iterator begin() const { return {this, 0}; }
        Iterator end() const { return {this, size()}; }

    private:
        QPainterPath make(size_t i) const;
        const swf::Geometry* g_ = nullptr;
        bool stroked_ = false;
        std::vector<QPainterPath> kept_;
    };
    struct Outlines {
        swf::GeometryPtr geometry;  // held so the key stays valid
        PathList filled, stroked;
    };
    // Valid until the next call.
    const Outlines& outlines(const swf::GeometryPtr& g);
    QImage bitmapImage(const swf::BitmapPtr& b);
    void paintFrame(QImage& image, SwfMovie& movie, int zoomPercent);
    void paintShape(class QPainter& p, SwfMovie& movie, const swf::DrawItem& item, const QTransform& world);
    // The fills [from, to) and the lines [from, to) of a shape, with the shape's transform set.
    void paintFills(QPainter& p, SwfMovie& movie, const swf::DrawItem& item, size_t from, size_t to);
    void paintLines(QPainter& p, const swf::DrawItem& item, size_t from, size_t to);
    void reachUnderLaterFills(QPainter& p, const swf::DrawItem& item, size_t fill);

    ByteBudgetCache<const swf::Geometry*, Outlines> outlineCache_;
    Outlines uncached_;  // outlines too large to keep, until the next call
    size_t seamBudget_ = 0;  // segments the shape being painted may still walk for its seam bands
    // The picture uses the bitmap's pixels in place: the entry holds the bitmap alive.
    ByteBudgetCache<const swf::Bitmap*, std::pair<swf::BitmapPtr, QImage>> imageCache_;
};

}  // namespace ledshow
