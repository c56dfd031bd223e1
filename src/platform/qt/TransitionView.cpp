#include "platform/qt/TransitionView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/TColor.h"
#include "platform/Transitions.h"

namespace ledshow {

namespace {

QImage toImage(const Picture& p) {
    if (p.empty()) return {};
    QImage img(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uint32_t* src = p.pixels.data() + static_cast<size_t>(y) * p.width;
        for (int x = 0; x < p.width; ++x) line[x] = toArgb(src[x]);
    }
    return img;
}

// The picture's place in `area`: scaled to fit when stretched (keeping its proportions when
// asked), shrunk to fit when only proportional, else as it is; centred or at the top left.
QRect placePicture(QSize picture, QRect area, bool stretch, bool proportional, bool center) {
    if (picture.isEmpty() || area.isEmpty()) return {};
    QSize size = picture;
    const bool larger = picture.width() > area.width() || picture.height() > area.height();
    if (stretch || (proportional && larger))
        size = proportional ? picture.scaled(area.size(), Qt::KeepAspectRatio) : area.size();
    size = size.expandedTo(QSize(1, 1));
    QPoint at = area.topLeft();
    if (center) at += QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return QRect(at, size);
}

}  // namespace

// The view's picture over the whole screen.
class TransitionView::FullScreen : public QWidget {
public:
    // A window of the view's own, so a modal dialog holding the view does not block it.
    explicit FullScreen(TransitionView& view)
        : QWidget(&view, Qt::Window | Qt::FramelessWindowHint), view_(view) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(view.toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QImage img = view_.shownImage();
        p.drawImage(placePicture(img.size(), rect(), true, true, true), img);
    }
    void mousePressEvent(QMouseEvent*) override { close(); }
    void keyPressEvent(QKeyEvent*) override { close(); }

private:
    TransitionView& view_;
};

TransitionView::TransitionView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip("Double click for FULL SCREEN");
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TransitionView::tick);
}

TransitionView::~TransitionView() = default;  // the full-screen window is a child

void TransitionView::setPicture(const Picture& picture) {
    picture_ = picture;
    if (resting_) shown_ = picture_;
    else if (!running() && !prepared_) return;
    dirty_ = !resting_;
    changed();
}

void TransitionView::setDelay(int ms) {
    delay_ = ms < 0 ? 0 : ms;
    timer_.setInterval(delay_);
}

void TransitionView::setStretch(bool on) {
    stretch_ = on;
    update();
}

void TransitionView::setCenter(bool on) {
    center_ = on;
    update();
}

void TransitionView::setProportional(bool on) {
    proportional_ = on;
    update();
}

void TransitionView::execute() {
    timer_.stop();
    if (style_ < 1 || style_ > kTransitionStyleCount) {
        shown_ = picture_;
        resting_ = true, prepared_ = false, dirty_ = false;
        progress_ = 100;
        changed();
        return;
    }
    // The transition starts from what is on show; a view that showed nothing starts from black.
    from_ = shown();
    if (from_.width != picture_.width || from_.height != picture_.height)
        from_ = stretchPicture(from_, picture_.width, picture_.height);  // nothing shown: black
    progress_ = 0;
    resting_ = false, dirty_ = true;
    prepared_ = manual_;
    if (!manual_) timer_.start(delay_);
    changed();
}

void TransitionView::stop() {
    timer_.stop();
    shown();  // freezes the state it reached
    resting_ = false, prepared_ = false;
}

void TransitionView::setProgress(int progress) {
    progress_ = std::clamp(progress, 0, 100);
    if (!prepared_) return;
    dirty_ = true;
    changed();
    Q_EMIT progressChanged(progress_);
}

void TransitionView::tick() {
    progress_ = std::min(100, progress_ + step_);
    if (progress_ >= 100) {
        timer_.stop();
        shown_ = picture_;
        resting_ = true, dirty_ = false;
    } else {
        dirty_ = true;
    }
    changed();
    Q_EMIT progressChanged(progress_);
}

void TransitionView::changed() {
    update();
    if (fullScreen_ && fullScreen_->isVisible()) fullScreen_->update();
}

const Picture& TransitionView::shown() {
    if (dirty_) {
        // Rendered only when looked at: a fast timer costs no drawing between paints.
        renderTransition(style_, from_, picture_, progress_, shown_);
        dirty_ = false;
    }
    return shown_;
}

QImage TransitionView::shownImage() { return toImage(shown()); }

QRect TransitionView::pictureRect() const {
    const QSize size = shown_.empty() ? QSize(picture_.width, picture_.height) : QSize(shown_.width, shown_.height);
    return placePicture(size, rect().adjusted(1, 1, -1, -1), stretch_, proportional_, center_);
}

void TransitionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage img = shownImage();
    if (!img.isNull()) {
        p.setClipRect(rect().adjusted(1, 1, -1, -1));
        p.drawImage(pictureRect(), img);
        p.setClipping(false);
    }
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TransitionView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (!fullScreen_) fullScreen_ = new FullScreen(*this);
    // Sized by hand as well: not every window manager (or none) sizes a full-screen window.
    if (QScreen* s = screen()) fullScreen_->setGeometry(s->geometry());
    fullScreen_->showFullScreen();
}

}  // namespace ledshow
