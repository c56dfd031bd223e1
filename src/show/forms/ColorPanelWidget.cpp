#include "show/forms/ColorPanelWidget.h"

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
