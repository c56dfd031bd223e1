/*
 * Builds and runs the border dialog. A mode group picks a pen-drawn outline (Simple) or a tile
 * from the Single or Colored set, and a type group picks a fixed or moving border. Mode, pen,
 * width, colour and pattern changes redraw the shared picture anim_.ring through drawBorder and
 * showBorder. While the type is not Fix, timer1_ rotates that same picture. Demo and Apply copy
 * thickness, type and step into anim_ in startRun, pass the picker's frame range to
 * renderBorderDemo or applyBorder with a throttled progress callback, and undo the lockout in
 * endRun. busy_ stops re-entry, closing and cancelling while a run pumps the event queue.
 */
#include "effects/forms/BorderForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "effects/forms/ScrollingTextForm.h"
#include "import/FrameWriter.h"
#include "output/forms/DemoAnimForm.h"
#include "platform/qt/PictureImage.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/FrameRangePicker.h"
#include "show/forms/PictureBox.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

namespace {

// Progress is shown and the queue pumped at most this often while a range is written.
constexpr qint64 kPumpIntervalMs = 33;

// Turns a border tile into a combo-box item icon.
QIcon tileIcon(const Picture& tile) { return QIcon(QPixmap::fromImage(toQImage(tile))); }

// The index is zero-based and shown one-based. Index 0 at thickness 1 gives "Pattern 1, 1 pixel
// thick"; index 2 at thickness 3 gives "Pattern 3, 3 pixels thick".
QString patternName(int index, int thickness) {
    const char* pixels = thickness == 1 ? "pixel" : "pixels";
    return QString("Pattern %1, %2 %3 thick").arg(index + 1).arg(thickness).arg(pixels);
}

}  // namespace

// The flags give a title bar with only a close button. The window is laid out as mode, type and
// step on the left, simple and pattern controls in the middle, then the preview, the frame range,
// the buttons and the status bar.
TFBorder::TFBorder(SharedState& state, Prompts& prompts, DemoAnimForm& player, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      prompts_(prompts),
      player_(player) {
    setObjectName("FBorder");
    setWindowTitle("FBorder");
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* modeBox = new QGroupBox("Select Mode : ");
    modeBox->setObjectName("RGBMode");
    rgBMode_ = radioGroup(modeBox, {"Simple", "Single", "Colored"});
    left->addWidget(modeBox);
    auto* typeBox = new QGroupBox("Border Type : ");
    typeBox->setObjectName("RGBorderType");
    rgBorderType_ = radioGroup(typeBox, {"Fix", "Flash", "Clock", "AntiClock"});
    left->addWidget(typeBox);
    auto* stepRow = new QHBoxLayout;
    auto* stepLabel = new QLabel("Step :");
    udStep_ = new QSpinBox;
    udStep_->setObjectName("UDStep");
    udStep_->setRange(1, 20);
    // Step only matters for moving types, so RGBorderTypeClick turns it on and off.
    udStep_->setEnabled(false);
    stepLabel->setBuddy(udStep_);
    stepRow->addWidget(stepLabel);
    stepRow->addWidget(udStep_);
    left->addLayout(stepRow);
    left->addStretch();
    top->addLayout(left);

    auto* middle = new QVBoxLayout;
    middle->addWidget(buildSimpleControls());
    middle->addWidget(buildPatternControls());
    middle->addStretch();
    top->addLayout(middle);

    // The preview is drawn twice the sign's size; a long strip scrolls in the box.
    panel1_ = new PictureBox(QSize(640, 320), QSize(260, 140));
    panel1_->setObjectName("Panel1");
    panel1_->setAccessibleName("Border preview");
    // image_ is the label inside the picture box, and showBorder puts each new ring picture into
    // it.
    image_ = panel1_->image();
    image_->setObjectName("Image");
    top->addWidget(panel1_, 1);
    col->addLayout(top);

    range_ = new FrameRangePicker;
    // Indices outside the show give an empty Picture, so the picker can ask for any frame number
    // without reading past the image.
    range_->setFrameDrawer([this](int f) {
        if (f < 0 || uint32_t(f) >= state_.show.image.frameCount()) return Picture();
        return frameToBitmap(state_.show.image, state_.geometry(), uint32_t(f));
    });
    col->addWidget(range_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const DemoApplyCancel b = addDemoApplyCancel(buttons);
    bDemo_ = b.demo;
    bApply_ = b.apply;
    bCancel_ = b.cancel;
    col->addLayout(buttons);
    statusBar_ = new QStatusBar;
    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);
    col->addWidget(statusBar_);

    // The timer is started only for non-Fix types: in FormShow, in RGBorderTypeClick and after a
    // Demo.
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &TFBorder::Timer1Timer);
    connect(rgBMode_, &QButtonGroup::idClicked, this, &TFBorder::RGBModeClick);
    connect(rgBorderType_, &QButtonGroup::idClicked, this, &TFBorder::RGBorderTypeClick);
    connect(bDemo_, &QPushButton::clicked, this, &TFBorder::BDemoClick);
    connect(bApply_, &QPushButton::clicked, this, &TFBorder::BApplyClick);
    // Cancel goes through the reject override, which does nothing while a run is busy.
    connect(bCancel_, &QPushButton::clicked, this, &TFBorder::reject);
}

TFBorder::~TFBorder() = default;

QWidget* TFBorder::buildSimpleControls() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    penStyle_ = new QButtonGroup(box);
    const struct {
        const char* name;
        const char* caption;
        PenStyle style;
        const char* spoken;  // what a screen reader says for the drawn caption
    } pens[] = {{"SolidPen", "\u2014\u2014", PenStyle::Solid, "Solid line"},
                {"DashPen", "- - -", PenStyle::Dash, "Dashed line"},
                {"DotPen", "\u00b7\u00b7\u00b7\u00b7", PenStyle::Dot, "Dotted line"},
                {"DashDotPen", "-\u00b7-\u00b7", PenStyle::DashDot, "Dash-dot line"},
                {"DashDotDotPen", "-\u00b7\u00b7-", PenStyle::DashDotDot, "Dash-dot-dot line"}};
    auto* penRow = new QHBoxLayout;
    for (const auto& p : pens) {
        auto* b = new QToolButton;
        b->setObjectName(p.name);
        b->setText(p.caption);
        b->setAccessibleName(p.spoken);
        b->setCheckable(true);
        // Each button's id is its PenStyle value, so drawSimpleBorder_ can cast checkedId back to
        // the style.
        penStyle_->addButton(b, int(p.style));
        penRow->addWidget(b);
    }
    // One style is checked from the start. The checkedId clamp in drawSimpleBorder_ still covers
    // the case where none is checked.
    penStyle_->button(int(PenStyle::Solid))->setChecked(true);
    grid->addLayout(penRow, 0, 0, 1, 3);
    penLabel_ = new QLabel("Line Width :");
    penWidth_ = new QSpinBox;
    penWidth_->setObjectName("PenWidth");
    // The simple outline is 1 to 4 pixels wide; pattern modes reset this maximum to the tile
    // thickness.
    penWidth_->setRange(1, 4);
    penLabel_->setBuddy(penWidth_);
    grid->addWidget(penLabel_, 1, 0);
    grid->addWidget(penWidth_, 1, 1);
    // The lambda reads the colour mode at each call, so a sign set up later is still followed.
    swatches_ = new ColorSwatchRow("BP", prompts_, [this] { return int(state_.geometry().colorMode); });
    swatches_->setObjectName("Panel17");
    grid->addWidget(swatches_, 2, 0, 1, 3);
    bsColorSelect_ = new ColorSelectButton("Color Select", prompts_, [this] { return int(state_.geometry().colorMode); },
                                           kRed);
    bsColorSelect_->setObjectName("BsColorSelect");
    grid->addWidget(bsColorSelect_, 1, 2);

    // Pen styles only change the simple border; RGBModeClick disables these buttons in the pattern
    // modes.
    connect(penStyle_, &QButtonGroup::idClicked, this, [this] { drawSimpleBorder_(); });
    connect(penWidth_, &QSpinBox::valueChanged, this, [this] { drawBorder(); });
    connect(swatches_, &ColorSwatchRow::colorsChanged, this, &TFBorder::takeColors);
    // The chosen colour goes into whichever swatch is selected, then takeColors re-reads both pen
    // and brush and redraws.
    connect(bsColorSelect_, &ColorSelectButton::colorChosen, this, [this](TColor c) {
        swatches_->takeSelectedColor(c);
        takeColors();
    });
    return box;
}

QWidget* TFBorder::buildPatternControls() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto makeCombo = [this](const char* name, BorderTileSet set) {
        auto* c = new QComboBox;
        c->setObjectName(name);
        // Icons are drawn at twice the tile size so the small tiles can be told apart.
        c->setIconSize(QSize(kBorderTileWidth * 2, kBorderTileHeight * 2));
        const std::vector<Picture>& tiles = borderTiles(set);
        for (int i = 0; i < int(tiles.size()); ++i) {
            const int b = borderTileThickness(set, i);
            c->addItem(tileIcon(tiles[size_t(i)]), QString::number(b));
            // The caption is only the thickness, which many patterns share; a reader hears each
            // pattern by its place in the list.
            c->setItemData(i, patternName(i, b), Qt::AccessibleTextRole);
        }
        // Both combos start on their first pattern. RGBModeClick enables only the combo that
        // matches the mode.
        c->setCurrentIndex(0);
        c->setEnabled(false);
        return c;
    };
    cbbSingle_ = makeCombo("CBBSingle", BorderTileSet::Single);
    cbbColored_ = makeCombo("CBBColored", BorderTileSet::Colored);
    nameControl(cbbSingle_, "Single colour border");
    nameControl(cbbColored_, "Coloured border");
    grid->addWidget(cbbSingle_, 0, 0, 1, 2);
    grid->addWidget(cbbColored_, 0, 2, 1, 2);
    const struct {
        const char* name;
        const char* caption;
        TColor initial;
    } pickers[] = {{"Color1", "Color  1", 0x0000FF}, {"Color2", "Color  2", 0x00FF00},
                   {"Color3", "Color  3", 0x00FFFF}, {"Color4", "Color  4", 0x000000}};
    for (int i = 0; i < 4; ++i) {
        // The picker keeps the colour as chosen (mode 5 only clears blue's lowest bit); the pattern
        // rule of the sign's mode is applied in patternColorChange.
        auto* b = new ColorSelectButton(pickers[i].caption, prompts_, [] { return 5; }, pickers[i].initial);
        b->setObjectName(pickers[i].name);
        b->setVisible(false);
        patternPickers_[size_t(i)] = b;
        grid->addWidget(b, 1, i);
        // i is captured by value, so each picker writes its own one of the four pattern colours.
        connect(b, &ColorSelectButton::colorChosen, this, [this, i](TColor c) { patternColorChange(i, c); });
    }
    // activated fires only on a user's choice, so setting the index in code never redraws. The
    // width is set from the chosen tile's thickness.
    connect(cbbSingle_, &QComboBox::activated, this, [this](int i) {
        patternSelected(borderTileThickness(BorderTileSet::Single, i));
    });
    connect(cbbColored_, &QComboBox::activated, this, [this](int i) {
        patternSelected(borderTileThickness(BorderTileSet::Colored, i));
    });
    return box;
}

// checkedId is -1 when no button is checked; it is clamped to 0 so the cast stays a valid enum
// value.
BorderMode TFBorder::mode() const { return static_cast<BorderMode>(std::max(0, rgBMode_->checkedId())); }
BorderType TFBorder::type() const { return static_cast<BorderType>(std::max(0, rgBorderType_->checkedId())); }

// FormShow runs on every showing, not just the first, so a change of sign between showings is
// picked up.
void TFBorder::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFBorder::FormShow() {
    const SignGeometry& g = state_.geometry();
    // A zero-sized side becomes 1, so the picture is never empty: a 0 x 16 sign gives a 1 x 16
    // ring.
    const int w = std::max<int>(g.width, 1), h = std::max<int>(g.height, 1);
    // BorderBitmap keeps its content between showings; a new sign size needs a new picture.
    if (anim_.ring.width != w || anim_.ring.height != h) anim_.ring = Picture(w, h);
    std::fill(anim_.ring.pixels.begin(), anim_.ring.pixels.end(), kBlack);
    panel1_->setPictureSize(2 * w, 2 * h);
    swatches_->applyColorMode(g.colorMode);
    pen_ = swatches_->left()->color();
    brush_ = swatches_->right()->color();
    drawBorder();
    if (type() != BorderType::Fix) timer1_.start();
    const int frames = int(state_.show.image.frameCount());
    // The last frame index is frames - 1, which is -1 for an empty show. Demo and Apply are
    // disabled just below in that case.
    range_->prepare(state_.show.current(), frames - 1, w, h);
    // A show with no frame has no range to write.
    const bool haveFrames = state_.show.exists && frames > 0;
    bDemo_->setEnabled(haveFrames);
    bApply_->setEnabled(haveFrames);
    statusBar_->clearMessage();
}

void TFBorder::drawBorder() {
    if (mode() == BorderMode::Simple) drawSimpleBorder_();
    else drawPatternBorder_();
}

void TFBorder::drawSimpleBorder_() {
    // The style id is clamped the same way as mode(), so an unchecked group is read as id 0.
    drawSimpleBorder(anim_.ring, penWidth_->value(), static_cast<PenStyle>(std::max(0, penStyle_->checkedId())), pen_,
                     brush_);
    showBorder();
}

void TFBorder::drawPatternBorder_() {
    const bool colored = mode() == BorderMode::Colored;
    const BorderTileSet set = colored ? BorderTileSet::Colored : BorderTileSet::Single;
    // currentIndex is -1 for an empty combo. It is clamped so the tile lookup stays at index 0 or
    // above.
    const int item = std::max(0, (colored ? cbbColored_ : cbbSingle_)->currentIndex());
    const int b = borderTileThickness(set, item);
    // The row offset is derived from the thickness. patternColors_ holds the four colours set by
    // the pattern pickers.
    drawPatternBorder(anim_.ring, borderTiles(set)[size_t(item)], b, borderTileRowOffset(b), mode(), patternColors_);
    showBorder();
}

void TFBorder::showBorder() { image_->setPixmap(QPixmap::fromImage(toQImage(anim_.ring))); }

void TFBorder::RGBModeClick() {
    const BorderMode m = mode();
    const bool simple = m == BorderMode::Simple;
    // Simple mode uses the pen, width and swatches. Both pattern modes show the four pickers, but
    // only Colored lets the user change them.
    for (QAbstractButton* b : penStyle_->buttons()) b->setEnabled(simple);
    penWidth_->setEnabled(simple);
    penLabel_->setEnabled(simple);
    cbbSingle_->setEnabled(m == BorderMode::Single);
    cbbColored_->setEnabled(m == BorderMode::Colored);
    swatches_->setVisible(simple);
    bsColorSelect_->setVisible(simple);
    for (ColorSelectButton* p : patternPickers_) {
        p->setVisible(!simple);
        p->setEnabled(m == BorderMode::Colored);
    }
    // The blocker lasts to the end of the method, so the width changes below do not start
    // drawBorder through valueChanged; each branch draws once itself.
    const QSignalBlocker block(penWidth_);
    if (simple) {
        // Back from a thick pattern: the simple outline always offers 1 to 4.
        penWidth_->setMaximum(4);
        drawSimpleBorder_();
        return;
    }
    const BorderTileSet set = m == BorderMode::Colored ? BorderTileSet::Colored : BorderTileSet::Single;
    const int b = borderTileThickness(set, std::max(0, (m == BorderMode::Colored ? cbbColored_ : cbbSingle_)->currentIndex()));
    // Maximum and value are both set to the tile thickness, so a thickness-3 tile gives a range of
    // 1 to 3 at value 3. Timer1Timer then rotates bands of that width.
    penWidth_->setMaximum(b);
    penWidth_->setValue(b);
    drawPatternBorder_();
}

void TFBorder::patternSelected(int thickness) {
    {
        // The inner scope ends the blocker before drawing, so it only hides the width change.
        const QSignalBlocker block(penWidth_);
        penWidth_->setMaximum(thickness);
        penWidth_->setValue(thickness);
    }
    drawPatternBorder_();
    // Focus moves to Demo, the usual next step after picking a pattern.
    bDemo_->setFocus();
}

void TFBorder::RGBorderTypeClick() {
    // Switching to Fix only stops the timer; the ring keeps whatever rotation it had reached.
    const bool runs = type() != BorderType::Fix;
    udStep_->setEnabled(runs);
    if (runs) timer1_.start();
    else timer1_.stop();
}

// Each tick rotates the ring step times, using the current width as the band thickness. With step
// 3, a tick does three rotations every 100 ms. Fix and Flash are not rotated here, only shown
// again.
void TFBorder::Timer1Timer() {
    const int t = penWidth_->value();
    if (type() == BorderType::Clock)
        for (int s = 0; s < udStep_->value(); ++s) rotateBorderClockwise(anim_.ring, t);
    else if (type() == BorderType::AntiClock)
        for (int s = 0; s < udStep_->value(); ++s) rotateBorderAnticlockwise(anim_.ring, t);
    showBorder();
}

void TFBorder::takeColors() {
    // The left swatch is the pen colour and the right one the brush colour.
    pen_ = swatches_->left()->color();
    brush_ = swatches_->right()->color();
    drawSimpleBorder_();
}

void TFBorder::patternColorChange(int which, TColor c) {
    // The picker keeps the raw colour; the sign's colour-mode rule is applied here. The picker
    // then shows the adjusted colour, and it is stored in slot which (0 to 3).
    c = patternPickerColor(c, state_.geometry().colorMode);
    patternPickers_[size_t(which)]->setColor(c);
    TColor* targets[] = {&patternColors_.color1, &patternColors_.color2, &patternColors_.color3, &patternColors_.color4};
    *targets[which] = c;
    if (mode() != BorderMode::Simple) drawPatternBorder_();
}

void TFBorder::startRun() {
    // busy_ is set first, so the close and cancel handlers refuse as soon as processEvents runs.
    busy_ = true;
    // The timer is stopped so the ring picture does not rotate while the renderer reads anim_.
    timer1_.stop();
    // Every direct child except the status bar is disabled, so progress can still be shown while
    // the user cannot change settings mid-run.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != statusBar_) w->setEnabled(false);
    anim_.thickness = penWidth_->value();
    anim_.type = type();
    anim_.step = udStep_->value();
    // Resetting to 0 makes the first progress call show straight away.
    lastPump_ = 0;
}

void TFBorder::endRun() {
    // Every direct child is turned back on, the status bar included.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(true);
    busy_ = false;
}

void TFBorder::progress(uint32_t done, uint32_t total) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Between updates, calls are skipped until 33 ms have passed. A call made 10 ms after the last
    // update is dropped, but the final call (done == total) is always shown.
    if (done != total && now - lastPump_ < kPumpIntervalMs) return;
    lastPump_ = now;
    statusBar_->showMessage(QString::fromStdString(progressText(rangeProgress(done, 1, total))));
    // Pumping the queue keeps the window painting during a long range. A close or Cancel that
    // arrives meanwhile is refused by the busy_ checks.
    QApplication::processEvents();
}

void TFBorder::BDemoClick() {
    // The same guard as Apply: nothing runs during a run or on a show with no frames.
    if (busy_ || !state_.show.exists || state_.show.image.frameCount() == 0) return;
    startRun();
    const BorderDemoResult r = renderBorderDemo(state_.show, anim_, uint32_t(range_->first()), uint32_t(range_->last()),
                                                state_.outputImage, [this](uint32_t d, uint32_t n) { progress(d, n); });
    endRun();
    // If the demo buffer held fewer frames than the range asked for, the user is told how many
    // were kept.
    if (r.written < r.wanted) prompts_.message(previewKeptText(r.written, r.wanted), Buttons::Ok, Icon::Warning);
    // The preview animation starts again once the run is over, as long as the type still moves.
    if (type() != BorderType::Fix) timer1_.start();
    player_.showPreviewPlayer();
}

void TFBorder::BApplyClick() {
    if (busy_ || !state_.show.exists || state_.show.image.frameCount() == 0) return;
    startRun();
    state_.outputImage.zero(0, kPreviewClearBytes);
    applyBorder(state_.show, anim_, uint32_t(range_->first()), uint32_t(range_->last()),
                [this](uint32_t d, uint32_t n) { progress(d, n); });
    endRun();
    // Apply does not restart the preview timer; the dialog closes as accepted.
    accept();
}

void TFBorder::closeEvent(QCloseEvent* e) {
    // A close is ignored during a run, since processEvents can deliver one while frames are still
    // being written.
    if (busy_) return e->ignore();
    timer1_.stop();
    QDialog::closeEvent(e);
}

void TFBorder::reject() {
    // Escape or Cancel is ignored while busy; otherwise the preview timer is stopped first.
    if (busy_) return;
    timer1_.stop();
    QDialog::reject();
}

}  // namespace ledshow
