#pragma once
// "Load GIF Files": loads an animated GIF, plays and steps it, and appends every frame to the show
// ("New Movie", optionally through the NonLinear tone curve) or mixes the frames at a chosen rate
// into a range of show frames ("Background"). "Demo" shows the result in the preview player
// without changing the show. One batch runs at a time; Cancel or Esc stops it after the current
// frame and keeps what was done.
#include <functional>
#include <memory>

#include "import/GifImport.h"
#include "import/forms/ImportDialog.h"
#include "import/forms/ImportWidgets.h"
#include "platform/GifAnimation.h"
#include "platform/Prompts.h"
#include "state/SharedState.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ledshow {

class FrameRangePicker;
class GifAnimator;

class TFGif : public ImportDialog {
    Q_OBJECT
public:
    // showPreview plays OutputImage in the preview player without blocking.
    TFGif(SharedState& state, Prompts& prompts, std::function<void()> showPreview, QWidget* parent = nullptr);
    ~TFGif() override;

    enum LoadType { NewMovie = 0, Background = 1 };

    // Handlers (also reached through the controls).
    void bbLoadgifClick();
    void rgLoadTypeClick();

    GifAnimation* gif() const { return gif_.get(); }
    GifAnimator* animator() const { return image_; }
    FrameRangePicker* range() const { return range_; }

protected:
    void prepareShowing() override;
    bool runBatch(bool preview) override;
    bool appendsFrames() const override { return loadType() == NewMovie; }

private:
    void buildPlayer(QVBoxLayout* into);
    void updatePlayerButtons();
    void imageChange();
    void imageFrameChanged();
    void sliderChange(int value);
    LoadType loadType() const;
    MixFilter filter() const;
    ImportOutcome runMode(bool preview, bool background, bool haveFrames, const ImportControl& control);
    void setInputsEnabled(bool on);

    SharedState& state_;
    std::unique_ptr<GifAnimation> gif_;
    std::string initialFolder_;

    FrameRangePicker* range_;
    QRadioButton* linear_;
    QRadioButton* nonLinear_;
    QLabel* label1_;
    QSlider* tbMix_;
    QRadioButton* newMovie_;
    QRadioButton* background_;
    GifAnimator* image_;
    QWidget* speedBar_;
    QToolButton *playBtn_, *stopBtn_, *rewindBtn_, *backBtn_, *nextBtn_, *forwardBtn_;
    QLabel* frameNo_;
    QSlider* slider_;
};

}  // namespace ledshow
