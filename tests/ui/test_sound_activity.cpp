// The Sound Activity tab on the main window: program buttons, live mode over the emulator's
// pseudo-terminal, and peaks from the playlist player moving the current frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <thread>

#include "output/LiveMode.h"
#include "output/forms/SoundActivityPanel.h"
#include "platform/AudioDecoder.h"
#include "platform/SerialPort.h"
#include "platform/qt/AudioEngine.h"
#include "show/ProjectFile.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "support/ControllerEmulator.h"
#include "support/QtApp.h"
#include "support/ScriptedClock.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

using Bytes = std::vector<uint8_t>;

// Members initialize in declaration order. The application, state, prompts, clock, emulator and
// port come first because the main form, audio engine, live mode and panel are built on them.
struct SoundActivityTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    test::ScriptedClock clock;
    test::ControllerEmulator emulator;
    PosixSerialPort port;
    MainForm w{state, prompts};
    AudioEngine audio{clock};
    LiveMode live{port, clock};
    SoundActivityPanel panel{w, audio, live, prompts};
    std::vector<std::string> loaded;

    // Live mode is pointed at the emulator's device, and program loading only records the paths it
    // is given. The programSelect launcher gets an action that does nothing. The show gets 101
    // frames, so peaks such as 50 and 100 land on frames of the same number.
    SoundActivityTest() {
        live.deviceChoice = [this] { return SerialDevice{"COM1", emulator.devicePath()}; };
        panel.loadProgramFile = [this](const std::string& path) {
            loaded.push_back(path);
            return true;
        };
        w.connectLauncher(w.actions().programSelect, [] {});
        test::fillShow(state.show, SignGeometry{4, 2, 5}, 101);
        w.syncFrameScroll();
        w.enableShowControls();
    }
    template <class T>
    T* find(const char* name) {
        return w.findChild<T*>(name);
    }
    // The buttons are named BPr1 to BPr16; a name outside that range gives null.
    QPushButton* programButton(int n) { return find<QPushButton>(("BPr" + std::to_string(n)).c_str()); }
    // Queues n paths, program0 to program{n-1}, for the next file dialog and presses Add, so
    // button k stands for program{k-1}.
    void addPrograms(int n) {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) files.push_back("/shows/program" + std::to_string(i) + ".kelt");
        prompts.fileLists.push_back(files);
        find<QToolButton>("sbAddProg")->click();
    }
    // Waits up to 200 x 10 ms for at least expected bytes, then for the line to go quiet: 20 ms,
    // or 60 ms when nothing is expected. It returns the log and clears it, so each call sees only
    // new bytes.
    Bytes wire(size_t expected = 0) {
        for (int i = 0; i < 200 && emulator.log().size() < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        emulator.waitQuiet(expected ? 20 : 60);
        auto log = emulator.log();
        emulator.clearLog();
        return log;
    }
};

}  // namespace

TEST_F(SoundActivityTest, ProgramListArmsButtonsAndOffersProjectFiles) {
    ASSERT_NE(programButton(16), nullptr);
    EXPECT_EQ(programButton(16)->text(), "P16");
    // Exactly 16 buttons exist, and all are disabled while the list is empty.
    EXPECT_EQ(find<QPushButton>("BPr17"), nullptr);
    for (int n = 1; n <= 16; ++n) EXPECT_FALSE(programButton(n)->isEnabled());

    addPrograms(3);
    // The add dialog's filter offers both .kelt and .kv3 files.
    EXPECT_NE(prompts.fileRequests.back().filter.find("*.kelt"), std::string::npos);
    EXPECT_NE(prompts.fileRequests.back().filter.find("*.kv3"), std::string::npos);
    // Three programs arm buttons 1 to 3 only.
    EXPECT_TRUE(programButton(3)->isEnabled());
    EXPECT_FALSE(programButton(4)->isEnabled());
    // Twenty programs fill the list, but only the 16 buttons can be armed.
    addPrograms(17);
    EXPECT_EQ(find<QListWidget>("LsProglist")->count(), 20);
    for (int n = 1; n <= 16; ++n) EXPECT_TRUE(programButton(n)->isEnabled());

    // Clearing the list empties it and disables every button again.
    find<QPushButton>("BClearProglist")->click();
    EXPECT_EQ(find<QListWidget>("LsProglist")->count(), 0);
    for (int n = 1; n <= 16; ++n) EXPECT_FALSE(programButton(n)->isEnabled());
}

TEST_F(SoundActivityTest, LiveSessionOverTheLine) {
    addPrograms(4);
    QAction* sbClock = w.actions().programSelect;
    // Turning live mode on sends the single byte 20 and disables the programSelect action.
    w.hardwareEnable()->setChecked(true);
    EXPECT_EQ(wire(1), Bytes{20});
    EXPECT_FALSE(sbClock->isEnabled());

    // A peak of 50 moves the frame bar to 50, and the frame number reaches the line as a ten-byte
    // message.
    panel.audioPeak(50, -6, 50, -6);
    EXPECT_EQ(w.imageScroll()->value(), 50);
    EXPECT_EQ(wire(10), (Bytes{76, 50, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Button 3 loads program2.kelt through loadProgramFile, ticks cbProg and selects P3. The line
    // gets 21, 'P', '2', 20, carrying the zero-based index, and live mode stays on.
    programButton(3)->click();
    EXPECT_EQ(loaded, std::vector<std::string>{"/shows/program2.kelt"});
    EXPECT_TRUE(w.cbProg()->isChecked());
    EXPECT_EQ(w.cbOProg()->currentText(), "P3");
    EXPECT_EQ(wire(4), (Bytes{21, 'P', '2', 20}));
    EXPECT_TRUE(w.hardwareEnable()->isChecked());

    // Any tab change ends live mode.
    w.pageControl()->setCurrentIndex(4);
    // Leaving the tab sends 21, unticks the box, enables programSelect again and closes the port.
    EXPECT_EQ(wire(1), Bytes{21});
    EXPECT_FALSE(w.hardwareEnable()->isChecked());
    EXPECT_TRUE(sbClock->isEnabled());
    EXPECT_FALSE(port.isOpen());

    // Off line a peak moves the frame and sends nothing.
    panel.audioPeak(100, 0, 0, -120);
    // The first call leaves the bar at 50 and the second moves it to 100. Nothing is written,
    // since the port is closed.
    EXPECT_EQ(w.imageScroll()->value(), 50);
    panel.audioPeak(100, 0, 100, 0);
    EXPECT_EQ(w.imageScroll()->value(), 100);
    EXPECT_TRUE(wire().empty());
}

TEST_F(SoundActivityTest, PortThatWillNotOpenIsReportedOnceAndUnchecked) {
    // The device choice now points at a path that cannot be opened.
    live.deviceChoice = [] { return SerialDevice{"COM2", "/dev/ledshow-no-such-port"}; };
    w.hardwareEnable()->setChecked(true);
    // The box drops back to unticked, one error naming COM2 is shown, and programSelect stays
    // enabled.
    EXPECT_FALSE(w.hardwareEnable()->isChecked());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
    EXPECT_NE(prompts.lastText().find("COM2"), std::string::npos);
    EXPECT_TRUE(w.actions().programSelect->isEnabled());
    // A later peak still moves the frame and does not repeat the error.
    panel.audioPeak(30, 0, 30, 0);
    EXPECT_EQ(w.imageScroll()->value(), 30);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(SoundActivityTest, PlaylistPeaksMoveTheFrameWithoutASoundDevice) {
    const char* wav = "/usr/share/sounds/alsa/Front_Left.wav";  // peaks of about 50 %
    // Without the sample file the test is skipped rather than failed.
    if (!QFile::exists(wav)) GTEST_SKIP() << "alsa-utils sounds missing (scripts/setup)";
    prompts.fileLists.push_back({wav});
    find<QToolButton>("btnAddToPlaylist")->click();
    EXPECT_EQ(find<QListWidget>("lstPlaylist")->count(), 1);
    w.pageControl()->setCurrentIndex(4);
    // Playing starts on row 0 of the playlist.
    find<QToolButton>("btnPlaylistPlay")->click();
    ASSERT_TRUE(audio.isPlaying());
    EXPECT_EQ(find<QListWidget>("lstPlaylist")->currentRow(), 0);

    int highest = 0;
    // Forty 50 ms steps of the scripted clock cover 2 s, longer than the recording. pump advances
    // playback to the clock, and the loop keeps the highest frame bar value reached.
    for (int step = 0; step < 40; ++step) {
        clock.now += 50;
        audio.pump();
        highest = std::max(highest, w.imageScroll()->value());
    }
    EXPECT_GE(highest, 45);  // loud parts of the recording reach the middle of the show
    EXPECT_LE(highest, 51);
    EXPECT_FALSE(audio.isPlaying());  // 1.48 s long, then the list is done
    EXPECT_TRUE(prompts.shown.empty());

    // Leaving the tab closes the player.
    find<QToolButton>("btnPlaylistPlay")->click();
    EXPECT_TRUE(audio.isPlaying());
    w.pageControl()->setCurrentIndex(0);
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(SoundActivityTest, MetersAreFourThirdsAsWideAsHighOnTheSoundTab) {
    w.show();
    QApplication::processEvents();
    const QSize before = w.size();
    // On the sound tab each meter is four thirds as wide as high, in integer arithmetic. Moving to
    // tab 3 switches the meters off.
    for (const char* name : {"pnLeftVUMeter", "pnRightVUMeter"}) {
        SCOPED_TRACE(name);
        w.pageControl()->setCurrentIndex(4);
        QWidget* meter = find<QWidget>(name);
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->width(), meter->height() * 4 / 3);
        w.pageControl()->setCurrentIndex(3);
        EXPECT_FALSE(audio.metersActive());
    }
    // The main window has a fixed frame: visiting the tab never changes its size.
    w.pageControl()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), before);
}

TEST_F(SoundActivityTest, ProgramLoaderTakesSoundFilesAndRefusesDamagedOnes) {
    namespace fs = std::filesystem;
    // mkdtemp replaces XXXXXX with a fresh directory name.
    char tmpl[] = "/tmp/ledshow-programs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // A program of 7 frames on an 8 x 4 sign, saved by the program's own writer.
    SharedState other{1 << 20};
    test::fillShow(other.show, SignGeometry{8, 4, 3}, 7);
    // Three entries: a valid project, a copy cut to half its size, and a path that does not exist.
    const fs::path good = dir / "good.kelt", cut = dir / "cut.kelt", missing = dir / "gone.kelt";
    ASSERT_EQ(writeProjectFile(good.string(), other.show, other.wiring, other.paletteList), "");
    fs::copy_file(good, cut);
    fs::resize_file(cut, fs::file_size(good) / 2);

    // The hooks count show replacements and the other open steps; the open steps must stay at
    // zero.
    ShowHooks hooks;
    int replaced = 0, openOnly = 0;
    hooks.showReplaced = [&] { ++replaced; };
    // Open's further steps: the loader leaves the palette view, the Flash preview and the
    // automatic-effect list as they are.
    hooks.refreshPaletteView = hooks.flashPreviewScaleChanged = hooks.refillAutoEffectList = [&] { ++openOnly; };
    state.currentPalette = "Green/Blue";
    state.flashPreviewScale = 1;
    panel.useShowHooks(hooks);
    // The three files become programs 1, 2 and 3, in that order.
    prompts.fileLists.push_back({cut.string(), missing.string(), good.string()});
    find<QToolButton>("sbAddProg")->click();
    // Marks the current show so a failed load can be seen to leave it alone: its file name,
    // position 40 and frame ids.
    state.projectFileName = "current.kelt";
    state.show.nav.setPosition(40);
    const auto before = test::frameIds(state.show);
    w.hardwareEnable()->setChecked(true);
    ASSERT_EQ(wire(1), Bytes{20});

    // Buttons 1 and 2, the cut and the missing file, each show one error and change nothing. The
    // frames, width 4, position, file name, cbProg, the line and live mode all stay as they were.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        prompts.shown.clear();
        programButton(n)->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        EXPECT_EQ(test::frameIds(state.show), before);
        EXPECT_EQ(state.show.geometry.width, 4);
        EXPECT_EQ(state.show.nav.position, 40);
        EXPECT_EQ(state.projectFileName, "current.kelt");
        EXPECT_FALSE(w.cbProg()->isChecked());
        EXPECT_TRUE(wire().empty());  // the controller stays on its program
        EXPECT_TRUE(w.hardwareEnable()->isChecked());
    }
    EXPECT_EQ(replaced, 0);

    prompts.shown.clear();
    // Button 3 replaces the show with the 7-frame, 8-wide program exactly as saved. It records the
    // path, leaves the show unmodified and sends the controller the same P3 bytes as before.
    programButton(3)->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(state.show.frameCount, 7);
    EXPECT_EQ(state.show.geometry.width, 8);
    EXPECT_EQ(test::frameIds(state.show), test::frameIds(other.show));
    EXPECT_EQ(state.projectFileName, good.string());
    EXPECT_FALSE(state.show.modified);
    EXPECT_EQ(w.cbOProg()->currentText(), "P3");
    EXPECT_EQ(wire(4), (Bytes{21, 'P', '2', 20}));
    EXPECT_FALSE(w.actions().programSelect->isEnabled());  // still live
    // The palette, the Flash preview scale and the other open steps are untouched.
    EXPECT_EQ(openOnly, 0);
    EXPECT_EQ(state.currentPalette, "Green/Blue");
    EXPECT_EQ(state.flashPreviewScale, 1);
    // Removes the temporary directory and the files in it.
    fs::remove_all(dir);
}

// A named pipe, offered as a sound or a program, is refused at once with a message instead of
// freezing the window on its first read.
TEST_F(SoundActivityTest, NamedPipesAreRefusedByThePlaylistAndTheProgramList) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/ledshow-pipes-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string pipe = (dir / "song.mp3").string();
    // Creates a named pipe with an .mp3 name at mode 0600.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* button;
        const char* list;
        std::string text;
    } cases[] = {
        {"btnAddToPlaylist", "lstPlaylist", "Cannot add " + pipe + " to the playlist: it is not a file."},
        {"sbAddProg", "LsProglist", "Cannot add " + pipe + " to the program list: it is not a file."},
    };
    // Each adder must show one message naming the pipe and leave its list empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        prompts.shown.clear();
        prompts.fileLists.push_back({pipe});
        find<QToolButton>(c.button)->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_EQ(find<QListWidget>(c.list)->count(), 0);
    }
    // No program was added, so button 1 stays disabled.
    EXPECT_FALSE(programButton(1)->isEnabled());
    // The sound decoder itself refuses it too, whoever hands it over.
    AudioDecoder decoder;
    std::string error;
    // open returns false and fills error with the message.
    EXPECT_FALSE(decoder.open(pipe, error));
    EXPECT_EQ(error, "Cannot open the sound file " + pipe + ": it is not a file.");
    fs::remove_all(dir);
}
