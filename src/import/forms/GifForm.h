#pragma once
// "Load GIF Files": loads an animated GIF, plays and steps it, and appends every frame to the show
// ("New Movie", optionally through the NonLinear tone curve) or mixes the frames at a chosen rate
// into a range of show frames ("Background"). "Demo" shows the result in the preview player
// without changing the show. One batch runs at a time; Cancel or Esc stops it after the current
// frame and keeps what was done.
#include <QDialog>
#include <functional>
#include <memory>

#include "import/GifImport.h"
#include "platform/GifAnimation.h"
#include "platform/Prompts.h"
#include "state/SharedState.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ledshow {

class FrameRangePicker;
class GifAnimator;

class TFGif : public QDialog {
    Q_OBJECT
public:
    // showPreview plays OutputImage in the preview player without blocking.
    TFGif(SharedState& state, Prompts& prompts, std::function<void()> showPreview, QWidget* parent = nullptr);
    ~TFGif() override;

    enum LoadType { NewMovie = 0, Background = 1 };

    // Handlers (also reached through the controls).
    void bbLoadgifClick();
    void bApplyClick();
    void bDemoClick();
    void rgLoadTypeClick();

    GifAnimation* gif() const { return gif_.get(); }
    GifAnimator* animator() const { return image_; }
    FrameRangePicker* range() const { return range_; }
    QString statusText() const;
    bool busy() const { return busy_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void reject() override;

private:
    void buildPlayer(QVBoxLayout* into);
    void updatePlayerButtons();
    void imageChange();
    void imageFrameChanged();
    void sliderChange(int value);
    LoadType loadType() const;
    MixFilter filter() const;
    // Runs the chosen mode into the show (Apply) or into the preview (Demo); false when nothing
    // could run (no GIF loaded).
    bool runBatch(bool preview);
    ImportOutcome runMode(bool preview, bool background, bool haveFrames, const ImportControl& control);
    void setInputsEnabled(bool on);
    void setStatus(const QString& text);
    bool pumpAndAskStop();

    SharedState& state_;
    Prompts& prompts_;
    std::function<void()> showPreview_;
    std::unique_ptr<GifAnimation> gif_;
    std::string initialFolder_;
    bool busy_ = false;
    bool stopAsked_ = false;
    qint64 lastPump_ = 0;

    FrameRangePicker* range_;
    QRadioButton* linear_;
    QRadioButton* nonLinear_;
    QLabel* label1_;
    QSlider* tbMix_;
    QRadioButton* newMovie_;
    QRadioButton* background_;
    QPushButton* bbLoadgif_;
    QPushButton* bDemo_;
    QPushButton* bApply_;
    QPushButton* bCancel_;
    GifAnimator* image_;
    QWidget* speedBar_;
    QToolButton *playBtn_, *stopBtn_, *rewindBtn_, *backBtn_, *nextBtn_, *forwardBtn_;
    QLabel* frameNo_;
    QSlider* slider_;
    QStatusBar* statusBar_;
    QLabel* statusPanel_;
};

}  // namespace ledshow
