#pragma once
// One of the three frame thumbnails: the unpacked frame drawn unscaled at (5, 5), with a frame
// around it when it is the highlighted frame.
#include <QWidget>
#include <functional>

namespace ledshow {

class ThumbBox : public QWidget {
    Q_OBJECT
public:
    ThumbBox(int tag, QWidget* parent = nullptr);
    int tag() const { return tag_; }
    void setPicture(const QImage& image) { image_ = image; }
    void setHighlighted(bool on) { highlighted_ = on; }

Q_SIGNALS:
    void clicked(int tag);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    int tag_;
    QImage image_;
    bool highlighted_ = false;
};

}  // namespace ledshow
