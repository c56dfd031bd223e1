/*
 * Lays out a first-frame row and a last-frame row, each a labelled scroll bar, a read-only number
 * and a PictureBox. Moving a bar, by the user or by prepare, runs showFrame and then emits
 * firstChanged or lastChanged. showFrame writes the number and, once a drawer is set, replaces the
 * picture with the drawer's frame. first() and last() simply read the bars.
 */
#include "show/forms/FrameRangePicker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>

#include "platform/qt/PictureImage.h"
#include "show/forms/PictureBox.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {
namespace {

QScrollBar* makeBar(const QString& name) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(name);
    // An empty range until prepare sets the show's bounds.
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

// Pictures are drawn at the sign's size; a strip wider than this scrolls in its box.
constexpr QSize kMostView(480, 160);

PictureBox* makeBox(const QString& imageName) {
    auto* box = new PictureBox(kMostView, QSize(64, 24));
    box->image()->setObjectName(imageName);
    return box;
}

}  // namespace

FrameRangePicker::FrameRangePicker(QWidget* parent)
    : QWidget(parent),
      firstScroll_(makeBar("FirstImageScroll")),
      lastScroll_(makeBar("lastImageScroll")),
      firstNumber_(makeNumber("FUDScroll")),
      lastNumber_(makeNumber("LUDScroll")),
      firstBox_(makeBox("FirstImage")),
      lastBox_(makeBox("LImage")),
      firstImage_(firstBox_->image()),
      lastImage_(lastBox_->image()) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto addRow = [grid](int row, const QString& label, QScrollBar* bar, QLineEdit* number, PictureBox* box) {
        grid->addWidget(buddyLabel(label, bar), row, 0);
        // "First Frame :" loses its colon and spaces, so the names read "First Frame number" and
        // "First Frame picture".
        const QString frame = QString(label).remove(':').trimmed();
        number->setAccessibleName(frame + " number");
        box->setAccessibleName(frame + " picture");
        grid->addWidget(bar, row, 1);
        grid->addWidget(number, row, 2);
        grid->addWidget(box, row, 3);
    };
    addRow(0, "First Frame :", firstScroll_, firstNumber_, firstBox_);
    addRow(1, "Last Frame :", lastScroll_, lastNumber_, lastBox_);
    grid->setColumnStretch(1, 1);
    connect(firstScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        showFrame(firstImage_, firstNumber_, v);
        Q_EMIT firstChanged(v);
    });
    connect(lastScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        showFrame(lastImage_, lastNumber_, v);
        Q_EMIT lastChanged(v);
    });
}

void FrameRangePicker::prepare(int currentFrame, int lastFrame, int width, int height) {
    for (PictureBox* box : {firstBox_, lastBox_}) box->setPictureSize(width, height);
    lastFrame = std::max(lastFrame, 0);
    // A current frame of 7 with a last frame of 5 becomes 5; a negative last frame becomes 0.
    currentFrame = std::clamp(currentFrame, 0, lastFrame);
    firstScroll_->setMaximum(currentFrame);
    firstScroll_->setValue(currentFrame);
    // Each step clamps the value, and every change emits lastChanged. From an old range 8 to 12 at
    // 10, with current 3 and last 5, the value goes from 10 to 0, then to 3 when the minimum
    // rises, so listeners hear 0 and then 3.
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
    // Without a drawer only the number changes, and the picture keeps whatever it showed.
    if (drawer_) image->setPixmap(QPixmap::fromImage(toQImage(drawer_(frame))));
}

}  // namespace ledshow
