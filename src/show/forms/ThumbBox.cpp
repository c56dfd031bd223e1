/*
 * Paints one frame thumbnail over the window colour and, on any mouse press, emits its tag so the
 * owner knows which thumbnail was picked.
 */
#include "show/forms/ThumbBox.h"

#include <QPainter>

namespace ledshow {

ThumbBox::ThumbBox(int tag, QWidget* parent) : QWidget(parent), tag_(tag) {
    setObjectName(QString("PB%1").arg(tag + 1));
    setMinimumSize(60, 40);
}

void ThumbBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!image_.isNull()) p.drawImage(5, 5, image_);
    if (highlighted_) {
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 5));
        // Inset so the 5-pixel-wide pen stays within the widget's edges.
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void ThumbBox::mousePressEvent(QMouseEvent*) { Q_EMIT clicked(tag_); }

}  // namespace ledshow
