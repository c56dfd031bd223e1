#pragma once
// Paints a frame of an SWF movie with QPainter, antialiased, onto a picture of any size: the stage
// fitted whole and centred, the rest letterboxed in the movie's background colour, and a zoom in
// percent that magnifies about the centre.
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <memory>
#include <optional>

#include "platform/ByteBudgetCache.h"
#include "platform/CoverageMask.h"
#include "platform/Picture.h"
#include "platform/SwfMovie.h"
#include "platform/SwfShapes.h"

class QPainter;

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
    // A frame may ask for more drawing than any picture needs: a shape of a million edges placed
    // thousands of times over. Each frame gets as much work, in nanoseconds of what drawing takes
    // (`swf::Reach`), as a third of a second for a picture of 768 x 256, in proportion to its
    // pixels, and a small picture as much as one of kLeastWork / kWorkPerPixel pixels, since a
    // line's every point costs the same however small it is drawn; the outline that would pass that
    // and everything after it are left out of the frame.
    static constexpr uint64_t kWorkPerPixel = 1500;
    static constexpr uint64_t kLeastWork = 150'000'000;
    // Whether the last frame rendered left something out for that reason, or because it held more
    // than a frame may (SwfMovie::drawList).
    bool lastFrameCut() const { return cut_ || listCut_; }
    // The work the last frame rendered was charged, in the nanoseconds of `swf::Reach`.
    uint64_t lastFrameWork() const { return workGiven_ - workLeft_; }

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
        // Found when a fill first needs them: most shapes are drawn without.
        std::optional<swf::Seams> seams;
    };
    // Where the items are painted: the picture, or the layer of a clip drawn through our own
    // coverage, and the transform from stage twips to its pixels.
    struct Canvas {
        QPainter* painter;
        QTransform world;
    };
    struct Layer;
    struct OpenClip;

    // Valid until the next call.
    Outlines& outlines(const swf::GeometryPtr& g);
    QImage bitmapImage(const swf::BitmapPtr& b);
    void paintFrame(QImage& image, SwfMovie& movie, int zoomPercent);
    void paintImage(QPainter& p, const swf::DrawItem& item, const QTransform& world);
    // Clips what `canvas` paints to the clip layer `item` until the clip is closed; the canvas may
    // become a layer.
    OpenClip openClip(Canvas& canvas, const swf::DrawItem& item);
    void closeClip(Canvas& canvas, std::vector<OpenClip>& clips);
    void paintShape(QPainter& p, SwfMovie& movie, const swf::DrawItem& item, const QTransform& world);
    // The fills [from, to) and the lines [from, to) of a shape, with the shape's transform set.
    void paintFills(QPainter& p, SwfMovie& movie, const swf::DrawItem& item, size_t from, size_t to);
    void paintLines(QPainter& p, const swf::DrawItem& item, size_t from, size_t to);
    // Line `i` of the item, wider than a pixel, with `pen`; false when the frame's work ran out.
    bool paintLine(QPainter& p, const swf::DrawItem& item, size_t i, const QPen& pen);
    void paintLineByQt(QPainter& p, const swf::DrawItem& item, size_t i, const QPen& pen);
    void reachUnderLaterFills(QPainter& p, const swf::DrawItem& item, size_t fill);
    // Paints fill `f` over `path`, or over the whole of what `p` paints on when there is none.
    void paintFillStyle(QPainter& p, SwfMovie& movie, const swf::DrawItem& item, const swf::Fill& f,
                        const QPainterPath* path);
    // Takes `cost` from the frame's work; false, and nothing taken, when too little is left.
    bool afford(double cost);
    // The same, and the frame is cut when too little is left.
    bool spend(double cost);

    ByteBudgetCache<const swf::Geometry*, Outlines> outlineCache_;
    Outlines uncached_;  // outlines too large to keep, until the next call
    size_t seamBudget_ = 0;  // segments the shape being painted may still walk for its seam bands
    QSize size_;             // of the picture being painted
    std::unique_ptr<CoverageMask> mask_;  // for outlines too dense for Qt, at the picture's size
    uint64_t workLeft_ = 0, workGiven_ = 0;
    bool cut_ = false;      // the frame's work ran out
    bool listCut_ = false;  // the frame's items passed what a frame may hold
    // The picture uses the bitmap's pixels in place: the entry holds the bitmap alive.
    ByteBudgetCache<const swf::Bitmap*, std::pair<swf::BitmapPtr, QImage>> imageCache_;
};

}  // namespace ledshow
