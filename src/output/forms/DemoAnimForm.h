#pragma once
// The preview player: a borderless window at the desktop centre that plays the frames held in
// OutputImage, starting one second after it is shown, until it loses activation; then it shows
// black and closes. Other windows call showPreviewPlayer() and go on without waiting.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "state/SharedState.h"
#include "output/FramePlayer.h"

class QFrame;

namespace ledshow {

class DemoAnimForm : public QWidget {
    Q_OBJECT
public:
    explicit DemoAnimForm(SharedState& state, QWidget* parent = nullptr);

    // Plays OutputImage at the speed in its header, or at the given speed. Works from inside a
    // modal dialog too: the player then belongs to that dialog, so it takes input there.
    void showPreviewPlayer();
    void showPreviewPlayer(int speed);

    bool isPlaying() const { return playing_; }
    bool isFinished() const { return finished_; }
    const QImage& frameImage() const { return image_; }
    // One step of the play loop: shows the next frame and returns the delay until the following one.
    int showNextFrame();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void prepare();
    void startPlaying();
    void tick();
    void stop();
    void commitFrame(std::span<const uint8_t> pixels);

    SharedState& state_;
    QFrame* outerPanel_;   // Panel1
    QFrame* demoPanel_;    // Pdemo
    QFrame* picturePanel_; // PPDemo
    QWidget* picture_;     // Image: stretches the frame over the panel
    QTimer startTimer_;    // Timer1: one second after showing
    QTimer frameTimer_;
    SignGeometry geometry_;
    std::optional<FrameStepper> stepper_;
    std::optional<int> speed_;
    std::vector<uint32_t> frame_;
    QImage image_;
    QMetaObject::Connection ownerGone_;
    bool playing_ = false;
    bool finished_ = true;
};

}  // namespace ledshow
