#pragma once
// Plays a GIF animation in a window: each composed frame stays up for its own delay (0 and 1
// hundredths play as 100 ms, as browsers do), then the next; without Loop it stops on the last
// frame. The picture is centred and shrunk to fit when it is larger than the widget.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "platform/GifAnimation.h"

namespace ledshow {

class GifAnimator : public QWidget {
    Q_OBJECT
public:
    explicit GifAnimator(QWidget* parent = nullptr);

    // The animation shown (not owned; null for none). Stops playing and shows frame 0.
    void setImage(GifAnimation* gif);
    GifAnimation* image() const { return gif_; }
    int count() const { return gif_ ? static_cast<int>(gif_->frameCount()) : 0; }

    bool animate() const { return animate_; }
    void setAnimate(bool on);
    int frameIndex() const { return index_; }
    void setFrameIndex(int i);
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // How long frame i stays up.
    int delayMs(int i) const;

Q_SIGNALS:
    void changed();
    void frameChanged();
    void started();
    void stopped();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void tick();
    // The picture of the frame shown, made when the frame changes rather than on every paint, so
    // repaints during an import leave the animation's composed screen alone.
    void renderFrame();

    GifAnimation* gif_ = nullptr;
    QImage frame_;
    QTimer timer_;
    int index_ = 0;
    bool animate_ = false;
    bool loop_ = false;
};

}  // namespace ledshow
