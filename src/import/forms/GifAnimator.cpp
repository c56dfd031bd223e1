/*
 * Shows the composed frames of a GIF animation in a widget and steps through them on a single-shot
 * timer. setImage stops play and goes back to frame 0. setAnimate starts the timer with the
 * current frame's delay. Each timeout moves to the next frame, which restarts the timer with that
 * frame's delay, or stops on the last frame when loop is off. The picture is made once per frame
 * change, kept in frame_, and paintEvent only scales and centres it.
 */
#include "import/forms/GifAnimator.h"

#include <QPainter>

#include "platform/qt/PictureImage.h"

namespace ledshow {

GifAnimator::GifAnimator(QWidget* parent) : QWidget(parent) {
    setObjectName("Image");
    setMinimumSize(256, 128);
    // Single-shot, so the timer is restarted for each frame with that frame's own delay rather
    // than ticking at one rate.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &GifAnimator::tick);
}

void GifAnimator::setImage(GifAnimation* gif) {
    // Play is stopped before the switch, so no pending timeout steps the new animation.
    setAnimate(false);
    gif_ = gif;
    index_ = 0;
    renderFrame();
    Q_EMIT changed();
}

int GifAnimator::delayMs(int i) const {
    if (!gif_ || i < 0 || i >= count()) return 100;
    const int cs = gif_->frame(static_cast<size_t>(i)).delayCs;
    // Delays are in hundredths of a second: 5 gives 50 ms, while 0 and 1 give 100 ms. A missing
    // animation or an index out of range also gives 100.
    return cs <= 1 ? 100 : cs * 10;
}

void GifAnimator::setAnimate(bool on) {
    // With one frame or none, play never starts, and started is not emitted.
    on = on && count() > 1;
    if (on == animate_) return;
    animate_ = on;
    if (on) {
        timer_.start(delayMs(index_));
        Q_EMIT started();
    } else {
        timer_.stop();
        Q_EMIT stopped();
    }
}

void GifAnimator::setFrameIndex(int i) {
    // Kept in 0..count-1; for example, with count 5, 9 becomes 4. With no frames, max(-1, 0) keeps
    // the index at 0.
    i = std::clamp(i, 0, std::max(count() - 1, 0));
    if (i == index_) return;
    index_ = i;
    // Restarting here gives the new frame its full delay, also when the user steps while it plays.
    if (animate_) timer_.start(delayMs(index_));
    renderFrame();
    Q_EMIT frameChanged();
}

void GifAnimator::tick() {
    if (!animate_) return;
    // On the last frame without loop, play stops instead of wrapping to 0.
    if (index_ + 1 >= count() && !loop_) {
        setAnimate(false);
        return;
    }
    setFrameIndex(index_ + 1 >= count() ? 0 : index_ + 1);
    // setFrameIndex restarts the timer only when the index changed, so this keeps play going in
    // any other case.
    if (animate_ && !timer_.isActive()) timer_.start(delayMs(index_));
}

void GifAnimator::renderFrame() {
    // With no animation or an empty one, the picture is null, and paintEvent only fills the
    // background.
    frame_ = gif_ && !gif_->empty() ? toQImage(gif_->composed(static_cast<size_t>(index_))) : QImage();
    update();
}

void GifAnimator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (frame_.isNull()) return;
    const QImage& img = frame_;
    // Shown as large as a whole zoom factor allows, so each GIF pixel stays one square; a picture
    // larger than the widget is shrunk to fit.
    QSize size = img.size();
    // For example, a 32×16 GIF in a 256×128 widget gets zoom min(8, 8) = 8. A picture 300 wide
    // gets zoom 0 and is scaled down instead. The max(…, 1) keeps a zero size from dividing by
    // zero.
    const int zoom = std::min(width() / std::max(size.width(), 1), height() / std::max(size.height(), 1));
    if (zoom >= 1) size *= zoom;
    else size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawImage(target, img);
}

}  // namespace ledshow
