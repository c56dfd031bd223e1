/*
 * Shows a QLabel picture at a fixed size, centred in a scrolling frame, and reports a size hint
 * that grows with the picture up to most_ and adds a scroll bar's room only on a side that
 * overflows.
 */
#include "show/forms/PictureBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

namespace ledshow {

PictureBox::PictureBox(QSize most, QSize least, QWidget* parent)
    : QScrollArea(parent), most_(most), least_(least), image_(new QLabel) {
    setFrameShape(QFrame::StyledPanel);
    setWidgetResizable(true);
    image_->setScaledContents(true);
    auto* inner = new QWidget;
    auto* centre = new QGridLayout(inner);
    centre->addWidget(image_, 0, 0, Qt::AlignCenter);
    setWidget(inner);
}

void PictureBox::setPictureSize(int width, int height) {
    image_->setFixedSize(std::max(width, 1), std::max(height, 1));
    widget()->adjustSize();
    updateGeometry();
}

QSize PictureBox::sizeHint() const {
    const QSize content = widget()->sizeHint();
    // Example: most_ 400x300 and content 600x200 give wide only, so the view is 400 by 200 plus
    // the horizontal bar's height, then both frame edges, then at least least_.
    const bool wide = content.width() > most_.width(), tall = content.height() > most_.height();
    // A scroll bar takes room of its own; the view keeps the picture's whole other side beside it.
    QSize view(std::min(content.width(), most_.width()), std::min(content.height(), most_.height()));
    if (wide) view.rheight() += horizontalScrollBar()->sizeHint().height();
    if (tall) view.rwidth() += verticalScrollBar()->sizeHint().width();
    const int f = 2 * frameWidth();
    return (view + QSize(f, f)).expandedTo(least_);
}

}  // namespace ledshow
