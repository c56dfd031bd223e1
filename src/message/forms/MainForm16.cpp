/*
 * Builds the 16-row message editor on the shared base controls and adds a keyboard button, a
 * symbol button, a Simulate action, a status bar and a window-fonts tab. On the sign-fonts tab,
 * text edits are encoded into the editor state e_. On the window-fonts tab (pcFont_ index 1), the
 * text is instead drawn unsmoothed in red into strip_, aligned to its top lit row, turned into
 * columns_ and shown in pbPrv_; Enter then builds the stream from those columns and the tab's
 * settings. A picture opened through sBmp_ replaces the drawn text, puts the image-mode marker in
 * the text box and disables the font controls.
 */
#include "message/forms/MainForm16.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "message/EditorControls.h"
#include "message/forms/KeyboardForm.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MessageTextEdit.h"
#include "platform/qt/PictureImage.h"
#include "show/AddText.h"
#include "show/forms/AddTextDialog.h"
#include "show/forms/ColorSelectButton.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

namespace {
// Marker texts that fill rEdit_ as its whole content. Comparisons against them switch the form's
// behaviour, so a text box holding exactly this string is treated as image mode.
const QString kImageModeText = "<Image Mode>";
// When the text box holds exactly this string, Enter does nothing and edits are encoded without
// the stream following the text.
const QString kAnimationModeText = "<Animation Mode>";
}  // namespace

// buildControls must run first: it creates rEdit_, pcFont_, signFontsTab_, bOk_ and the other
// widgets that every later step here places or connects.
TMainForm16::TMainForm16(MessageState& message, Prompts& prompts, QWidget* parent)
    : FamilyEditorForm(message, message.rows16, MessageFamily::Rows16, prompts, parent) {
    setObjectName("MainForm16");
    // A fixed frame without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The caption is used for cRed_, and 581 is the preview strip's width in pixels.
    buildControls("Invert Color 1", 581);
    bOk_->setText("Apply");
    buildWindowFontsTab();

    sGraph_ = new QToolButton(this);
    sGraph_->setObjectName("SGraph");
    sGraph_->setText("Symbol");
    sGraph_->setToolTip("Insert a symbol at the caret");
    // The cast relies on buildControls giving signFontsTab_ a QGridLayout whose row 0 uses columns
    // 0 and 1 for the font label and combo, so column 2 is free.
    static_cast<QGridLayout*>(signFontsTab_->layout())->addWidget(sGraph_, 0, 2);
    connect(sGraph_, &QToolButton::clicked, this, &TMainForm16::sGraphClick);

    // Top to bottom: the text row with the keyboard button, the preview strip, the effect row with
    // Simulate, the middle row (font tabs, item grid, grid buttons, colour selectors), OK/Cancel,
    // then the status bar.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->setSpacing(4);
    QHBoxLayout* text = textRow();
    sbCalendar_ = new QToolButton;
    sbCalendar_->setObjectName("SBCalendar");
    sbCalendar_->setText("Keyboard");
    sbCalendar_->setToolTip("On-screen English and Persian keyboard");
    text->addWidget(sbCalendar_);
    connect(sbCalendar_, &QToolButton::clicked, this, &TMainForm16::sbCalendarClick);
    outer->addLayout(text);
    outer->addWidget(pbPrv_, 0, Qt::AlignHCenter);

    // sbDemo_ takes its icon, text and trigger from this action through setDefaultAction, so the
    // action and the button stay in step.
    actSimulate_ = new QAction(style()->standardIcon(QStyle::SP_MediaPlay), "Simulate", this);
    actSimulate_->setObjectName("ActSimulate");
    connect(actSimulate_, &QAction::triggered, this, &TMainForm16::actSimulateExecute);
    sbDemo_ = new QToolButton(this);
    sbDemo_->setObjectName("SBDemo");
    sbDemo_->setDefaultAction(actSimulate_);
    QHBoxLayout* effects = effectItems_->familyRow();
    effects->addWidget(sbDemo_);
    outer->addLayout(effects);

    auto* middle = new QHBoxLayout;
    middle->addWidget(pcFont_, 1);
    middle->addWidget(itemGrid_, 0, Qt::AlignTop);
    middle->addLayout(effectItems_->gridButtons());
    middle->addLayout(colourColumn());
    outer->addLayout(middle, 1);

    outer->addLayout(buttonRow());

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    // roomLabel_ takes the stretch; status_ keeps its natural width and is filled by formShow.
    statusBar_->addWidget(roomLabel_, 1);
    status_ = new QLabel(statusBar_);
    statusBar_->addWidget(status_, 0);
    outer->addWidget(statusBar_);
    setFixedSize(633, 267);
}

// Tab 1 is the window-fonts page from buildControls, with cFontName_ in row 0 and the stretch on
// row 1. Here the stretch moves from row 1 to row 3, so rows 0 to 2 stay packed at the top.
void TMainForm16::buildWindowFontsTab() {
    QWidget* tab = pcFont_->widget(1);
    auto* wf = static_cast<QGridLayout*>(tab->layout());
    wf->setRowStretch(1, 0);
    wf->setSpacing(3);
    sBmp_ = new QToolButton;
    sBmp_->setObjectName("SBmp");
    sBmp_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    sBmp_->setToolTip("Take the message from a picture (bmp, jpg)");
    sBmp_->setAccessibleName("Message from a picture");
    eFontSize_ = new QSpinBox;
    eFontSize_->setObjectName("EFontSize");
    // The size runs from 1 to 40 and starts at 16; drawStripText and the window-font record read
    // it directly.
    eFontSize_->setRange(1, 40);
    eFontSize_->setValue(16);
    cFontStyle_ = new QComboBox;
    cFontStyle_->setObjectName("CFontstyle");
    // The combo index of each style is what drawStripText passes to addTextStyle and what the
    // record stores as its style.
    for (const char* style : kAddTextStyles) cFontStyle_->addItem(style);
    cbUnderline_ = new QCheckBox("&Underline");
    cbUnderline_->setObjectName("CBUnderline");
    // seShift_ is assigned inside the argument, so it already exists when buddyLabel links the
    // label to it.
    auto* lShift = buddyLabel("Shift:", seShift_ = new QSpinBox);
    lShift->setObjectName("LShift");
    seShift_->setObjectName("SEShift");
    // renderWindowFont16 writes the aligned top row into this box, and seShiftChange reads its
    // value back as the negated draw offset.
    seShift_->setRange(-32, 32);
    cbFontColor_ = new QComboBox;
    cbFontColor_->setObjectName("CBFontColor");
    cbFontColor_->addItem("RED");
    // A single fixed entry; its current index still goes into the record's colourIndex.
    cbFontColor_->setEnabled(false);
    nameControl(cbFontColor_, "Font colour");
    nameControl(cFontStyle_, "Font style");
    cFontRed_ = new QCheckBox("Invert Red");
    cFontRed_->setObjectName("CFontRed");

    wf->addWidget(sBmp_, 0, 2);
    wf->addWidget(buddyLabel("Size:", eFontSize_), 1, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(eFontSize_);
    sizeRow->addWidget(cFontStyle_, 1);
    sizeRow->addWidget(cbUnderline_);
    wf->addLayout(sizeRow, 1, 1, 1, 2);
    wf->addWidget(lShift, 2, 0);
    auto* shiftRow = new QHBoxLayout;
    shiftRow->addWidget(seShift_);
    shiftRow->addWidget(cbFontColor_, 1);
    shiftRow->addWidget(cFontRed_);
    wf->addLayout(shiftRow, 2, 1, 1, 2);
    wf->setRowStretch(3, 1);

    // Redraws only while the window-fonts tab is current, so changing these controls on the
    // sign-fonts tab leaves strip_ alone. Because the tab change itself is connected, switching to
    // the window-fonts tab renders at once.
    const auto rerender = [this] {
        if (windowFontsActive()) renderWindowFont16();
    };
    connect(cFontName_, &QComboBox::currentIndexChanged, this, rerender);
    connect(eFontSize_, &QSpinBox::valueChanged, this, rerender);
    connect(cFontStyle_, &QComboBox::currentIndexChanged, this, rerender);
    connect(cbUnderline_, &QCheckBox::toggled, this, rerender);
    connect(cFontRed_, &QCheckBox::toggled, this, rerender);
    // The shift has its own handler because renderWindowFont16 would re-align the text and
    // overwrite the value the user chose.
    connect(seShift_, &QSpinBox::valueChanged, this, &TMainForm16::seShiftChange);
    connect(sBmp_, &QToolButton::clicked, this, &TMainForm16::sbmpClick);
    connect(pcFont_, &QTabWidget::currentChanged, this, rerender);
    // The spin edits work through their arrows: taking the focus sends it back to the text.
    eFontSize_->installEventFilter(this);
    seShift_->installEventFilter(this);
}

// The focus event is not consumed: it still reaches the base filter, and the focus then moves on
// to the text box.
bool TMainForm16::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == eFontSize_ || watched == seShift_) && event->type() == QEvent::FocusIn) rEdit_->setFocus();
    return FamilyEditorForm::eventFilter(watched, event);
}

// With no picker set, nothing is inserted, but focus still returns to the text.
void TMainForm16::sGraphClick() {
    const std::optional<int> symbol = pickSymbol ? pickSymbol() : std::nullopt;
    if (symbol) insertSymbol(*symbol);
    rEdit_->setFocus();
}

// Order matters: the editor state and items are reset before showCommon clears the text box and
// controls, and the preview comes last. cGreen_ is enabled only when the colour mode is non-zero.
void TMainForm16::formShow() {
    resetEditor16(e_);
    effectItems_->reset();
    showCommon(kSignFontNames16.data(), static_cast<int>(kSignFontNames16.size()));
    const bool colour = colorMode() != 0;
    cGreen_->setEnabled(colour);
    status_->setText(QString::fromStdString(signStatusText(16, message_.sign16Width, colorMode())));
    showRoom(QString::fromStdString(messageRoom16(e_.stream).text()));
    previewMessage();  // the strip shows the emptied message, not the one the editor held before
}

QString TMainForm16::statusText() const { return status_->text(); }

// Each time the dialog is shown, formShow empties the message before the form is centred, so every
// opening starts fresh.
void TMainForm16::showEvent(QShowEvent* e) {
    formShow();
    centreOnDesktop();
    MessageEditorForm::showEvent(e);
}

void TMainForm16::sbCalendarClick() {
    // With no keyboard set, the button does nothing. Otherwise the keyboard is centred
    // horizontally on this form, placed 335 pixels below the form's top, run modally, and focus
    // then goes back to the text.
    if (!keyboard_) return;
    keyboard_->adjustSize();
    keyboard_->move(x() + (width() - keyboard_->width()) / 2, y() + 335);
    keyboard_->exec();
    rEdit_->setFocus();
}

// The selector's colour is already stored by colorChange; the 16-row form only returns focus to
// the text.
void TMainForm16::colorChosen(int) { rEdit_->setFocus(); }

bool TMainForm16::windowFontsActive() const { return pcFont_->currentIndex() == 1; }

// False on the window-fonts tab or in animation mode; encode receives this as its second argument.
bool TMainForm16::streamFollowsText() const {
    return !windowFontsActive() && rEdit_->text() != kAnimationModeText;
}

// The edit replaces removed.size() characters at position with the inserted text converted to
// CP1256 bytes. For example, typing "a" at caret 3 with nothing selected becomes text(3, 0, "a").
void TMainForm16::encodeTextEdit(int position, const QString& removed, const QString& inserted) {
    encode(MessageEdit::text(position, static_cast<int>(removed.size()), cp1256::fromUtf16(inserted.toStdU16String())),
           streamFollowsText());
    if (windowFontsActive()) renderWindowFont16();
}

void TMainForm16::caretQuery() {
    // Does nothing on the window-fonts tab. Otherwise it loads the attribute at the caret into
    // e_.current; only the top two bits of fontByte reach showAttribute as its invert bits.
    if (windowFontsActive()) return;
    showAttributeAtCaret16(e_);
    showAttribute(e_.current.colourType, e_.current.fontByte & 0xC0);
    showScript();
}

// There are three cases: animation mode ignores Enter, the window-fonts tab builds the record from
// the current columns, and otherwise an empty edit is encoded with the stream following the text.
void TMainForm16::enterPressed() {
    if (rEdit_->text() == kAnimationModeText) return;
    if (windowFontsActive()) {
        buildWindowFontRecord16();
        return;
    }
    encode(MessageEdit{}, true);
}

// pendingEdit is set before encoding and stays set even when the symbol does not fit. The
// static_cast to uint8_t keeps only the low 8 bits of the symbol, and the preview is refreshed
// only when the symbol fitted.
void TMainForm16::insertSymbol(int symbol) {
    e_.pendingEdit = kEditSymbol;
    // The strip shows the symbol at once, not only after the next keystroke.
    if (encodeIfItFits(MessageEdit::inlineSymbol(static_cast<uint8_t>(symbol)))) previewMessage();
    rEdit_->setFocus();
}

// Window-font mode.

Picture TMainForm16::drawStripText(int shift) const {
    // The layout rectangle is eight times as wide and four times as tall as the image, so layout
    // never clips the text; only what lands inside the strip remains. A negative shift raises the
    // text, for example -3 moves it up three rows.
    QImage img(kStripWidth16, kStripHeight16, QImage::Format_RGB32);
    img.fill(Qt::black);
    // Unsmoothed, so every pixel is the text's red or the black behind it.
    const QFont f = addTextFont(cFontName_->currentText(), eFontSize_->value(),
                                addTextStyle(cFontStyle_->currentIndex(), cbUnderline_->isChecked(), false));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    p.drawText(QRect(0, shift, 8 * kStripWidth16, 4 * kStripHeight16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               rEdit_->text());
    return fromQImage(img);
}

// Only these six controls are toggled; cbFontColor_ and sBmp_ keep their state.
void TMainForm16::setWindowFontControlsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{cFontName_, eFontSize_, cFontStyle_, cbUnderline_, seShift_, cFontRed_})
        w->setEnabled(on);
}

// In image mode the controls are disabled and strip_ keeps the picture. Otherwise the text is
// drawn at offset 0 and the top row found there sets the offset. For example, a top of 3 redraws
// at -3 and shows 3 in seShift_. The box's signals are blocked so seShiftChange does not draw a
// second time. With no top found, the offset stays 0.
void TMainForm16::renderWindowFont16() {
    const bool image = rEdit_->text() == kImageModeText;
    setWindowFontControlsEnabled(!image);
    if (image) return;
    shift_ = 0;
    strip_ = drawStripText(0);
    if (const std::optional<int> top = alignWindowFontTop16(strip_)) {
        shift_ = -*top;
        const QSignalBlocker block(seShift_);
        seShift_->setValue(*top);
    }
    strip_ = drawStripText(shift_);
    columnsFromPreview16();
}

// Uses the same sign convention as renderWindowFont16 (box value = -offset) but skips alignment,
// so the user's shift stands.
void TMainForm16::seShiftChange(int value) {
    shift_ = -value;
    strip_ = drawStripText(shift_);
    columnsFromPreview16();
}

// pbPrv_ shows the columns drawn back as an image, not strip_ itself, so the preview matches what
// the record will carry, including the Invert Red setting.
void TMainForm16::columnsFromPreview16() {
    setWindowFontControlsEnabled(rEdit_->text() != kImageModeText);
    columns_ = ledshow::columnsFromPreview16(strip_, cFontRed_->isChecked());
    pbPrv_->setPixmap(QPixmap::fromImage(toQImage(drawColumnPreview16(columns_))));
}

// A cancelled dialog returns before anything changes.
void TMainForm16::sbmpClick() {
    FileDialogRequest request;
    request.title = "Open picture";
    request.filter = "All (*.jpg *.bmp);;Bitmaps (*.bmp);;JPEG Image File (*.jpg)";
    const std::optional<std::string> path = prompts_.openFile(request);
    if (!path) return;
    // The picture loads first: a file that cannot be read changes nothing.
    const PictureResult loaded = loadPicture(*path);
    if (!loaded.ok()) {
        prompts_.error(loaded.error);
        return;
    }
    {
        // Blocked so that unchecking Invert Red does not trigger a text redraw over the picture.
        const QSignalBlocker block(cFontRed_);
        cFontRed_->setChecked(false);
    }
    rEdit_->setText(kImageModeText);
    strip_ = fitToStrip16(loaded.picture);
    columnsFromPreview16();
    rEdit_->setFocus();
}

// The shift comes from the spin box, so it is either the aligned top or the user's value. display
// receives the same bytes as stream.
void TMainForm16::buildWindowFontRecord16() {
    WindowFontSettings s;
    s.fontName = cFontName_->currentText().toStdU16String();
    s.size = eFontSize_->value();
    s.style = cFontStyle_->currentIndex();
    s.underline = cbUnderline_->isChecked();
    s.shift = seShift_->value();
    s.colourIndex = cbFontColor_->currentIndex();
    s.invertRed = cFontRed_->isChecked();
    e_.stream = ledshow::buildWindowFontRecord16(s, columns_);
    e_.display = e_.stream;
}

}  // namespace ledshow
