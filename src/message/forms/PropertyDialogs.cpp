/*
 * Builds the modal property dialogs of the move and rotate effects, plus the work-area box that
 * the 32-row family adds to them. PropertyDialog supplies OK and Cancel, the speed list and the
 * final layout. Each subclass creates its controls and calls finish; it is then filled by setup
 * before run and read by props afterwards. WorkAreaBox holds four spin boxes for two corners and
 * keeps each far end at least 8 past its near end.
 */
#include "message/forms/PropertyDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/BuddyLabel.h"

namespace ledshow {

namespace {
// The step of X1, Y1 and Y2; X2 takes the step the dialog passes in.
constexpr int kAreaStep = 8;
}

// With its text read-only, the value changes only by stepping, and without keyboard tracking
// valueChanged fires once per committed value.
AreaUpDown::AreaUpDown(int step, QWidget* parent) : QSpinBox(parent) {
    setSingleStep(step);
    lineEdit()->setReadOnly(true);
    setKeyboardTracking(false);
    setMinimumWidth(64);
}

WorkAreaBox::WorkAreaBox(int x2Step, QWidget* parent) : QWidget(parent) {
    x1 = new AreaUpDown(kAreaStep, this);
    y1 = new AreaUpDown(kAreaStep, this);
    x2 = new AreaUpDown(x2Step, this);
    y2 = new AreaUpDown(kAreaStep, this);
    x1->setObjectName("EX1");
    y1->setObjectName("EY1");
    x2->setObjectName("EX2");
    y2->setObjectName("EY2");
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(buddyLabel("X1:", x1), 0, 0);
    g->addWidget(x1, 0, 1);
    g->addWidget(buddyLabel("Y1:", y1), 0, 2);
    g->addWidget(y1, 0, 3);
    g->addWidget(buddyLabel("X2:", x2), 1, 0);
    g->addWidget(x2, 1, 1);
    g->addWidget(buddyLabel("Y2:", y2), 1, 2);
    g->addWidget(y2, 1, 3);
    connect(x1, &QSpinBox::valueChanged, this, &WorkAreaBox::udX1Click);
    connect(x2, &QSpinBox::valueChanged, this, &WorkAreaBox::udX2Click);
    connect(y1, &QSpinBox::valueChanged, this, &WorkAreaBox::udY1Click);
    connect(y2, &QSpinBox::valueChanged, this, &WorkAreaBox::udY2Click);
    // Starts as an 8 by 8 sign until resetRanges is given the real size.
    resetRanges(8, 8);
}

// Sizes below 8 are raised to 8 so every range in setArea stays non-empty. The area is reset to
// the whole sign, with x running over the height and y over the width.
void WorkAreaBox::resetRanges(int signHeight, int signWidth) {
    height_ = std::max(signHeight, 8);
    width_ = std::max(signWidth, 8);
    setArea({0, 0, height_, width_});
}

void WorkAreaBox::setArea(const WorkArea& a) {
    // Signals are blocked so the handlers do not narrow the bounds while the ranges are being
    // rebuilt.
    const QSignalBlocker b1(x1), b2(x2), b3(y1), b4(y2);
    // Full ranges first, then each end held to at least 8 from the other.
    x1->setRange(0, height_ - 8);
    x2->setRange(8, height_);
    y1->setRange(0, width_ - 8);
    y2->setRange(8, width_);
    // setValue clamps any corner that falls outside the full ranges.
    x1->setValue(a.x1);
    x2->setValue(a.x2);
    y1->setValue(a.y1);
    y2->setValue(a.y2);
    // Example: height 32, x1 10 and x2 24 make x2's minimum 18 and x1's maximum 16.
    x2->setMinimum(x1->value() + 8);
    x1->setMaximum(x2->value() - 8);
    y2->setMinimum(y1->value() + 8);
    y1->setMaximum(y2->value() - 8);
}

WorkArea WorkAreaBox::area() const { return {x1->value(), y1->value(), x2->value(), y2->value()}; }

// Each handler moves the opposite end's bound, so stepping one end can never bring the pair closer
// than 8.
void WorkAreaBox::udX1Click() { x2->setMinimum(x1->value() + 8); }
void WorkAreaBox::udX2Click() { x1->setMaximum(x2->value() - 8); }
void WorkAreaBox::udY1Click() { y2->setMinimum(y1->value() + 8); }
void WorkAreaBox::udY2Click() { y1->setMaximum(y2->value() - 8); }

PropertyDialog::PropertyDialog(const char* objectName, MessageFamily family, QWidget* parent)
    : QDialog(parent), family_(family) {
    setObjectName(objectName);
    setModal(true);
    // Only a title bar is shown, without the usual window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bOk_ = new QPushButton("OK", this);
    bOk_->setObjectName("BOK");
    bOk_->setDefault(true);
    bCancel_ = new QPushButton("Cancel", this);
    bCancel_->setObjectName("BCancel");
    connect(bOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* PropertyDialog::speedList(const char* objectName) {
    auto* c = new QComboBox(this);
    c->setObjectName(objectName);
    // With 16 rows the speeds are labelled 0 to 3 and with 32 rows 1 to 4. Either way props
    // returns the index, not the label.
    const int first = family_ == MessageFamily::Rows16 ? 0 : 1;
    for (int i = 0; i < 4; ++i) c->addItem(QString::number(first + i));
    return c;
}

void PropertyDialog::finish(QLayout* controls, int x2Step) {
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(controls);
    // Only the 32-row family gets the work-area box.
    if (family_ == MessageFamily::Rows32) {
        area_ = new WorkAreaBox(x2Step, this);
        outer->addWidget(area_);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk_);
    buttons->addWidget(bCancel_);
    outer->addLayout(buttons);
    // Fixed at its natural size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void PropertyDialog::prepare(int code) {
    // The title is the effect's name for this family and code, read as UTF-8.
    setWindowTitle(QString::fromUtf8(effectName(family_, code).data(), int(effectName(family_, code).size())));
}

bool PropertyDialog::run() { return exec() == QDialog::Accepted; }

void PropertyDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus goes to OK at every showing.
    bOk_->setFocus();
}

TFMovProp::TFMovProp(MessageFamily family, QWidget* parent)
    : PropertyDialog(family == MessageFamily::Rows16 ? "FMovProp" : "FMovProp32", family, parent) {
    cbClear_ = new QCheckBox("Clear Screen", this);
    cbClear_->setObjectName("CBClear");
    cbOut_ = new QCheckBox("Out of Screen", this);
    cbOut_->setObjectName("CBOut");
    cSpeed_ = speedList("CSpeed");
    auto* form = new QFormLayout;
    form->addRow(cbClear_);
    form->addRow(cbOut_);
    form->addRow("Speed:", cSpeed_);
    // The move dialog's X2 steps by 16, twice the step of the other ends.
    finish(form, 2 * kAreaStep);
}

// For each control a stored setting wins over the preset; with none stored, the speed starts at
// index 3. Out of Screen is set only when the preset enables it, so a disabled box keeps its
// earlier check.
void TFMovProp::setup(const DialogPreset& p, const MoveProps* stored) {
    cbClear_->setChecked(stored ? stored->clearScreen : p.clearScreen);
    cbClear_->setEnabled(p.clearEnabled);
    cSpeed_->setCurrentIndex(stored ? stored->speed : 3);
    cSpeed_->setEnabled(p.speedEnabled);
    cbOut_->setEnabled(p.outEnabled);
    if (p.outEnabled) cbOut_->setChecked(stored ? stored->outOfScreen : p.outChecked);
}

// Out of Screen is read even when its box is disabled.
MoveProps TFMovProp::props() const { return {cbClear_->isChecked(), cbOut_->isChecked(), cSpeed_->currentIndex()}; }

TFRotProp::TFRotProp(MessageFamily family, QWidget* parent)
    : PropertyDialog(family == MessageFamily::Rows16 ? "FRotProp" : "FRotProp32", family, parent) {
    cStart_ = new QComboBox(this);
    cStart_->setObjectName("CStart");
    cStart_->addItems({"0", "90", "180"});
    cEnd_ = new QComboBox(this);
    cEnd_->setObjectName("CEnd");
    cEnd_->addItems({"90", "180", "360"});
    cSpeed_ = speedList("CSpeed");
    cNum_ = new QComboBox(this);
    cNum_->setObjectName("CNum");
    cNum_->addItems({"1", "2", "3", "4"});
    auto* form = new QFormLayout;
    form->addRow("Start angle:", cStart_);
    form->addRow("End angle:", cEnd_);
    form->addRow("Speed:", cSpeed_);
    form->addRow("Rotations:", cNum_);
    finish(form, kAreaStep);
}

// Every field is a list index, not an angle or a count: start 1 means 90 degrees and end 2 means
// 360.
void TFRotProp::setup(const RotateProps& p) {
    cStart_->setCurrentIndex(p.start);
    cEnd_->setCurrentIndex(p.end);
    cSpeed_->setCurrentIndex(p.speed);
    cNum_->setCurrentIndex(p.rotations);
}

RotateProps TFRotProp::props() const {
    return {cStart_->currentIndex(), cEnd_->currentIndex(), cSpeed_->currentIndex(), cNum_->currentIndex()};
}

}  // namespace ledshow
