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
    explicit SwfRenderer(size_t cacheBytes = kCacheBytes) : outlineCache_(cacheBytes), imageCache_(cacheBytes) {}

    // The current frame of `movie` at `size` pixels. The movie is not const: it decodes and caches.
    QImage render(SwfMovie& movie, QSize size, int zoomPercent = 100);
    // Stage twips to picture pixels.
    static QTransform stageTransform(const SwfMovie& movie, QSize size, int zoomPercent);
    // The picture's pixels as the show's colours (red in the low byte).
    static Picture toPicture(const QImage& image);
    // What the outlines and the pictures kept between frames hold.
    size_t keptBytes() const { return outlineCache_.bytes() + imageCache_.bytes(); }

private:
    struct Outlines {
        swf::GeometryPtr geometry;  // held so the key stays valid
        std::vector<QPainterPath> filled, stroked;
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
    // The picture uses the bitmap's pixels in place: the entry holds the bitmap alive.
    ByteBudgetCache<const swf::Bitmap*, std::pair<swf::BitmapPtr, QImage>> imageCache_;
};

}  // namespace ledshow
