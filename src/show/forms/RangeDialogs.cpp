/*
 * Builds the Edit menu's frame range dialogs on one base, FrameRangeDialog, which lays out a
 * progress bar, a body and a button row and makes two frame bars, each a scroll bar, a read-only
 * number and a preview at half the sign's size. Each subclass places range_ in its body, adds its
 * own choices and buttons in its constructor, and resets them in formShow, which showEvent calls
 * after the bars are ranged to the show's frames and set to the current frame. The delete and copy
 * handlers run a range operation on state_.show and close with accept only when report finds it
 * done; intensity accepts straight away.
 */
#include "show/forms/RangeDialogs.h"

#include <climits>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "show/Color.h"
#include "show/FrameRanges.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {
namespace {

// The 200 pixel floor keeps the bar from being squeezed by the number, button and preview that
// share its row.
QScrollBar* makeBar(const QString& name, int min, int max, int small, int large) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(name);
    bar->setRange(min, max);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    bar->setMinimumWidth(200);
    return bar;
}

QLineEdit* makeNumber(const QString& name, bool readOnly) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    e->setMaximumWidth(70);
    return e;
}

// A radio button with the number it takes beside it.
QHBoxLayout* radioWithNumber(QRadioButton* radio, QLineEdit* number) {
    auto* row = new QHBoxLayout;
    row->addWidget(radio);
    row->addWidget(number);
    row->addStretch();
    return row;
}

// The frame's colours as the canvas shows them: red + green * 256 + blue * 65536 by planes.
QImage framePicture(const ShowImage& image, const SignGeometry& g, int frame) {
    // At least 1x1, so a sign with a zero side still makes a valid image of plain black.
    QImage pic(std::max<int>(g.width, 1), std::max<int>(g.height, 1), QImage::Format_RGB32);
    pic.fill(Qt::black);
    const size_t base = ShowImage::recordOffset(static_cast<uint64_t>(std::max(frame, 0)), g) + 2;
    // Each colour plane is planeBytes long and follows the one before: red at p, green at p +
    // plane, blue at p + 2 * plane. With one plane green and blue are 0; with two, blue is 0. A
    // negative frame is read as frame 0.
    const size_t plane = g.planeBytes();
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            const size_t p = base + g.pixelIndex(x, y);
            const uint8_t r = image.at(p);
            const uint8_t gr = g.planeCount() >= 2 ? image.at(p + plane) : 0;
            const uint8_t b = g.planeCount() == 3 ? image.at(p + 2 * plane) : 0;
            pic.setPixel(x, y, toArgb(makeColor(r, gr, b)));
        }
    return pic;
}

}  // namespace

FrameRangeDialog::FrameRangeDialog(SharedState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state), prompts_(prompts) {
    auto* col = new QVBoxLayout(this);
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("ProgressBar");
    progressBar_->setAccessibleName("Progress");
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    col->addWidget(progressBar_);
    body_ = new QVBoxLayout;
    col->addLayout(body_);
    range_ = new QVBoxLayout;
    auto* bFirst = new QPushButton("First Frame");
    bFirst->setObjectName("BFirstFrame");
    auto* bLast = new QPushButton("Last Frame");
    bLast->setObjectName("BLastFrame");
    first_ = addFrameBar(range_, "Start Frame :", "FirstImageScroll", "FUDScroll", "FirstImage", bFirst);
    last_ = addFrameBar(range_, "End Frame :", "lastImageScroll", "LUDScroll", "LImage", bLast);
    firstScroll_ = first_.scroll;
    lastScroll_ = last_.scroll;
    // First Frame moves the start bar to 0 and Last Frame the end bar to the last frame; each
    // bar's valueChanged then updates its number and preview.
    connect(bFirst, &QPushButton::clicked, this, [this] { firstScroll_->setValue(0); });
    connect(bLast, &QPushButton::clicked, this, [this] { lastScroll_->setValue(lastFrame()); });
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    col->addLayout(buttons_);
}

int FrameRangeDialog::lastFrame() const {
    // The main window's bar and the header agree in a sound show; never offer a frame the header
    // does not have.
    const int64_t count = state_.show.image.frameCount();
    // Example: nav.max 10 with 5 frames gives 4; an empty show gives -1, clamped to 0, so a bar
    // always has at least frame 0.
    return static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(state_.show.nav.max, count - 1), 0, kMaxFrames));
}

FrameRangeDialog::FrameBar FrameRangeDialog::addFrameBar(QVBoxLayout* into, const QString& label, const QString& name,
                                                         const QString& numberName, const QString& imageName,
                                                         QPushButton* button) {
    // Range 0 to 0, single step 1, page step 4, until setUpBar ranges it.
    FrameBar bar{makeBar(name, 0, 0, 1, 4), makeNumber(numberName, true), new QLabel};
    bar.image->setObjectName(imageName);
    bar.image->setScaledContents(true);
    auto* panel = new QWidget;
    panel->setMinimumSize(160, 64);
    auto* centre = new QGridLayout(panel);
    centre->addWidget(bar.image, 0, 0, Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(buddyLabel(label, bar.scroll));
    // "Start Frame :" becomes "Start Frame number".
    bar.number->setAccessibleName(QString(label).remove(" :") + " number");
    auto* controls = new QVBoxLayout;
    controls->addWidget(bar.scroll);
    auto* under = new QHBoxLayout;
    under->addWidget(bar.number);
    if (button) under->addWidget(button);
    under->addStretch();
    controls->addLayout(under);
    row->addLayout(controls, 1);
    row->addWidget(panel);
    into->addLayout(row);
    // The lambda copies bar, three pointers, so it needs none of the dialog's members to redraw.
    connect(bar.scroll, &QScrollBar::valueChanged, this, [this, bar](int v) {
        bar.number->setText(QString::number(v));
        drawPreview(bar.image, v);
    });
    return bar;
}

void FrameRangeDialog::setUpBar(const FrameBar& bar) {
    bar.scroll->setRange(0, lastFrame());
    // Opens on the show's current frame, held inside the bar's range; the number and preview are
    // set here too, since setValue emits nothing when the value does not change.
    bar.scroll->setValue(std::clamp(state_.show.current(), 0, lastFrame()));
    bar.number->setText(QString::number(bar.scroll->value()));
    drawPreview(bar.image, bar.scroll->value());
}

void FrameRangeDialog::showEvent(QShowEvent* e) {
    const SignGeometry& g = state_.geometry();
    for (QLabel* image : {first_.image, last_.image})
        image->setFixedSize(std::max(g.width / 2, 1), std::max(g.height / 2, 1));
    setUpBar(first_);
    setUpBar(last_);
    progressBar_->setValue(0);
    // formShow runs after both bars are set, so a subclass may read their values, as TFCopy does
    // with the end bar.
    formShow();
    QDialog::showEvent(e);
}

void FrameRangeDialog::drawPreview(QLabel* image, int frame) {
    image->setPixmap(QPixmap::fromImage(framePicture(state_.show.image, state_.geometry(), frame)));
}

bool FrameRangeDialog::report(const RangeResult& r) {
    if (r.done) return true;
    // kParameterMistake is shown without an icon, any other refusal with a warning icon.
    prompts_.message(r.refusal, Buttons::Ok, r.refusal == kParameterMistake ? Icon::None : Icon::Warning);
    return false;
}

std::optional<int> FrameRangeDialog::wholeNumber(QLineEdit* field) {
    bool ok = false;
    // A number too large for the operation is still a number: the operation refuses it.
    const qlonglong n = field->text().trimmed().toLongLong(&ok);
    // Example: "5000000000" parses and becomes INT_MAX for the operation to refuse; "12x" does not
    // parse and gets the message.
    if (ok) return static_cast<int>(std::clamp<qlonglong>(n, INT_MIN, INT_MAX));
    prompts_.message("'" + field->text().toStdString() + "' is not a whole number.", Buttons::Ok, Icon::Warning);
    return std::nullopt;
}

QPushButton* FrameRangeDialog::addButton(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // A button that is not auto-default never becomes the dialog's default on taking focus.
    b->setAutoDefault(false);
    buttons_->addWidget(b);
    return b;
}

// ---- Delete Frame(s) ----

TFDelete::TFDelete(SharedState& state, Prompts& prompts, QWidget* parent) : FrameRangeDialog(state, prompts, parent) {
    setObjectName("FDelete");
    setWindowTitle("Delete Frame(s)");
    body_->addLayout(range_);
    rbAllFrame_ = new QRadioButton("Delete appoint range of all frame");
    rbAllFrame_->setObjectName("RBAllFrame");
    rbSpace_ = new QRadioButton("Space frame numbers");
    rbSpace_->setObjectName("RBSpace");
    eSpace_ = makeNumber("ESpace", false);
    eSpace_->setAccessibleName(rbSpace_->text());
    body_->addWidget(rbAllFrame_);
    body_->addLayout(radioWithNumber(rbSpace_, eSpace_));
    connect(addButton("BDelete", "Delete"), &QPushButton::clicked, this, &TFDelete::bDeleteClick);
    connect(addButton("BCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void TFDelete::formShow() {
    // Each showing starts with spacing 1 and deleting the whole chosen range.
    eSpace_->setText("1");
    rbAllFrame_->setChecked(true);
}

void TFDelete::bDeleteClick() {
    const int f = firstScroll_->value(), l = lastScroll_->value();
    RangeResult r;
    if (rbAllFrame_->isChecked()) {
        r = deleteFrameRange(state_.show, f, l);
    } else {
        const auto space = wholeNumber(eSpace_);
        // A field that is not a number leaves the dialog open with nothing changed.
        if (!space) return;
        r = thinOutFrames(state_.show, f, l, *space, [this](int p) {
            // repaint draws the bar at once, while the operation is still running inside this
            // call.
            progressBar_->setValue(p);
            progressBar_->repaint();
        });
    }
    if (report(r)) accept();
}

// ---- Copy Frame(s) ----

TFCopy::TFCopy(SharedState& state, Prompts& prompts, QWidget* parent) : FrameRangeDialog(state, prompts, parent) {
    setObjectName("FCopy");
    setWindowTitle("Copy Frame(s)");
    auto* copySelect = new QGroupBox("Copy Select");
    // Here the start and end bars go in a Copy Select group; a third bar in Paste Select picks
    // where the copy goes.
    copySelect->setLayout(range_);
    body_->addWidget(copySelect);
    auto* pasteSelect = new QGroupBox("Paste Select");
    auto* pasteCol = new QVBoxLayout(pasteSelect);
    paste_ = addFrameBar(pasteCol, "Start Frame :", "PasteScroll", "EPaste", "PasteImage", nullptr);
    body_->addWidget(pasteSelect);
    rbPaste_ = new QRadioButton("Copy and Paste selected");
    rbPaste_->setObjectName("RBPaste");
    rbRepeat_ = new QRadioButton("Repeat time of every frame");
    rbRepeat_->setObjectName("RBRepeat");
    eRepeat_ = makeNumber("ERepeat", false);
    eRepeat_->setAccessibleName(rbRepeat_->text());
    body_->addWidget(rbPaste_);
    body_->addLayout(radioWithNumber(rbRepeat_, eRepeat_));
    connect(addButton("BCopy", "Apply"), &QPushButton::clicked, this, &TFCopy::bCopyClick);
    connect(addButton("BCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void TFCopy::formShow() {
    const SignGeometry& g = state_.geometry();
    paste_.image->setFixedSize(std::max(g.width / 2, 1), std::max(g.height / 2, 1));
    setUpBar(paste_);
    paste_.number->setText(QString::number(lastScroll_->value()));
    eRepeat_->setText("1");
    rbPaste_->setChecked(true);
}

void TFCopy::bCopyClick() {
    const int f = firstScroll_->value(), l = lastScroll_->value();
    RangeResult r;
    if (rbPaste_->isChecked()) {
        // Paste copies f..l to the paste bar's frame, with state_.outputImage passed along to the
        // operation.
        r = copyFrameRange(state_.show, state_.outputImage, f, l, paste_.scroll->value());
    } else {
        const auto repeats = wholeNumber(eRepeat_);
        // A bad repeat count keeps the dialog open, as in delete.
        if (!repeats) return;
        r = repeatFrames(state_.show, f, l, *repeats);
    }
    if (report(r)) accept();
}

// ---- Change Intensity ----

TFIntensity::TFIntensity(SharedState& state, Prompts& prompts, QWidget* parent)
    : FrameRangeDialog(state, prompts, parent) {
    setObjectName("FIntensity");
    // The intensity dialog carries the delete dialog's caption.
    setWindowTitle("Delete Frame(s)");
    body_->addLayout(range_);
    struct Level {
        const char* caption;
        const char* bar;
        const char* edit;
        const char* colour;
        int small;
    };
    // Each row: caption, bar and edit names, panel colour and the bar's single step; All moves by
    // 2, the others by 5.
    const Level levels[] = {{"Red Intensity", "SBRed", "ERed", "#ff6060", 5},
                            {"Green Intensity", "SBGreen", "EGreen", "#60d060", 5},
                            {"Blue Intensity", "SBBlue", "EBlue", "#6080ff", 5},
                            {"All Colors Intensity", "SBAll", "EAll", "#c0c0c0", 2}};
    QScrollBar* bars[4];
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QWidget;
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(levels[i].colour));
        panel->setPalette(pal);
        auto* row = new QHBoxLayout(panel);
        // Every bar runs 0 to 200 with page step 10; formShow puts them at 100.
        bars[i] = makeBar(levels[i].bar, 0, 200, levels[i].small, 10);
        row->addWidget(buddyLabel(levels[i].caption, bars[i]));
        auto* edit = makeNumber(levels[i].edit, true);
        edit->setAccessibleName(QString(levels[i].caption) + " (%)");
        row->addWidget(bars[i], 1);
        row->addWidget(edit);
        connect(bars[i], &QScrollBar::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
        body_->addWidget(panel);
    }
    sbRed_ = bars[0];
    sbGreen_ = bars[1];
    sbBlue_ = bars[2];
    sbAll_ = bars[3];
    // Moving All sets red, green and blue to the same value, and each of their edits follows
    // through its own connection.
    connect(sbAll_, &QScrollBar::valueChanged, this, [this](int v) {
        for (QScrollBar* b : {sbRed_, sbGreen_, sbBlue_}) b->setValue(v);
    });
    connect(addButton("BApply", "Apply"), &QPushButton::clicked, this, &TFIntensity::bApplyClick);
    connect(addButton("BCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void TFIntensity::formShow() {
    for (QScrollBar* b : {sbRed_, sbGreen_, sbBlue_, sbAll_}) b->setValue(100);
    // The edits are set as well, since setValue(100) on a bar already at 100 emits no valueChanged
    // to update them.
    for (const char* name : {"ERed", "EGreen", "EBlue", "EAll"}) findChild<QLineEdit*>(name)->setText("100");
}

void TFIntensity::bApplyClick() {
    // Applies the three colour values over the chosen range and closes; there is no result to
    // report, unlike delete and copy.
    changeIntensity(state_.show, firstScroll_->value(), lastScroll_->value(), sbRed_->value(), sbGreen_->value(),
                    sbBlue_->value());
    accept();
}

}  // namespace ledshow
