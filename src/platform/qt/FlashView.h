#pragma once
// The movie view both SWF windows use: opens an SWF file, shows any of its frames at once, plays,
// stops and loops it at the movie's rate, zooms, and hands back a picture of exactly what it shows.
// White while no movie is loaded.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/Picture.h"
#include "platform/SwfMovie.h"
#include "platform/qt/SwfRenderer.h"

namespace ledshow {

class FlashView : public QWidget {
    Q_OBJECT
public:
    explicit FlashView(QWidget* parent = nullptr);
    ~FlashView() override;

    // Opens a movie and plays it. On failure the old movie stays and `message()` says why; a
    // damaged movie that still has frames loads, and `message()` says where it was cut.
    bool load(const std::string& path);
    const std::string& message() const { return message_; }
    bool hasMovie() const { return movie_ != nullptr; }
    const SwfMovie* movie() const { return movie_.get(); }

    int frameCount() const { return movie_ ? movie_->frameCount() : 0; }
    int currentFrame() const { return movie_ ? movie_->currentFrame() : 0; }
    // Shows frame n (0-based) at once; out-of-range numbers are ignored.
    void gotoFrame(int n);

    void play();
    void stop();
    bool isPlaying() const { return timer_.isActive(); }
    // The file format has no loop flag: movies loop unless told not to.
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    void setZoom(int percent);
    int zoom() const { return zoom_; }

    // What the view shows, at its size.
    Picture snapshot();
    // Whether the frame shown was drawn in part only: the movie is too complex to draw it whole.
    bool frameIncomplete() const { return movie_ && renderer_.lastFrameCut(); }

Q_SIGNALS:
    // A new picture is shown (the frame it shows).
    void painted(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();
    void refresh();

    std::unique_ptr<SwfMovie> movie_;
    SwfRenderer renderer_;
    QImage image_;
    bool stale_ = true;
    QTimer timer_;
    bool loop_ = true;
    int zoom_ = 100;
    std::string message_;
};

}  // namespace ledshow
