/*
 * Builds the 32-row editor on the shared base controls, adding a text-size combo, a Simulate
 * button and an image mode whose LED cell grid sits in scrollBox_ and is driven by
 * ImageModeEditor32. e_.imageMode chooses the path: text edits make the stream follow the text
 * only outside image mode, and Enter either encodes the text or builds the image message from the
 * drawing. enableRunButtons keeps Simulate and Apply in step with the items, the text and the
 * mode; the effect panel calls it through its changed callback. The window-fonts tab is refused by
 * snapping back to tab 0.
 */
#include "message/forms/MainForm32.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "message/EditorControls.h"
#include "message/MessageEntry.h"
#include "message/forms/ImageModeEditor32.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MessageTextEdit.h"
#include "show/forms/ColorSelectButton.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

// signColorMode is called every time colorMode() is asked, so the selectors follow the sign's
// current mode rather than a value copied at construction.
TMainForm32::TMainForm32(MessageState& message, Prompts& prompts, std::function<int()> signColorMode,
                         QWidget* parent)
    : FamilyEditorForm(message, message.rows32, MessageFamily::Rows32, prompts, parent),
      signColorMode_(std::move(signColorMode)) {
    setObjectName("MainForm32");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    buildControls("Invert Color1", 766);
    rEdit_->setObjectName("REdit32");
    bOk_->setText("Applay");
    closeBeforeCapture_ = true;

    // The text size beside the font.
    cSize_ = new QComboBox;
    cSize_->setObjectName("CSize");
    // Combo indexes match the low four bits of e_.current.size that formShow and caretQuery show.
    // activated fires only on a user choice, so setting the index from code does not call
    // cSizeChange.
    for (const char* s : kTextSizeNames32) cSize_->addItem(s);
    auto* grid = static_cast<QGridLayout*>(signFontsTab_->layout());
    grid->addWidget(buddyLabel("Size:", cSize_), 0, 2);
    grid->addWidget(cSize_, 0, 3);
    connect(cSize_, &QComboBox::activated, this, &TMainForm32::cSizeChange);

    sbDemo32_ = new QToolButton(this);
    sbDemo32_->setObjectName("SBDemo32");
    sbDemo32_->setToolTip("Simulate");
    sbDemo32_->setAccessibleName("Simulate");
    sbDemo32_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    connect(sbDemo32_, &QToolButton::clicked, this, &TMainForm32::actSimulateExecute);
    // The effect panel asks the form whether image mode is on and reports each item change, so the
    // run buttons are re-evaluated.
    effectItems_->imageMode = [this] { return e_.imageMode; };
    effectItems_->changed = [this] { enableRunButtons(); };

    // The image editor's cell grid, shown in image mode.
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName("ScrollBox");
    scrollBox_->setAccessibleName("Image cells");
    // The cell grid has a fixed size and stays hidden until image mode shows it; formShow hides it
    // again.
    scrollBox_->setFixedSize(kScrollBox32Width, kScrollBox32Height);
    image32_ = new ImageGrid32;
    image32_->setObjectName("Image32");
    scrollBox_->setWidget(image32_);
    scrollBox_->hide();
    imageMode_ = new ImageModeEditor32(*this, message_, prompts_);
    // The image editor can clear every effect item through the panel.
    imageMode_->removeItems = [this] { effectItems_->removeAll(); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(4);
    outer->addLayout(textRow());
    outer->addWidget(imageMode_->toolBar());
    outer->addWidget(pbPrv_, 0, Qt::AlignHCenter);
    outer->addWidget(scrollBox_, 0, Qt::AlignHCenter);
    outer->addLayout(effectItems_->familyRow());

    auto* middle = new QHBoxLayout;
    middle->addWidget(pcFont_, 1);
    auto* items = new QVBoxLayout;
    items->addWidget(itemGrid_);
    auto* itemButtons = new QHBoxLayout;
    itemButtons->addLayout(effectItems_->gridButtons());
    itemButtons->addWidget(sbDemo32_, 0, Qt::AlignTop);
    items->addLayout(itemButtons);
    items->addStretch(1);
    middle->addLayout(items);
    middle->addLayout(colourColumn());
    outer->addLayout(middle);
    outer->addStretch(1);

    outer->addLayout(buttonRow());
    outer->addWidget(imageMode_->statusBar());
    bCancel_->setObjectName("BCancel");
    // roomLabel_ sits as a permanent widget in the image editor's status bar.
    imageMode_->statusBar()->addPermanentWidget(roomLabel_);
    setFixedSize(800, 450);

    // Window-font mode is the 16-row editor's: this tab snaps back at once (PCFontChange).
    connect(pcFont_, &QTabWidget::currentChanged, this, [this](int index) {
        // Any other tab choice is undone at once, so tab 0 stays current.
        if (index != 0) pcFont_->setCurrentIndex(0);
    });

    // Leaving the application stops the graphic picker's running preview.
    deactivation_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive) stopPreviewsOnDeactivate();
    });
}

TMainForm32::~TMainForm32() { disconnect(deactivation_); }

void TMainForm32::stopPreviewsOnDeactivate() {
    // Sets the stop flag only when a callback is set and it reports an active control.
    if (pickerHasActiveControl && pickerHasActiveControl()) message_.pickerPreviewStop32 = true;
}

void TMainForm32::drawCellGrid() { imageMode_->drawCellGrid32(); }

void TMainForm32::formShow() {
    // Simulate and Apply start disabled because the message is about to be emptied.
    sbDemo32_->setEnabled(false);
    bOk_->setEnabled(false);
    resetEditor32(e_);
    effectItems_->reset();
    showCommon(kSignFontNames32.data(), static_cast<int>(kSignFontNames32.size()));
    {
        const QSignalBlocker block(cSize_);
        // Shows the size's low four bits without calling cSizeChange.
        cSize_->setCurrentIndex(e_.current.size & 0x0F);
    }
    scrollBox_->hide();
    showRoom(QString::fromStdString(messageRoom32(e_.stream).text()));
    previewMessage();  // the strip shows the emptied message, not the one the editor held before
}

void TMainForm32::encodeTextEdit(int position, const QString& removed, const QString& inserted) {
    encode(MessageEdit::text(position, static_cast<int>(removed.size()), cp1256::fromUtf16(inserted.toStdU16String())),
           streamFollowsText());
    // In image mode the room label is cleared, and the run buttons are re-evaluated after every
    // text edit.
    if (e_.imageMode) showRoom({});  // the drawing is the message: the text's room says nothing
    enableRunButtons();
}

void TMainForm32::enableRunButtons() {
    effectItems_->showImageMode(e_.imageMode);
    const bool on = demoEnabled32(e_.itemCount, e_.text.empty(), e_.imageMode);
    sbDemo32_->setEnabled(on);
    bOk_->setEnabled(on);
}

void TMainForm32::caretQuery() {
    // Unlike the 16-row form, this runs in every mode and passes e_.current.invert as the invert
    // bits, then also shows the size.
    showAttributeAtCaret32(e_);
    showAttribute(e_.current.colourType, e_.current.invert);
    {
        const QSignalBlocker block(cSize_);
        cSize_->setCurrentIndex(e_.current.size & 0x0F);
    }
    showScript();
}

void TMainForm32::enterPressed() {
    if (!e_.imageMode) {
        encode(MessageEdit{}, true);
        return;
    }
    // The floating selection is put down first so it becomes part of the drawing; if building
    // fails, the room label explains that at least one lit cell is needed.
    imageMode_->putFloatDown();
    if (!buildImageMessage32(message_)) showRoom("Nothing is drawn: the image record needs at least one lit cell.");
}

void TMainForm32::showEvent(QShowEvent* e) {
    formShow();
    centreOnDesktop();
    MessageEditorForm::showEvent(e);
}

void TMainForm32::cSizeChange(int index) {
    // Ignored while the controls are being filled from code or when the combo has no selection
    // (index -1).
    if (settingControls_ || index < 0) return;
    chooseTextSize(e_, index);
    applyTail();
}

// Selectors 0, 1 and 2 set drawValue32 to 1, 2 and 3.
void TMainForm32::colorChosen(int selector) { message_.drawValue32 = selector + 1; }

}  // namespace ledshow
