#pragma once
// The frame range of the import and border dialogs: the first and last frame of the range, each as
// a scroll bar (large step 4), a read-only number and a picture of that frame (a wide one scrolls).
// The dialog that holds it says how a frame is drawn, since frames may be drawn by layers this one
// cannot see.
#include <QWidget>
#include <functional>

#include "platform/Picture.h"

class QLabel;
class QLineEdit;
class QScrollBar;

namespace ledshow {

class PictureBox;

class FrameRangePicker : public QWidget {
    Q_OBJECT
public:
    using FrameDrawer = std::function<Picture(int frame)>;

    explicit FrameRangePicker(QWidget* parent = nullptr);

    void setFrameDrawer(FrameDrawer drawer) { drawer_ = std::move(drawer); }
    // The rules each showing of the dialog runs: both pictures W x H; the first bar 0 .. current
    // frame at the current frame; the last bar Min 0, Position 0, Max the last frame, then Min and
    // Position the current frame, in that order; the numbers and pictures follow the bars.
    void prepare(int currentFrame, int lastFrame, int width, int height);
    // Bars and numbers on or off together (the pictures stay).
    void setRangeEnabled(bool on);

    // The last number and picture show `frame` while the bar stays (a range whose end the dialog
    // works out itself); showing the bar's own frame again undoes it.
    void showLastAs(int frame) { showFrame(lastImage_, lastNumber_, frame); }

    int first() const;
    int last() const;
    QScrollBar* firstScroll() const { return firstScroll_; }
    QScrollBar* lastScroll() const { return lastScroll_; }
    QLineEdit* firstNumber() const { return firstNumber_; }
    QLineEdit* lastNumber() const { return lastNumber_; }
    QLabel* firstImage() const { return firstImage_; }
    QLabel* lastImage() const { return lastImage_; }
    PictureBox* firstBox() const { return firstBox_; }
    PictureBox* lastBox() const { return lastBox_; }

Q_SIGNALS:
    void firstChanged(int frame);
    void lastChanged(int frame);

private:
    void showFrame(QLabel* image, QLineEdit* number, int frame);

    FrameDrawer drawer_;
    QScrollBar* firstScroll_;
    QScrollBar* lastScroll_;
    QLineEdit* firstNumber_;
    QLineEdit* lastNumber_;
    PictureBox* firstBox_;
    PictureBox* lastBox_;
    QLabel* firstImage_;
    QLabel* lastImage_;
};

}  // namespace ledshow
