#pragma once
// The main window's "Auto Lighting" tab (the automatic effects: seven groups, 37 effects, their
// frame count and step, preview and Apply; the palette panel; the "Ready Effects" group, which the
// SWF import fills) and its "Sound Wave" tab (the equalizer bars). The palette panel sits in
// whichever of the two tabs is shown. Both tabs are disabled until a sign exists.
//
// A click in either list previews one tick of the list's timer later (so the list redraws first),
// in the preview player at speed 8; Apply appends the frames at the end of the show.
#include <QWidget>

#include "effects/AutoEffects.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

namespace ledshow {

class DemoAnimForm;
class MainForm;
class PalettePanel;
class SharedState;
struct ShowHooks;

class AutoLightingTab : public QWidget {
    Q_OBJECT
public:
    AutoLightingTab(MainForm& main, Prompts& prompts, DemoAnimForm& player, Random& random);
    ~AutoLightingTab() override;

    // Chains onto New, Open and sign setup: the tabs follow whether a sign exists.
    void useShowHooks(ShowHooks& hooks);
    void syncFromState();

    // The empty "Ready Effects" group box (GBReadyEffect) of the Auto Lighting tab, for the SWF
    // import's ready-effect browser to fill with its own controls.
    QGroupBox* readyEffectGroup() { return readyEffects_; }
    PalettePanel* palettePanel() { return palette_; }
    QWidget* soundWavePage() { return soundWave_; }

    // Handlers of the Auto Lighting tab.
    void cbAutoEffectChange(int group);
    void lvAutoEffectClick();
    void timer3Timer();
    void bAdd008Click();
    int autoEffectNumber() const;
    // Handlers of the Sound Wave tab.
    void lvEqualizerClick();
    void timer2Timer();
    void sButton2Click();
    // The palette panel follows the tab shown.
    void tabChanged(int index);

    QComboBox* effectGroups() { return cbAutoEffect_; }
    QListWidget* effectList() { return lvAutoEffect_; }
    QListWidget* equalizerList() { return lvEqualizer_; }
    QSpinBox* frameCount() { return seFrameNum_; }
    QSpinBox* step() { return alStep2_; }
    QCheckBox* preview() { return cbPreview_; }
    QSpinBox* equFrameCount() { return equFrameNum_; }
    QSpinBox* equStep() { return equStep_; }
    QCheckBox* equPreview() { return cbEquPreview_; }
    QButtonGroup* equColorEffect() { return equColorEffect_; }
    QTimer* timer2() { return timer2_; }
    QTimer* timer3() { return timer3_; }

private:
    QWidget* buildEffectControls();
    QWidget* buildSoundWave();
    EqualizerRun equalizerRun() const;
    void startPreview(QTimer* timer);
    void showPreview(const AutoEffectResult& r, bool show);
    void afterApply(const AutoEffectResult& r);

    MainForm& main_;
    SharedState& state_;
    Prompts& prompts_;
    DemoAnimForm& player_;
    Random& random_;

    PalettePanel* palette_ = nullptr;
    QGroupBox* gbAutoLighting_ = nullptr;
    QGroupBox* gbEqualizer_ = nullptr;
    QGroupBox* readyEffects_ = nullptr;
    QWidget* soundWave_ = nullptr;
    QComboBox* cbAutoEffect_ = nullptr;
    QListWidget* lvAutoEffect_ = nullptr;
    QSpinBox* seFrameNum_ = nullptr;
    QSpinBox* alStep2_ = nullptr;
    QCheckBox* cbPreview_ = nullptr;
    QPushButton* bAdd008_ = nullptr;
    QListWidget* lvEqualizer_ = nullptr;
    QSpinBox* equFrameNum_ = nullptr;
    QSpinBox* equStep_ = nullptr;
    QSpinBox* equMoveStep_ = nullptr;
    QSpinBox* equColStep_ = nullptr;
    QCheckBox* cbEquPreview_ = nullptr;
    QPushButton* sButton2_ = nullptr;
    QButtonGroup* equColorEffect_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* timer3_ = nullptr;
};

// The 37 pictures of AutolightImage (16 x 16), drawn by running each effect on a small sign.
const std::vector<QIcon>& autoEffectIcons();

}  // namespace ledshow
