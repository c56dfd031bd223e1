#pragma once
// The main window's "Sound Activity" tab: the capture device, the playlist, the level meters, the
// program list with its buttons P1..P16 and live mode. Peaks of the sound pick the current frame;
// in live mode each one is also sent to the controller.
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "output/LiveMode.h"
#include "platform/Prompts.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;

namespace ledshow {

class AudioEngine;
class MainForm;
struct ShowHooks;
class VuMeter;

class SoundActivityPanel : public QWidget {
    Q_OBJECT
public:
    // Fills the tab page of the main window and takes over its "Send to Hardware Enabled" box.
    SoundActivityPanel(MainForm& main, AudioEngine& audio, LiveMode& live, Prompts& prompts);
    ~SoundActivityPanel() override;

    // Reads, checks and puts a program's project file in place of the show, setting the main
    // window up for it; false when refused (the user has been told, nothing changed).
    std::function<bool(const std::string& path)> loadProgramFile;
    // Loads programs the way Open places a show, through the main window's show hooks.
    void useShowHooks(ShowHooks& hooks);

    // Handlers, reachable for tests.
    void audioPeak(double leftPercent, double leftDb, double rightPercent, double rightDb);
    void programClick(int t);
    // Appends files to the program list and arms P1..Pm (what "Add" does with the chosen files).
    void addPrograms(const std::vector<std::string>& files);
    const ProgramList& programs() const { return programs_; }

private:
    // The main window's page control moved to tab index (live mode has already ended).
    void pageChanged(int index);
    void fillDevices();
    void audioDeviceSelected();
    void hardwareEnableClick(bool checked);
    void liveFailed(const std::string& error);
    void addToPlaylistClick();
    void selectPlaylistRow();
    void addProgramsClick();
    void clearProgramsClick();
    void armProgramButtons();

    MainForm& main_;
    AudioEngine& audio_;
    LiveMode& live_;
    Prompts& prompts_;
    ProgramList programs_;

    QComboBox* cboAudioDevices_ = nullptr;
    QComboBox* cboAudioInputs_ = nullptr;
    QSlider* tbrAudioInputLevel_ = nullptr;
    QCheckBox* chkRenderAudioDevice_ = nullptr;
    VuMeter* leftMeter_ = nullptr;
    VuMeter* rightMeter_ = nullptr;
    QListWidget* lstPlaylist_ = nullptr;
    QListWidget* lsProglist_ = nullptr;
    std::array<QPushButton*, live::kProgramButtons> programButtons_{};
    QCheckBox* hardwareEnable_ = nullptr;
};

}  // namespace ledshow
