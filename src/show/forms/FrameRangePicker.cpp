#include "show/forms/FrameRangePicker.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>

#include "platform/qt/PictureImage.h"

namespace ledshow {
namespace {

QScrollBar* makeBar(const QString& name) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(name);
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(4);
    bar->setMinimumWidth(200);
    return bar;
}

QLineEdit* makeNumber(const QString& name) {
    auto* e = new QLineEdit("1");
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMaximumWidth(70);
    return e;
}

QLabel* makeImage(const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setScaledContents(true);
    return l;
}

}  // namespace

FrameRangePicker::FrameRangePicker(QWidget* parent)
    : QWidget(parent),
      firstScroll_(makeBar("FirstImageScroll")),
      lastScroll_(makeBar("lastImageScroll")),
      firstNumber_(makeNumber("FUDScroll")),
      lastNumber_(makeNumber("LUDScroll")),
      firstImage_(makeImage("FirstImage")),
      lastImage_(makeImage("LImage")) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto addRow = [grid](int row, const QString& label, QScrollBar* bar, QLineEdit* number, QLabel* image) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(bar, row, 1);
        grid->addWidget(number, row, 2);
        auto* panel = new QFrame;
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumSize(64, 24);
        auto* centre = new QGridLayout(panel);
        centre->addWidget(image, 0, 0, Qt::AlignCenter);
        grid->addWidget(panel, row, 3);
    };
    addRow(0, "First Frame :", firstScroll_, firstNumber_, firstImage_);
    addRow(1, "Last Frame :", lastScroll_, lastNumber_, lastImage_);
    grid->setColumnStretch(1, 1);
    connect(firstScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        showFrame(firstImage_, firstNumber_, v);
        emit firstChanged(v);
    });
    connect(lastScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        showFrame(lastImage_, lastNumber_, v);
        emit lastChanged(v);
    });
}

void FrameRangePicker::prepare(int currentFrame, int lastFrame, int width, int height) {
    for (QLabel* image : {firstImage_, lastImage_}) image->setFixedSize(std::max(width, 1), std::max(height, 1));
    lastFrame = std::max(lastFrame, 0);
    currentFrame = std::clamp(currentFrame, 0, lastFrame);
    firstScroll_->setMaximum(currentFrame);
    firstScroll_->setValue(currentFrame);
    lastScroll_->setMinimum(0);
    lastScroll_->setValue(0);
    lastScroll_->setMaximum(lastFrame);
    lastScroll_->setMinimum(currentFrame);
    lastScroll_->setValue(currentFrame);
    // The bars may not have moved; the numbers and pictures show this show's frames all the same.
    showFrame(firstImage_, firstNumber_, firstScroll_->value());
    showFrame(lastImage_, lastNumber_, lastScroll_->value());
}

void FrameRangePicker::setRangeEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{firstScroll_, lastScroll_, firstNumber_, lastNumber_})
        w->setEnabled(on);
}

int FrameRangePicker::first() const { return firstScroll_->value(); }
int FrameRangePicker::last() const { return lastScroll_->value(); }

void FrameRangePicker::showFrame(QLabel* image, QLineEdit* number, int frame) {
    number->setText(QString::number(frame));
    if (drawer_) image->setPixmap(QPixmap::fromImage(toQImage(drawer_(frame))));
}

}  // namespace ledshow
