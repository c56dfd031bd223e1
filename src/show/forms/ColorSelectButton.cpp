/*
 * Shows a colour as a 16 by 16 icon beside the caption. Each click asks Prompts for a colour,
 * starting at the current one. It snaps the answer with the setSnap function if one is set, or
 * else to the colour mode read at that moment, then keeps it and emits colorChosen.
 */
#include "show/forms/ColorSelectButton.h"

#include <QPainter>
#include <QPixmap>

namespace ledshow {

ColorSelectButton::ColorSelectButton(const QString& caption, Prompts& prompts, std::function<int()> colorMode,
                                     TColor initial, QWidget* parent)
    : QToolButton(parent), prompts_(prompts), colorMode_(std::move(colorMode)), color_(initial) {
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    connect(this, &QToolButton::clicked, this, &ColorSelectButton::pick);
    setColor(initial);
}

void ColorSelectButton::setColor(TColor c) {
    color_ = c;
    QPixmap swatch(iconSize());
    swatch.fill(QColor::fromRgb(toArgb(c)));
    QPainter p(&swatch);
    p.setPen(Qt::darkGray);
    // Shrunk by one so the outline's right and bottom edges stay inside the pixmap.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
    setToolTip(QString("%1: $%2").arg(text()).arg(c, 8, 16, QChar('0')).toUpper());
}

void ColorSelectButton::pick() {
    const TColor picked = prompts_.chooseColor(color_);
    setColor(snap_ ? snap_(picked) : quantizeColor(picked, colorMode_()));
    Q_EMIT colorChosen(color_);
}

}  // namespace ledshow
