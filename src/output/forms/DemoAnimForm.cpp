#include "output/forms/DemoAnimForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <QScreen>

namespace ledshow {

namespace {

// The player's picture: the W x H frame stretched over the whole widget, pixel for pixel.
class StretchedImage final : public QWidget {
public:
    StretchedImage(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (image_.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), image_);
    }

private:
    const QImage& image_;
};

QFrame* panel(QWidget* parent, QFrame::Shape shape, QFrame::Shadow shadow, int lineWidth, const QColor& color) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(shape | shadow);
    f->setLineWidth(lineWidth);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, color);
    f->setPalette(pal);
    return f;
}

}  // namespace

DemoAnimForm::DemoAnimForm(SharedState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), state_(state) {
    setObjectName("FDemoAnim");
    setWindowTitle("FDemoAnim");
    outerPanel_ = panel(this, QFrame::Panel, QFrame::Raised, 5, palette().color(QPalette::Window));
    demoPanel_ = panel(outerPanel_, QFrame::NoFrame, QFrame::Plain, 0, QColor(0x00, 0x40, 0x00));
    picturePanel_ = panel(demoPanel_, QFrame::Panel, QFrame::Sunken, 2, palette().color(QPalette::ButtonText));
    picture_ = new StretchedImage(image_, picturePanel_);
    outerPanel_->setObjectName("Panel1");
    demoPanel_->setObjectName("Pdemo");
    picturePanel_->setObjectName("PPDemo");
    picture_->setObjectName("Image");
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(1000);
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&startTimer_, &QTimer::timeout, this, &DemoAnimForm::startPlaying);
    connect(&frameTimer_, &QTimer::timeout, this, &DemoAnimForm::tick);
}

void DemoAnimForm::showPreviewPlayer() {
    speed_.reset();
    prepare();
}

void DemoAnimForm::showPreviewPlayer(int speed) {
    speed_ = clampSpeed(speed);
    prepare();
}

void DemoAnimForm::prepare() {
    startTimer_.stop();
    frameTimer_.stop();
    playing_ = false;
    geometry_ = state_.geometry();
    const int w = geometry_.width, h = geometry_.height;
    frame_.assign(static_cast<size_t>(w) * h, toArgb(kBlack));
    image_ = w > 0 && h > 0 ? QImage(reinterpret_cast<const uchar*>(frame_.data()), w, h, w * 4, QImage::Format_RGB32)
                            : QImage();
    stepper_.emplace(state_.outputImage, geometry_);

    const PreviewWindowSize s = previewWindowSize(w, h);
    setFixedSize(s.formWidth, s.formHeight);
    outerPanel_->setGeometry(0, 0, s.formWidth, s.formHeight);
    const int m1 = (s.formWidth - s.outerPanelWidth) / 2, m2 = (s.outerPanelWidth - s.innerPanelWidth) / 2;
    demoPanel_->setGeometry(m1, m1, s.outerPanelWidth, s.outerPanelHeight);
    picturePanel_->setGeometry(m2, m2, s.innerPanelWidth, s.innerPanelHeight);
    picture_->setGeometry(m2, m2, s.innerPanelWidth - 2 * m2, s.innerPanelHeight - 2 * m2);

    // Inside a modal dialog a window of our own would be blocked; as the dialog's window it is not.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this) modal = nullptr;
    if (parentWidget() != modal) {
        disconnect(ownerGone_);
        setParent(modal, windowFlags());
        // A dialog deleted while it holds the player would delete the player with it.
        if (modal)
            ownerGone_ = connect(modal, &QObject::destroyed, this, [this] { setParent(nullptr, windowFlags()); });
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    finished_ = false;
    show();
    raise();
    activateWindow();
    startTimer_.start();
}

void DemoAnimForm::startPlaying() {
    if (finished_) return;
    playing_ = true;
    tick();
}

void DemoAnimForm::tick() {
    if (!playing_) return;
    frameTimer_.start(showNextFrame());
}

int DemoAnimForm::showNextFrame() {
    if (!stepper_) return previewDelayMs(speed_.value_or(1));
    commitFrame(stepper_->framePixels());
    stepper_->advance();
    return previewDelayMs(speed_.value_or(stepper_->speed()));
}

void DemoAnimForm::commitFrame(std::span<const uint8_t> pixels) {
    frameToArgb(pixels, geometry_, frame_);
    picture_->update();
}

void DemoAnimForm::stop() {
    if (finished_) return;
    startTimer_.stop();
    frameTimer_.stop();
    playing_ = false;
    std::fill(frame_.begin(), frame_.end(), toArgb(kBlack));
    picture_->repaint();
    finished_ = true;
    // Not when the player was started again before this runs (a Demo click that took the
    // activation away from it): that run goes on.
    QTimer::singleShot(0, this, [this] {
        if (finished_ && isVisible()) close();
    });
}

void DemoAnimForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Any other window becoming active stops the player.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) stop();
}

void DemoAnimForm::closeEvent(QCloseEvent* event) {
    stop();
    event->accept();
}

void DemoAnimForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden with the dialog it belonged to: stop, and stop belonging to it, so the dialog never
    // takes the player down with it.
    if (!finished_) {
        startTimer_.stop();
        frameTimer_.stop();
        playing_ = false;
        finished_ = true;
    }
    if (parentWidget())
        QTimer::singleShot(0, this, [this] {
            if (isVisible() || !parentWidget()) return;
            disconnect(ownerGone_);
            setParent(nullptr, windowFlags());
        });
}

}  // namespace ledshow
