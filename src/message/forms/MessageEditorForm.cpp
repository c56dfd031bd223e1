/*
 * Provides the dialog base shared by both editors. buildControls creates the text box, script
 * buttons, preview strip, item grid, font tabs, colour selectors, effect panel and OK/Cancel,
 * which subclasses then place through textRow, colourColumn and buttonRow. Text edits go through
 * textEdited into editor_.text, the subclass's encodeTextEdit and previewMessage. Attribute
 * controls set state and then call applyTail, which re-encodes when attributeChangeReencodes
 * allows it. settingControls_ keeps the handlers quiet while showAttribute fills the controls from
 * code, and hooks let outside code follow edits, caret moves, Enter and re-encodes.
 */
#include "message/forms/MessageEditorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "message/EditorControls.h"
#include "message/MessagePlayer.h"
#include "message/TextFilter.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MessageTextEdit.h"
#include "platform/Cp1256.h"
#include "show/forms/ColorSelectButton.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

// Only the references are stored here; no widget exists until buildControls runs.
MessageEditorForm::MessageEditorForm(MessageState& message, MessageEditorState& editor, MessageFamily family,
                                     Prompts& prompts, QWidget* parent)
    : QDialog(parent), message_(message), editor_(editor), family_(family), prompts_(prompts) {
    setWindowTitle("Orvin Talem");
    setModal(true);
}

// invertColor1Caption labels cRed_, and previewWidth sets the strip's width; its height is fixed
// at 32.
void MessageEditorForm::buildControls(const QString& invertColor1Caption, int previewWidth) {
    // The text box and the script buttons.
    rEdit_ = new MessageTextEdit(this);
    rEdit_->setObjectName("REdit");
    rEdit_->setAccessibleName("Message text");
    sFont_ = new QToolButton(this);
    sFont_->setObjectName("Sfont");
    sFont_->setText("En");
    sFont_->setToolTip("Typing script: En (English) or Fa (Persian)");
    sLeft_ = new QToolButton(this);
    sLeft_->setObjectName("SLeft");
    sLeft_->setArrowType(Qt::LeftArrow);
    sLeft_->setToolTip("Left to right");
    sLeft_->setAccessibleName("Left to right");
    sRight_ = new QToolButton(this);
    sRight_->setObjectName("SRight");
    sRight_->setArrowType(Qt::RightArrow);
    sRight_->setToolTip("Right to left");
    sRight_->setAccessibleName("Right to left");
    connect(sFont_, &QToolButton::clicked, this, &MessageEditorForm::sFontClick);
    connect(sLeft_, &QToolButton::clicked, this, &MessageEditorForm::sLeftClick);
    connect(sRight_, &QToolButton::clicked, this, &MessageEditorForm::sRightClick);
    // The typed text's script is followed before the edit lands.
    connect(rEdit_, &MessageTextEdit::aboutToInsert, this, &MessageEditorForm::followTypedScript);
    connect(rEdit_, &MessageTextEdit::edited, this, &MessageEditorForm::textEdited);
    // byEdit is true while caretFollowsEdit_ is set (until the next event-loop pass after
    // textEdited) or while the box's text differs from editor_.text, meaning the edit is not
    // recorded yet. Only a pure caret move calls caretQuery.
    connect(rEdit_, &MessageTextEdit::caretMoved, this, [this](int caret) {
        editor_.caret = caret;
        // A caret moved by typing keeps the attribute the controls show; only a move of its own
        // shows the attribute under the caret.
        const bool byEdit = caretFollowsEdit_ || cp1256::fromUtf16(rEdit_->text().toStdU16String()) != editor_.text;
        if (!byEdit) caretQuery();
        previewMessage();
        if (hooks.caretMoved) hooks.caretMoved(caret);
    });
    // The text box asks admitEdit whether each edit may land.
    rEdit_->admission = [this](int position, const QString& removed, const QString& inserted) {
        return admitEdit(position, removed, inserted);
    };
    // A refused edit beeps and puts the reason in the room label.
    connect(rEdit_, &MessageTextEdit::full, this, [this](const QString& why) {
        QApplication::beep();
        showRoom(why);
    });
    roomLabel_ = new QLabel(this);
    roomLabel_->setObjectName("RoomLeft");
    connect(rEdit_, &MessageTextEdit::keyDown, this, [this](int key) {
        if (hooks.keyDown) hooks.keyDown(key);
    });
    // Enter runs the subclass's enterPressed, then the preview, then the outside hook, in that
    // order.
    connect(rEdit_, &MessageTextEdit::committed, this, [this] {
        enterPressed();
        previewMessage();
        if (hooks.enterPressed) hooks.enterPressed();
    });
    connect(rEdit_, &MessageTextEdit::refused, this,
            [this](const QString& text) { prompts_.message(text.toStdString(), Buttons::Ok, Icon::Warning); });

    // The preview strip, black until a player draws into it.
    pbPrv_ = new QLabel(this);
    pbPrv_->setObjectName("PbPrv");
    pbPrv_->setFixedSize(previewWidth, 32);
    pbPrv_->setAutoFillBackground(true);
    QPalette black = pbPrv_->palette();
    black.setColor(QPalette::Window, Qt::black);
    pbPrv_->setPalette(black);

    // The item grid: four effect items.
    itemGrid_ = new QTableWidget(4, 2, this);
    itemGrid_->setObjectName("ItemGrid");
    itemGrid_->setAccessibleName("Effect items");
    // Hidden headers still name the rows and columns a reader speaks with each cell.
    itemGrid_->setHorizontalHeaderLabels({"Number", "Effect"});
    itemGrid_->setVerticalHeaderLabels({"Item 1", "Item 2", "Item 3", "Item 4"});
    itemGrid_->horizontalHeader()->hide();
    itemGrid_->verticalHeader()->hide();
    itemGrid_->setColumnWidth(0, 24);
    itemGrid_->horizontalHeader()->setStretchLastSection(true);
    itemGrid_->verticalHeader()->setDefaultSectionSize(20);
    itemGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemGrid_->setTabKeyNavigation(false);  // Tab leaves the grid; the arrows move in it
    itemGrid_->setFixedSize(170, 4 * 20 + 4);
    itemGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every cell gets an item here, so showCommon's item(r, c) calls find one to set.
    for (int r = 0; r < 4; ++r) itemGrid_->setItem(r, 0, new QTableWidgetItem);
    for (int r = 0; r < 4; ++r) itemGrid_->setItem(r, 1, new QTableWidgetItem);

    // The font page control: sign fonts and window fonts.
    pcFont_ = new QTabWidget(this);
    pcFont_->setObjectName("PCFont");
    pcFont_->setAccessibleName("Fonts");
    signFontsTab_ = new QWidget;
    auto* grid = new QGridLayout(signFontsTab_);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    cFont_ = new QComboBox;
    cFont_->setObjectName("CFont");
    cColourGroup_ = new QComboBox;
    cColourGroup_->setObjectName("Ccolourgroup");
    for (const char* g : kColourGroupNames) cColourGroup_->addItem(g);
    cColourType_ = new QComboBox;
    cColourType_->setObjectName("Ccolourtype");
    cColourType_->setMinimumContentsLength(18);
    cRed_ = new QCheckBox(invertColor1Caption);
    cRed_->setObjectName("CRed");
    cGreen_ = new QCheckBox("Invert Color 2");
    cGreen_->setObjectName("CGreen");
    grid->addWidget(buddyLabel("Font:", cFont_), 0, 0);
    grid->addWidget(cFont_, 0, 1);
    grid->addWidget(buddyLabel("Colour:", cColourGroup_), 1, 0);
    nameControl(cColourType_, "Colour type");
    grid->addWidget(cColourGroup_, 1, 1);
    grid->addWidget(cColourType_, 2, 0, 1, 2);
    auto* inverts = new QHBoxLayout;
    inverts->addWidget(cRed_);
    inverts->addWidget(cGreen_);
    grid->addLayout(inverts, 3, 0, 1, 2);
    pcFont_->addTab(signFontsTab_, "<< Sign Fonts >>");
    auto* windowFonts = new QWidget;
    windowFonts->setObjectName("WindowFonts");
    auto* wf = new QGridLayout(windowFonts);
    wf->setContentsMargins(4, 4, 4, 4);
    cFontName_ = new QComboBox;
    cFontName_->setObjectName("CFontName");
    // Installed font families are sorted case-insensitively, and the first one is selected.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cFontName_->addItems(families);
    cFontName_->setCurrentIndex(0);
    wf->addWidget(buddyLabel("Font:", cFontName_), 0, 0);
    wf->addWidget(cFontName_, 0, 1);
    wf->setRowStretch(1, 1);
    pcFont_->addTab(windowFonts, "<< Window Fonts >>");

    // activated fires only on user choices, but toggled also fires on setChecked from code, which
    // is why cRedClick and cGreenClick check settingControls_.
    connect(cFont_, &QComboBox::activated, this, &MessageEditorForm::cFontChange);
    connect(cColourGroup_, &QComboBox::activated, this, &MessageEditorForm::cColourGroupChange);
    connect(cColourType_, &QComboBox::activated, this, &MessageEditorForm::cColourTypeChange);
    connect(cRed_, &QCheckBox::toggled, this, &MessageEditorForm::cRedClick);
    connect(cGreen_, &QCheckBox::toggled, this, &MessageEditorForm::cGreenClick);

    // The colour selectors, snapped by the editors' own table.
    for (int i = 0; i < 3; ++i) {
        // Each selector asks colorMode() live and snaps its colour through snapSelectorColor for
        // that mode. Its choice goes to colorChange with the selector's index.
        colors_[i] = new ColorSelectButton(QString("Color  %1").arg(i + 1), prompts_, [this] { return colorMode(); },
                                           editor_.colors[i], this);
        colors_[i]->setObjectName(QString("Color%1").arg(i + 1));
        colors_[i]->setSnap([this](TColor c) { return snapSelectorColor(c, colorMode()); });
        connect(colors_[i], &ColorSelectButton::colorChosen, this, [this, i] { colorChange(i); });
    }

    effectItems_ = new EffectItemsPanel(*this, message_, editor_, family_);

    bOk_ = new QPushButton(this);
    bOk_->setObjectName("BOK");
    bCancel_ = new QPushButton("Cancel", this);
    bCancel_->setObjectName("Cancel");
    connect(bOk_, &QPushButton::clicked, this, [this] { bokClick(); });
    connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QHBoxLayout* MessageEditorForm::textRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(sFont_);
    row->addWidget(sLeft_);
    row->addWidget(sRight_);
    row->addWidget(rEdit_, 1);
    return row;
}

QVBoxLayout* MessageEditorForm::colourColumn() {
    auto* column = new QVBoxLayout;
    for (auto* c : colors_) column->addWidget(c);
    column->addStretch(1);
    return column;
}

QHBoxLayout* MessageEditorForm::buttonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(bOk_);
    row->addWidget(bCancel_);
    return row;
}

// While settingControls_ is set, the toggled handlers ignore the changes made here. The type list
// is rebuilt for the group's range [base[group], base[group + 1]), and the index is made relative
// to that range: a type two above its group's base gets index 2.
void MessageEditorForm::showAttribute(int colourType, uint8_t invertBits) {
    settingControls_ = true;
    const int group = colourGroupOf(colourType);
    cColourGroup_->setCurrentIndex(group);
    cColourType_->clear();
    for (int t = kColourGroupBase[group]; t < kColourGroupBase[group + 1]; ++t) cColourType_->addItem(kColourTypeNames[t]);
    cColourType_->setCurrentIndex(colourType - kColourGroupBase[group]);
    cRed_->setChecked(invertBits & kInvertColor1Bit);
    cGreen_->setChecked(invertBits & kInvertColor2Bit);
    cFont_->setCurrentIndex(currentFont());
    settingControls_ = false;
}

// cFont_ signals are blocked so refreshing the font shown does not run cFontChange.
void MessageEditorForm::showScript() {
    sFont_->setText(editor_.englishMode ? "En" : "Fa");
    const QSignalBlocker block(cFont_);
    cFont_->setCurrentIndex(currentFont());
}

// Each selector's preset colour goes into both the editor state and the button. The grid is
// renumbered 1 to 4 with blank effects, the font list is replaced without signals, the attribute
// is reset to type 0 with no inverts, and the text is cleared with left-to-right direction.
void MessageEditorForm::showCommon(const char* const* fontNames, int fontCount) {
    const SelectorPresets presets = selectorPresets(colorMode());
    for (int i = 0; i < 3; ++i) {
        editor_.colors[i] = presets.colors[i];
        colors_[i]->setColor(presets.colors[i]);
        colors_[i]->setEnabled(presets.enabled);
    }
    cColourGroup_->setEnabled(presets.enabled);
    cColourType_->setEnabled(presets.enabled);
    for (int r = 0; r < 4; ++r) {
        itemGrid_->item(r, 0)->setText(QString::number(r + 1));
        itemGrid_->item(r, 1)->setText({});
    }
    pcFont_->setCurrentIndex(0);
    {
        const QSignalBlocker block(cFont_);
        cFont_->clear();
        for (int i = 0; i < fontCount; ++i) cFont_->addItem(fontNames[i]);
    }
    showAttribute(0, 0);
    rEdit_->clearSilently();
    rEdit_->setLayoutDirection(Qt::LeftToRight);
    showScript();
}

// editor_.text is refreshed from the box before re-encoding, so the change applies to the text as
// it now stands. Focus returns to the text whether or not anything was re-encoded.
void MessageEditorForm::applyTail() {
    if (attributeChangeReencodes(editor_)) {
        editor_.text = cp1256::fromUtf16(rEdit_->text().toStdU16String());
        encodeAttributeChange();
        previewMessage();
        if (hooks.reencode) hooks.reencode();
    }
    rEdit_->setFocus();
}

void MessageEditorForm::cFontChange(int index) {
    if (settingControls_) return;
    // A refused font puts the combo back on the current font without firing again.
    if (!chooseFontIndex(index)) {
        const QSignalBlocker block(cFont_);
        cFont_->setCurrentIndex(currentFont());
        rEdit_->setFocus();
        return;
    }
    applyTail();
    // The flag is true when the index is below persianFontCount(family_). When a space is
    // appended, the caret moves to the end after it.
    if (fontChangeAppendsSpace(editor_, index < persianFontCount(family_))) {
        rEdit_->setText(rEdit_->text() + ' ');
        rEdit_->setCursorPosition(rEdit_->text().size());
    }
}

void MessageEditorForm::cColourGroupChange(int group) {
    // The type list is rebuilt without signals and reset to its first entry before the group is
    // stored, so the state matches what the combo shows.
    if (settingControls_ || group < 0) return;
    {
        const QSignalBlocker block(cColourType_);
        cColourType_->clear();
        for (int t = kColourGroupBase[group]; t < kColourGroupBase[group + 1]; ++t)
            cColourType_->addItem(kColourTypeNames[t]);
        cColourType_->setCurrentIndex(0);
    }
    setColourGroupState(group);
    applyTail();
}

void MessageEditorForm::cColourTypeChange(int typeIndex) {
    if (settingControls_ || typeIndex < 0) return;
    setColourTypeState(cColourGroup_->currentIndex(), typeIndex);
    applyTail();
}

void MessageEditorForm::cRedClick(bool on) {
    if (settingControls_) return;
    setInvertState(kInvertColor1Bit, on);
    applyTail();
}

void MessageEditorForm::cGreenClick(bool on) {
    if (settingControls_) return;
    setInvertState(kInvertColor2Bit, on);
    applyTail();
}

void MessageEditorForm::colorChange(int selector) {
    // The chosen colour is stored before the subclass reacts to it.
    editor_.colors[selector] = colors_[selector]->color();
    colorChosen(selector);
}

void MessageEditorForm::sFontClick() {
    toggleScriptState();
    showScript();
    rEdit_->setFocus();
}

void MessageEditorForm::sLeftClick() { rEdit_->setLayoutDirection(Qt::LeftToRight); }
void MessageEditorForm::sRightClick() { rEdit_->setLayoutDirection(Qt::RightToLeft); }

void MessageEditorForm::followTypedScript(const QString& inserted) {
    const ScriptCue cue = firstScriptCue(inserted.toStdU16String());
    // The script buttons are refreshed only when the cue actually changed the script state.
    if (cue != ScriptCue::None && followScriptState(cue == ScriptCue::Persian)) showScript();
}

void MessageEditorForm::textEdited(int position, const QString& removed, const QString& inserted) {
    editor_.text = cp1256::fromUtf16(rEdit_->text().toStdU16String());
    editor_.caret = rEdit_->cursorPosition();
    // The flag is cleared by a zero-delay timer, so a caretMoved signal arriving in the same
    // event-loop pass counts as part of this edit.
    caretFollowsEdit_ = true;
    QTimer::singleShot(0, this, [this] { caretFollowsEdit_ = false; });
    encodeTextEdit(position, removed, inserted);
    previewMessage();
    if (hooks.textEdited) hooks.textEdited(position, removed, inserted);
}

void MessageEditorForm::showRoom(const QString& text) { roomLabel_->setText(text); }
QString MessageEditorForm::roomText() const { return roomLabel_->text(); }
void MessageEditorForm::sendPreview(std::span<const uint8_t> display) {
    // With no player, nothing is sent. The family picks the block builder, and a block that fails
    // to build is dropped without a message.
    if (!player_) return;
    MessageBlock b = family_ == MessageFamily::Rows16 ? BuildPreviewBlock16(display) : BuildPreviewBlock32(display);
    if (b.ok()) player_->preview(std::move(b.bytes), editor_.caret);
}

// Each error shows a warning and returns false; any value outside the listed cases also returns
// false.
bool MessageEditorForm::acceptBlock(const MessageBlock& block) {
    switch (block.error) {
        case BlockError::None:
            return true;
        case BlockError::EmptyImage:
            prompts_.message("The drawing is empty: draw the image before Simulate or Apply.", Buttons::Ok,
                             Icon::Warning);
            return false;
        case BlockError::TooLarge:
            prompts_.message("The message is too long for the player.", Buttons::Ok, Icon::Warning);
            return false;
        case BlockError::NoEndMarker:
        case BlockError::BadRecord:
            prompts_.message("The message could not be prepared for the player: type it again.", Buttons::Ok,
                             Icon::Warning);
            return false;
    }
    return false;
}

void MessageEditorForm::centreOnDesktop() {
    // Centres the dialog on the primary screen's available area; with no screen, it stays where it
    // is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void MessageEditorForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus is given after the base show so the text box receives it.
    rEdit_->setFocus();
}

}  // namespace ledshow
