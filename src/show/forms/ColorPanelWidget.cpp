#include "show/forms/ColorPanelWidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace ledshow {

ColorPanelWidget::ColorPanelWidget(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFixedSize(22, 22);
    setAutoFillBackground(true);
    setColor(0);
}

void ColorPanelWidget::setColor(TColor c) {
    color_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(toArgb(c)));
    setPalette(p);
    setToolTip(QString("%1: $%2").arg(objectName()).arg(c, 8, 16, QChar('0')).toUpper());
}

void ColorPanelWidget::mousePressEvent(QMouseEvent* e) {
    emit pressed(e->buttons() & Qt::LeftButton, e->buttons() & Qt::RightButton);
}

QWidget* stackedColorPanels(const QString& leftName, const QString& rightName, ColorPanelWidget*& left,
                            ColorPanelWidget*& right) {
    auto* box = new QWidget;
    box->setFixedSize(34, 30);
    right = new ColorPanelWidget(rightName, box);
    right->move(12, 8);
    left = new ColorPanelWidget(leftName, box);
    left->move(0, 0);
    return box;
}

void ColorPanelWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace ledshow

namespace ledshow {

ColorSwatchRow::ColorSwatchRow(const QString& prefix, Prompts& prompts, std::function<int()> colorMode, QWidget* parent)
    : QWidget(parent) {
    const char* names[] = {"Red", "Black", "Green", "Yellow", "Aqua", "Blue", "Fuchsia", "White"};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The left and right colours overlap like two stacked cards.
    auto* lr = new QWidget;
    lr->setFixedSize(34, 30);
    right_ = new ColorPanelWidget(prefix + "CRight", lr);
    right_->move(12, 8);
    left_ = new ColorPanelWidget(prefix + "CLeft", lr);
    left_->move(0, 0);
    row->addWidget(lr);
    for (int i = 0; i < kColorPanelCount; ++i) {
        auto* s = new ColorPanelWidget(prefix + names[i]);
        swatches_[size_t(i)] = s;
        connect(s, &ColorPanelWidget::pressed, this, [this, s](bool l, bool r) {
            if (l) left_->setColor(s->color());
            if (r) right_->setColor(s->color());
            emit colorsChanged();
        });
        connect(s, &ColorPanelWidget::doubleClicked, this, [this, s, &prompts, colorMode] {
            const TColor c = quantizeColor(prompts.chooseColor(s->color()), colorMode());
            s->setColor(c);
            left_->setColor(c);
            emit colorsChanged();
        });
        row->addWidget(s);
    }
    applyColorMode(5);
}

void ColorSwatchRow::applyColorMode(int colorMode) {
    const ColorModeControls c = colorModeControls(colorMode);
    for (int i = 0; i < kColorPanelCount; ++i) {
        swatches_[size_t(i)]->setColor(c.panelColors[size_t(i)]);
        swatches_[size_t(i)]->setEnabled(c.panelEnabled[size_t(i)]);
    }
    left_->setColor(kRed);
    right_->setColor(kBlack);
}

void ColorSwatchRow::takeSelectedColor(TColor c) {
    swatch(PRed)->setColor(c);
    left_->setColor(c);
}

}  // namespace ledshow
