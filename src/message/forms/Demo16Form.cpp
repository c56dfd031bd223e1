/*
 * Runs the 16-row player in a borderless Demo window. play sets the flags and shows the window;
 * formShow clears the bitmap and starts a 500 ms timer; timer1Timer then runs the blocking play,
 * during which the player calls back wait, pump, present and capture. A stop from Esc,
 * deactivation, the stop watch or the main window's close guard sets stopPending_ and ends any
 * running wait, and pump hands the stop to the player once. Apply takes the same path modally,
 * appending frames through a PlayerCapture16, and finishCapture reports the result. Previews use a
 * separate player and only draw into the editor's label.
 */
#include "message/forms/Demo16Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "message/forms/DemoStopWatch.h"
#include "platform/Prompts.h"
#include "show/forms/FullShowRefusal.h"
#include "show/ShowImage.h"
#include "show/forms/MainForm.h"
#include "state/SharedState.h"

namespace ledshow {

namespace {

// The black panel's paint box: draws the player's bitmap at (0, 0).
class PaintBox : public QWidget {
public:
    PaintBox(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.drawImage(0, 0, image_);
    }

private:
    // Held by reference, so when the form replaces bitmap_ in formShow or present, the next paint
    // draws the new image.
    const QImage& image_;
};

// px holds w x h colours row by row; pixel (x, y) is px[y * w + x].
QImage imageOf(std::span<const TColor> px, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = toArgb(px[size_t(y) * w + x]);
    }
    return img;
}

}  // namespace

TFDemo16::TFDemo16(SharedState& state, MainForm& main, Prompts& prompts, Clock& clock, Random& random,
                   const LedTables16& tables)
    : QWidget(&main, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      main_(main),
      prompts_(prompts),
      clock_(clock),
      random_(random),
      tables_(tables) {
    setObjectName("FDemo16");
    setWindowTitle("Demo");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* panel = new QWidget(this);
    panel->setObjectName("DemoPanel");
    panel->setAutoFillBackground(true);
    QPalette black = panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    panel->setPalette(black);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(11, 18, 11, 3);
    paintDemo_ = new PaintBox(bitmap_, panel);
    paintDemo_->setObjectName("Paintdemo");
    paintDemo_->setAccessibleName("Simulated sign");
    inner->addWidget(paintDemo_, 0, Qt::AlignCenter);
    outer->addWidget(panel);
    timer1_ = new QTimer(this);
    timer1_->setSingleShot(true);
    timer1_->setInterval(500);
    connect(timer1_, &QTimer::timeout, this, [this] { timer1Timer(); });
    // When the stop watch fires, it is handled like a loss of activation.
    stopWatch_ = new DemoStopWatch(*this, [this] { formDeactivate(); });
    // Quitting waits for a play to end: the stop is asked for first.
    main_.addCloseGuard([this] {
        if (!playing_) return true;
        requestStop();
        return false;
    });
    // The preview player is built once and kept for the form's lifetime, apart from player_, which
    // each play replaces.
    previewPlayer_ = std::make_unique<MessagePlayer16>(static_cast<PlayerHost&>(*this), config(), tables_);
}

TFDemo16::~TFDemo16() = default;

PlayerConfig16 TFDemo16::config() const {
    const MessageState& m = state_.message;
    // The colour mode becomes a flag that is true only for mode 0; the colours are passed by
    // pointer.
    return {m.sign16Width, m.sign16ColorMode == 0, m.rows16.caret, &m.rows16.colors};
}

void TFDemo16::play(std::vector<uint8_t> block, bool capture) {
    // A second play while one is running, or a sign of width 0, is ignored.
    if (playing_ || state_.message.sign16Width == 0) return;
    block_ = std::move(block);
    playing_ = true;
    capture_ = capture;
    stopPending_ = escaped_ = wasActive_ = false;
    // Each play gets a fresh player, so nothing carries over from the previous message.
    player_ = std::make_unique<MessagePlayer16>(static_cast<PlayerHost&>(*this), config(), tables_);
    if (capture_) capturer_ = std::make_unique<PlayerCapture16>(state_.show);
    else stopWatch_->arm();
    const int w = state_.message.sign16Width;
    const QRect m = main_.frameGeometry();
    const PlayerWindowRect r = playerWindowRect16(w, {m.x(), m.y(), m.width(), m.height()});
    setFixedSize(r.width, r.height);
    move(r.x, r.y);
    // Each LED is 2 x 2 pixels, so a 16-row sign of width w needs 2w x 32.
    paintDemo_->setFixedSize(2 * w, 32);
    setWindowModality(capture_ ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
    if (capture_) {
        // Apply returns when the capture has ended.
        QEventLoop loop;
        // The loop notices the end through the 20 ms poll, because timer1Timer clears playing_
        // when the play finishes; the destroyed connection ends it if the form goes first.
        auto c = connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (!playing_) loop.quit();
        });
        poll.start(20);
        loop.exec();
        disconnect(c);
    }
}

bool TFDemo16::refusesCapture() { return refusedAsFull(state_.show, prompts_); }

void TFDemo16::preview(std::vector<uint8_t> block, int caret) {
    PlayerConfig16 c = config();
    c.caret = caret;
    // The preview player reads colours through a pointer to this copy, refreshed on every call.
    previewColours_ = state_.message.rows16.colors;
    c.colors = &previewColours_;
    previewPlayer_->setConfig(c);
    previewPlayer_->play(block, false);
}

void TFDemo16::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    formShow();
}

void TFDemo16::formShow() {
    // The bitmap starts black at 2w x 32 (at least 2 wide); the play itself begins only when the
    // 500 ms timer fires.
    bitmap_ = QImage(2 * std::max<int>(1, state_.message.sign16Width), 32, QImage::Format_RGB32);
    bitmap_.fill(Qt::black);
    timer1_->start();
}

void TFDemo16::timer1Timer() {
    timer1_->stop();
    if (!player_) return;
    if (capture_) main_.setStatusText(0, "Frames=0");
    // Blocks until the message ends or pump hands over a stop.
    player_->play(block_, capture_);
    const bool stopped = player_->stopRequested();
    // Apply runs without delays, and so without the closing pause.
    if (!stopped && !capture_) wait(700);
    // playing_ must be false before close(), or closeEvent refuses the close.
    playing_ = false;
    close();
    stopWatch_->disarm();
    // The Demo window stays on top: it goes before the capture's message shows.
    if (capture_) finishCapture();
    if (refocusEditor && !capture_) refocusEditor();
}

void TFDemo16::finishCapture() {
    // The count is read before the refresh and before the capturer is reset.
    const uint32_t added = capturer_ ? capturer_->added() : 0;
    main_.refresh(MainForm::RefreshStart::SelectFrame, true, true);
    // A refusal warning takes precedence over the Esc summary.
    if (capturer_ && capturer_->refused())
        prompts_.message(capturer_->fullText(), Buttons::Ok, Icon::Warning);
    else if (escaped_)
        prompts_.message("Apply was stopped: " + std::to_string(added) + " frames were kept.", Buttons::Ok,
                         Icon::Information);
    main_.setStatusText(0, QString());
    capturer_.reset();
}

void TFDemo16::requestStop() {
    stopPending_ = true;
    // Ending the running wait lets a stop take effect without sitting out the effect's pause.
    if (waitLoop_) waitLoop_->quit();
}

void TFDemo16::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Only a window that was active can lose activation (showing it may report inactive first).
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_)
        formDeactivate();
}

void TFDemo16::formDeactivate() {
    // Clicking elsewhere ends a Simulate; a capture runs on until Esc or its end.
    if (playing_ && !capture_) requestStop();
}

void TFDemo16::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && playing_) {
        // escaped_ makes finishCapture report how many frames were kept.
        escaped_ = true;
        requestStop();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFDemo16::formCloseQuery() { return !playing_; }

void TFDemo16::closeEvent(QCloseEvent* e) {
    if (!formCloseQuery()) {
        e->ignore();
        return;
    }
    // Stopping the timer keeps a pending start from playing after the window has closed.
    timer1_->stop();
    QWidget::closeEvent(e);
}

void TFDemo16::wait(int64_t ms) {
    // Once a stop is pending, waits return at once.
    if (ms <= 0 || stopPending_) return;
    QEventLoop loop;
    waitLoop_ = &loop;
    // The delay is capped at 2^30 ms so it fits an int.
    QTimer::singleShot(int(std::min<int64_t>(ms, 1 << 30)), &loop, &QEventLoop::quit);
    loop.exec();
    waitLoop_ = nullptr;
}

bool TFDemo16::pump() {
    // Processing events here lets Esc, deactivation and close requests arrive during a play; a
    // pending stop is reported once and then cleared.
    QCoreApplication::processEvents();
    if (!stopPending_) return false;
    stopPending_ = false;
    return true;
}

void TFDemo16::present(const PlayerFrame16& f) {
    const int w = f.width();
    // The bitmap is rebuilt only when the frame's width differs from the one it was made for.
    if (bitmap_.width() != 2 * w) bitmap_ = QImage(2 * std::max(1, w), 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap_.scanLine(y));
        // LED row y/2 feeds two bitmap rows, and each LED column fills two pixels, giving the 2 x
        // 2 dots.
        for (int x = 0; x < w; ++x) line[2 * x] = line[2 * x + 1] = toArgb(f.pixel(x, y / 2));
    }
    paintDemo_->update();
}

bool TFDemo16::capture(const PlayerFrame16& f) {
    // Returns false when not capturing or when the capturer refuses the frame; otherwise the
    // status bar shows the running count.
    if (!capturer_ || !capturer_->append(f)) return false;
    main_.setStatusText(0, QString("Frames=%1").arg(capturer_->added()));
    return true;
}

void TFDemo16::presentPreview(std::span<const TColor> px) {
    // With no target label set, the strip is dropped.
    if (!previewTarget_) return;
    previewTarget_->setPixmap(QPixmap::fromImage(imageOf(px, kPreviewWidth16, kPreviewHeight16)));
}

}  // namespace ledshow
