/*
 * Shows an SWF movie through SwfRenderer, redrawing lazily. Zoom and resize only mark the image
 * stale; the next frame change, paint or snapshot draws it again. A QTimer steps through the
 * frames at the movie's rate and either wraps to the first frame or stops at the end. Each redraw
 * emits painted with the frame shown.
 */
#include "platform/qt/FlashView.h"

#include <QPainter>
#include <cmath>

namespace ledshow {

FlashView::FlashView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&timer_, &QTimer::timeout, this, &FlashView::tick);
}

FlashView::~FlashView() = default;

bool FlashView::load(const std::string& path) {
    SwfLoadResult r = SwfMovie::loadFile(path);
    if (!r.ok()) {
        message_ = r.error;
        return false;
    }
    // The warning, which may be empty, replaces any earlier message; the new movie starts at frame
    // 0 and plays.
    message_ = r.warning;
    timer_.stop();
    movie_ = std::move(r.movie);
    movie_->gotoFrame(0);
    refresh();
    play();
    return true;
}

void FlashView::gotoFrame(int n) {
    if (!movie_ || n < 0 || n >= movie_->frameCount()) return;
    // The same frame is drawn again only when zoom or size has made the image stale.
    if (n == movie_->currentFrame() && !stale_) return;
    movie_->gotoFrame(n);
    refresh();
}

void FlashView::play() {
    if (!movie_) return;
    // A movie that gives no rate plays at 12 frames a second.
    const double rate = movie_->frameRate() > 0 ? movie_->frameRate() : 12;
    // At 24 frames a second the interval is lround(41.67) = 42 ms; the floor of 1 ms stops very
    // high rates from rounding down to 0.
    timer_.start(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
}

void FlashView::stop() { timer_.stop(); }

void FlashView::tick() {
    if (!movie_) return stop();
    int next = movie_->currentFrame() + 1;
    if (next >= movie_->frameCount()) {
        if (!loop_) return stop();
        next = 0;
    }
    gotoFrame(next);
}

void FlashView::setZoom(int percent) {
    if (percent == zoom_) return;
    zoom_ = percent;
    stale_ = true;
    if (movie_) refresh();
}

void FlashView::refresh() {
    stale_ = false;
    if (!movie_) return;
    image_ = renderer_.render(*movie_, size(), zoom_);
    update();
    Q_EMIT painted(movie_->currentFrame());
}

Picture FlashView::snapshot() {
    // With no movie the picture is white at the view's size, matching what paintEvent shows.
    if (!movie_) return Picture(width(), height(), 0xFFFFFF);
    if (stale_ || image_.size() != size()) refresh();
    return SwfRenderer::toPicture(image_);
}

void FlashView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!movie_) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    if (stale_ || image_.size() != size()) refresh();
    p.drawImage(0, 0, image_);
}

void FlashView::resizeEvent(QResizeEvent*) {
    stale_ = true;
}

}  // namespace ledshow
