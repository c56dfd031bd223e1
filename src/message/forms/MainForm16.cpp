#include "message/forms/MainForm16.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "message/EditorControls.h"
#include "message/forms/MessageTextEdit.h"
#include "show/forms/ColorSelectButton.h"

namespace ledshow {

TMainForm16::TMainForm16(MessageState& message, Prompts& prompts, QWidget* parent)
    : MessageEditorForm(message, message.rows16, MessageFamily::Rows16, prompts, parent), e_(message.rows16) {
    setObjectName("MainForm16");
    // A fixed frame without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls("Invert Color 1", 581);
    bOk_->setText("Apply");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->setSpacing(4);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(sFont_);
    textRow->addWidget(sLeft_);
    textRow->addWidget(sRight_);
    textRow->addWidget(rEdit_, 1);
    outer->addLayout(textRow);
    outer->addWidget(pbPrv_, 0, Qt::AlignHCenter);

    auto* middle = new QHBoxLayout;
    middle->addWidget(pcFont_, 1);
    middle->addWidget(itemGrid_, 0, Qt::AlignTop);
    auto* colours = new QVBoxLayout;
    for (auto* c : colors_) colours->addWidget(c);
    colours->addStretch(1);
    middle->addLayout(colours);
    outer->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk_);
    buttons->addWidget(bCancel_);
    outer->addLayout(buttons);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(statusBar_);
        statusBar_->addWidget(panel, i == 2 ? 1 : 0);
        if (i == 2) status_ = panel;
    }
    outer->addWidget(statusBar_);
    setFixedSize(633, 267);
}

void TMainForm16::formShow() {
    resetEditor16(e_);
    showCommon(kSignFontNames16.data(), static_cast<int>(kSignFontNames16.size()));
    const bool colour = colorMode() != 0;
    cGreen_->setEnabled(colour);
    status_->setText(QString::fromStdString(signStatusText(16, message_.sign16Width, colorMode())));
}

QString TMainForm16::statusText() const { return status_->text(); }

void TMainForm16::showEvent(QShowEvent* e) {
    formShow();
    centreOnDesktop();
    MessageEditorForm::showEvent(e);
}

int TMainForm16::currentFont() const { return currentFontIndex(e_); }
bool TMainForm16::chooseFontIndex(int index) { return chooseFont(e_, index); }
void TMainForm16::toggleScriptState() { toggleScript(e_); }
bool TMainForm16::followScriptState(bool persian) { return followScript(e_, persian); }
void TMainForm16::setColourGroupState(int group) { chooseColourGroup(e_, group); }
void TMainForm16::setColourTypeState(int group, int typeIndex) { chooseColourType(e_, group, typeIndex); }
void TMainForm16::setInvertState(uint8_t bit, bool on) { setInvert(e_, bit, on); }
void TMainForm16::colorChosen(int) { rEdit_->setFocus(); }

}  // namespace ledshow
