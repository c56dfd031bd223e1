#pragma once
// "Load Video Files": plays a video file, lets the user zoom and adjust the picture, and captures a
// range of its frames as new frames at the end of the show. The view and the captured frames go
// through the same zoom and adjustments.
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "import/VideoCapture.h"
#include "platform/Prompts.h"
#include "platform/VideoSource.h"
#include "state/SharedState.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace ledshow {

// The video view: 2W x 2H, but at least 120 pixels high and no larger than the room given (the
// screen less the dialog's controls).
QSize videoViewSize(int signWidth, int signHeight, QSize room);

class TFVideo : public QDialog {
    Q_OBJECT
public:
    using SourceFactory = std::function<std::unique_ptr<VideoSource>()>;
    // Videos are opened through sources the factory makes (an FFmpeg reader unless given).
    TFVideo(SharedState& state, Prompts& prompts, QWidget* parent = nullptr, SourceFactory factory = {});
    ~TFVideo() override;

    bool capturing() const { return capturing_; }
    QTimer* playTimer() const { return playTimer_; }
    const QImage& viewImage() const { return viewImage_; }
    QWidget* view() const { return videoG_; }
    // The settings the controls hold now.
    CaptureSettings settings() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Esc

private:
    void buildControls();
    void openFileClick();
    void playClick();
    void pauseClick();
    void stopClick();
    void reachFrameClick();
    void applyClick();
    void closeClick();
    void playTick();
    void trackBarMoved(int frame);
    void greyScaleClick();
    void resetAllClick();
    void colorClick(int id);
    void zoomRangesForVideo();
    // Moves to frame n and shows it.
    void showFrame(int64_t n);
    // Reads the next frame into the view; false at the end of the video or on an error.
    bool showNextFrame();
    // Draws the frame shown last again, after the zoom or an adjustment changed.
    void redraw();
    void display(const Picture& p);
    void setInputsEnabled(bool on);
    void log(const QString& line);
    // Close asked for while a capture runs: it stops after the current frame, then the dialog closes.
    bool deferClose();
    // Closes with `result`, or with kRefusedAsFull when this showing's Apply was only refused on a
    // full show: the main window then leaves the show as it was, modified mark included.
    void closeWith(int result);

    SharedState& state_;
    Prompts& prompts_;
    SourceFactory factory_;
    std::unique_ptr<VideoSource> source_;
    bool capturing_ = false;
    bool closeRequested_ = false;
    bool refused_ = false;  // this showing's Apply was refused on a full show
    VideoAdjust adjust_;
    VideoZoom zoom_;
    Picture picture_;
    QImage viewImage_;

    QWidget* videoG_;
    QLineEdit* edtPlayerClip_;
    QPushButton *btnPlayerOpenFile_, *btnPlay_, *btnPause_, *btnStop_;
    QSlider* tbPlay_;
    QLineEdit *edtReachFrameNumber_, *edtLastFrameNumber_;
    QPushButton *btnReachFrame_, *bApply_, *bClose_, *btnResetAll_;
    QPlainTextEdit* memoLog_;
    QSlider *tbrZoom_, *tbrZoomX_, *tbrZoomY_;
    QGroupBox* rgFilter_;
    QButtonGroup* filter_;
    QCheckBox *chkGreyScale_, *chkInvertColors_;
    QSlider *tbrBrightness_, *tbrConstrast_, *tbrSaturation_, *tbrHue_;
    QGroupBox* rgColor_;
    QButtonGroup* color_;
    QTimer* playTimer_;
    std::vector<QWidget*> inputs_;  // disabled while a capture runs
};

}  // namespace ledshow
