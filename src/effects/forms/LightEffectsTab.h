#pragma once
// The main window's Light Effects tab: the light-colour swatch row with its stepping controls and
// palette files, "Manual Effect : " (five groups of six effects on the buttons A, D, W, S, F, B and
// the same keys, "All ON") and "Auto Effeft : " (auto move and auto fade between two colours).
//
// The keys A, D, W, S, F and B (either case) act while this tab is the current page of the main
// window, from wherever the focus is in that window; they are never consumed. Before a sign exists
// the tab is disabled and its keys do nothing. While an auto run makes its frames, every input to
// the program is held back except Esc, which stops the run after the current frame; a message the
// run shows takes its input as usual.
#include <QObject>
#include <QWidget>
#include <array>

#include "effects/LightColors.h"
#include "effects/LightEffects.h"
#include "platform/Prompts.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace ledshow {

class FramePreview;
class MainForm;
class SharedState;
class SwatchPanel;
struct ShowHooks;

class LightEffectsTab : public QWidget {
    Q_OBJECT
public:
    LightEffectsTab(MainForm& main, Prompts& prompts);
    ~LightEffectsTab() override;

    // Chains onto New, Open, sign setup and the live-mode loader: the extra cells go black and the
    // tab is enabled with the show, the colour mode's presets are shown, sign setup restarts the
    // hold count.
    void useShowHooks(ShowHooks& hooks);
    // Shows the shared state's colours and enables the tab when a sign exists.
    void syncFromState();

    // Handlers.
    void rgLEffeftClick(int group);
    void lmEffect1Click(int tag);
    void bAllOnClick();
    // A key typed in the main window while this tab is shown; true when it was one of A..B.
    bool formKeyPress(QChar key);
    void lc1Click(int i);
    void lc1MouseDown(int i, bool right);
    void plColorClick();
    void lFirstColorChange();
    void lColorModeClick(int item);
    void openPaletteClick();
    void savePaletteClick();
    void fc1Click(int i);
    void fc1MouseDown(int i, bool right);
    void bc1Click(int i);
    void bc1MouseDown(int i, bool right);
    void autoApplyClick();

    bool busy() const { return busy_; }
    QToolButton* effectButton(int k) { return effectButtons_[static_cast<size_t>(k)]; }
    SwatchPanel* lightSwatch(int i) { return lc_[static_cast<size_t>(i)]; }
    SwatchPanel* plColor() { return plColor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSwatchRow();
    QWidget* buildColorControls();
    QGroupBox* buildManualEffects();
    QGroupBox* buildAutoEffects();
    void showLights();
    void showAutoSwatches();
    // Mirrors the controls into the light-colour model.
    void readStepControls();
    void afterEffect(EffectResult r);
    void pickAutoColor(int i, bool fore, bool askDialog);
    TColor askColor();
    LightColors& lights();

    MainForm& main_;
    SharedState& state_;
    Prompts& prompts_;
    bool busy_ = false;
    bool stopRun_ = false;

    std::array<SwatchPanel*, kLightSwatches> lc_{};
    SwatchPanel* plColor_ = nullptr;
    QButtonGroup* lColorChange_ = nullptr;
    QButtonGroup* lColorMode_ = nullptr;
    QGroupBox* lColorModeBox_ = nullptr;
    QSpinBox* lManColor_ = nullptr;
    QSpinBox* lfColor_ = nullptr;
    QButtonGroup* lWaveMode_ = nullptr;
    QComboBox* lFirstColor_ = nullptr;
    QComboBox* lLastColor_ = nullptr;

    QButtonGroup* rgLEffeft_ = nullptr;
    std::array<QToolButton*, kLightEffectButtons> effectButtons_{};
    std::array<int, kLightEffectButtons> tags_{0, 1, 2, 3, 4, 5};
    QSpinBox* lmud_ = nullptr;
    QPushButton* bAllOn_ = nullptr;

    QComboBox* alMode_ = nullptr;
    QSpinBox* alStep_ = nullptr;
    QSpinBox* alDiv_ = nullptr;
    std::array<SwatchPanel*, 8> fc_{};
    std::array<SwatchPanel*, 8> bc_{};
    QButtonGroup* alFunc_ = nullptr;
    QPushButton* autoApply_ = nullptr;
    FramePreview* preview_ = nullptr;
};

}  // namespace ledshow
