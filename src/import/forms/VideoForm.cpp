/*
 * Implements the "Load Video Files" dialog. A VideoSource made by the factory (a VideoReader by
 * default) is opened, played by a timer, sought with the position bar or the "reach frame" box,
 * and shown zoomed and colour-adjusted in a view that paints viewImage_. Each frame shown follows
 * one path: the source decodes into picture_ for the zoom window at the view's size, and a copy is
 * adjusted and converted to a QImage. Apply runs a VideoCapture over the typed range into the show
 * under capturing_, with the inputs disabled and events pumped at most every kPumpMs. A Close or
 * Esc during a capture is recorded in closeRequested_ and carried out after the capture ends.
 */
#include "import/forms/VideoForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/BusyGuard.h"
#include "platform/VideoReader.h"
#include "platform/qt/BuddyLabel.h"
#include "show/forms/FullShowRefusal.h"

namespace ledshow {

namespace {

// The view is never less than 120 high, whatever the sign or screen.
constexpr int kMinViewHeight = 120;
// Room the dialog's controls take beside and below the view.
constexpr int kControlsWidth = 330, kControlsHeight = 330;
// While a capture runs, the window is let to repaint at most this often.
constexpr qint64 kPumpMs = 33;

// Name i is given to the radio button with id i, and that id is cast to OutputColor.
const char* const kColorNames[] = {"Red", "Green", "Blue", "Yellow", "Fuchsia", "Aqua", "White"};

// The video view: black, the picture stretched over it.
class VideoView : public QWidget {
public:
    // The view keeps a reference to TFVideo's viewImage_, so display only replaces that image and
    // calls update; the image must outlive the view.
    explicit VideoView(const QImage& image) : image_(image) {
        setObjectName("VideoG");
        // The widget is opaque because paintEvent fills its whole rect.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // The picture is stretched to the view's rect; the aspect ratio is not kept.
        if (!image_.isNull()) p.drawImage(rect(), image_);
    }

private:
    const QImage& image_;
};

QSlider* makeBar(const char* name, Qt::Orientation o, int lo, int hi) {
    auto* s = new QSlider(o);
    s->setObjectName(name);
    s->setRange(lo, hi);
    // Vertical bars have their minimum at the top.
    if (o == Qt::Vertical) s->setInvertedAppearance(true);
    return s;
}

QPushButton* makeButton(const char* name, const QString& text, const QString& hint = {}) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // None of these buttons becomes the dialog's default, so Enter in an edit box does not press
    // one.
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QImage toImage(const Picture& p) {
    QImage img(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            // Picture pixels hold red in the low byte, green in the next and blue in bits 16 to
            // 23: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    return img;
}

}  // namespace

QSize videoViewSize(int signWidth, int signHeight, QSize room) {
    // The view starts at twice the sign's size, with a height of at least 120. It is then capped
    // by the room, but the cap is never below 160 wide or 120 high. A 96x16 sign gives 192x120. An
    // 800x100 sign in 600x400 of room gives 600x200.
    int w = std::max(1, 2 * signWidth), h = std::max(kMinViewHeight, 2 * signHeight);
    w = std::min(w, std::max(160, room.width()));
    h = std::min(h, std::max(kMinViewHeight, room.height()));
    return {w, h};
}

TFVideo::TFVideo(SharedState& state, Prompts& prompts, QWidget* parent, SourceFactory factory)
    : QDialog(parent), state_(state), prompts_(prompts), factory_(std::move(factory)) {
    // With no factory given, frames come from a VideoReader.
    if (!factory_) factory_ = [] { return std::make_unique<VideoReader>(); };
    setObjectName("FVideo");
    setWindowTitle("Load Video Files");
    setModal(true);
    // Single border, no title-bar buttons: the dialog is left through Close (or Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    playTimer_ = new QTimer(this);
    // Each tick shows the next frame, at the interval set when a file opens.
    connect(playTimer_, &QTimer::timeout, this, &TFVideo::playTick);
    buildControls();
}

TFVideo::~TFVideo() = default;

void TFVideo::buildControls() {
    // The view is bound to viewImage_ from the start.
    videoG_ = new VideoView(viewImage_);
    edtPlayerClip_ = new QLineEdit("Choose a clip...");
    edtPlayerClip_->setObjectName("edtPlayerClip");
    edtPlayerClip_->setReadOnly(true);
    btnPlayerOpenFile_ = makeButton("btnPlayerOpenFile", "Open");
    btnPlay_ = makeButton("btnPlay", "play", "play");
    btnPause_ = makeButton("btnPause", "pause", "pause");
    btnStop_ = makeButton("btnStop", "stop", "stop");
    // The range stays 0..0 until a video opens.
    tbPlay_ = makeBar("TBPlay", Qt::Horizontal, 0, 0);
    // A drag seeks where it is let go: in files whose frames are counted from the start, every
    // backward seek decodes from the beginning.
    tbPlay_->setTracking(false);
    edtReachFrameNumber_ = new QLineEdit("1");
    edtReachFrameNumber_->setObjectName("edtReachFrameNumber");
    edtLastFrameNumber_ = new QLineEdit("1");
    edtLastFrameNumber_->setObjectName("edtLastFrameNumber");
    btnReachFrame_ = makeButton("btnReachFrame", "OK");
    bApply_ = makeButton("BApply", "Apply");
    bClose_ = makeButton("BClose", "Close");
    memoLog_ = new QPlainTextEdit("Log");
    memoLog_->setObjectName("MemoLog");
    memoLog_->setReadOnly(true);
    // The zoom factor's range comes from VideoZoom; the centre bars get their ranges when a video
    // opens.
    tbrZoom_ = makeBar("tbrZoom", Qt::Horizontal, VideoZoom::kMin, VideoZoom::kMax);
    tbrZoomX_ = makeBar("tbrZoomX", Qt::Horizontal, 0, 0);
    tbrZoomY_ = makeBar("tbrZoomY", Qt::Vertical, 0, 0);
    chkGreyScale_ = new QCheckBox("greyscale");
    chkGreyScale_->setObjectName("chkGreyScale");
    chkInvertColors_ = new QCheckBox("inv.colors");
    chkInvertColors_->setObjectName("chkInvertColors");
    // Brightness and contrast run ±128, saturation ±64 and hue ±180; all start at 0.
    tbrBrightness_ = makeBar("tbrBrightness", Qt::Vertical, -128, 128);
    tbrConstrast_ = makeBar("tbrConstrast", Qt::Vertical, -128, 128);
    tbrSaturation_ = makeBar("tbrSaturation", Qt::Vertical, -64, 64);
    tbrHue_ = makeBar("tbrHue", Qt::Vertical, -180, 180);
    btnResetAll_ = makeButton("btnResetAll", "reset");

    rgFilter_ = new QGroupBox("Mix Filter : ");
    rgFilter_->setObjectName("RGFilter");
    filter_ = new QButtonGroup(this);
    auto* filterRows = new QVBoxLayout(rgFilter_);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(i == 0 ? "Linear" : "NonLinear");
        filter_->addButton(b, i);
        filterRows->addWidget(b);
    }
    // NonLinear (id 1) is the default; settings reads id 1 as nonLinear.
    filter_->button(1)->setChecked(true);

    rgColor_ = new QGroupBox("Output Color");
    rgColor_->setObjectName("RGColor");
    color_ = new QButtonGroup(this);
    auto* colorRows = new QGridLayout(rgColor_);
    for (int i = 0; i < 7; ++i) {
        auto* b = new QRadioButton(kColorNames[i]);
        color_->addButton(b, i);
        // Seven names in 4 rows fill the first column, then the second; the seventh name goes to
        // row 2, column 1.
        colorRows->addWidget(b, i % 4, i / 4);
    }
    color_->button(static_cast<int>(OutputColor::White))->setChecked(true);
    // The output colour applies to greyscale only, so the group stays off until greyscale is
    // checked.
    rgColor_->setEnabled(false);

    // Layout: the view with the position bar and zoom; beside it the adjustments; below the
    // player, the range, the options, the log and the buttons.
    auto* viewColumn = new QVBoxLayout;
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(videoG_, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* yColumn = new QVBoxLayout;
    yColumn->addWidget(buddyLabel("Y:", tbrZoomY_));
    tbrZoomY_->setAccessibleName("Zoom centre Y");
    tbPlay_->setAccessibleName("Movie position");
    yColumn->addWidget(tbrZoomY_);
    yColumn->addStretch(1);
    viewRow->addLayout(yColumn);
    viewRow->addStretch(1);
    viewColumn->addLayout(viewRow);
    viewColumn->addWidget(tbPlay_);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(buddyLabel("ZOOM:", tbrZoom_));
    zoomRow->addWidget(tbrZoom_, 1);
    zoomRow->addWidget(buddyLabel("zoom center X:", tbrZoomX_));
    zoomRow->addWidget(tbrZoomX_, 1);
    viewColumn->addLayout(zoomRow);
    viewColumn->addStretch(1);

    auto* adjustBox = new QGroupBox;
    auto* adjustGrid = new QGridLayout(adjustBox);
    adjustGrid->addWidget(new QLabel("bright. cont. sat.  hue."), 0, 0, 1, 4);
    const char* const adjustments[] = {"Brightness", "Contrast", "Saturation", "Hue"};
    int col = 0;
    for (QSlider* s : {tbrBrightness_, tbrConstrast_, tbrSaturation_, tbrHue_}) {
        s->setAccessibleName(adjustments[col]);
        s->setMinimumHeight(140);
        adjustGrid->addWidget(s, 1, col++, Qt::AlignHCenter);
    }
    adjustGrid->addWidget(chkGreyScale_, 2, 0, 1, 4);
    adjustGrid->addWidget(chkInvertColors_, 3, 0, 1, 4);
    adjustGrid->addWidget(btnResetAll_, 4, 0, 1, 4);
    auto* side = new QVBoxLayout;
    side->addWidget(adjustBox);
    side->addWidget(rgColor_);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(viewColumn, 1);
    top->addLayout(side);

    auto* fileRow = new QHBoxLayout;
    edtPlayerClip_->setAccessibleName("Movie file");
    fileRow->addWidget(edtPlayerClip_, 1);
    fileRow->addWidget(btnPlayerOpenFile_);
    auto* player = new QGroupBox("  play   /   pause   /   stop  ");
    auto* playerRow = new QHBoxLayout(player);
    for (QPushButton* b : {btnPlay_, btnPause_, btnStop_}) playerRow->addWidget(b);
    fileRow->addWidget(player);

    auto* reach = new QGroupBox("reach frame #");
    auto* reachRow = new QHBoxLayout(reach);
    reachRow->addWidget(buddyLabel("From :", edtReachFrameNumber_));
    reachRow->addWidget(edtReachFrameNumber_);
    reachRow->addWidget(buddyLabel("To :", edtLastFrameNumber_));
    reachRow->addWidget(edtLastFrameNumber_);
    reachRow->addWidget(btnReachFrame_);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(reach, 1);
    optionsRow->addWidget(rgFilter_);

    auto* bottom = new QHBoxLayout;
    memoLog_->setMinimumHeight(90);
    memoLog_->setAccessibleName("Log");
    bottom->addWidget(memoLog_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(bApply_);
    buttons->addWidget(bClose_);
    buttons->addStretch(1);
    bottom->addLayout(buttons);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(fileRow);
    all->addLayout(optionsRow);
    all->addLayout(bottom, 1);

    // These are disabled during a capture. Close and the log are not among them, so Close can
    // still be clicked, and deferClose holds it back.
    inputs_ = {btnPlayerOpenFile_, btnPlay_, btnPause_, btnStop_, tbPlay_, edtReachFrameNumber_,
               edtLastFrameNumber_, btnReachFrame_, bApply_, tbrZoom_, tbrZoomX_, tbrZoomY_, rgFilter_,
               chkGreyScale_, chkInvertColors_, tbrBrightness_, tbrConstrast_, tbrSaturation_, tbrHue_,
               btnResetAll_, rgColor_};

    connect(btnPlayerOpenFile_, &QPushButton::clicked, this, &TFVideo::openFileClick);
    connect(btnPlay_, &QPushButton::clicked, this, &TFVideo::playClick);
    connect(btnPause_, &QPushButton::clicked, this, &TFVideo::pauseClick);
    connect(btnStop_, &QPushButton::clicked, this, &TFVideo::stopClick);
    connect(btnReachFrame_, &QPushButton::clicked, this, &TFVideo::reachFrameClick);
    connect(bApply_, &QPushButton::clicked, this, &TFVideo::applyClick);
    connect(bClose_, &QPushButton::clicked, this, &TFVideo::closeClick);
    // With tracking off, this fires when a drag is let go; moves the code makes are done under a
    // blocker.
    connect(tbPlay_, &QSlider::valueChanged, this, &TFVideo::trackBarMoved);
    connect(btnResetAll_, &QPushButton::clicked, this, &TFVideo::resetAllClick);
    connect(chkGreyScale_, &QCheckBox::clicked, this, &TFVideo::greyScaleClick);
    // The flag is stored and the last frame is repainted with it.
    connect(chkInvertColors_, &QCheckBox::clicked, this, [this] {
        adjust_.invert = chkInvertColors_->isChecked();
        redraw();
    });
    connect(color_, &QButtonGroup::idClicked, this, &TFVideo::colorClick);
    // The first three bars pass minus their position, so that up means more; hue passes it as it is.
    auto adjustBar = [this](QSlider* s, int VideoAdjust::*field, int sign) {
        connect(s, &QSlider::valueChanged, this, [this, field, sign](int v) {
            adjust_.*field = sign * v;
            redraw();
        });
    };
    adjustBar(tbrBrightness_, &VideoAdjust::brightness, -1);
    adjustBar(tbrConstrast_, &VideoAdjust::contrast, -1);
    adjustBar(tbrSaturation_, &VideoAdjust::saturation, -1);
    adjustBar(tbrHue_, &VideoAdjust::hue, 1);
    // The zoom bars store their raw position in the named VideoZoom field.
    auto zoomBar = [this](QSlider* s, int VideoZoom::*field) {
        connect(s, &QSlider::valueChanged, this, [this, field](int v) {
            zoom_.*field = v;
            redraw();
        });
    };
    zoomBar(tbrZoom_, &VideoZoom::coeff);
    zoomBar(tbrZoomX_, &VideoZoom::xCenter);
    zoomBar(tbrZoomY_, &VideoZoom::yCenter);
}

CaptureSettings TFVideo::settings() const {
    CaptureSettings s;
    s.adjust = adjust_;
    s.zoom = zoom_;
    s.nonLinear = filter_->checkedId() == 1;
    // The colour id is clamped to 0..6, so an unchecked group (-1) maps to 0.
    s.color = static_cast<OutputColor>(std::clamp(color_->checkedId(), 0, 6));
    return s;
}

void TFVideo::showEvent(QShowEvent* e) {
    const SignGeometry& g = state_.geometry();
    // A 1600x1000 rect stands in when the dialog has no screen.
    const QRect screen = QDialog::screen() ? QDialog::screen()->availableGeometry() : QRect(0, 0, 1600, 1000);
    // Each showing sizes the view from the current sign and the screen room left after the
    // controls.
    videoG_->setFixedSize(
        videoViewSize(g.width, g.height, QSize(screen.width() - kControlsWidth, screen.height() - kControlsHeight)));
    // The Y centre bar is made as tall as the view beside it.
    tbrZoomY_->setFixedHeight(videoG_->height());
    // Each showing clears a deferred close and the last refusal, turns Apply on again (each run
    // turns it off) and empties the log.
    closeRequested_ = false;
    refused_ = false;
    bApply_->setEnabled(true);
    memoLog_->clear();
    QDialog::showEvent(e);
    // The dialog is fitted after the view's size is fixed, then centred on the available screen.
    adjustSize();
    move(screen.center() - rect().center());
}

void TFVideo::closeEvent(QCloseEvent* e) {
    // A window close during a capture is ignored and recorded, so it takes effect once the capture
    // ends.
    if (deferClose()) {
        e->ignore();
        return;
    }
    playTimer_->stop();
    QDialog::closeEvent(e);
}

// Esc reaches reject; during a capture it is deferred like Close.
void TFVideo::reject() {
    if (deferClose()) return;
    closeWith(Rejected);
}

void TFVideo::closeWith(int result) {
    playTimer_->stop();
    // After a refused Apply, the dialog ends with kRefusedAsFull whatever result was asked for.
    done(refused_ ? kRefusedAsFull : result);
}

bool TFVideo::deferClose() {
    // This returns true only while capturing, setting the flag that the capture loop in applyClick
    // checks.
    if (!capturing_) return false;
    closeRequested_ = true;
    return true;
}

void TFVideo::log(const QString& line) { memoLog_->appendPlainText(line); }

void TFVideo::setInputsEnabled(bool on) {
    for (QWidget* w : inputs_) w->setEnabled(on);
    // The colour group follows greyscale, so a blanket enable does not switch it on alone.
    rgColor_->setEnabled(on && chkGreyScale_->isChecked());
}

void TFVideo::openFileClick() {
    FileDialogRequest request;
    request.title = "Open";
    request.filter =
        "Video files (*.mpg *.mpeg *.vro *.avi *.wav *.asf *.wmv *.vob *.dat *.mp4 *.mkv *.mov *.webm);;"
        "All files (*)";
    auto path = prompts_.openFile(request);
    // A cancelled choice changes nothing.
    if (!path) return;
    // A file that cannot be opened leaves the open video as it was.
    std::unique_ptr<VideoSource> opened = factory_();
    std::string error;
    if (!opened->open(*path, error)) {
        prompts_.error(error);
        return;
    }
    playTimer_->stop();
    source_ = std::move(opened);
    edtPlayerClip_->setText(QString::fromStdString(*path));
    const int64_t count = source_->frameCount();
    log(QString::fromStdString(totalFramesLine(count)));
    edtReachFrameNumber_->setText("1");
    // The range defaults to the whole video, 1 to the frame count.
    edtLastFrameNumber_->setText(QString::number(count));
    // The interval is 1000 divided by the frame rate, in whole milliseconds and at least 1: 25 fps
    // gives 40 ms, 29.97 gives 33.
    playTimer_->setInterval(std::max(1, static_cast<int>(1000.0 / source_->frameRate())));
    {
        const QSignalBlocker b(tbPlay_);
        // The bar spans 0 to count-1, capped at INT32_MAX; it is blocked so that this does not
        // seek.
        tbPlay_->setRange(0, static_cast<int>(std::min<int64_t>(count - 1, INT32_MAX)));
        tbPlay_->setValue(0);
    }
    zoomRangesForVideo();
    showFrame(0);
}

void TFVideo::zoomRangesForVideo() {
    // The zoom centre moves over half the video's size either way.
    tbrZoomX_->setRange(-(source_->width() / 2), source_->width() / 2);
    tbrZoomY_->setRange(-(source_->height() / 2), source_->height() / 2);
}

void TFVideo::display(const Picture& p) {
    // A fresh QImage replaces the one the view references, and update repaints it.
    viewImage_ = toImage(p);
    videoG_->update();
}

bool TFVideo::showNextFrame() {
    if (!source_) return false;
    std::string error;
    const QSize size = videoG_->size();
    // The next frame is decoded into picture_, cropped to the zoom window and scaled to the view's
    // size.
    const ReadStatus s = source_->nextFrame(picture_, zoomWindow(zoom_, source_->width(), source_->height()),
                                            size.width(), size.height(), error);
    // At the end of the video, or on an error, nothing is shown and false is returned; only errors
    // are logged.
    if (s != ReadStatus::Frame) {
        if (s == ReadStatus::Error) log(QString::fromStdString(error));
        return false;
    }
    // picture_ stays unadjusted, so redraw can apply new adjustments to it without decoding again.
    Picture shown = picture_;
    adjustPicture(shown, adjust_);
    display(shown);
    const QSignalBlocker b(tbPlay_);
    // The bar moves to position() - 1 under a blocker, so the move does not seek again through
    // trackBarMoved.
    tbPlay_->setValue(static_cast<int>(std::min<int64_t>(source_->position() - 1, INT32_MAX)));
    return true;
}

void TFVideo::showFrame(int64_t n) {
    if (!source_) return;
    std::string error;
    // The frame asked for is clamped to 0..count-1 and sought, then decoded and shown by
    // showNextFrame.
    if (!source_->seekToFrame(std::clamp<int64_t>(n, 0, source_->frameCount() - 1), error)) {
        log(QString::fromStdString(error));
        return;
    }
    showNextFrame();
}

void TFVideo::redraw() {
    // Repaints use lastFrameAgain rather than nextFrame, and are skipped during a capture, which
    // shows its own frames.
    if (!source_ || capturing_) return;
    const QSize size = videoG_->size();
    if (!source_->lastFrameAgain(picture_, zoomWindow(zoom_, source_->width(), source_->height()), size.width(),
                                 size.height()))
        return;
    Picture shown = picture_;
    adjustPicture(shown, adjust_);
    display(shown);
}

void TFVideo::playClick() {
    // Play needs an open video; the timer then runs until pause, stop or the end of the video.
    if (source_) playTimer_->start();
}

void TFVideo::pauseClick() { playTimer_->stop(); }

void TFVideo::stopClick() {
    playTimer_->stop();
    // Stop also rewinds to the first frame.
    showFrame(0);
}

void TFVideo::playTick() {
    if (!showNextFrame()) playTimer_->stop();  // the end of the video
}

void TFVideo::trackBarMoved(int frame) {
    // Seeks are ignored during a capture.
    if (!capturing_) showFrame(frame);
}

// The typed number is turned into a frame by reachFrameNumber; showFrame then clamps it to the
// video.
void TFVideo::reachFrameClick() { showFrame(reachFrameNumber(edtReachFrameNumber_->text().toStdString())); }

void TFVideo::greyScaleClick() {
    adjust_.greyscale = chkGreyScale_->isChecked();
    rgColor_->setEnabled(adjust_.greyscale);
    // Switching greyscale either way puts the output colour back to White.
    color_->button(static_cast<int>(OutputColor::White))->setChecked(true);
    redraw();
}

void TFVideo::colorClick(int id) {
    // The clicked colour may be replaced by the one allowedOutputColor permits for the sign's
    // colour mode.
    const auto allowed = allowedOutputColor(static_cast<OutputColor>(id), state_.geometry().colorMode);
    color_->button(static_cast<int>(allowed))->setChecked(true);
}

void TFVideo::resetAllClick() {
    // Each reset bar fires valueChanged, which stores 0 and repaints.
    for (QSlider* s : {tbrBrightness_, tbrConstrast_, tbrSaturation_, tbrHue_}) s->setValue(0);
    // The boxes are cleared as a click would clear them.
    if (chkGreyScale_->isChecked()) chkGreyScale_->click();
    if (chkInvertColors_->isChecked()) chkInvertColors_->click();
    // The filter goes back to NonLinear; the zoom is left as it is.
    filter_->button(1)->setChecked(true);
}

void TFVideo::applyClick() {
    // Apply is ignored while a capture runs.
    if (capturing_) return;
    // The range is checked before anything changes.
    const auto range = parseCaptureRange(edtReachFrameNumber_->text().toStdString(),
                                         edtLastFrameNumber_->text().toStdString());
    if (!range) {
        prompts_.error(kRangeNotWhole);
        return;
    }
    if (!source_) {
        prompts_.error("Open a video file first.");
        return;
    }
    // A range that asks for frames is refused on a full show before any of it starts; the dialog
    // stays open, as after any Apply.
    if (range->from < range->to && refusedAsFull(state_.show, prompts_)) {
        refused_ = true;
        return;
    }
    // A run clears an earlier refusal, so closing then gives the normal result.
    refused_ = false;
    playTimer_->stop();
    {
        // capturing_ is held for the block; redraw, trackBarMoved and deferClose read it while
        // events are pumped.
        BusyGuard busy(capturing_);
        setInputsEnabled(false);
        VideoCapture capture(state_.show, *source_, settings(),
                             [this](const std::string& line) { log(QString::fromStdString(line)); });
        std::string error;
        // A failed start is only logged.
        if (!capture.start(*range, error)) log(QString::fromStdString(error));
        QElapsedTimer sincePump;
        bool pumped = false;
        while (capture.step()) {
            // The window shows the frame just captured and hears Close after the first frame, then
            // about 30 times a second.
            if (!pumped || sincePump.elapsed() >= kPumpMs) {
                display(capture.picture());
                QCoreApplication::processEvents();
                sincePump.start();
                pumped = true;
            }
            // This is checked after every step, so Close stops the capture after the current
            // frame.
            if (closeRequested_) {
                capture.stop();
                break;
            }
        }
        // The last captured frame stays in view, and the position bar is moved to match it without
        // seeking.
        if (capture.captured() > 0) {
            display(capture.picture());
            const QSignalBlocker b(tbPlay_);
            tbPlay_->setValue(static_cast<int>(std::min<int64_t>(source_->position() - 1, INT32_MAX)));
        }
        capture.finish();
        // Fewer frames than asked for are told, not only logged.
        if (const std::string told = capture.outcome(); !told.empty())
            prompts_.message(told, Buttons::Ok, closeRequested_ ? Icon::Information : Icon::Warning);
        setInputsEnabled(true);
        bApply_->setEnabled(false);  // until the dialog is shown again
    }
    // The deferred close runs only here, after the guard's scope ends, so deferClose no longer
    // holds it back.
    if (closeRequested_) closeClick();
}

void TFVideo::closeClick() {
    if (deferClose()) return;
    // Close ends with Accepted unless the last Apply was refused.
    closeWith(Accepted);
}

}  // namespace ledshow
