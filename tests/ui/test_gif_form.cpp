/*
 * Exercises the GIF import dialog TFGif through its widgets. Each test builds a GifDialog holding
 * a SharedState with a filled show, a scripted prompt layer, the dialog and a scratch directory.
 * It makes GIFs there with ImageMagick's convert, queues each path in prompts.files before calling
 * bbLoadgifClick so the file request is answered without a window, then clicks buttons, radio
 * buttons and sliders. The checks cover the show's frames, the player's state and the prompts'
 * texts. The dialog's preview callback only counts calls, so previews tells whether Demo reached
 * the preview. One test starts the dialog from the main form's action instead and cancels it from
 * a zero-delay timer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "app/forms/Application.h"
#include "import/GifFixtures.h"
#include "import/GifImport.h"
#include "import/forms/GifAnimator.h"
#include "import/forms/GifForm.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/FrameRangePicker.h"
#include "show/forms/MainForm.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ImportPlayerShowings.h"
#include "support/ShowFixtures.h"
#include "support/ProgramForms.h"
#include "show/forms/PictureBox.h"
#include <QScrollBar>

using namespace ledshow;

namespace {

// Looks up a named descendant of type T. A missing one is recorded as a non-fatal failure that
// carries the name, and null is returned; callers dereference the result directly, so that message
// is the clue when an object name changes.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Member order matters: st is declared before dlg, which is built from *st, and previews is
// declared before the lambda that counts into it.
struct GifDialog {
    QApplication& app = test::qtApp();
    std::unique_ptr<SharedState> st = std::make_unique<SharedState>(1 << 20);
    test::ScriptedPrompts prompts;
    int previews = 0;
    // The preview callback captures this and only increments previews, so a test compares previews
    // before and after Demo to see whether a preview was played.
    TFGif dlg{*st, prompts, [this] { ++previews; }};
    test::ScratchDir dir;

    // The defaults give 10 frames of a 4 x 2 sign in colour mode 5 with frame 4 current; the first
    // test's ranges (first up to 4, last from 4 to 9) follow from these two numbers.
    explicit GifDialog(uint32_t frames = 10, int current = 4) {
        test::fillShow(st->show, {4, 2, 5}, frames);
        st->show.nav.setPosition(current);
    }
    // Loads a GIF made by ImageMagick from the given frames ("xc:red xc:blue" ...).
    void load(const std::string& frames, const std::string& name = "g.gif") {
        // -size 4x2 matches the sign set up in the constructor, and -loop 0 marks the file as
        // looping, which the player test relies on when Back wraps. An ASSERT here returns from
        // load only, not from the calling test.
        ASSERT_TRUE(dir.run("convert -size 4x2 " + frames + " -loop 0 " + name));
        prompts.files.push_back(dir / name);
        dlg.bbLoadgifClick();
    }
    bool enabled(const char* name) { return child<QWidget>(dlg, name)->isEnabled(); }
};

}  // namespace

TEST(GifForm, EachShowingStartsAsNewMovieAtTheCurrentFrame) {
    GifDialog d;
    d.dlg.show();
    FrameRangePicker* r = d.dlg.range();
    // With current frame 4 of 10, the first scroll may not pass 4 and the last scroll spans 4..9;
    // both start at 4, and the first scroll and the mix slider start disabled, with the slider at
    // 10.
    EXPECT_EQ(r->firstScroll()->maximum(), 4);
    EXPECT_EQ(r->first(), 4);
    EXPECT_EQ(r->lastScroll()->minimum(), 4);
    EXPECT_EQ(r->lastScroll()->maximum(), 9);
    EXPECT_EQ(r->last(), 4);
    EXPECT_FALSE(r->firstScroll()->isEnabled());
    EXPECT_FALSE(d.enabled("TBMix"));
    EXPECT_FALSE(d.enabled("Label1"));
    EXPECT_EQ(child<QSlider>(d.dlg, "TBMix")->value(), 10);

    // "Background" opens the range and the rate; the next showing puts everything back.
    for (QRadioButton* b : d.dlg.findChildren<QRadioButton*>())
        if (b->text() == "Background") b->click();
    // After Background is picked, the last scroll and the mix slider are enabled.
    EXPECT_TRUE(r->lastScroll()->isEnabled());
    EXPECT_TRUE(d.enabled("TBMix"));
    child<QSlider>(d.dlg, "TBMix")->setValue(3);
    d.dlg.hide();
    // The position is moved to 9 while the dialog is hidden, so the next showing must reread it:
    // first becomes 9, last's minimum 9, and the slider returns to 10 and is disabled again.
    d.st->show.nav.setPosition(9);
    d.dlg.show();
    EXPECT_EQ(child<QSlider>(d.dlg, "TBMix")->value(), 10);
    EXPECT_FALSE(d.enabled("TBMix"));
    EXPECT_EQ(r->first(), 9);
    EXPECT_EQ(r->lastScroll()->minimum(), 9);
}

TEST(GifForm, OneFrameGifDisablesThePlayerAndAppendsOneFrame) {
    // Three frames with frame 0 current: applying a one-frame GIF in New Movie gives 3 + 1 = 4
    // frames, and the new frame, index 3, becomes current.
    GifDialog d(3, 0);
    d.dlg.show();
    d.load("xc:red");
    ASSERT_NE(d.dlg.gif(), nullptr);
    EXPECT_EQ(d.dlg.gif()->frameCount(), 1u);
    EXPECT_FALSE(d.enabled("PlayBtn"));
    EXPECT_FALSE(d.enabled("BackBtn"));
    EXPECT_FALSE(d.enabled("NextBtn"));
    EXPECT_FALSE(d.enabled("Slider"));
    EXPECT_EQ(child<QLabel>(d.dlg, "FrameNo")->text(), "1");
    child<QPushButton>(d.dlg, "BApply")->click();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    ASSERT_EQ(d.st->show.image.frameCount(), 4u);
    // Pixel (3, 1) is the bottom-right corner of the 4 x 2 frame and must be the GIF's red.
    EXPECT_EQ(frameToBitmap(d.st->show.image, d.st->geometry(), 3).at(3, 1), makeColor(255, 0, 0));
    EXPECT_EQ(d.st->show.current(), 3);
    EXPECT_TRUE(d.prompts.shown.empty());
}

TEST(GifForm, PlayerStepsWrapsAndFollowsTheSlider) {
    GifDialog d;
    d.dlg.show();
    // Three frames (red, lime, blue), so the slider's maximum is 3 - 1 = 2.
    d.load("xc:red xc:lime xc:blue");
    GifAnimator* a = d.dlg.animator();
    EXPECT_TRUE(a->animate()) << "a loaded animation plays";
    EXPECT_TRUE(a->loop());
    child<QToolButton>(d.dlg, "StopBtn")->click();
    EXPECT_FALSE(a->animate());
    EXPECT_TRUE(d.enabled("PlayBtn"));
    // Rewind goes to frame 0, so Back from there wraps to index 2, shown 1-based as "3"; Next from
    // 2 wraps back to 0.
    child<QToolButton>(d.dlg, "RewindBtn")->click();
    child<QToolButton>(d.dlg, "BackBtn")->click();  // wraps to the last frame: the file loops
    EXPECT_EQ(a->frameIndex(), 2);
    EXPECT_EQ(child<QSlider>(d.dlg, "Slider")->value(), 2);
    EXPECT_EQ(child<QLabel>(d.dlg, "FrameNo")->text(), "3");
    child<QToolButton>(d.dlg, "NextBtn")->click();
    EXPECT_EQ(a->frameIndex(), 0);
    // Moving the slider moves the animator: value 1 gives frameIndex 1.
    child<QSlider>(d.dlg, "Slider")->setValue(1);
    EXPECT_EQ(a->frameIndex(), 1);
    EXPECT_EQ(child<QSlider>(d.dlg, "Slider")->maximum(), 2);
    EXPECT_EQ(a->delayMs(0), 100);  // ImageMagick's default delay 0 plays as 100 ms
}

TEST(GifForm, ThePlayerKeepsItsStateBetweenShowings) {
    GifDialog d;
    d.dlg.show();
    d.load("xc:red xc:lime xc:blue");
    GifAnimator* a = d.dlg.animator();
    // The shared check receives the dialog and two readers, for whether the player runs and for
    // its frame index.
    test::expectPlayerKeepsItsStateBetweenShowings(
        d.dlg, [a] { return a->animate(); }, [a] { return a->frameIndex(); });
}

TEST(GifForm, NothingLoadedOrUnreadableFile) {
    GifDialog d;
    d.dlg.show();
    // A copy of the show's bytes up to usedSize, compared at the end to prove that neither refused
    // Apply nor Demo changed the show.
    const std::vector<uint8_t> before(d.st->show.image.data(), d.st->show.image.data() + d.st->show.image.usedSize());
    d.dlg.bApplyClick();
    EXPECT_EQ(d.prompts.lastText(), "Load a GIF file first.");
    EXPECT_NE(d.dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(d.dlg.isVisible());
    // Demo in New Movie plays an empty preview; in Background it asks for a GIF.
    d.dlg.bDemoClick();
    EXPECT_EQ(d.previews, 1);
    // The New Movie Demo with nothing loaded plays one preview, and outputImage[1] stays 0.
    EXPECT_EQ(d.st->outputImage.at(1), 0);
    for (QRadioButton* b : d.dlg.findChildren<QRadioButton*>())
        if (b->text() == "Background") b->click();
    // Clearing shown makes shown[0] the Background Demo's prompt and shown[1] Apply's; previews
    // staying 1 shows this Demo played nothing.
    d.prompts.shown.clear();
    d.dlg.bDemoClick();
    d.dlg.bApplyClick();
    ASSERT_EQ(d.prompts.shown.size(), 2u);
    EXPECT_EQ(d.prompts.shown[1].text, "Load a GIF file first.");
    EXPECT_EQ(d.previews, 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), d.st->show.image.data()));

    // A damaged file is refused with its reason and the GIF loaded before stays.
    d.load("xc:red xc:blue");
    GifAnimation* kept = d.dlg.gif();
    // A short file named bad.gif that the loader must refuse; its reason has to name the file.
    test::writeBytes(d.dir / "bad.gif", {'G', 'I', 'F', '8', '9', 'a', 4, 0});
    d.prompts.files.push_back(d.dir / "bad.gif");
    d.dlg.bbLoadgifClick();
    // The same pointer as before: the refused load leaves the earlier animation object in place.
    EXPECT_EQ(d.dlg.gif(), kept);
    EXPECT_NE(d.prompts.lastText().find("bad.gif"), std::string::npos) << d.prompts.lastText();
}

TEST(GifForm, BackgroundDemoAndApplyWithProgress) {
    // Six frames with frame 2 current; in Background the range is set to frames 2..4 and the mix
    // slider to 20.
    GifDialog d(6, 2);
    d.dlg.show();
    d.load("xc:red xc:blue");
    for (QRadioButton* b : d.dlg.findChildren<QRadioButton*>())
        if (b->text() == "Background") b->click();
    d.dlg.range()->lastScroll()->setValue(4);
    child<QSlider>(d.dlg, "TBMix")->setValue(20);
    const std::vector<int> ids = test::frameIds(d.st->show);
    d.dlg.bDemoClick();
    EXPECT_EQ(d.previews, 1);
    // Demo plays one preview with outputImage[1] at 3, leaves the frame ids as they were and
    // reports 100% progress.
    EXPECT_EQ(d.st->outputImage.at(1), 3);
    EXPECT_EQ(test::frameIds(d.st->show), ids);
    EXPECT_EQ(d.dlg.statusText(), "Progress=100%");
    d.dlg.bApplyClick();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    const std::vector<TColor> want = {makeColor(255, 0, 0), makeColor(0, 0, 255), makeColor(255, 0, 0)};
    // The two-frame GIF is repeated across the three-frame range: frames 2, 3 and 4 get red, blue,
    // red at pixel (0, 0).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frameToBitmap(d.st->show.image, d.st->geometry(), 2 + i).at(0, 0), want[i]);
    // Frame 5 lies outside the range and keeps its id.
    EXPECT_EQ(test::frameIds(d.st->show)[5], ids[5]);
}

TEST(GifForm, CancelStopsARunningBatchAndKeepsWhatWasDone) {
    // Forty frames from frame 0, a range of 0..39, so the batch is still running when the timer
    // fires.
    GifDialog d(40, 0);
    d.dlg.show();
    d.load("xc:red xc:blue");
    for (QRadioButton* b : d.dlg.findChildren<QRadioButton*>())
        if (b->text() == "Background") b->click();
    d.dlg.range()->lastScroll()->setValue(39);
    child<QSlider>(d.dlg, "TBMix")->setValue(20);
    // Cancel arrives while the first frame is being written.
    QTimer::singleShot(0, &d.dlg, [&d] {
        EXPECT_TRUE(d.dlg.busy());
        EXPECT_FALSE(d.enabled("BApply"));
        child<QPushButton>(d.dlg, "BCancel")->click();
    });
    d.dlg.bApplyClick();
    EXPECT_EQ(d.prompts.lastText(), "Stopped: 1 of 40 frames was changed; it is kept.");
    // Frame 0 was written (red) and kept; frame 1 was never reached, so it is not the GIF's blue.
    EXPECT_EQ(frameToBitmap(d.st->show.image, d.st->geometry(), 0).at(0, 0), makeColor(255, 0, 0));
    EXPECT_NE(frameToBitmap(d.st->show.image, d.st->geometry(), 1).at(0, 0), makeColor(0, 0, 255));
    EXPECT_TRUE(d.enabled("BApply"));
}

TEST(GifForm, LauncherRefreshesTheShowAfterTheDialog) {
    // The whole program's forms on a state of capacity 1 << 16, with a three-frame 4 x 2 show.
    test::ProgramForms program(1 << 16);
    auto& st = program.st;
    Forms& forms = program.forms;
    test::fillShow(st->show, {4, 2, 5}, 3);
    forms.main().syncFrameScroll();
    forms.main().enableShowControls();
    // timer1 is stopped first, so that it being active at the end shows the launcher restarted it.
    forms.main().timer1()->stop();
    QAction* launch = forms.main().actions().loadGif;
    ASSERT_TRUE(forms.main().isConnected(launch));
    EXPECT_TRUE(launch->isEnabled());
    // activeModalWidget is set only once the dialog runs modally inside trigger(); the callback
    // checks its title and cancels it.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "Load GIF Files");
        dlg->findChild<QPushButton*>("BCancel")->click();
    });
    launch->trigger();
    // Even after Cancel the launcher marks the show modified and restarts timer1.
    EXPECT_TRUE(st->show.modified);
    EXPECT_TRUE(forms.main().timer1()->isActive());
}

TEST(GifForm, AStripSignsFramePicturesScrollInTheirBoxes) {
    GifDialog d;
    // A 1000 x 2 sign, much wider than the dialog, so both frame pictures need horizontal
    // scrolling.
    test::fillShow(d.st->show, {1000, 2, 5}, 3);
    d.dlg.show();
    for (QLabel* image : {d.dlg.range()->firstImage(), d.dlg.range()->lastImage()}) {
        EXPECT_EQ(image->size(), QSize(1000, 2));
        // Each picture is paired with the scroll bar of its own box.
        QScrollBar* bar = d.dlg.range()->firstBox()->horizontalScrollBar();
        if (image == d.dlg.range()->lastImage()) bar = d.dlg.range()->lastBox()->horizontalScrollBar();
        bar->setValue(bar->maximum());
        QWidget* view = image->parentWidget()->parentWidget();
        // With the bar at its maximum, the picture's last pixel (999, 1) must fall inside the
        // image's grandparent widget, taken as the visible area.
        EXPECT_TRUE(view->rect().contains(image->mapTo(view, QPoint(999, 1))));
    }
}
