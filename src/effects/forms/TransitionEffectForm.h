#pragma once
// "Custom Effect": the user draws the next picture over the current frame with the cell editor
// (pen, line, rectangles, selections, text, loaded pictures), tries the transition styles in a
// live preview, and OK replaces the current frame by the 55-frame transition from the frame before
// it to the new picture. The editor stores nothing into the show until OK.
#include <QDialog>
#include <QFont>
#include <QTimer>
#include <array>
#include <vector>

#include "platform/Picture.h"
#include "platform/Prompts.h"
#include "show/ColorModes.h"
#include "state/SharedState.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace ledshow {

class CanvasWidget;
class ColorPanelWidget;
class ColorSelectButton;
class TransitionView;

// The transition dialog's text in the dialog's font settings: text colour on the background
// colour, no smoothing, cut to the 1024 x 1024 stamp. Cells (c, r) at r * width + c.
struct TransitionText {
    int width = 0, height = 0;
    std::vector<TColor> cells;
};
TransitionText renderTransitionText(const QFont& font, const QString& text, TColor ink, TColor paper);

class TFEffect : public QDialog {
    Q_OBJECT
public:
    TFEffect(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~TFEffect() override;

    // The scroll box's design size, which sets the cell size.
    static constexpr int kBoxWidth = 792, kBoxHeight = 282;

    CanvasWidget* editorWidget() { return eImage_; }
    TransitionView* previousView() { return ppShow_; }
    TransitionView* nextView() { return npShow_; }
    int cellSize() const { return cellSize_; }
    const Picture& previousFrame() const { return previousFrame_; }
    const Picture& nextPicture() const { return nextPicture_; }
    TColor leftColor() const { return leftColor_; }
    TColor rightColor() const { return rightColor_; }

    void formShow();
    void styleClick(int row);
    void okClick();
    void renderEffectText();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    QWidget* buildTools();
    QWidget* buildTextControls();
    QWidget* buildColors();
    void selectTool(int tool);
    void handNextPicture();
    void swatchPressed(int i, bool left, bool right);
    void swatchDoubleClicked(int i);
    void colorSelectChosen(TColor c);
    void loadPictureClick();
    void showColors();
    void setTextControlsEnabled(bool on);

    SharedState& state_;
    Prompts& prompts_;
    // The new picture, the floating selection and the clipboard of Cut and Copy (x * 1024 + y).
    std::vector<TColor> effectCells_, effectSelection_, effectClipboard_;
    TColor leftColor_ = kRed, rightColor_ = kBlack;
    int cellSize_ = 1;
    Picture previousFrame_, nextPicture_;

    QScrollArea* eScrollBox_ = nullptr;
    CanvasWidget* eImage_ = nullptr;
    std::array<QToolButton*, 6> toolButtons_{};
    QCheckBox* ecbStrech_ = nullptr;
    QLineEdit* eEdit_ = nullptr;
    QComboBox* eFontName_ = nullptr;
    QSpinBox* eFontSize_ = nullptr;
    QComboBox* eFontStyle_ = nullptr;
    QCheckBox* eUnderline_ = nullptr;
    ColorPanelWidget* epcLeft_ = nullptr;
    ColorPanelWidget* epcRight_ = nullptr;
    std::array<ColorPanelWidget*, kColorPanelCount> swatches_{};
    ColorSelectButton* colorSelect_ = nullptr;
    TransitionView* ppShow_ = nullptr;
    TransitionView* npShow_ = nullptr;
    QListWidget* cbStyle_ = nullptr;
    QPushButton* bOk_ = nullptr;
    QTimer timer1_, timer2_;
};

}  // namespace ledshow
