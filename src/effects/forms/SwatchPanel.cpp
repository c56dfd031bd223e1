/*
 * Paints a colour swatch and, over it, an optional bold caption centred in the panel; setCaption
 * also sets the spoken state: current, forward or backward for "=", ">" and "<", and empty
 * otherwise.
 */
#include "effects/forms/SwatchPanel.h"

#include <QPainter>

namespace ledshow {

SwatchPanel::SwatchPanel(const QString& name, int width, int height, QWidget* parent)
    : ColorPanelWidget(name, parent) {
    setFixedSize(width, height);
    setFrameShadow(QFrame::Raised);
}

void SwatchPanel::setCaption(const QString& caption) {
    // An unchanged caption returns early, sparing the spoken-state update and a repaint.
    if (caption_ == caption) return;
    caption_ = caption;
    setSpokenState(caption == "=" ? "current" : caption == ">" ? "forward" : caption == "<" ? "backward" : "");
    update();
}

void SwatchPanel::setCaptionBlack(bool black) {
    if (captionBlack_ == black) return;
    captionBlack_ = black;
    update();
}

void SwatchPanel::paintEvent(QPaintEvent* e) {
    ColorPanelWidget::paintEvent(e);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // A thin halo of the other colour keeps the caption readable on any swatch.
    p.setPen(captionBlack_ ? Qt::white : Qt::black);
    // The caption is drawn four times, one pixel off in each direction, before the main pass on
    // top.
    for (QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        p.drawText(rect().translated(d), Qt::AlignCenter, caption_);
    p.setPen(captionBlack_ ? Qt::black : Qt::white);
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace ledshow
