#pragma once
// A picture display that changes its picture by one of the transition styles, driven by a timer:
// Execute plays the style from what the view shows to its Picture, a step of Step percent every
// Delay milliseconds; Stop freezes it where it stands; Manual with Progress sets the state by hand.
// Style 0 shows the picture at once. Black background, a grey one-pixel frame, and a double click
// shows the view full screen (another double click, a key or a click closes it).
//
// Once a transition has reached its picture the view rests on it: a new Picture is then shown at
// once, so editing the picture shows through. While a transition runs a new Picture becomes its
// goal. Stop freezes what is shown (running or not); a new Picture then waits for Execute.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/Picture.h"

namespace ledshow {

class TransitionView : public QWidget {
    Q_OBJECT
public:
    explicit TransitionView(QWidget* parent = nullptr);
    ~TransitionView() override;

    void setPicture(const Picture& picture);
    const Picture& picture() const { return picture_; }
    // 0 (show at once) or 1..176.
    void setStyle(int style) { style_ = style; }
    int style() const { return style_; }
    void setDelay(int ms);
    int delay() const { return delay_; }
    void setStep(int percent) { step_ = percent < 1 ? 1 : percent; }
    int step() const { return step_; }
    void setManual(bool on) { manual_ = on; }
    bool manual() const { return manual_; }
    // In manual mode after Execute: the state at 0..100.
    void setProgress(int progress);
    int progress() const { return progress_; }
    void setStretch(bool on);
    void setCenter(bool on);
    void setProportional(bool on);

    void execute();
    void stop();
    bool running() const { return timer_.isActive(); }
    // What the view shows now, at the picture's size.
    const Picture& shown();
    // Where the picture lies inside the frame, in widget pixels.
    QRect pictureRect() const;

Q_SIGNALS:
    void progressChanged(int progress);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void tick();
    void changed();
    QImage shownImage();

    Picture picture_;
    Picture from_;
    Picture shown_;
    bool dirty_ = false;    // shown_ is behind the progress
    bool resting_ = false;  // shows picture_ itself
    bool prepared_ = false; // Execute ran in manual mode
    int style_ = 0, delay_ = 0, step_ = 1, progress_ = 0;
    bool manual_ = false, stretch_ = false, center_ = false, proportional_ = false;
    QTimer timer_;
    class FullScreen;
    QPointer<FullScreen> fullScreen_;
};

}  // namespace ledshow
