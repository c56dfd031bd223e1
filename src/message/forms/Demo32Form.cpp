/*
 * Runs the 32-row player in a borderless Demo window that draws each frame stretched into a label,
 * about three pixels per LED. play shows the window and calls formShow, which sizes the frames to
 * the player's sign and starts a one-second timer. timer1Timer then runs the blocking
 * PlayMessageBlock32, while the player calls wait, pump, present and capture on this host.
 * formDeactivate stops a play by setting message_.playerStop32 and player_.stop; Esc, deactivation
 * and the stop watch all call it. Apply holds play in a nested loop that timer1Timer quits, and
 * preview runs a throwaway player on a silent host.
 */
#include "message/forms/Demo32Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>

#include "message/MessageState.h"
#include "message/forms/DemoStopWatch.h"
#include "show/forms/FullShowRefusal.h"
#include "show/Show.h"

namespace ledshow {

namespace {
QFrame* panel(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow, const QColor& color) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(shape | shadow);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, color);
    f->setPalette(pal);
    return f;
}

// Each frame becomes an image at one pixel per LED; the label's scaled contents stretch it.
QImage toImage(const PlayerFrame32& f) {
    QImage img(f.width, f.height, QImage::Format_RGB32);
    for (int y = 0; y < f.height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < f.width; ++x) line[x] = toArgb(f.at(x, y));
    }
    return img;
}
}  // namespace

TFDemo32::TFDemo32(MessageState& message, Show& show, Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      message_(message),
      show_(show),
      prompts_(prompts) {
    setObjectName("FDemo32");
    setWindowTitle("Demo");
    pdemo_ = panel(this, "Pdemo", QFrame::Panel, QFrame::Raised, QColor(0x00, 0x40, 0x00));
    ppdemo_ = panel(pdemo_, "PPDemo", QFrame::Panel, QFrame::Sunken, Qt::black);
    image_ = new QLabel(ppdemo_);
    image_->setObjectName("Image");
    image_->setScaledContents(true);
    count_ = new QLabel(this);
    count_->setObjectName("CaptureCount");
    count_->setStyleSheet("QLabel { color: white; background: rgba(0, 0, 0, 160); padding: 1px 4px; }");
    count_->hide();
    timer1_.setSingleShot(true);
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &TFDemo32::timer1Timer);
    stopWatch_ = new DemoStopWatch(*this, [this] { formDeactivate(); });
}

TFDemo32::~TFDemo32() = default;

void TFDemo32::formShow() {
    const int w = message_.sign32Width, h = message_.sign32Height;
    player_.setSign(w, h, message_.sign32ColorMode);
    // Sizes come from the player after setSign, not from the message settings.
    const int W = player_.width(), H = player_.height();
    // Each nested frame sits 7 pixels inside its parent: for a 64 x 32 sign the window is 234 x
    // 138, Pdemo 220 x 124, PPDemo 206 x 110 and the image 202 x 106.
    setFixedSize(3 * W + 42, 3 * H + 42);
    pdemo_->setGeometry(7, 7, 3 * W + 28, 3 * H + 28);
    ppdemo_->setGeometry(7, 7, 3 * W + 14, 3 * H + 14);
    image_->setGeometry(2, 2, 3 * W + 10, 3 * H + 10);
    QImage black(W, H, QImage::Format_RGB32);
    black.fill(Qt::black);
    image_->setPixmap(QPixmap::fromImage(black));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Clearing the stop flags before the timer starts keeps a stop left over from the last play
    // from ending this one.
    player_.done = false;
    player_.stop = false;
    message_.playerStop32 = false;
    // The play begins when the one-second timer fires.
    timer1_.start();
}

void TFDemo32::play(std::vector<uint8_t> block, bool capture) {
    if (playing_) return;  // no re-entry: one play at a time
    playing_ = true;
    player_.loadBlock(block);
    player_.capture = capture;
    player_.framesShown = 0;
    // Only Apply gets a capturer, which appends frames to the show.
    capture_ = capture ? std::make_unique<PlayerCapture16>(show_) : nullptr;
    count_->setVisible(capture);
    count_->setText("0 frames (Esc stops)");
    count_->adjustSize();
    if (!capture) stopWatch_->arm();
    formShow();
    // Placed after formShow, because the window's height is set there.
    count_->move(8, height() - count_->height() - 8);
    setWindowModality(capture ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
    if (capture) {
        QEventLoop loop;
        applyLoop_ = &loop;
        // Runs until timer1Timer quits it, so Apply returns only after the play has ended.
        loop.exec();
        applyLoop_ = nullptr;
    }
}

bool TFDemo32::refusesCapture() { return refusedAsFull(show_, prompts_); }

void TFDemo32::timer1Timer() {
    timer1_.stop();
    player_.colours = message_.rows32.colors;
    player_.PlayMessageBlock32();
    const bool stopped = player_.stop || message_.playerStop32;
    if (!stopped) wait(700);  // also in Apply
    // The refusal text is taken before capture_ is reset; the warning shows only after the window
    // has closed.
    const std::string refusal = capture_ && capture_->refused() ? capture_->fullText() : std::string();
    if (capture_ && refreshShow) refreshShow();  // one refresh, after the last frame
    capture_.reset();
    // playing_ is cleared before close(), which closeEvent otherwise refuses.
    playing_ = false;
    close();
    stopWatch_->disarm();
    if (applyLoop_) applyLoop_->quit();
    if (!refusal.empty()) prompts_.message(refusal, Buttons::Ok, Icon::Warning);
}

void TFDemo32::formDeactivate() {
    message_.playerStop32 = true;
    player_.stop = true;
    // A stop does not wait for the effect's pause to run out.
    if (waitLoop_) waitLoop_->quit();
}

void TFDemo32::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A loss of activation counts only for a visible window whose player is not done.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !player_.done) formDeactivate();
}

void TFDemo32::keyPressEvent(QKeyEvent* e) {
    // Esc stops whether or not a play is running.
    if (e->key() == Qt::Key_Escape) {
        formDeactivate();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFDemo32::closeEvent(QCloseEvent* e) {
    // FormCloseQuery: not while the play loop runs. FormClose: the editor's text box takes the
    // focus back after a Simulate.
    if (!player_.done || playing_) {
        e->ignore();
        return;
    }
    e->accept();
    if (!player_.capture && refocusEditor) refocusEditor();
}

void TFDemo32::preview(std::vector<uint8_t> block, int caret) {
    // A player of its own: the strip never disturbs a play in progress.
    struct Quiet final : PlayerHost {
        SystemClock c;
        SystemRandom r;
        void wait(int64_t) override {}
        bool pump() override { return false; }
        void present(const PlayerFrame16&) override {}
        bool capture(const PlayerFrame16&) override { return false; }
        Clock& clock() override { return c; }
        Random& random() override { return r; }
    } host;
    MessagePlayer32 p(host);
    // The sign is taken as at least 8 wide and 32 tall, so a preview still draws when the sizes
    // are unset.
    p.setSign(std::max<int>(message_.sign32Width, 8), std::max<int>(message_.sign32Height, 32), message_.sign32ColorMode);
    p.colours = message_.rows32.colors;
    p.loadBlock(block);
    p.PlayPreviewBlock32(caret);
    std::vector<uint32_t> strip;
    p.DrawStaticPreview32(strip);
    // The strip is read row by row as 766 x 33 colours.
    QImage img(766, 33, QImage::Format_RGB32);
    for (int y = 0; y < 33; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < 766; ++x) line[x] = toArgb(strip[static_cast<size_t>(y) * 766 + x]);
    }
    if (showPreview) showPreview(img);
}

// ---- host ----

void TFDemo32::wait(int64_t ms) {
    // Once a stop is set, waits return at once; PreciseTimer keeps the pause close to the asked
    // delay.
    if (ms <= 0 || player_.stop) return;
    QEventLoop loop;
    waitLoop_ = &loop;
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    waitLoop_ = nullptr;
}

bool TFDemo32::pump() {
    QCoreApplication::processEvents();
    // playerStop32 stays set until formShow clears it, so every later pump reports the stop.
    return message_.playerStop32;
}

void TFDemo32::present(const PlayerFrame32& frame) {
    image_->setPixmap(QPixmap::fromImage(toImage(frame)));
}

bool TFDemo32::capture(const PlayerFrame32& frame) {
    // Returns false when not capturing or when the capturer refuses the frame.
    if (!capture_ || !capture_->append(frame)) return false;
    // The count label updates for each of frames 1..15 and then every 16th frame: 17, 33, 49 and
    // so on.
    if (capture_->added() % 16 == 1 || capture_->added() < 16) {
        count_->setText(QString("%1 frames (Esc stops)").arg(capture_->added()));
        count_->adjustSize();
    }
    return true;
}

}  // namespace ledshow
