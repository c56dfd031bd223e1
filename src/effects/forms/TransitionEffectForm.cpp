/*
 * Builds and runs the TFEffect dialog, where a new picture is painted on a canvas over the show's
 * current frame and a transition style is chosen to move from that frame to it. The CanvasWidget
 * is built over effectCells_, effectSelection_ and effectClipboard_. Every stroke or mouse move
 * turns effectCells_ into nextPicture_ for the NPShow preview. With the Text tool,
 * renderTransitionText draws the text into cells that float on the canvas. formShow resets all of
 * this at each non-spontaneous showing. OK captures the move from previousFrame_ to nextPicture_
 * in the chosen style into the show.
 */
#include "effects/forms/TransitionEffectForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "effects/TransitionCapture.h"
#include "platform/Transitions.h"
#include "platform/qt/TransitionView.h"
#include "show/AddText.h"
#include "show/CanvasEditor.h"
#include "show/forms/AddTextDialog.h"
#include "show/forms/CanvasWidget.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

namespace {

// Preview sizes in pixels; the lower preview may shrink to half of kNextWidth x kNextHeight.
constexpr int kPreviewWidth = 384, kPreviewHeight = 128;
constexpr int kNextWidth = 768, kNextHeight = 256;
constexpr int kOpeningStyle = 163;
// NPShow's delay for its opening run, restored after each replay of a chosen style.
constexpr int kPreviewDelay = 30;

// The swatches in the order the dialog shows them, with the colour panel each one mirrors.
struct Swatch {
    const char* name;
    ColorPanel panel;
};
// swatches_ is indexed by panel, not by position here, so swatches_[i] pairs with the colour
// mode's panel i.
constexpr Swatch kSwatches[] = {{"EPRed", PRed},   {"EPBlack", PBlack}, {"EPGreen", PGreen}, {"EPYellow", PYellow},
                                {"EPBlue", PBlue}, {"EPAqua", PAqua},   {"EPWhite", PWhite}, {"EPFuchsia", PFuchsia}};

// Button i selects CanvasTool value i through selectTool(i), so the rows must stand in the enum's
// order.
const struct {
    const char* name;
    const char* caption;
    CanvasTool tool;
} kTools[] = {{"ESBSel", "Select", CanvasTool::Select},       {"ESBPen", "Pen", CanvasTool::Pen},
              {"ESBLine", "Line", CanvasTool::Line},          {"ESBRect", "Rectangle", CanvasTool::Rectangle},
              {"ESBFillrect", "Fill Rectangle", CanvasTool::FillRectangle}, {"ESBText", "Text", CanvasTool::Text}};

QToolButton* toolButton(const char* name, const QString& caption) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

TransitionText renderTransitionText(const QFont& font, const QString& text, TColor ink, TColor paper) {
    const QFontMetrics fm(font);
    // Nothing past the stamp's 1024 x 1024 cells is ever used, so nothing past it is drawn.
    const int w = std::min(fm.horizontalAdvance(text), kMapSide), h = std::min(fm.height(), kMapSide);
    TransitionText out;
    // Empty text, or a font with no width or height, gives the default TransitionText with no
    // cells.
    if (text.isEmpty() || w <= 0 || h <= 0) return out;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(toArgb(paper)));
    {
        QPainter p(&img);
        // Antialiasing is off so the text's edges are not blended between ink and paper.
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(QColor::fromRgb(toArgb(ink)));
        p.drawText(QPoint(0, fm.ascent()), text);
    }
    out.width = w, out.height = h;
    // Cells are row-major: for w 40, cell (row 2, column 5) is at 2 x 40 + 5 = 85. The size_t
    // casts keep the products out of int arithmetic.
    out.cells.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(r));
        for (int c = 0; c < w; ++c) out.cells[static_cast<size_t>(r) * w + c] = fromArgb(line[c]);
    }
    return out;
}

// The three buffers start as kCanvasCells zeros each and are handed to the CanvasWidget below.
TFEffect::TFEffect(SharedState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      effectCells_(kCanvasCells, 0),
      effectSelection_(kCanvasCells, 0),
      effectClipboard_(kCanvasCells, 0) {
    setObjectName("FEffect");
    setWindowTitle("Custom Effect");
    resize(809, 820);
    auto* col = new QVBoxLayout(this);

    eScrollBox_ = new QScrollArea;
    eScrollBox_->setObjectName("EScrollBox");
    eScrollBox_->setAccessibleName("Effect picture");
    eScrollBox_->setFixedSize(kBoxWidth, kBoxHeight);
    eScrollBox_->setBackgroundRole(QPalette::Dark);
    eImage_ = new CanvasWidget(effectCells_, effectClipboard_, leftColor_, rightColor_, nullptr, effectSelection_);
    eImage_->setObjectName("EImage");
    eImage_->setAccessibleName("Effect picture canvas");
    eImage_->popupMenu()->setObjectName("EPclb");
    eScrollBox_->setWidget(eImage_);
    col->addWidget(eScrollBox_);
    CanvasEditor& ed = eImage_->editor();
    ed.setTextStampMode(TextStampMode::Owner);
    // Every stroke, and every move of the mouse over the editor, shows in the transition preview.
    ed.onStroke = [this] { handNextPicture(); };
    connect(eImage_, &CanvasWidget::cellUnderMouse, this, [this] { handNextPicture(); });
    ed.onTextMerged = [this] {
        // Blocked so clearing the box does not call renderEffectText right after a merge.
        const QSignalBlocker block(eEdit_);
        eEdit_->clear();
    };

    col->addWidget(buildTools());
    col->addWidget(buildTextControls());
    col->addWidget(buildColors());

    auto* previews = new QHBoxLayout;
    ppShow_ = new TransitionView;
    ppShow_->setObjectName("PPShow");
    ppShow_->setAccessibleName("Style preview");
    ppShow_->setFixedSize(kPreviewWidth, kPreviewHeight);
    // PPShow plays style 0; formShow gives it previousFrame_.
    ppShow_->setStyle(0);
    ppShow_->setStep(3);
    ppShow_->setDelay(0);
    ppShow_->setCenter(true);
    ppShow_->setProportional(true);
    previews->addWidget(ppShow_);
    cbStyle_ = new QListWidget;
    cbStyle_->setObjectName("CBStyle");
    cbStyle_->setAccessibleName("Transition style");
    cbStyle_->setFixedHeight(kPreviewHeight);
    for (std::string_view n : transitionStyleNames()) cbStyle_->addItem(QString::fromUtf8(n.data(), int(n.size())));
    cbStyle_->setCurrentRow(0);
    // A click plays the style; so does moving through the list with the keys.
    connect(cbStyle_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { styleClick(cbStyle_->row(it)); });
    connect(cbStyle_, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged also fires on a click, which itemClicked already plays, so it is
        // skipped while a mouse button is down; isVisible skips changes while the dialog is
        // hidden.
        if (QApplication::mouseButtons() == Qt::NoButton && isVisible()) styleClick(row);
    });
    previews->addWidget(cbStyle_, 1);
    col->addLayout(previews);

    npShow_ = new TransitionView;
    npShow_->setObjectName("NPShow");
    npShow_->setAccessibleName("Transition preview");
    // Full size where the screen has room for it; on a shorter screen it gives up height, down to
    // half, and keeps the picture's shape, so the whole dialog stays on the screen.
    npShow_->setMinimumSize(kNextWidth / 2, kNextHeight / 2);
    npShow_->setMaximumSize(kNextWidth, kNextHeight);
    npShow_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    npShow_->setStyle(kOpeningStyle);
    npShow_->setStep(2);
    npShow_->setDelay(kPreviewDelay);
    npShow_->setStretch(true);
    npShow_->setCenter(true);
    npShow_->setProportional(true);
    // Centred: the gaps beside it take only the width it cannot use.
    auto* nextRow = new QHBoxLayout;
    nextRow->addStretch(1);
    // The stretch factors 1, 1000, 1 give nearly all spare width to the preview, up to its maximum
    // size.
    nextRow->addWidget(npShow_, 1000);
    nextRow->addStretch(1);
    col->addLayout(nextRow, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bOk_ = new QPushButton("OK");
    bOk_->setObjectName("BOK");
    // autoDefault off keeps Enter from pressing OK.
    bOk_->setAutoDefault(false);
    buttons->addWidget(bOk_);
    col->addLayout(buttons);
    connect(bOk_, &QPushButton::clicked, this, &TFEffect::okClick);

    // The two previews start one timer tick after the dialog shows, as does the style's replay.
    for (QTimer* t : {&timer1_, &timer2_}) {
        t->setSingleShot(true);
        // Both are single-shot 100 ms timers, so each start runs its handler once.
        t->setInterval(100);
    }
    connect(&timer1_, &QTimer::timeout, this, [this] {
        ppShow_->execute();
        npShow_->execute();
        // After the opening run NPShow's delay drops to 0 until a style replay sets it back.
        npShow_->setDelay(0);
    });
    connect(&timer2_, &QTimer::timeout, this, [this] {
        // A style replay stops the run styleClick started, gives NPShow nextPicture_ and runs the
        // chosen style into it.
        npShow_->stop();
        npShow_->setPicture(nextPicture_);
        npShow_->execute();
        npShow_->setDelay(kPreviewDelay);
    });
}

TFEffect::~TFEffect() = default;

QWidget* TFEffect::buildTools() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // A QButtonGroup is exclusive by default, so only one tool stays checked.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        toolButtons_[i] = toolButton(kTools[i].name, kTools[i].caption);
        toolButtons_[i]->setCheckable(true);
        group->addButton(toolButtons_[i]);
        // The button's index is the tool number passed on.
        connect(toolButtons_[i], &QToolButton::clicked, this, [this, i] { selectTool(i); });
        row->addWidget(toolButtons_[i]);
    }
    auto* pic = toolButton("ESBPic", "Load Picture");
    connect(pic, &QToolButton::clicked, this, &TFEffect::loadPictureClick);
    row->addWidget(pic);
    ecbStrech_ = new QCheckBox("Strech");
    ecbStrech_->setObjectName("ECBStrech");
    row->addWidget(ecbStrech_);
    // The cell size follows the sign; the zoom buttons do nothing here.
    for (auto [name, caption] : {std::pair{"ESBZoomOut", "Zoom Out"}, std::pair{"ESBZoomin", "Zoom In"}}) {
        auto* b = toolButton(name, caption);
        b->setEnabled(false);
        row->addWidget(b);
    }
    row->addStretch();
    return box;
}

QWidget* TFEffect::buildTextControls() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    eEdit_ = new QLineEdit;
    eEdit_->setObjectName("EEdit");
    eEdit_->setPlaceholderText("Text");
    eEdit_->setAccessibleName("Text");
    nameControl(eFontName_ = new QComboBox, "Font");
    nameControl(eFontStyle_ = new QComboBox, "Font style");
    eFontName_->setObjectName("EFontName");
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    // The list is filled before the connections below, so filling it does not call
    // renderEffectText.
    eFontName_->addItems(families);
    eFontName_->setCurrentIndex(0);
    eFontSize_ = new QSpinBox;
    eFontSize_->setObjectName("EFontSize");
    eFontSize_->setAccessibleName("Font size");
    eFontSize_->setRange(1, 96);
    eFontSize_->setValue(16);
    eFontStyle_->setObjectName("EFontstyle");
    // The style's index is passed to addTextStyle, so the items keep kAddTextStyles's order.
    for (const char* s : kAddTextStyles) eFontStyle_->addItem(s);
    eUnderline_ = new QCheckBox("&Underline");
    eUnderline_->setObjectName("EUnderline");
    row->addWidget(eEdit_, 2);
    row->addWidget(eFontName_, 2);
    row->addWidget(eFontSize_);
    row->addWidget(eFontStyle_);
    row->addWidget(eUnderline_);
    connect(eEdit_, &QLineEdit::textChanged, this, &TFEffect::renderEffectText);
    connect(eFontName_, &QComboBox::currentIndexChanged, this, &TFEffect::renderEffectText);
    connect(eFontSize_, &QSpinBox::valueChanged, this, &TFEffect::renderEffectText);
    connect(eFontStyle_, &QComboBox::currentIndexChanged, this, [this] {
        renderEffectText();
        eEdit_->setFocus();
    });
    connect(eUnderline_, &QCheckBox::clicked, this, &TFEffect::renderEffectText);
    return box;
}

QWidget* TFEffect::buildColors() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // stackedColorPanels sets epcLeft_ and epcRight_, which showColors and renderEffectText read.
    row->addWidget(stackedColorPanels("EPCLeft", "EPCRight", epcLeft_, epcRight_));
    for (int at = 0; at < int(std::size(kSwatches)); ++at) {
        const Swatch& s = kSwatches[at];
        auto* w = new ColorPanelWidget(s.name);
        // Numbered as they stand, which is not the order of the colour panels they mirror.
        w->setMeaning(QString("Colour swatch %1").arg(at + 1));
        w->setFixedSize(20, 20);
        swatches_[s.panel] = w;
        const int i = s.panel;
        // The handlers capture the panel number, not the position in the row.
        connect(w, &ColorPanelWidget::pressed, this, [this, i](bool l, bool r) { swatchPressed(i, l, r); });
        connect(w, &ColorPanelWidget::doubleClicked, this, [this, i] { swatchDoubleClicked(i); });
        row->addWidget(w);
    }
    // The lambda reads the colour mode each time the button asks for it.
    colorSelect_ = new ColorSelectButton("Color Select", prompts_, [this] { return state_.geometry().colorMode; }, kRed);
    colorSelect_->setObjectName("EsColorSelect");
    connect(colorSelect_, &ColorSelectButton::colorChosen, this, &TFEffect::colorSelectChosen);
    row->addWidget(colorSelect_);
    row->addStretch();
    return box;
}

void TFEffect::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events, sent by the window system, skip formShow, so a restored window
    // keeps its picture.
    if (!e->spontaneous()) formShow();
}

void TFEffect::formShow() {
    const SignGeometry& g = state_.geometry();
    const Show& show = state_.show;
    // Without a show the canvas is 0 x 0.
    const int w = show.exists ? g.width : 0, h = show.exists ? g.height : 0;
    // The cell size is chosen to fit the sign into the box's kBoxWidth x kBoxHeight.
    cellSize_ = transitionCellSize(kBoxWidth, kBoxHeight, w, h);
    CanvasEditor& ed = eImage_->editor();
    // Any text still floating from the last showing is dropped before the picture is resized.
    ed.discardFloating();
    ed.setPicture(w, h, g.planeCount());
    ed.setZoom(cellSize_);

    // Pen is selected in the editor and its button checked separately, since selectTool does not
    // touch the buttons.
    selectTool(static_cast<int>(CanvasTool::Pen));
    toolButtons_[static_cast<int>(CanvasTool::Pen)]->setChecked(true);

    // Colours reset to red on the left and black on the right; each panel's colour and enabled
    // state come from the sign's colour mode.
    leftColor_ = kRed, rightColor_ = kBlack;
    const ColorModeControls c = colorModeControls(g.colorMode);
    for (int i = 0; i < kColorPanelCount; ++i) {
        swatches_[i]->setColor(c.panelColors[i]);
        swatches_[i]->setEnabled(c.panelEnabled[i]);
    }
    showColors();
    setTextControlsEnabled(false);

    // The new picture starts as the current frame; a show without frames starts from black.
    previousFrame_ = previousFramePicture(show);
    if (show.image.frameCount() > 0) loadFrameToCanvas(show, effectCells_);
    else std::fill(effectCells_.begin(), effectCells_.end(), kBlack);
    ppShow_->setPicture(previousFrame_);
    eImage_->renderAll();
    // The canvas, now the current frame or black, is also the new picture until the first stroke.
    nextPicture_ = cellsPicture(effectCells_, w, h);
    npShow_->setPicture(nextPicture_);
    // The previews start through timer1_, 100 ms later.
    timer1_.start();
}

// QDialog's accept and reject both call the virtual done, so every way of closing passes here.
void TFEffect::done(int result) {
    // Closing stops every running preview.
    timer1_.stop();
    timer2_.stop();
    ppShow_->stop();
    npShow_->stop();
    QDialog::done(result);
}

void TFEffect::setTextControlsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{eEdit_, eFontName_, eFontSize_, eFontStyle_, eUnderline_})
        w->setEnabled(on);
}

void TFEffect::selectTool(int tool) {
    CanvasEditor& ed = eImage_->editor();
    ed.selectTool(static_cast<CanvasTool>(tool));
    eImage_->applyDamage();
    // Text controls are enabled only while the Text tool is selected.
    setTextControlsEnabled(ed.tool() == CanvasTool::Text);
}

void TFEffect::handNextPicture() {
    const CanvasEditor& ed = eImage_->editor();
    // The picture is taken at the editor's size, which formShow set from the sign.
    nextPicture_ = cellsPicture(effectCells_, ed.width(), ed.height());
    npShow_->setPicture(nextPicture_);
}

void TFEffect::renderEffectText() {
    CanvasEditor& ed = eImage_->editor();
    // Only the Text tool floats text; with any other tool, changes to the text controls draw
    // nothing.
    if (ed.tool() != CanvasTool::Text) return;
    const AddTextStyle style = addTextStyle(eFontStyle_->currentIndex(), eUnderline_->isChecked(), false);
    const QFont font = addTextFont(eFontName_->currentText(), eFontSize_->value(), style);
    const TransitionText t = renderTransitionText(font, eEdit_->text(), epcLeft_->color(), epcRight_->color());
    // The text is floated on the canvas in the left panel's colour on the right panel's colour.
    ed.floatText(t.cells, t.width, t.height);
    eImage_->applyDamage();
}

void TFEffect::showColors() {
    epcLeft_->setColor(leftColor_);
    epcRight_->setColor(rightColor_);
}

void TFEffect::swatchPressed(int i, bool left, bool right) {
    // A press can set either colour or both, by the buttons reported.
    if (left) leftColor_ = swatches_[i]->color();
    if (right) rightColor_ = swatches_[i]->color();
    showColors();
    // With the Text tool on, the floating text is redrawn in the new colours.
    renderEffectText();
}

void TFEffect::swatchDoubleClicked(int i) {
    // The dialog's result is not tested: after Cancel the swatch's own colour is taken.
    const TColor c = quantizeColor(prompts_.chooseColor(swatches_[i]->color()), state_.geometry().colorMode);
    // The colour, fitted to the sign's colour mode, replaces the swatch's own and becomes the left
    // colour.
    swatches_[i]->setColor(c);
    leftColor_ = c;
    showColors();
}

void TFEffect::colorSelectChosen(TColor c) {
    // The chosen colour overwrites the PRed swatch and becomes the left colour.
    swatches_[PRed]->setColor(c);
    leftColor_ = c;
    showColors();
    renderEffectText();
}

void TFEffect::loadPictureClick() {
    const auto path = prompts_.openFile({"Load Picture", "Bitmaps (*.bmp);;JPEG (*.JPG *.jpg)", {}, {}});
    // A cancelled file dialog gives no path, and nothing changes.
    if (!path) return;
    const PictureResult r = loadPicture(*path);
    if (!r.ok()) {
        // A picture that fails to load is reported and the canvas is left as it was.
        prompts_.error(r.error);
        return;
    }
    eImage_->editor().loadPicture(r.picture, ecbStrech_->isChecked());
    eImage_->applyDamage();
}

void TFEffect::styleClick(int row) {
    // Rows outside the style list are ignored; style numbers start at 1, so row 0 plays style 1,
    // matching what okClick captures.
    if (row < 0 || row >= kTransitionStyleCount) return;
    // The style plays from the previous frame to the new picture: first the view goes to the
    // previous frame at once, a tick later the transition starts from there at its own pace.
    npShow_->setManual(false);
    npShow_->setStyle(row + 1);
    npShow_->setPicture(previousFrame_);
    npShow_->execute();
    npShow_->setDelay(0);
    timer2_.start();
}

void TFEffect::okClick() {
    Show& show = state_.show;
    // Without a show, or with invalid geometry, OK does nothing and the dialog stays open.
    if (!show.exists || !show.geometry.valid()) return;
    const CanvasEditor& ed = eImage_->editor();
    // The picture is rebuilt from the cells at OK, so it holds the canvas as it is now.
    nextPicture_ = cellsPicture(effectCells_, ed.width(), ed.height());
    if (!captureTransition(show, cbStyle_->currentRow() + 1, previousFrame_, nextPicture_)) {
        // A refused capture warns with the count from framesAfterTransition and leaves the dialog
        // open.
        prompts_.message(growthRefusedText(framesAfterTransition(show)), Buttons::Ok, Icon::Warning);
        return;
    }
    accept();
}

}  // namespace ledshow
