/*
 * Builds the "Sound Activity" tab as a grid of four groups (capture device, two level meters,
 * playlist, hardware manager) and wires each control to the AudioEngine, LiveMode or main window
 * through small lambdas. Control changes go out to audio_; the engine's signals
 * (audioDeviceSelected, trackChanged, levels, peak, error) come back and update the controls,
 * always under a QSignalBlocker so the update is not sent back to the engine. Each sound peak goes
 * through live_.peak to choose the current frame. Programs flow from addPrograms into programs_,
 * which decides how many P buttons are armed; programClick then loads one through loadProgramFile,
 * which only useShowHooks sets. Every live-mode failure ends in liveFailed, which unticks the
 * hardware box without re-entering its handler.
 */
#include "output/forms/SoundActivityPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include "state/LiveProgram.h"
#include "platform/AudioLevels.h"
#include "platform/FileKind.h"
#include "platform/qt/AudioEngine.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

// An analogue level meter: a needle over a scale from 0 to 100 %, red past 80 %.
class VuMeter final : public QWidget {
public:
    explicit VuMeter(const QString& name) {
        setObjectName(name);
        // A fixed height keeps the meter from growing with the tab (and the main window with it).
        setFixedHeight(90);
        setMinimumWidth(80);
    }
    // A non-finite reading becomes 0 and the rest is clamped to 0..100, so 130 paints as 100 and
    // NaN as 0; an unchanged value skips the repaint.
    void setLevel(double percent) {
        double v = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
        if (v == level_) return;
        level_ = v;
        update();
    }
    double level() const { return level_; }
    bool active() const { return active_; }
    // The meter face is 4 wide to 3 high.
    void fitWidthToHeight() { setFixedWidth(std::max(minimumHeight(), height()) * 4 / 3); }
    // Switching off also drops the needle to 0, so a meter that is turned on again starts from
    // rest until the next level arrives.
    void setActive(bool on) {
        active_ = on;
        if (!on) level_ = 0;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The face is the largest 4:3 box that fits, centred: a 200x90 widget gives w = min(200,
        // 120) = 120 and h = 90, so the face starts at x = 40.
        int w = std::min(width(), height() * 4 / 3), h = w * 3 / 4;
        QRectF face((width() - w) / 2.0, (height() - h) / 2.0, w, h);
        p.fillRect(face, active_ ? QColor(250, 240, 200) : palette().window().color());
        p.setPen(Qt::darkGray);
        p.drawRect(face);
        QPointF pivot(face.center().x(), face.bottom() - h * 0.08);
        double radius = h * 0.75;
        // Maps a percentage to a point on the arc: 0 % lies at 135 degrees (upper left), 50 % at
        // 90 (straight up) and 100 % at 45 (upper right). Screen y grows downward, so the sine is
        // subtracted.
        auto at = [&](double percent, double r) {
            double a = qDegreesToRadians(135.0 - 90.0 * percent / 100.0);
            return QPointF(pivot.x() + r * std::cos(a), pivot.y() - r * std::sin(a));
        };
        // Eleven ticks, one every 10 %; only those at 90 and 100 satisfy t > 80 and are drawn red.
        for (int t = 0; t <= 100; t += 10) {
            p.setPen(QPen(t > 80 ? Qt::red : Qt::black, 1.5));
            p.drawLine(at(t, radius * 0.9), at(t, radius));
        }
        p.setPen(QPen(active_ ? Qt::black : Qt::gray, 2));
        p.drawLine(pivot, at(level_, radius * 0.95));
    }

private:
    double level_ = 0;
    bool active_ = false;
};

namespace {

// The range is set before the value, because a QSlider starts at 0..99 and would clamp a value
// such as 50000 set first.
QSlider* trackBar(const char* name, int min, int max, int value) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QToolButton* speedButton(const char* name, const char* caption) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    return b;
}

// The combo's items become the lines; item n is selected when there are items and n >= 0.
void fillComboItems(QComboBox* combo, const QStringList& lines, int n) {
    // The blocker keeps clear and addItems from emitting currentIndexChanged, which the
    // constructor forwards to the engine; an out-of-range n leaves the selection to the combo.
    const QSignalBlocker b(combo);
    combo->clear();
    combo->addItems(lines);
    if (!lines.isEmpty() && n >= 0 && n < lines.size()) combo->setCurrentIndex(n);
}

}  // namespace

// Every control is created, placed and given an object name before any handler is connected, and
// the device list is filled last, so building the tab sends nothing to the engine except the
// volume and balance pushed below.
SoundActivityPanel::SoundActivityPanel(MainForm& main, AudioEngine& audio, LiveMode& live, Prompts& prompts)
    : main_(main), audio_(audio), live_(live), prompts_(prompts) {
    setObjectName("SoundActivityPanel");
    auto* grid = new QGridLayout(this);

    // Capture device.
    auto* capture = new QGroupBox("Audio capture device");
    auto* cap = new QVBoxLayout(capture);
    cboAudioDevices_ = new QComboBox;
    cboAudioDevices_->setObjectName("cboAudioDevices");
    cboAudioDevices_->setPlaceholderText("SELECT AN AUDIO CAPTURE DEVICE");
    cboAudioInputs_ = new QComboBox;
    cboAudioInputs_->setObjectName("cboAudioInputs");
    nameControl(cboAudioDevices_, "Capture device");
    // 50000 only holds until audioDeviceSelected replaces it with the engine's input level.
    tbrAudioInputLevel_ = trackBar("tbrAudioInputLevel", 0, 65535, 50000);
    chkRenderAudioDevice_ = new QCheckBox("AUDIO DEVICE RENDERING");
    chkRenderAudioDevice_->setObjectName("chkRenderAudioDevice");
    QFont bold = chkRenderAudioDevice_->font();
    bold.setBold(true);
    chkRenderAudioDevice_->setFont(bold);
    cap->addWidget(cboAudioDevices_);
    cap->addWidget(buddyLabel("audio input:", cboAudioInputs_));
    cap->addWidget(cboAudioInputs_);
    cap->addWidget(buddyLabel("audio input level", tbrAudioInputLevel_));
    cap->addWidget(tbrAudioInputLevel_);
    cap->addWidget(chkRenderAudioDevice_);
    grid->addWidget(capture, 0, 0);

    // Level meters.
    auto* meters = new QHBoxLayout;
    leftMeter_ = new VuMeter("pnLeftVUMeter");
    rightMeter_ = new VuMeter("pnRightVUMeter");
    meters->addWidget(leftMeter_);
    meters->addWidget(rightMeter_);
    grid->addLayout(meters, 1, 0);

    // Playlist.
    auto* playlist = new QGroupBox;
    auto* pl = new QVBoxLayout(playlist);
    auto* buttons = new QHBoxLayout;
    auto* add = speedButton("btnAddToPlaylist", "Add");
    auto* play = speedButton("btnPlaylistPlay", "Play");
    auto* next = speedButton("btnPlaylistNext", "Next");
    auto* previous = speedButton("btnPlaylistPrevious", "Previous");
    auto* close = speedButton("btnClosePlaylist", "Close");
    auto* clear = speedButton("btnClearPlaylist", "Clear");
    for (QToolButton* b : {add, play, next, previous, close, clear}) buttons->addWidget(b);
    pl->addLayout(buttons);
    lstPlaylist_ = new QListWidget;
    lstPlaylist_->setObjectName("lstPlaylist");
    lstPlaylist_->setAccessibleName("Playlist");
    pl->addWidget(lstPlaylist_);
    auto* volume = trackBar("tbrAudioVolume", 0, 65535, 32256);
    // Balance is symmetric around 0, the centre, from -kBalanceMax to kBalanceMax.
    auto* balance = trackBar("tbrAudioBalance", -kBalanceMax, kBalanceMax, 0);
    auto* progress = trackBar("tbrPlayerProgress", 0, 100, 0);
    auto* bars = new QGridLayout;
    bars->addWidget(buddyLabel("Volume :", volume), 0, 0);
    bars->addWidget(volume, 0, 1);
    bars->addWidget(buddyLabel("Balance :", balance), 1, 0);
    bars->addWidget(balance, 1, 1);
    bars->addWidget(buddyLabel("Track Bar:", progress), 2, 0);
    bars->addWidget(progress, 2, 1);
    pl->addLayout(bars);
    grid->addWidget(playlist, 0, 1, 2, 1);

    // Hardware manager: program list, P1..P16 and live mode.
    auto* hardware = new QGroupBox("Hardware Manager ");
    auto* hw = new QVBoxLayout(hardware);
    auto* sbAddProg = speedButton("sbAddProg", "Add");
    lsProglist_ = new QListWidget;
    lsProglist_->setObjectName("LsProglist");
    lsProglist_->setAccessibleName("Programs");
    auto* progGrid = new QGridLayout;
    // Four buttons per row: t = 5 lands in row 1, column 1 and is captioned P6. Each starts
    // disabled until armProgramButtons, and the lambda keeps its own index t.
    for (int t = 0; t < live::kProgramButtons; ++t) {
        auto* b = new QPushButton(QString("P%1").arg(t + 1));
        b->setObjectName(QString("BPr%1").arg(t + 1));
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, t] { programClick(t); });
        programButtons_[static_cast<size_t>(t)] = b;
        progGrid->addWidget(b, t / 4, t % 4);
    }
    auto* clearProgs = new QPushButton("Clear");
    clearProgs->setObjectName("BClearProglist");
    auto* sendAll = new QPushButton("Send All Programs");
    sendAll->setObjectName("BSendAll");
    sendAll->setEnabled(false);
    // The main window's own "Send to Hardware Enabled" box is moved into this group, so its
    // toggles are handled here.
    hardwareEnable_ = main_.hardwareEnable();
    hw->addWidget(sbAddProg);
    hw->addWidget(lsProglist_);
    hw->addLayout(progGrid);
    hw->addWidget(clearProgs);
    hw->addWidget(hardwareEnable_);
    hw->addWidget(sendAll);
    grid->addWidget(hardware, 0, 2, 2, 1);

    // Index 4 is the page that pageChanged treats as this tab; without that page the panel is
    // placed in no layout.
    if (QWidget* page = main_.tabPage(4)) page->layout()->addWidget(this);

    // Capture device handlers.
    connect(cboAudioDevices_, &QComboBox::currentIndexChanged, this, [this](int i) { audio_.setAudioDevice(i); });
    connect(cboAudioInputs_, &QComboBox::currentIndexChanged, this, [this](int i) { audio_.setAudioInput(i); });
    connect(&audio_, &AudioEngine::audioDeviceSelected, this, &SoundActivityPanel::audioDeviceSelected);
    connect(tbrAudioInputLevel_, &QSlider::valueChanged, this, [this](int v) { audio_.setInputLevel(v); });
    // When the engine refuses rendering the box is unticked under a blocker, so toggled does not
    // fire again and call setRendering(false).
    connect(chkRenderAudioDevice_, &QCheckBox::toggled, this, [this](bool on) {
        if (!audio_.setRendering(on)) {
            const QSignalBlocker b(chkRenderAudioDevice_);
            chkRenderAudioDevice_->setChecked(false);
        }
    });

    // Playlist handlers.
    connect(add, &QToolButton::clicked, this, &SoundActivityPanel::addToPlaylistClick);
    // Unticking the box runs its toggled handler, which stops device rendering; if it was already
    // unticked nothing is emitted and nothing is stopped.
    connect(play, &QToolButton::clicked, this, [this] {
        chkRenderAudioDevice_->setChecked(false);  // stops device rendering
        audio_.play();
        selectPlaylistRow();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        audio_.next();
        selectPlaylistRow();
    });
    connect(previous, &QToolButton::clicked, this, [this] {
        audio_.previous();
        selectPlaylistRow();
    });
    // A click both moves the engine to that row and starts playing it, which relies on rows
    // matching the engine's playlist indices.
    connect(lstPlaylist_, &QListWidget::itemClicked, this, [this] {
        audio_.setPlaylistIndex(lstPlaylist_->currentRow());
        audio_.play();
    });
    connect(close, &QToolButton::clicked, this, [this] { audio_.closePlayer(); });
    // The list and the engine's playlist are emptied together so their indices keep matching.
    connect(clear, &QToolButton::clicked, this, [this] {
        audio_.clearPlaylist();
        lstPlaylist_->clear();
        audio_.closePlayer();
    });
    connect(volume, &QSlider::valueChanged, this, [this](int v) { audio_.setVolume(v); });
    connect(balance, &QSlider::valueChanged, this, [this](int v) { audio_.setBalance(v); });
    // valueChanged did not fire for the values set at creation, so the starting volume and balance
    // are sent once by hand.
    audio_.setVolume(volume->value());
    audio_.setBalance(balance->value());
    connect(&audio_, &AudioEngine::trackChanged, this, [this] { selectPlaylistRow(); });
    connect(&audio_, &AudioEngine::error, this, [this](const QString& text) { prompts_.error(text.toStdString()); });

    // Meters and peaks.
    connect(&audio_, &AudioEngine::levels, this, [this](double l, double r) {
        leftMeter_->setLevel(l);
        rightMeter_->setLevel(r);
    });
    connect(&audio_, &AudioEngine::peak, this, &SoundActivityPanel::audioPeak);
    connect(&main_, &MainForm::tabChanged, this, &SoundActivityPanel::pageChanged);

    // Program list and live mode.
    connect(sbAddProg, &QToolButton::clicked, this, &SoundActivityPanel::addProgramsClick);
    connect(clearProgs, &QPushButton::clicked, this, &SoundActivityPanel::clearProgramsClick);
    connect(hardwareEnable_, &QCheckBox::toggled, this, &SoundActivityPanel::hardwareEnableClick);

    // Runs after all connections, so the engine's current device and inputs show from the start.
    fillDevices();
}

SoundActivityPanel::~SoundActivityPanel() = default;

// With no device selected (index -1) the inputs combo stays as it was and the placeholder text
// shows.
void SoundActivityPanel::fillDevices() {
    fillComboItems(cboAudioDevices_, audio_.audioDevices(), audio_.audioDevice());
    if (audio_.audioDevice() >= 0) audioDeviceSelected();
}

// Mirrors the engine's device, inputs and input level into the controls; every write is blocked,
// so the sync never calls setAudioDevice, setAudioInput or setInputLevel back.
void SoundActivityPanel::audioDeviceSelected() {
    {
        const QSignalBlocker b(cboAudioDevices_);
        cboAudioDevices_->setCurrentIndex(audio_.audioDevice());
    }
    fillComboItems(cboAudioInputs_, audio_.audioInputs(), audio_.audioInput());
    const QSignalBlocker b(tbrAudioInputLevel_);
    tbrAudioInputLevel_->setValue(audio_.inputLevel());
}

// Metering runs only while tab 4 is showing: entering it sizes both meters to 4:3 and activates
// them; leaving it stops the engine's meters, rests the needles at 0 and closes the player.
void SoundActivityPanel::pageChanged(int index) {
    bool soundTab = index == 4;
    if (soundTab) {
        leftMeter_->fitWidthToHeight();
        rightMeter_->fitWidthToHeight();
    }
    audio_.setMetersActive(soundTab);
    leftMeter_->setActive(soundTab);
    rightMeter_->setActive(soundTab);
    if (!soundTab) audio_.closePlayer();
}

void SoundActivityPanel::selectPlaylistRow() {
    int i = audio_.playlistIndex();
    // A playlist index of -1, or one past the list's rows, leaves the selection unchanged.
    if (i >= 0 && i < lstPlaylist_->count()) lstPlaylist_->setCurrentRow(i);
}

// Each chosen path that exists but is not a file is refused with its own message, and the others
// are still added; every accepted file goes to both the engine and the list, in the same order.
void SoundActivityPanel::addToPlaylistClick() {
    FileDialogRequest r;
    r.title = "Add to Playlist";
    r.filter = "Sound Files (*.mp3 *.wav);;All Files (*)";
    for (const std::string& f : prompts_.openFiles(r)) {
        if (isPresentButNotAFile(f)) {
            prompts_.error("Cannot add " + f + " to the playlist: it is not a file.");
            continue;
        }
        audio_.addToPlaylist(QString::fromStdString(f));
        lstPlaylist_->addItem(QString::fromStdString(f));
    }
}

// The two dB readings are not used. A peak that yields no frame changes nothing; otherwise the
// frame is set before any line error is reported, so the view still follows the sound when sending
// fails.
void SoundActivityPanel::audioPeak(double leftPercent, double, double rightPercent, double) {
    std::string error;
    std::optional<int> f = live_.peak(main_.state().show.nav, leftPercent, rightPercent, error);
    if (!f) return;
    main_.setCurrentFrame(*f);
    if (!error.empty()) liveFailed(error);
}

// Off: live mode ends and the program-select action follows the connection state. On: a failed
// switchOn goes through liveFailed, and success keeps program select disabled while live.
void SoundActivityPanel::hardwareEnableClick(bool checked) {
    QAction* sbClock = main_.actions().programSelect;
    if (!checked) {
        live_.switchOff();
        sbClock->setEnabled(main_.isConnected(sbClock));
        return;
    }
    std::string error;
    if (!live_.switchOn(error)) {
        liveFailed(error);
        return;
    }
    sbClock->setEnabled(false);
}

// The line failed or never opened: the user is told once and live mode is shown as off.
void SoundActivityPanel::liveFailed(const std::string& error) {
    {
        // Blocked so unticking does not reach hardwareEnableClick(false) and call switchOff a
        // second time.
        const QSignalBlocker b(hardwareEnable_);
        hardwareEnable_->setChecked(false);
    }
    main_.actions().programSelect->setEnabled(main_.isConnected(main_.actions().programSelect));
    prompts_.error(error);
}

void SoundActivityPanel::addProgramsClick() {
    FileDialogRequest r;
    r.title = "Add Programs";
    r.filter = "KELT KV3 Files (*.kelt *.kv3);;All Files (*)";
    addPrograms(prompts_.openFiles(r));
}

// Bad paths are reported one message each and skipped. The list is then rebuilt from
// programs_.files() instead of appended, so it always shows exactly what programs_ holds.
void SoundActivityPanel::addPrograms(const std::vector<std::string>& chosen) {
    std::vector<std::string> files;
    for (const std::string& f : chosen) {
        if (isPresentButNotAFile(f))
            prompts_.error("Cannot add " + f + " to the program list: it is not a file.");
        else
            files.push_back(f);
    }
    programs_.add(files);
    lsProglist_->clear();
    for (const std::string& f : programs_.files()) lsProglist_->addItem(QString::fromStdString(f));
    armProgramButtons();
}

void SoundActivityPanel::clearProgramsClick() {
    programs_.clear();
    lsProglist_->clear();
    armProgramButtons();
}

// Button t is enabled only while t < armedButtons(): with 3 armed, P1..P3 are on and P4..P16 off.
void SoundActivityPanel::armProgramButtons() {
    for (int t = 0; t < live::kProgramButtons; ++t)
        programButtons_[static_cast<size_t>(t)]->setEnabled(t < programs_.armedButtons());
}

// hooks is captured by reference, so it has to outlive every call of loadProgramFile. An error,
// either as a returned message or a thrown exception, is shown and gives false; only success runs
// the three show hooks, in this order.
void SoundActivityPanel::useShowHooks(ShowHooks& hooks) {
    loadProgramFile = [this, &hooks](const std::string& path) {
        std::string why;
        try {
            why = loadLiveProgram(main_.state(), path, hooks.box());
        } catch (const std::exception& e) {
            why = "Unable to open " + path + ": " + e.what() + ".";
        }
        if (!why.empty()) {
            prompts_.error(why);
            return false;
        }
        // As after Open, except that the palette view, the Flash preview and the automatic-effect
        // list stay as they are.
        ShowHooks::call(hooks.showReplaced);
        ShowHooks::call(hooks.colorModeApplied);
        ShowHooks::call(hooks.enableOutputCommands);
        return true;
    };
}

// The host's callbacks tie LiveMode back to this window: loadProjectFile is false while
// loadProgramFile is unset, and pumpMessages lets the window process events during the load. Only
// LineFailed ends live mode here; every other result is left to LiveMode.
void SoundActivityPanel::programClick(int t) {
    ProgramHost host;
    host.loadProjectFile = [this](const std::string& path) { return loadProgramFile && loadProgramFile(path); };
    host.selectProgramSlot = [this](int slot) {
        // The show controls were just enabled again; the program-select panel stays off in live mode.
        QAction* sbClock = main_.actions().programSelect;
        sbClock->setEnabled(main_.isConnected(sbClock) && !live_.isOn());
        main_.cbProg()->setChecked(true);
        main_.cbOProg()->setEnabled(true);
        main_.cbOProg()->setCurrentIndex(slot);
    };
    host.pumpMessages = [] { QCoreApplication::processEvents(); };
    std::string error;
    if (live_.loadProgram(programs_, t, host, error) == LiveMode::LoadResult::LineFailed) liveFailed(error);
}

}  // namespace ledshow
