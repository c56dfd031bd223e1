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
#include "message/forms/KeyboardForm.h"
#include "message/forms/MessageTextEdit.h"
#include "show/forms/ColorSelectButton.h"

namespace ledshow {

TMainForm16::TMainForm16(MessageState& message, Prompts& prompts, QWidget* parent)
    : FamilyEditorForm(message, message.rows16, MessageFamily::Rows16, prompts, parent) {
    setObjectName("MainForm16");
    // A fixed frame without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls("Invert Color 1", 581);
    bOk_->setText("Apply");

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

    auto* middle = new QHBoxLayout;
    middle->addWidget(pcFont_, 1);
    middle->addWidget(itemGrid_, 0, Qt::AlignTop);
    middle->addLayout(colourColumn());
    outer->addLayout(middle, 1);

    outer->addLayout(buttonRow());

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

void TMainForm16::sbCalendarClick() {
    if (!keyboard_) return;
    keyboard_->adjustSize();
    keyboard_->move(x() + (width() - keyboard_->width()) / 2, y() + 335);
    keyboard_->exec();
    rEdit_->setFocus();
}

void TMainForm16::colorChosen(int) { rEdit_->setFocus(); }

}  // namespace ledshow
