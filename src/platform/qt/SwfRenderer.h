#pragma once
// Paints a frame of an SWF movie with QPainter, antialiased, onto a picture of any size: the stage
// fitted whole and centred, the rest letterboxed in the movie's background colour, and a zoom in
// percent that magnifies about the centre.
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <unordered_map>

#include "platform/Picture.h"
#include "platform/SwfMovie.h"

namespace ledshow {

class SwfRenderer {
public:
    // The current frame of `movie` at `size` pixels. The movie is not const: it decodes and caches.
    QImage render(SwfMovie& movie, QSize size, int zoomPercent = 100);
    // Stage twips to picture pixels.
    static QTransform stageTransform(const SwfMovie& movie, QSize size, int zoomPercent);
    // The picture's pixels as the show's colours (red in the low byte).
    static Picture toPicture(const QImage& image);

private:
    struct Outlines {
        swf::GeometryPtr geometry;  // held so the key stays valid
        std::vector<QPainterPath> filled, stroked;
    };
    const Outlines& outlines(const swf::GeometryPtr& g);
    QImage bitmapImage(const swf::BitmapPtr& b);
    void paintFrame(QImage& image, SwfMovie& movie, int zoomPercent);
    void paintShape(class QPainter& p, SwfMovie& movie, const swf::DrawItem& item, const QTransform& world);
    // The fills [from, to) and the lines [from, to) of a shape, with the shape's transform set.
    void paintFills(QPainter& p, SwfMovie& movie, const swf::DrawItem& item, size_t from, size_t to);
    void paintLines(QPainter& p, const swf::DrawItem& item, size_t from, size_t to);
    void reachUnderLaterFills(QPainter& p, const swf::DrawItem& item, size_t fill);

    std::unordered_map<const swf::Geometry*, Outlines> outlineCache_;
    std::unordered_map<const swf::Bitmap*, std::pair<swf::BitmapPtr, QImage>> imageCache_;
};

}  // namespace ledshow
