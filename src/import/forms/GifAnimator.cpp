#include "import/forms/GifAnimator.h"

#include <QPainter>

#include "platform/qt/PictureImage.h"

namespace ledshow {

GifAnimator::GifAnimator(QWidget* parent) : QWidget(parent) {
    setObjectName("Image");
    setMinimumSize(160, 96);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &GifAnimator::tick);
}

void GifAnimator::setImage(GifAnimation* gif) {
    setAnimate(false);
    gif_ = gif;
    index_ = 0;
    update();
    emit changed();
}

int GifAnimator::delayMs(int i) const {
    if (!gif_ || i < 0 || i >= count()) return 100;
    const int cs = gif_->frame(static_cast<size_t>(i)).delayCs;
    return cs <= 1 ? 100 : cs * 10;
}

void GifAnimator::setAnimate(bool on) {
    on = on && count() > 1;
    if (on == animate_) return;
    animate_ = on;
    if (on) {
        timer_.start(delayMs(index_));
        emit started();
    } else {
        timer_.stop();
        emit stopped();
    }
}

void GifAnimator::setFrameIndex(int i) {
    i = std::clamp(i, 0, std::max(count() - 1, 0));
    if (i == index_) return;
    index_ = i;
    if (animate_) timer_.start(delayMs(index_));
    update();
    emit frameChanged();
}

void GifAnimator::tick() {
    if (!animate_) return;
    if (index_ + 1 >= count() && !loop_) {
        setAnimate(false);
        return;
    }
    setFrameIndex(index_ + 1 >= count() ? 0 : index_ + 1);
    if (animate_ && !timer_.isActive()) timer_.start(delayMs(index_));
}

void GifAnimator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!gif_ || gif_->empty()) return;
    const QImage img = toQImage(gif_->composed(static_cast<size_t>(index_)));
    QSize size = img.size();
    if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawImage(target, img);
}

}  // namespace ledshow
