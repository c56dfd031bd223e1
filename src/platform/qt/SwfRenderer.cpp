#include "platform/qt/SwfRenderer.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/TColor.h"
#include "platform/qt/SwfCoverage.h"
#include "platform/qt/SwfStyles.h"

namespace ledshow {

using namespace swf;

namespace {

// In nanoseconds: a colour transform goes over every pixel of a bitmap, however small it is drawn;
// a bitmap seen through a transform is sampled for every pixel it covers, and decoded once for
// every pixel it has; a gradient's brush works out its ramp (in linear light a few points between
// every two stops) and Qt a colour table for it; the walk that builds a frame's outlines turns each
// shape record into them, and decodes each pixel of video on the way to the frames shown.
constexpr double kRecolourWork = 12, kSampleWork = 6, kDecodeWork = 25;
constexpr double kGradientWork = 8000, kLinearStopWork = 10000;
constexpr double kBuildWork = 140, kVideoWork = 8;
// A line is stroked in pieces of this many edges, each paid for before the next is stroked.
constexpr size_t kStrokePieceEdges = 512;

double brushWork(const Fill& f) {
    if (f.kind == FillKind::Solid || f.kind == FillKind::Bitmap) return 0;
    return kGradientWork + (f.linearRgb ? kLinearStopWork * double(f.stops.size()) : 0);
}

// The scale Qt takes from a transform to follow curves when it strokes a line through it: the
// longer of its columns or of its rows, whichever differ the more.
double strokeScale(const QTransform& t) {
    if (t.type() <= QTransform::TxTranslate) return 1;
    if (t.type() == QTransform::TxScale) return std::max(std::abs(t.m11()), std::abs(t.m22()));
    const double x1 = t.m11() * t.m11() + t.m21() * t.m21(), y1 = t.m12() * t.m12() + t.m22() * t.m22();
    const double x2 = t.m11() * t.m11() + t.m12() * t.m12(), y2 = t.m21() * t.m21() + t.m22() * t.m22();
    return std::sqrt(std::abs(x1 - y1) > std::abs(x2 - y2) ? std::max(x1, y1) : std::max(x2, y2));
}

// The rectangle of a picture `size` in its own pixels, as an outline.
QPainterPath rectPath(QSize size) {
    QPainterPath r;
    r.addRect(QRectF(0, 0, size.width(), size.height()));
    return r;
}

// The picture with a colour transform applied to every pixel (premultiplied in and out).
QImage transformed(const QImage& in, const ColorTransform& cx) {
    QImage out = in.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = row[x];
            const Rgba t = cx.apply({static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                     static_cast<uint8_t>(qBlue(c)), static_cast<uint8_t>(qAlpha(c))});
            row[x] = qRgba(t.r, t.g, t.b, t.a);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QTransform SwfRenderer::stageTransform(const SwfMovie& movie, QSize size, int zoomPercent) {
    const StageRect& s = movie.stage();
    const double fit = std::min(size.width() / double(s.width()), size.height() / double(s.height()));
    const double scale = fit * std::clamp(zoomPercent, 1, 1000) / 100.0;
    QTransform t;
    t.translate(size.width() / 2.0, size.height() / 2.0);
    t.scale(scale, scale);
    t.translate(-(s.xmin + s.width() / 2.0), -(s.ymin + s.height() / 2.0));
    return t;
}

SwfRenderer::PathList::PathList(const Geometry* g, bool stroked, bool keep) : g_(g), stroked_(stroked) {
    if (!keep) return;
    kept_.reserve(size());
    for (size_t i = 0; i < size(); ++i) kept_.push_back(make(i));
}

size_t SwfRenderer::PathList::size() const {
    return !g_ ? 0 : stroked_ ? g_->stroked.size() : g_->filled.size();
}

QPainterPath SwfRenderer::PathList::operator[](size_t i) const {
    return i < kept_.size() ? kept_[i] : make(i);
}

QPainterPath SwfRenderer::PathList::make(size_t i) const {
    if (stroked_) return toPath(g_->path(g_->stroked[i]));
    QPainterPath p = toPath(g_->path(g_->filled[i]));
    p.setFillRule(g_->windingRule ? Qt::WindingFill : Qt::OddEvenFill);
    return p;
}

SwfRenderer::Outlines& SwfRenderer::outlines(const GeometryPtr& g) {
    if (Outlines* kept = outlineCache_.find(g.get())) return *kept;
    // A shape asks once for each of its style arrays.
    if (uncached_.geometry == g) return uncached_;
    // What the paths would hold once drawn: their elements (three for a curve) and Qt's copy of
    // them for drawing, the few kilobytes Qt adds to each, the geometry the entry holds alive, and
    // the seams, should they be found (at most a move and an edge for each edge of the fills).
    constexpr size_t kElementBytes = 2 * sizeof(QPainterPath::Element), kPathBytes = 3584;
    size_t elements = 0;
    for (const Segment& s : g->segments) elements += s.kind == Segment::QuadTo ? 3 : 1;
    const size_t bytes =
        elements * kElementBytes + (g->filled.size() + g->stroked.size()) * kPathBytes + geometryBytes(*g) +
        2 * g->segments.size() * sizeof(Segment);
    const bool keep = bytes <= outlineCache_.budget();
    Outlines o{g, PathList(g.get(), false, keep), PathList(g.get(), true, keep), std::nullopt};
    if (keep) {
        if (Outlines* kept = outlineCache_.insert(g.get(), std::move(o), bytes)) return *kept;
    }
    uncached_ = std::move(o);
    return uncached_;
}

QImage SwfRenderer::bitmapImage(const BitmapPtr& b) {
    if (const auto* kept = imageCache_.find(b.get())) return kept->second;
    // The image uses the bitmap's pixels in place: the caller holds the bitmap while it paints.
    QImage img(reinterpret_cast<const uchar*>(b->argb.data()), b->width, b->height, b->width * 4,
               QImage::Format_ARGB32_Premultiplied);
    imageCache_.insert(b.get(), std::pair{b, img}, b->argb.size() * 4);
    return img;
}

void SwfRenderer::paintShape(QPainter& p, SwfMovie& movie, const DrawItem& item, const QTransform& world) {
    const Geometry& g = *item.geometry;
    p.setTransform(qtMatrix(item.matrix) * world);
    // Finding the seams and the bands along them each walk about twice the outline at most.
    seamBudget_ = 4 * g.segments.size() + 4096;
    // Each style array's fills, then its lines, above the arrays before it.
    size_t fill = 0, line = 0;
    while (fill < g.filled.size() || line < g.stroked.size()) {
        const int group = std::min(fill < g.filled.size() ? g.filled[fill].group : INT_MAX,
                                   line < g.stroked.size() ? g.stroked[line].group : INT_MAX);
        size_t fillEnd = fill, lineEnd = line;
        while (fillEnd < g.filled.size() && g.filled[fillEnd].group == group) ++fillEnd;
        while (lineEnd < g.stroked.size() && g.stroked[lineEnd].group == group) ++lineEnd;
        paintFills(p, movie, item, fill, fillEnd);
        paintLines(p, item, line, lineEnd);
        fill = fillEnd, line = lineEnd;
    }
}

void SwfRenderer::paintFills(QPainter& p, SwfMovie& movie, const DrawItem& item, size_t from, size_t to) {
    const Geometry& g = *item.geometry;
    p.setPen(Qt::NoPen);
    for (size_t i = from; i < to && !cut_; ++i) {
        const Fill& f = g.fills[g.filled[i].fill];
        const Reach r = reach(g.path(g.filled[i]), p.transform(), size_);
        bool byQt = qtDraws(r, size_);
        double work = 0;
        // A bitmap that does not repeat is laid down as a picture cut to the fill: Qt walks the
        // picture's rectangle as another outline.
        std::optional<std::pair<QSize, QTransform>> picture;
        if (!item.overrideColor) work += brushWork(f);
        if (!item.overrideColor && f.kind == FillKind::Bitmap) {
            // A bitmap is decoded once, when first drawn: paid for before.
            if (!spend(kDecodeWork * double(movie.bitmapDecodePixels(f.bitmapId)))) return;
            if (const BitmapPtr b = movie.bitmap(f.bitmapId)) {
                work += kSampleWork * r.pixels;
                if (!item.cx.identity()) work += kRecolourWork * double(b->width) * b->height;
                if (!f.repeat) picture.emplace(QSize(b->width, b->height), qtMatrix(f.matrix) * p.transform());
            }
        }
        std::optional<Reach> pictureReach;
        if (picture) {
            pictureReach = reach(rectPath(picture->first), picture->second, size_);
            byQt = byQt && qtDraws(*pictureReach, size_);
        }
        work += byQt ? r.qt() : r.ours();
        if (pictureReach) work += byQt ? pictureReach->qt() : pictureReach->ours();
        if (!spend(work)) return;
        if (!byQt) {
            CoverageMask::Result cover = fillCoverage(*mask_, g, g.filled[i], p.transform());
            if (picture && !cover.empty()) {
                addPath(*mask_, rectPath(picture->first), picture->second);
                intersect(cover, mask_->finish(CoverageMask::Rule::NonZero));
            }
            paintThrough(p, cover, [&](QPainter& layer) { paintFillStyle(layer, movie, item, f, nullptr); });
            continue;
        }
        const QPainterPath path = outlines(item.geometry).filled[i];
        paintFillStyle(p, movie, item, f, &path);
        reachUnderLaterFills(p, item, i);
    }
}

void SwfRenderer::paintFillStyle(QPainter& p, SwfMovie& movie, const DrawItem& item, const Fill& f,
                                 const QPainterPath* path) {
    QBrush brush;
    if (item.overrideColor) {
        brush = qtColor(item.cx.apply(item.color));
    } else if (f.kind == FillKind::Solid) {
        brush = qtColor(item.cx.apply(f.color));
    } else if (f.kind != FillKind::Bitmap) {
        brush = gradientBrush(f, item.cx);
    } else if (BitmapPtr bmp = movie.bitmap(f.bitmapId)) {
        QImage img = bitmapImage(bmp);
        if (!item.cx.identity()) img = transformed(img, item.cx);
        p.setRenderHint(QPainter::SmoothPixmapTransform, f.smooth);
        if (!f.repeat && path) {
            p.save();
            if (path) p.setClipPath(*path, Qt::IntersectClip);
            p.setTransform(qtMatrix(f.matrix) * p.transform());
            p.drawImage(QPointF(0, 0), img);
            p.restore();
            return;
        }
        brush = QBrush(img);
        brush.setTransform(qtMatrix(f.matrix));
    } else {
        return;
    }
    if (path) p.fillPath(*path, brush);
    else fillAll(p, brush);
}

bool SwfRenderer::afford(double cost) {
    if (!(cost <= static_cast<double>(workLeft_))) return false;  // a cost that is not a number is too much
    workLeft_ -= static_cast<uint64_t>(cost);
    return true;
}

bool SwfRenderer::spend(double cost) {
    if (afford(cost)) return true;
    cut_ = true;
    return false;
}

// Each fill is antialiased on its own, so along an edge that two fills share, each covers only
// its part of the pixels there and what lies behind shows through as a seam. So the fill painted
// first reaches under the later one along their shared edges, as a band kept inside the two fills:
// the later fill's soft edge then blends with it alone. Only opaque fills take part; a translucent
// one would show the band through itself.
void SwfRenderer::reachUnderLaterFills(QPainter& p, const DrawItem& item, size_t fill) {
    const Geometry& g = *item.geometry;
    if (item.overrideColor || g.filled.size() < 2) return;
    const auto opaque = [&](int filled) {
        const Fill& f = g.fills[g.filled[filled].fill];
        if (f.kind == FillKind::Solid) return item.cx.apply(f.color).a == 255;
        return f.kind != FillKind::Bitmap && !f.stops.empty() &&
               std::all_of(f.stops.begin(), f.stops.end(), [&](const GradientStop& s) { return item.cx.apply(s.color).a == 255; });
    };
    const int below = static_cast<int>(fill);
    if (!opaque(below)) return;
    Outlines& o = outlines(item.geometry);
    if (!o.seams) {
        // Finding them walks the whole outline twice over: paid from the same allowance as the bands.
        if (2 * g.segments.size() > seamBudget_) return;
        seamBudget_ -= 2 * g.segments.size();
        o.seams = findSeams(g);
    }
    const Seams& seams = *o.seams;
    auto seam = std::lower_bound(seams.pairs.begin(), seams.pairs.end(), below,
                                 [](const Seams::Pair& s, int b) { return s.below < b; });
    if (seam == seams.pairs.end() || seam->below != below) return;
    // The band is clipped to the fills it joins, whose outlines are walked again for every band: a
    // shape gets bands for about twice its own outline, however its fills share edges.
    const auto length = [&](int filled) { return size_t(g.filled[filled].end - g.filled[filled].begin) + 1; };
    size_t cost = length(below);
    for (auto s = seam; s != seams.pairs.end() && s->below == below; ++s)
        if (opaque(s->above)) cost += length(s->above);
    if (cost > seamBudget_) return;
    seamBudget_ -= cost;
    // Qt walks the outlines of the fills the band joins once more, as one, to clip it, and strokes
    // the seams two pixels wide; the band is left out when Qt would take long over that or the
    // frame's work cannot pay for it, as the fills themselves are drawn.
    Path joined(g.path(g.filled[below]).begin(), g.path(g.filled[below]).end()), along;
    for (auto s = seam; s != seams.pairs.end() && s->below == below; ++s) {
        if (!opaque(s->above)) continue;
        joined.insert(joined.end(), g.path(g.filled[s->above]).begin(), g.path(g.filled[s->above]).end());
        along.insert(along.end(), seams.path(*s).begin(), seams.path(*s).end());
    }
    Line band;
    band.startCap = band.endCap = Cap::None;
    const Reach clip = reach(joined, p.transform(), size_), stroke = strokeReach(band, along, p.transform(), 1, size_);
    const Fill& bandFill = g.fills[g.filled[fill].fill];
    if (!qtDraws(clip, size_) || !qtDraws(stroke, size_) ||
        !afford(clip.qtClip() + stroke.qt() + mostStrokeWork(band, along) + brushWork(bandFill)))
        return;
    QPainterPath edges, inside = o.filled[fill];
    for (; seam != seams.pairs.end() && seam->below == below; ++seam) {
        if (!opaque(seam->above)) continue;
        edges.addPath(toPath(seams.path(*seam)));
        inside.addPath(o.filled[seam->above]);
    }
    if (edges.isEmpty()) return;
    const Fill& f = g.fills[g.filled[fill].fill];
    // Two pixels wide: a pixel the edge passes through lies within the band (wholly along the
    // pixel grid, all but a sliver at other angles); a wider band would show through the soft far
    // edge of a fill thinner than a pixel.
    QPen pen(f.kind == FillKind::Solid ? QBrush(qtColor(item.cx.apply(f.color))) : gradientBrush(f, item.cx), 2);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    p.save();
    p.setClipPath(inside, Qt::IntersectClip);
    p.strokePath(edges, pen);
    p.restore();
}

void SwfRenderer::paintLines(QPainter& p, const DrawItem& item, size_t from, size_t to) {
    const Geometry& g = *item.geometry;
    // Lines are never thinner than one pixel.
    const double scale = std::sqrt(std::abs(p.transform().determinant()));
    for (size_t i = from; i < to && !cut_; ++i) {
        const Line& l = g.lines[g.stroked[i].line];
        QPen pen;
        const bool gradient = l.hasFill && l.fill.kind != FillKind::Solid && l.fill.kind != FillKind::Bitmap;
        if (gradient) pen.setBrush(gradientBrush(l.fill, item.cx));
        else pen.setColor(qtColor(item.cx.apply(l.hasFill ? l.fill.color : l.color)));
        const std::span<const Segment> run = g.path(g.stroked[i]);
        const double brush = gradient ? brushWork(l.fill) : 0;
        if (l.width * scale < 1) {
            // Qt draws a hairline a pixel at a time along the part of it that lies in the picture.
            if (!spend(strokeReach(l, run, p.transform(), 0.5, size_).hairline() + brush)) return;
            pen.setCosmetic(true);
            pen.setWidthF(1);
            pen.setCapStyle(qtCap(l.startCap));
            pen.setJoinStyle(qtJoin(l.join));
            pen.setMiterLimit(l.miterLimit);
            p.strokePath(outlines(item.geometry).stroked[i], pen);
            continue;
        }
        pen.setWidthF(l.width);
        if (!spend(brush) || !paintLine(p, item, i, pen)) return;
    }
}

// A line wider than a pixel. A plain line is metered from its run and, where Qt draws it quickly,
// stroked by Qt. Any other has its outline made in pieces, each paid for as it is made, and is
// metered as the outline it is; then Qt strokes the line (making the outline again), or our
// coverage fills the outline made.
bool SwfRenderer::paintLine(QPainter& p, const DrawItem& item, size_t i, const QPen& pen) {
    const Geometry& g = *item.geometry;
    const Line& l = g.lines[g.stroked[i].line];
    const std::span<const Segment> run = g.path(g.stroked[i]);
    const double reach = stretch(p.transform());
    if (plainLine(l, run, p.transform())) {
        const Reach r = strokeReach(l, run, p.transform(), l.width * reach / 2, size_);
        // A line whose outline reaches no pixel of the picture shows nothing.
        if (r.pixels <= 0) return spend(r.oursWalk());
        if (qtDraws(r, size_)) {
            if (!spend(mostStrokeWork(l, run) + r.qt())) return false;
            paintLineByQt(p, item, i, pen);
            return true;
        }
    }
    OutlineMeter meter(p.transform(), size_);
    std::vector<QPainterPath> pieces;
    double stroking = 0;
    // Curves are followed as closely as Qt follows them when it strokes the line.
    const double scale = strokeScale(p.transform());
    const bool whole = strokePieces(
        l, run, scale > 0 ? 0.25 / scale : 0.25, kStrokePieceEdges,
        [&](double most) { return most <= static_cast<double>(workLeft_); },
        [&](QPainterPath&& outline, double work) {
            stroking += work;
            afford(work);
            meter.add(outline);
            pieces.push_back(std::move(outline));
        });
    if (!whole) {
        cut_ = true;
        return false;
    }
    const Reach r = meter.done();
    // A line wider than the picture Qt outlines far past it.
    const bool byQt = qtDraws(r, size_) && l.width * reach <= std::max(size_.width(), size_.height());
    // Qt strokes the run again itself, or fills our outline of a line whose ends differ.
    if (!spend(byQt ? stroking + r.qt() : r.ours())) return false;
    if (!byQt) {
        for (const QPainterPath& outline : pieces) addPath(*mask_, outline, p.transform());
        paintThrough(p, mask_->finish(CoverageMask::Rule::NonZero), [&](QPainter& layer) { fillAll(layer, pen.brush()); });
        return true;
    }
    paintLineByQt(p, item, i, pen);
    return true;
}

void SwfRenderer::paintLineByQt(QPainter& p, const DrawItem& item, size_t i, const QPen& pen) {
    const Geometry& g = *item.geometry;
    const Line& l = g.lines[g.stroked[i].line];
    const std::span<const Segment> run = g.path(g.stroked[i]);
    if (!onePenDraws(l, run)) {
        p.fillPath(lineOutline(l, run), pen.brush());
        return;
    }
    QPen stroke = pen;
    stroke.setCapStyle(qtCap(l.startCap));
    stroke.setJoinStyle(qtJoin(l.join));
    stroke.setMiterLimit(l.miterLimit);
    p.strokePath(outlines(item.geometry).stroked[i], stroke);
}

QImage SwfRenderer::render(SwfMovie& movie, QSize size, int zoomPercent) {
    // Opaque: the background covers the whole picture before anything is drawn.
    QImage image(size, QImage::Format_RGB32);
    image.fill(qtColor(movie.background()).rgb());
    if (size.isEmpty()) return image;
    // Qt's raster engine hands every large antialiased fill to the global thread pool unless it
    // already runs on one of the pool's threads; for a frame of many shapes those hand-offs cost
    // more than the drawing. So the whole frame is painted as one pool task while we wait.
    QThreadPool* pool = QThreadPool::globalInstance();
    // A pool busy with other work would keep the window waiting: then we paint here.
    if (pool->contains(QThread::currentThread()) || pool->activeThreadCount() >= pool->maxThreadCount() - 1) {
        paintFrame(image, movie, zoomPercent);
    } else {
        QSemaphore done;
        pool->start([&] {
            paintFrame(image, movie, zoomPercent);
            done.release();
        });
        done.acquire();
    }
    return image;
}

// A clip layer drawn through our own coverage: what it clips is painted into a picture of the
// clip's box, which is then kept where the clip covers it and laid over what lies below.
struct SwfRenderer::Layer {
    QImage picture;   // premultiplied, transparent to begin with
    QImage coverage;  // Alpha8, what the clip's outlines cover together
    QPoint at;        // the box's corner on the painter below
    QPainter painter;
};

struct SwfRenderer::OpenClip {
    Canvas below;
    std::unique_ptr<Layer> layer;  // none where Qt clips the painter below
};

void SwfRenderer::paintFrame(QImage& image, SwfMovie& movie, int zoomPercent) {
    const QSize size = image.size();
    if (size_ != size || !mask_) mask_ = std::make_unique<CoverageMask>(size.width(), size.height());
    size_ = size;
    const uint64_t pixels = static_cast<uint64_t>(size.width()) * static_cast<uint64_t>(size.height());
    workLeft_ = workGiven_ = std::max(kLeastWork, kWorkPerPixel * pixels);
    cut_ = false;
    // The walk builds no more outlines than the frame's work can pay for.
    SwfMovie::WalkWork walk;
    const std::vector<DrawItem> items = movie.drawList(&listCut_, &walk, static_cast<size_t>(double(workLeft_) / kBuildWork));
    // The walk that built the frame's outlines has taken its time already: the drawing gets what
    // is left of the frame's work.
    const double walked = kBuildWork * double(walk.records) + kVideoWork * double(walk.videoPixels);
    workLeft_ -= std::min(workLeft_, static_cast<uint64_t>(walked));
    QPainter base(&image);
    base.setRenderHint(QPainter::Antialiasing);
    Canvas canvas{&base, stageTransform(movie, size, zoomPercent)};
    const StageRect& s = movie.stage();
    // Outside the stage is letterbox: only the background shows there.
    base.setTransform(canvas.world);
    base.setClipRect(QRectF(s.xmin, s.ymin, s.width(), s.height()));
    std::vector<OpenClip> clips;  // the innermost last
    for (const DrawItem& item : items) {
        if (cut_) break;
        switch (item.kind) {
            case DrawItem::Shape:
                if (item.geometry) paintShape(*canvas.painter, movie, item, canvas.world);
                break;
            case DrawItem::Image:
                paintImage(*canvas.painter, item, canvas.world);
                break;
            case DrawItem::ClipBegin:
                clips.push_back(openClip(canvas, item));
                break;
            case DrawItem::ClipEnd:
                if (!clips.empty()) closeClip(canvas, clips);
                break;
        }
    }
    while (!clips.empty()) closeClip(canvas, clips);
}

void SwfRenderer::paintImage(QPainter& p, const DrawItem& item, const QTransform& world) {
    const QTransform t = qtMatrix(item.matrix) * world;
    const QSize size(item.image->width, item.image->height);
    // Qt lays a picture down as its rectangle filled, walked like any outline.
    const Reach r = reach(rectPath(size), t, size_);
    const bool byQt = qtDraws(r, size_);
    const double recoloured = item.cx.identity() ? 0 : kRecolourWork * double(size.width()) * size.height();
    if (!spend((byQt ? r.qt() : r.ours()) + kSampleWork * r.pixels + recoloured)) return;
    QImage img = bitmapImage(item.image);
    if (!item.cx.identity()) img = transformed(img, item.cx);
    p.setRenderHint(QPainter::SmoothPixmapTransform, item.smooth);
    p.setTransform(t);
    if (byQt) {
        p.drawImage(QPointF(0, 0), img);
        return;
    }
    addPath(*mask_, rectPath(size), t);
    paintThrough(p, mask_->finish(CoverageMask::Rule::NonZero), [&](QPainter& layer) { fillAll(layer, QBrush(img)); });
}

// A clip layer shows what it clips only inside its outlines. Qt clips to one outline as it fills
// one; several outlines it would first have to join into one path, cutting each against the others,
// which takes seconds once they cross a few hundred times. So those, and outlines too dense for Qt,
// are drawn through our own coverage. A clip too costly for the frame's work hides what it clips.
SwfRenderer::OpenClip SwfRenderer::openClip(Canvas& canvas, const DrawItem& item) {
    QPainter& p = *canvas.painter;
    OpenClip open{canvas, nullptr};
    p.save();
    double byQt = 0, byMask = 0;
    size_t count = 0;
    bool qtWould = true;
    for (const auto& [g, m] : item.clip) {
        const QTransform t = qtMatrix(m) * canvas.world;
        for (const Geometry::Filled& f : g->filled) {
            const Reach r = reach(g->path(f), t, size_);
            ++count;
            qtWould = qtWould && qtDraws(r, size_);
            byQt += r.qtClip(), byMask += r.ours();
        }
    }
    const bool ours = count != 1 || !qtWould;
    if (!spend(ours ? byMask : byQt)) {
        p.setClipRect(QRect(), Qt::IntersectClip);
        return open;
    }
    if (!ours) {
        p.setTransform(canvas.world);
        for (const auto& [g, m] : item.clip)
            if (!g->filled.empty()) p.setClipPath(qtMatrix(m).map(outlines(g).filled[0]), Qt::IntersectClip);
        return open;
    }
    QImage coverage(size_, QImage::Format_Alpha8);
    coverage.fill(0);
    QRect box;
    for (const auto& [g, m] : item.clip) {
        const QTransform t = qtMatrix(m) * canvas.world;
        for (const Geometry::Filled& f : g->filled) {
            const CoverageMask::Result c = fillCoverage(*mask_, *g, f, t);
            if (c.empty()) continue;
            for (int y = 0; y < c.height; ++y) {
                uint8_t* to = coverage.scanLine(c.y + y) + c.x;
                const uint8_t* from = c.alpha.data() + static_cast<size_t>(y) * c.stride;
                for (int x = 0; x < c.width; ++x) to[x] = std::max(to[x], from[x]);
            }
            box |= QRect(c.x, c.y, c.width, c.height);
        }
    }
    box &= QRect(0, 0, p.device()->width(), p.device()->height());
    // The layer and its coverage are laid over the box once each.
    if (box.isEmpty() || !spend(2.0 * box.width() * box.height())) {
        p.setClipRect(QRect(), Qt::IntersectClip);
        return open;
    }
    auto layer = std::make_unique<Layer>();
    layer->at = box.topLeft();
    layer->coverage = coverage.copy(box);
    layer->picture = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer->picture.fill(Qt::transparent);
    layer->painter.begin(&layer->picture);
    layer->painter.setRenderHints(p.renderHints());
    canvas = {&layer->painter, canvas.world * QTransform::fromTranslate(-box.x(), -box.y())};
    open.layer = std::move(layer);
    return open;
}

void SwfRenderer::closeClip(Canvas& canvas, std::vector<OpenClip>& clips) {
    OpenClip clip = std::move(clips.back());
    clips.pop_back();
    canvas = clip.below;
    QPainter& p = *canvas.painter;
    p.restore();
    if (!clip.layer) return;
    Layer& l = *clip.layer;
    l.painter.resetTransform();
    l.painter.setClipping(false);
    l.painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    l.painter.drawImage(0, 0, l.coverage);
    l.painter.end();
    p.save();
    p.resetTransform();
    p.drawImage(l.at, l.picture);
    p.restore();
}

Picture SwfRenderer::toPicture(const QImage& image) {
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    Picture pic(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) pic.set(x, y, fromArgb(row[x]));
    }
    return pic;
}

}  // namespace ledshow
