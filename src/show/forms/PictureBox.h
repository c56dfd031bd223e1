#pragma once
// A picture drawn at its own size in a framed box. A picture wider or taller than the box may grow
// to scrolls inside it, as the main canvas does in its scroll box, so a long strip sign keeps its
// dialog on the screen and every part of the picture in reach.
#include <QScrollArea>

class QLabel;

namespace ledshow {

class PictureBox : public QScrollArea {
    Q_OBJECT
public:
    // `most` is the largest the box's view grows to; the box is never smaller than `least`.
    PictureBox(QSize most, QSize least, QWidget* parent = nullptr);

    QLabel* image() const { return image_; }
    // The picture's drawing size; the box asks its dialog for room to match, up to `most`.
    void setPictureSize(int width, int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize most_, least_;
    QLabel* image_;
};

}  // namespace ledshow
