#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractButton>
#include <QSpinBox>
#include <QTest>

#include "state/SharedState.h"
#include "output/forms/DemoAnimForm.h"
#include "output/forms/RunViewForm.h"
#include "output/forms/ViewForm.h"
#include "platform/Bytes.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;

namespace {

QApplication& app() { return test::qtApp(); }

// A w x h RGB sign whose OutputImage holds `frames` frames, frame k all of red level 10 * (k + 1).
void fillOutput(SharedState& s, uint16_t w, uint16_t h, uint32_t frames, uint8_t speed) {
    s.show.geometry = {w, h, 5};
    const SignGeometry& g = s.show.geometry;
    putLe32(s.outputImage.data() + 1, frames);
    putLe32(s.outputImage.data() + 5, kShowHeaderSize + frames * g.recordSize());
    s.outputImage.data()[9] = speed;
    for (uint32_t k = 0; k < frames; ++k) {
        uint8_t* red = s.outputImage.data() + ShowImage::recordOffset(k, g) + 2;
        std::fill(red, red + g.planeBytes(), static_cast<uint8_t>(10 * (k + 1)));
    }
    s.outputImage.markWritten(kShowHeaderSize + frames * g.recordSize());
}

uint8_t redAt(const QImage& img, int x, int y) { return static_cast<uint8_t>(qRed(img.pixel(x, y))); }

}  // namespace

TEST(PreviewPlayer, PlaysThenStopsAndClosesWhenAnotherWindowIsActivated) {
    app();
    SharedState state(1 << 16);
    fillOutput(state, 4, 4, 3, 10);
    DemoAnimForm player(state);
    player.showPreviewPlayer();
    ASSERT_TRUE(player.isVisible());
    EXPECT_EQ(player.size(), QSize(90, 90));
    EXPECT_EQ(player.objectName(), "FDemoAnim");
    // Three frames: 0 and 1 alternately.
    std::vector<int> reds;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(player.showNextFrame(), 1);
        reds.push_back(redAt(player.frameImage(), 3, 3));
    }
    EXPECT_EQ(reds, (std::vector<int>{10, 20, 10}));
    // Stopped and started again at once (a Demo click that took the activation away): it plays on.
    player.close();
    player.showPreviewPlayer();
    QTest::qWait(20);
    EXPECT_TRUE(player.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 3000);  // the timer starts it after a second

    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!player.isVisible());
    EXPECT_TRUE(player.isFinished());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(redAt(player.frameImage(), 0, 0), 0);
}

TEST(PreviewPlayer, TakesInputPlaysAndStopsInsideAModalDialog) {
    app();
    SharedState state(1 << 16);
    fillOutput(state, 400, 2, 5, 8);
    DemoAnimForm player(state);
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        dialog.activateWindow();
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        player.showPreviewPlayer(9);
        EXPECT_EQ(player.size(), QSize(442, 62));
        // As the dialog's own window the player is not blocked by it.
        EXPECT_EQ(player.parentWidget(), &dialog);
        QTRY_VERIFY(player.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 3000);
        EXPECT_EQ(player.showNextFrame(), 11);  // the caller's speed, not the header's
        dialog.activateWindow();
        QTRY_VERIFY(!player.isVisible());
        EXPECT_TRUE(player.isFinished());
        dialog.close();
        // The dialog lets the player go, so it never takes the player down with it.
        QTRY_COMPARE(player.parentWidget(), nullptr);
    }
    EXPECT_FALSE(player.isVisible());
    // A dialog deleted while the player plays inside it leaves the player alive.
    auto* gone = new QDialog;
    gone->setModal(true);
    gone->show();
    QTRY_COMPARE(QApplication::activeModalWidget(), gone);
    player.showPreviewPlayer();
    ASSERT_EQ(player.parentWidget(), gone);
    delete gone;
    EXPECT_EQ(player.parentWidget(), nullptr);
}

TEST(DesignView, PlacesOnTheGridAndSavesAndLoadsLayouts) {
    app();
    SharedState state(1 << 16);
    state.show.geometry = {2, 1, 5};
    test::ScriptedPrompts prompts;
    ViewForm view(state, prompts);
    view.show();
    EXPECT_EQ(state.designLayout.width(), 2);
    const QString bmp = QString::fromStdString(testing::TempDir()) + "design_bg.bmp";
    QImage bg(120, 60, QImage::Format_RGB32);
    bg.fill(Qt::darkBlue);
    ASSERT_TRUE(bg.save(bmp, "BMP"));
    prompts.files.push_back(bmp.toStdString());
    QTest::mouseClick(view.findChild<QPushButton*>("BLoadBMP"), Qt::LeftButton);
    EXPECT_EQ(view.background().size(), QSize(120, 60));
    EXPECT_EQ(view.findChild<QSpinBox*>("VUDLeft")->maximum(), 120);
    // A damaged picture is refused with a message and the old one stays.
    const std::string bad = testing::TempDir() + "design_bad.bmp";
    {
        QFile f(QString::fromStdString(bad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM\x10\0\0\0garbage", 13);
    }
    prompts.files.push_back(bad);
    QTest::mouseClick(view.findChild<QPushButton*>("BLoadBMP"), Qt::LeftButton);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(view.background().size(), QSize(120, 60));
    // So is a named pipe, without waiting for a writer.
    const std::string pipe = testing::TempDir() + "design_pipe.bmp";
    ::unlink(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    prompts.files.push_back(pipe);
    QTest::mouseClick(view.findChild<QPushButton*>("BLoadBMP"), Qt::LeftButton);
    ::unlink(pipe.c_str());
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(view.background().size(), QSize(120, 60));

    view.findChild<QSpinBox*>("VXGrid")->setValue(10);
    QWidget* canvas = view.findChild<QWidget*>("TransImage");
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(37, 12));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(33, 12));  // same grid point: refused
    EXPECT_EQ(*state.designLayout.at(0, 0), (LayoutRecord{true, 0, 5, 5, 12, 30}));
    EXPECT_FALSE(state.designLayout.at(1, 0)->placed);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(58, 40));
    EXPECT_EQ(view.selected(), (PixelRef{1, 0}));

    // Edit: the controls show and change the selected pixel; Place leaves Top and Left disabled.
    auto* left = view.findChild<QSpinBox*>("VUDLeft");
    EXPECT_FALSE(left->isEnabled());
    view.findChild<QAbstractButton*>("SBEdit")->click();
    view.findChild<QScrollBar*>("SBX")->setValue(0);
    EXPECT_EQ(left->value(), 30);
    left->setValue(44);
    EXPECT_EQ(state.designLayout.at(0, 0)->x, 44);
    view.findChild<QAbstractButton*>("SBrect")->click();
    EXPECT_EQ(state.designLayout.at(0, 0)->shape, 1);
    // Minimised and restored, the view keeps its mode and selection.
    view.findChild<QScrollBar*>("SBX")->setValue(1);
    view.showMinimized();
    view.showNormal();
    QTRY_VERIFY(view.isVisible());
    EXPECT_TRUE(view.findChild<QAbstractButton*>("SBEdit")->isChecked());
    EXPECT_EQ(view.selected(), (PixelRef{1, 0}));
    view.findChild<QAbstractButton*>("SBPlace")->click();

    const std::string path = testing::TempDir() + "design.Pos";
    prompts.files.push_back(path);
    QTest::mouseClick(view.findChild<QPushButton*>("BSave"), Qt::LeftButton);
    EXPECT_EQ(prompts.fileRequests.back().defaultExtension, "Pos");
    QFile saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.size(), 20);
    saved.close();

    // A file for a smaller sign: a warning, the pixel it lacks unplaced.
    ASSERT_TRUE(saved.resize(10));
    prompts.files.push_back(path);
    QTest::mouseClick(view.findChild<QPushButton*>("BLoad"), Qt::LeftButton);
    EXPECT_NE(prompts.lastText().find("does not match the sign"), std::string::npos);
    EXPECT_TRUE(state.designLayout.at(0, 0)->placed);
    EXPECT_FALSE(state.designLayout.at(1, 0)->placed);
    view.close();
}

TEST(RunView, PaintsPlacedPixelsIgnoresASecondRunAndStopsOnTheFlag) {
    app();
    SharedState state(1 << 16);
    fillOutput(state, 2, 1, 4, 10);
    test::ScriptedPrompts prompts;
    ViewForm view(state, prompts);
    view.show();
    view.close();
    *state.designLayout.at(1, 0) = {true, 1, 3, 3, 10, 10};  // pixel (0, 0) stays unplaced
    RunViewForm runView(state, view);
    runView.show();
    EXPECT_EQ(runView.windowTitle(), "Run View");
    runView.run();
    ASSERT_TRUE(runView.isRunning());
    EXPECT_EQ(redAt(runView.picture(), 10, 10), 10);
    EXPECT_EQ(runView.paintNextFrame(), 6);
    EXPECT_EQ(redAt(runView.picture(), 10, 10), 20);
    runView.run();  // already running: ignored, not restarted
    EXPECT_EQ(redAt(runView.picture(), 10, 10), 20);
    // Minimised and restored, it plays on from where it was.
    runView.showMinimized();
    runView.showNormal();
    QTRY_VERIFY(runView.isVisible());
    EXPECT_TRUE(runView.isRunning());
    EXPECT_FALSE(state.runViewStop);
    EXPECT_NE(redAt(runView.picture(), 10, 10), 0);
    EXPECT_EQ(redAt(runView.picture(), 0, 0), 0);
    state.runViewStop = true;  // as the Auto Lighting lists do
    QTRY_VERIFY(!runView.isRunning());
    QTest::mouseClick(runView.findChild<QPushButton*>("BClose"), Qt::LeftButton);
    EXPECT_FALSE(runView.isVisible());
    EXPECT_TRUE(state.runViewStop);
    // Shown again the flag is cleared; Escape hides the view and ends the loop too.
    runView.show();
    EXPECT_FALSE(state.runViewStop);
    runView.run();
    ASSERT_TRUE(runView.isRunning());
    QTest::keyClick(&runView, Qt::Key_Escape);
    EXPECT_FALSE(runView.isRunning());
    EXPECT_TRUE(state.runViewStop);
}
