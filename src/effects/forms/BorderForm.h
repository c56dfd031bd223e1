#pragma once
// The border dialog ("FBorder"): a simple dashed outline or a tile pattern drawn round the sign,
// previewed at twice the sign's size (running, when it runs), and laid over a range of frames
// fixed, flashing or running either way; Demo plays the range in the preview player, Apply writes
// it into the show.
#include <QDialog>
#include <QTimer>

#include "effects/Border.h"
#include "effects/BorderTiles.h"
#include "platform/Prompts.h"
#include "state/SharedState.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace ledshow {

class ColorSelectButton;
class PictureBox;
class ColorSwatchRow;
class DemoAnimForm;
class FrameRangePicker;

class TFBorder : public QDialog {
    Q_OBJECT
public:
    TFBorder(SharedState& state, Prompts& prompts, DemoAnimForm& player, QWidget* parent = nullptr);
    ~TFBorder() override;

    // BorderBitmap, as the preview shows it.
    const Picture& borderBitmap() const { return anim_.ring; }
    TColor penColor() const { return pen_; }
    TColor brushColor() const { return brush_; }
    QTimer& timer1() { return timer1_; }

    void BDemoClick();
    void BApplyClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void FormShow();
    QWidget* buildSimpleControls();
    QWidget* buildPatternControls();
    BorderMode mode() const;
    BorderType type() const;
    // DrawSimpleBorder or DrawPatternBorder by the mode, then the preview.
    void drawBorder();
    void drawSimpleBorder_();
    void drawPatternBorder_();
    void showBorder();
    void RGBModeClick();
    void patternSelected(int thickness);
    void RGBorderTypeClick();
    // Pen and brush from the indicators, then the simple border again.
    void takeColors();
    void patternColorChange(int which, TColor c);
    // Demo and Apply: the animation's settings from the controls, inputs off meanwhile.
    void startRun();
    void endRun();
    void progress(uint32_t done, uint32_t total);

    SharedState& state_;
    Prompts& prompts_;
    DemoAnimForm& player_;
    BorderAnimation anim_;
    TColor pen_ = kRed;
    TColor brush_ = kBlack;
    PatternColors patternColors_;

    QButtonGroup* penStyle_;
    QSpinBox* penWidth_;
    QLabel* penLabel_;
    QButtonGroup* rgBMode_;
    QComboBox* cbbSingle_;
    QComboBox* cbbColored_;
    QButtonGroup* rgBorderType_;
    QSpinBox* udStep_;
    ColorSwatchRow* swatches_;
    ColorSelectButton* bsColorSelect_;
    std::array<ColorSelectButton*, 4> patternPickers_{};
    FrameRangePicker* range_;
    PictureBox* panel1_;
    QLabel* image_;
    QPushButton* bDemo_;
    QPushButton* bApply_;
    QPushButton* bCancel_;
    QStatusBar* statusBar_;
    QTimer timer1_;
    bool busy_ = false;
    qint64 lastPump_ = 0;
};

}  // namespace ledshow
