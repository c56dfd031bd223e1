#pragma once
// "Load SWF Files": loads a Flash movie, plays, steps and zooms it, and appends every frame ("New
// Movie"), lays its lit pixels with a black outline over a range ("Foreground"), puts it behind a
// range's lit pixels ("Background") or blends it in ("Mix"), optionally with a grey tint. "Demo"
// shows the result in the preview player without changing the show. One batch runs at a time;
// Cancel or Esc stops it after the current frame and keeps what was done. A frame too complex to
// draw whole is shown as far as it was drawn, and the status bar says so.
#include <functional>

#include "import/SwfImport.h"
#include "import/forms/ImportDialog.h"
#include "import/forms/ImportWidgets.h"
#include "platform/Prompts.h"
#include "state/SharedState.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ledshow {

class FlashView;
class FrameRangePicker;
class MoviePanelBox;
class Notice;

class TFSwf : public ImportDialog {
    Q_OBJECT
public:
    // Shown in the status bar while the player shows a frame drawn in part only.
    static constexpr const char* kFrameIncomplete = "Frame drawn incomplete: too complex to draw whole.";

    // showPreview plays OutputImage in the preview player without blocking.
    TFSwf(SharedState& state, Prompts& prompts, std::function<void()> showPreview, QWidget* parent = nullptr);
    ~TFSwf() override;

    // Handlers (also reached through the controls).
    void bbLoadSwfClick();
    void rgLoadTypeClick();
    void updatePlayerButtons();

    FlashView* sFP() const { return sFP_; }
    FrameRangePicker* range() const { return range_; }
    MoviePanelBox* sbPanel() const { return sbPanel_; }
    SwfLoadType loadType() const;
    int sampleScale() const { return sampleScale_; }

protected:
    void prepareShowing() override;
    bool runBatch(bool preview) override;
    bool appendsFrames() const override { return loadType() == SwfLoadType::NewMovie; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPlayer();
    QWidget* buildOptions();
    void layoutPlayer();
    // After "Laod": the slider's range, the frame number and the player's buttons.
    void movieChange();
    void sfpPaint(int frame);
    void showWhetherWhole();
    void sliderChange(int value);
    void showForegroundEnd();
    SwfOptions options() const;
    ImportOutcome runMode(bool preview, const ImportControl& control);
    void setInputsEnabled(bool on);

    SharedState& state_;
    std::string initialFolder_;
    int sampleScale_ = 2;
    bool sliderDragging_ = false;

    FlashView* sFP_;
    MoviePanelBox* sbPanel_;
    QWidget* speedBar_;
    QToolButton *playBtn_, *stopBtn_, *rewindBtn_, *backBtn_, *nextBtn_, *forwardBtn_;
    QLabel* frameNo_;
    Notice* lIncomplete_;
    QScrollBar* scrollBar7_;
    QSlider* slider_;
    FrameRangePicker* range_;
    QButtonGroup* loadTypes_;
    QButtonGroup* filters_;
    QButtonGroup* greyTints_;  // "Choose Grey Type:" (the video dialog's RGColor is another thing)
    QLabel* label1_;
    QSlider* tbMix_;
};

}  // namespace ledshow
