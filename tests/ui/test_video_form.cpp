// "Load Video Files" offscreen, on videos the ffmpeg program writes (frame k a solid colour that
// names k), and its launchers on the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "app/forms/Application.h"
#include "import/forms/VideoForm.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/MainForm.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/TestVideos.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

// Looks a widget up by object name among w's descendants; on a miss it records a non-fatal failure
// naming the object and returns null.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Returns the radio button in the named group box whose text matches exactly; with no match it
// records a failure naming the text and returns null.
QRadioButton* item(QWidget& w, const char* group, const char* text) {
    for (QRadioButton* b : child<QGroupBox>(w, group)->findChildren<QRadioButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << text;
    return nullptr;
}

// The frame the view shows.
int viewFrame(const TFVideo& dlg) {
    // Every frame of the clip is one solid colour, so any single pixel identifies the frame.
    const QRgb c = dlg.viewImage().pixel(5, 5);
    // Packs red into the low byte, green into the next and blue above it, the order this line
    // hands to test::frameOfColour.
    return test::frameOfColour(static_cast<uint32_t>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16));
}

QStringList logLines(QWidget& w) {
    // Dropping empty pieces means a trailing newline adds no entry and a cleared log gives an
    // empty list.
    return child<QPlainTextEdit>(w, "MemoLog")->toPlainText().split('\n', Qt::SkipEmptyParts);
}

class VideoFormTest : public ::testing::Test {
protected:
    // Builds the clip once for the whole suite; tests then read 40 frames from it, and a failing
    // encoder run fails the suite's setup.
    static void SetUpTestSuite() {
        folder = new test::TempFolder("ledshow-video-form");
        ASSERT_TRUE(test::makeVideo(folder->path / "clip.mpg", 40, 64, 48,
                                    test::gop12("-c:v mpeg2video -bf 2 -q:v 2")));
    }
    // Nulls the pointer after deleting it so no later use sees a freed folder.
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // The show starts with two frames, so captured frames land from index 2 on, which red(2 + k)
    // and count - 2 below rely on.
    void SetUp() override {
        test::qtApp();
        test::fillShow(state.show, {16, 8, 5}, 2);
        dlg.show();
    }
    // Queues the path as the scripted answer to the dialog's next file request, then clicks Open.
    void open(const std::string& name) {
        prompts.files.push_back((folder->path / name).string());
        child<QPushButton>(dlg, "btnPlayerOpenFile")->click();
    }
    // Only sets the text; From and To are parsed when a button reads them, which is how the typo
    // case reaches Apply.
    void setRange(const char* from, const char* to) {
        child<QLineEdit>(dlg, "edtReachFrameNumber")->setText(from);
        child<QLineEdit>(dlg, "edtLastFrameNumber")->setText(to);
    }
    // The red byte of appended frame k's first pixel.
    int red(uint32_t k) { return state.show.image.at(ShowImage::recordOffset(k, state.show.geometry) + 2); }

    static test::TempFolder* folder;
    // Declared before state, prompts and dlg, so the QApplication exists before any widget is
    // built.
    QApplication& app = test::qtApp();
    SharedState state{1 << 22};
    test::ScriptedPrompts prompts;
    // The dialog's file requests and messages go to prompts, which the tests read back.
    TFVideo dlg{state, prompts};
};
test::TempFolder* VideoFormTest::folder = nullptr;

TEST_F(VideoFormTest, OpeningAVideoSetsTheLogRangeAndBars) {
    EXPECT_EQ(dlg.windowTitle(), "Load Video Files");
    EXPECT_EQ(child<QLineEdit>(dlg, "edtPlayerClip")->text(), "Choose a clip...");
    open("clip.mpg");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_NE(prompts.fileRequests[0].filter.find("*.mpg *.mpeg *.vro *.avi *.wav *.asf *.wmv *.vob *.dat"),
              std::string::npos);
    // Opening writes just the frame total to the log and sets From to 1 and To to the frame count.
    EXPECT_EQ(logLines(dlg), QStringList{"Total frame #40"});
    EXPECT_EQ(child<QLineEdit>(dlg, "edtReachFrameNumber")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(dlg, "edtLastFrameNumber")->text(), "40");
    // The slider counts frames from 0, so 40 frames give a maximum of 39.
    EXPECT_EQ(child<QSlider>(dlg, "TBPlay")->maximum(), 39);
    // -32 and 24 are half of the clip's 64 x 48 size.
    EXPECT_EQ(child<QSlider>(dlg, "tbrZoomX")->minimum(), -32);
    EXPECT_EQ(child<QSlider>(dlg, "tbrZoomY")->maximum(), 24);
    // The view shows frame 0; "OK" moves to From, play steps on, stop goes back to frame 0.
    EXPECT_EQ(viewFrame(dlg), 0);
    // A numeric From moves the slider there when OK is pressed.
    child<QLineEdit>(dlg, "edtReachFrameNumber")->setText("12");
    child<QPushButton>(dlg, "btnReachFrame")->click();
    EXPECT_EQ(child<QSlider>(dlg, "TBPlay")->value(), 12);
    // A From that is not a number leaves the slider on frame 1.
    child<QLineEdit>(dlg, "edtReachFrameNumber")->setText("twelve");
    child<QPushButton>(dlg, "btnReachFrame")->click();
    EXPECT_EQ(child<QSlider>(dlg, "TBPlay")->value(), 1);
    child<QPushButton>(dlg, "btnPlay")->click();
    EXPECT_TRUE(dlg.playTimer()->isActive());
    EXPECT_EQ(dlg.playTimer()->interval(), 40);
    QElapsedTimer waited;
    waited.start();
    while (child<QSlider>(dlg, "TBPlay")->value() < 2 && waited.elapsed() < 5000) QApplication::processEvents();
    child<QPushButton>(dlg, "btnPause")->click();
    const int paused = child<QSlider>(dlg, "TBPlay")->value();
    EXPECT_GE(paused, 2);
    // The view follows the slider: the pixel read matches the paused position.
    EXPECT_EQ(viewFrame(dlg), paused);
    child<QPushButton>(dlg, "btnStop")->click();
    EXPECT_FALSE(dlg.playTimer()->isActive());
    EXPECT_EQ(child<QSlider>(dlg, "TBPlay")->value(), 0);

    // A file that is no video is refused with the reason; the open video stays.
    ASSERT_EQ(std::system(("sox -n -r 8000 '" + (folder->path / "tone.wav").string() + "' synth 0.2 sine 440").c_str()), 0);
    // sox writes a short audio-only file; refusing it must leave the clip's name and range in
    // place.
    open("tone.wav");
    EXPECT_NE(prompts.lastText().find("holds no video"), std::string::npos) << prompts.lastText();
    EXPECT_NE(child<QLineEdit>(dlg, "edtPlayerClip")->text().indexOf("clip.mpg"), -1);
    EXPECT_EQ(child<QLineEdit>(dlg, "edtLastFrameNumber")->text(), "40");
}

TEST_F(VideoFormTest, ApplyCapturesFromUpToToAndStaysOpen) {
    open("clip.mpg");
    // Linear here lets the later re-show check that the filter choice survives.
    item(dlg, "RGFilter", "Linear")->click();
    setRange("1", "4");
    child<QPushButton>(dlg, "BApply")->click();
    // From 1 to 4 captures frames 1, 2 and 3, as the log lines show, so two frames grow to five
    // and the position ends on the last one, 4.
    EXPECT_EQ(state.show.image.frameCount(), 5u);
    EXPECT_EQ(state.show.nav.position, 4);
    // Appended frame 2 + k holds video frame k + 1; a tolerance of 8 absorbs encoder loss in the
    // red byte.
    for (uint32_t k = 0; k < 3; ++k) EXPECT_NEAR(red(2 + k), test::frameColour(static_cast<int>(k + 1)).r, 8);
    EXPECT_EQ(logLines(dlg), (QStringList{"Total frame #40", "frame #1of 40", "frame #2of 40", "frame #3of 40"}));
    // After Apply the dialog stays open with Apply disabled, while Close and Play still work.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(child<QPushButton>(dlg, "BApply")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dlg, "BClose")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dlg, "btnPlay")->isEnabled());
    // Shown again: the log is cleared and Apply enabled; the file and range stay.
    dlg.hide();
    dlg.show();
    EXPECT_TRUE(logLines(dlg).isEmpty());
    EXPECT_TRUE(child<QPushButton>(dlg, "BApply")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(dlg, "edtLastFrameNumber")->text(), "4");
    EXPECT_EQ(item(dlg, "RGFilter", "Linear")->isChecked(), true);

    // A typo in To: a message, nothing captured, the buttons as they were.
    setRange("1", "4x");
    // The To text "4x" is not a whole number, so Apply only shows the message.
    child<QPushButton>(dlg, "BApply")->click();
    EXPECT_EQ(prompts.lastText(), "From and To must be whole numbers.");
    EXPECT_EQ(state.show.image.frameCount(), 5u);
    EXPECT_TRUE(child<QPushButton>(dlg, "BApply")->isEnabled());
}

TEST_F(VideoFormTest, CloseDuringACaptureKeepsTheFramesSoFarThenCloses) {
    open("clip.mpg");
    setRange("0", "40");
    // A zero-delay timer fires only while events are processed, so this runs inside the capture
    // started by the click below and presses Close mid-capture.
    QTimer::singleShot(0, &dlg, [this] {
        EXPECT_TRUE(dlg.capturing());
        EXPECT_FALSE(child<QPushButton>(dlg, "BApply")->isEnabled());
        EXPECT_FALSE(child<QSlider>(dlg, "tbrZoom")->isEnabled());
        child<QPushButton>(dlg, "BClose")->click();
    });
    // The click returns only after the capture has stopped and the dialog has closed.
    child<QPushButton>(dlg, "BApply")->click();
    EXPECT_FALSE(dlg.capturing());
    EXPECT_FALSE(dlg.isVisible());
    const uint32_t count = state.show.image.frameCount();
    // More than the two starting frames and fewer than 2 + 40, since Close stopped it partway.
    EXPECT_GT(count, 2u);
    EXPECT_LT(count, 42u);
    // One log line per captured frame plus the total line.
    EXPECT_EQ(logLines(dlg).size(), static_cast<qsizetype>(count - 2 + 1));
    // What the user is told counts the frames the show really gained.
    EXPECT_EQ(prompts.lastText(),
              importOutcomeText({.done = count - 2, .total = 40, .cancelled = true}, ImportTarget::Appended));
}

TEST_F(VideoFormTest, ACaptureThatEndsEarlyIsToldNotOnlyLogged) {
    open("clip.mpg");
    // From 30 to 50 passes the clip's end: only frames 30 to 39 exist, so 2 + 10 = 12 frames.
    setRange("30", "50");
    QTest::mouseClick(child<QPushButton>(dlg, "BApply"), Qt::LeftButton);
    EXPECT_EQ(state.show.image.frameCount(), 12u);
    // Exactly one message is shown, besides the log entries.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.lastText(), "Only 10 of 20 frames were added: the video ends before frame #40.");
    EXPECT_EQ(logLines(dlg).front(), "Total frame #40");
    EXPECT_EQ(logLines(dlg)[1], "To is held to the video's 40 frames.");
}

TEST_F(VideoFormTest, GreyscaleOutputColourAndReset) {
    QGroupBox* rgColor = child<QGroupBox>(dlg, "RGColor");
    // The output colour choice is off until greyscale is checked.
    EXPECT_FALSE(rgColor->isEnabled());
    QCheckBox* grey = child<QCheckBox>(dlg, "chkGreyScale");
    grey->click();
    EXPECT_TRUE(rgColor->isEnabled());
    EXPECT_TRUE(item(dlg, "RGColor", "White")->isChecked());
    item(dlg, "RGColor", "Green")->click();
    EXPECT_TRUE(item(dlg, "RGColor", "Green")->isChecked());  // mode 5 has every plane
    EXPECT_EQ(dlg.settings().planes(), OutputColor::Green);
    // The bars: the first three pass minus their position.
    child<QSlider>(dlg, "tbrBrightness")->setValue(-40);
    // Brightness at -40 reads back as 40, while hue at 30 reads back unchanged.
    child<QSlider>(dlg, "tbrHue")->setValue(30);
    EXPECT_EQ(dlg.settings().adjust.brightness, 40);
    EXPECT_EQ(dlg.settings().adjust.hue, 30);
    child<QCheckBox>(dlg, "chkInvertColors")->click();
    item(dlg, "RGFilter", "Linear")->click();
    // Reset puts the adjustments back to their defaults, the filter back to non-linear, greyscale
    // off and the colour back to White.
    child<QPushButton>(dlg, "btnResetAll")->click();
    const CaptureSettings s = dlg.settings();
    EXPECT_TRUE(s.adjust == VideoAdjust{});
    EXPECT_TRUE(s.nonLinear);
    EXPECT_FALSE(grey->isChecked());
    EXPECT_FALSE(rgColor->isEnabled());
    EXPECT_TRUE(item(dlg, "RGColor", "White")->isChecked());

    // One-plane mode: only Red and White.
    test::fillShow(state.show, {16, 8, 3}, 1);
    // With a one-plane show, picking Green falls back to White while Red is accepted.
    grey->click();
    item(dlg, "RGColor", "Green")->click();
    EXPECT_TRUE(item(dlg, "RGColor", "White")->isChecked());
    item(dlg, "RGColor", "Red")->click();
    EXPECT_TRUE(item(dlg, "RGColor", "Red")->isChecked());
}

// Width and height are clipped to the screen each on its own, not scaled together: 64 x 32 doubles
// to 128 x 64 and the height is raised to 120, while 1000 x 2 doubles to 2000 x 4 and is held to a
// width of 1270 and a height of 120.
TEST(VideoView, TwiceTheSignAtLeast120HighWithinTheScreen) {
    EXPECT_EQ(videoViewSize(64, 32, {1200, 700}), QSize(128, 120));
    EXPECT_EQ(videoViewSize(384, 128, {1200, 700}), QSize(768, 256));
    EXPECT_EQ(videoViewSize(1000, 2, {1270, 670}), QSize(1270, 120));
    EXPECT_EQ(videoViewSize(384, 128, {600, 200}), QSize(600, 200));
}

TEST(VideoLaunchers, MovieButtonAndLoadMovieOpenTheDialogAndRefresh) {
    test::ProgramForms program(1 << 16);
    auto& st = program.st;
    Forms& forms = program.forms;
    test::fillShow(st->show, {8, 4, 5}, 2);
    // Syncing the scroll and enabling the show controls is what makes both launch actions
    // available.
    forms.main().syncFrameScroll();
    forms.main().enableShowControls();
    for (QAction* launch : {forms.main().actions().movie, forms.main().actions().loadMovie}) {
        ASSERT_TRUE(launch->isEnabled()) << launch->text().toStdString();
        // Cleared before each launch so the check below sees the launch itself set it again.
        st->show.modified = false;
        // Stopped so the check below shows that closing the dialog restarts it.
        forms.main().timer1()->stop();
        bool opened = false;
        // Runs once the modal dialog's event loop is up; it checks the dialog's name and closes it
        // so trigger returns.
        QTimer::singleShot(0, [&opened] {
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            opened = dlg->objectName() == "FVideo";
            dlg->findChild<QPushButton*>("BClose")->click();
        });
        launch->trigger();
        EXPECT_TRUE(opened) << launch->text().toStdString();
        EXPECT_TRUE(st->show.modified);
        EXPECT_TRUE(forms.main().timer1()->isActive());
    }
}

}  // namespace
