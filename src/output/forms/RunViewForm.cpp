/*
 * A resizable dialog that plays the output image's frames over a picture of the design. Each frame
 * is converted to ARGB pixels and painted onto a copy of the view's background, or onto a black
 * area sized to the layout when there is no background. The result is shown through a scrolling
 * picture widget. Run starts a loop driven by a single-shot precise timer: each tick paints one
 * frame, advances the stepper and schedules the next tick after the speed's delay. The shared
 * runViewStop flag ties the loop to the window. Showing clears it, while Close, closing or a
 * non-spontaneous hide set it, so the next tick ends the loop.
 */
#include "output/forms/RunViewForm.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include "output/forms/ViewForm.h"

namespace ledshow {

namespace {
// Paints only the damaged rectangle, copying the same rectangle of the picture over a fill of the
// window colour.
class PictureView final : public QWidget {
public:
    PictureView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
        setObjectName("RImage");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().color(QPalette::Window));
        p.drawImage(e->rect(), image_, e->rect());
    }

private:
    // Refers to the dialog's picture_, so replacing that image needs only an update() here.
    const QImage& image_;
};
}  // namespace

RunViewForm::RunViewForm(SharedState& state, const ViewForm& view, QWidget* parent)
    : QDialog(parent), state_(state), view_(view) {
    setObjectName("FRunView");
    setWindowTitle("Run View");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(879, 660);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("sa");
    scroll_->setAccessibleName("Run view");
    image_ = new PictureView(picture_, scroll_);
    scroll_->setWidget(image_);
    run_ = new QPushButton("Run", this);
    run_->setObjectName("BRun");
    close_ = new QPushButton("Close", this);
    close_->setObjectName("BClose");
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &RunViewForm::tick);
    connect(run_, &QPushButton::clicked, this, &RunViewForm::run);
    connect(close_, &QPushButton::clicked, this, [this] {
        state_.runViewStop = true;
        close();
    });
    resize(879, 660);
}

RunViewForm::~RunViewForm() = default;

int RunViewForm::showRunView() { return exec(); }

void RunViewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restored from the task bar: the picture and a running loop go on as they were.
    if (event->spontaneous()) return;
    // A fresh copy of the background for each programmatic show, and a stop flag left by an
    // earlier close is cleared.
    picture_ = view_.background().copy();
    image_->setFixedSize(picture_.size());
    image_->update();
    state_.runViewStop = false;
}

void RunViewForm::closeEvent(QCloseEvent* event) {
    state_.runViewStop = true;
    stopLoop();
    // Releases the picture's memory; the next show copies the background again.
    picture_ = QImage();
    QDialog::closeEvent(event);
}

void RunViewForm::hideEvent(QHideEvent* event) {
    // Escape hides a dialog without closing it; the loop must not play on unseen. Minimising the
    // window is no reason to stop.
    if (!event->spontaneous()) {
        state_.runViewStop = true;
        stopLoop();
    }
    QDialog::hideEvent(event);
}

void RunViewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Fixed margins: 8 pixels around the scroll area and a band at the bottom for the buttons. At
    // the minimum size of 879 x 660 the area is 852 x 565 and the buttons sit at y = 584.
    scroll_->setGeometry(8, 8, std::max(0, width() - 27), std::max(0, height() - 95));
    run_->setGeometry(8, height() - 76, 90, 28);
    close_->setGeometry(106, height() - 76, 90, 28);
}

void RunViewForm::run() {
    // A second Run while the loop is going is ignored.
    if (running_) return;
    // A fresh copy of the picture each time; without one, a black area that holds every shape.
    if (!view_.background().isNull()) {
        // Converted to 32-bit pixels so that paintNextFrame can address bits() as uint32_t.
        picture_ = view_.background().convertToFormat(QImage::Format_RGB32);
    } else {
        const PictureSize s = layoutExtent(state_.designLayout);
        picture_ = QImage(s.width, s.height, QImage::Format_RGB32);
        picture_.fill(Qt::black);
    }
    image_->setFixedSize(picture_.size());
    geometry_ = state_.geometry();
    frame_.assign(geometry_.planeBytes(), toArgb(kBlack));
    // The painter is prepared again on each run, for the current layout, sign size and picture
    // size.
    painter_.prepare(state_.designLayout, geometry_.width, geometry_.height, picture_.width(), picture_.height());
    stepper_.emplace(state_.outputImage, geometry_);
    running_ = true;
    tick();
}

int RunViewForm::paintNextFrame() {
    // A return of -1 tells tick to end the loop, either because no run has built a stepper or
    // because a stop was asked for.
    if (!stepper_ || state_.runViewStop) return -1;
    frameToArgb(stepper_->framePixels(), geometry_, frame_);
    auto* bits = reinterpret_cast<uint32_t*>(picture_.bits());  // detaches once, then paints in place
    painter_.paint(frame_, std::span<uint32_t>(bits, static_cast<size_t>(picture_.width()) * picture_.height()));
    image_->update();
    stepper_->advance();
    // The next delay comes from the stepper's speed after advancing, so a speed change in the
    // image takes effect from that frame on.
    return runViewDelayMs(stepper_->speed());
}

void RunViewForm::tick() {
    if (!running_) return;
    const int delay = paintNextFrame();
    if (delay < 0)
        stopLoop();
    else
        frameTimer_.start(delay);
}

void RunViewForm::stopLoop() {
    frameTimer_.stop();
    running_ = false;
}

}  // namespace ledshow
