/*
 * Drives the Load SWF dialog through its buttons, radio choices and scripted file prompts, and
 * checks both what it shows and what it writes into the show. Most tests build a SwfDialog
 * fixture. The fixture fills a show for a given sign and frame count, writes generated movies to a
 * scratch folder and queues their paths, so the load button picks them up without a real file
 * dialog. Movies come from colourMovie, which writes one solid colour per frame, or from ffmpeg
 * for the codec case. Later tests cover the Ready Effects panel and the main window's launcher;
 * the launcher's modal dialog is answered by a zero-delay timer that runs inside its event loop.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QTimer>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "SwfWriter.h"
#include "app/forms/Application.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "import/GifFixtures.h"
#include "import/forms/MoviePanelBox.h"
#include "import/forms/ReadyEffectsPanel.h"
#include "import/forms/SwfForm.h"
#include "platform/qt/FlashView.h"
#include "show/SignSetup.h"
#include "show/forms/FrameRangePicker.h"
#include "show/forms/MainForm.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/SwfFixtures.h"
#include "support/AccessibleEvents.h"
#include "support/ImportPlayerShowings.h"
#include "support/ShowFixtures.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

// Looks up a named child of any depth. When the child is absent it records a non-fatal failure
// naming it, so the test goes on and the name appears in the report.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Clicks each radio button whose text matches exactly. A text that matches no button does nothing
// and raises no failure.
void clickRadio(QWidget& w, const QString& text) {
    for (QRadioButton* b : w.findChildren<QRadioButton*>())
        if (b->text() == text) b->click();
}

// Writes the bytes as given in binary mode, replacing any file already at the path.
void save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A movie of whole-stage colours, one a frame, on a stage of the sign's shape.
std::vector<uint8_t> colourMovie(const std::vector<swf::Rgba>& colours, int w = 64, int h = 32) {
    // The stage is w by h in pixels; the shape rectangles below are given in twips, 20 to the
    // pixel. For the default 64 x 32 stage each rectangle spans 0..1280 by 0..640.
    swfw::SwfWriter sw(w, h, 25);
    sw.setBackgroundColor({0, 0, 0});
    // Each colour gets its own character id from 1 upwards, so n colours give ids 1..n and n
    // frames.
    uint16_t id = 1;
    for (const swf::Rgba& c : colours) {
        swfw::ShapeBuilder s;
        swf::Fill f;
        f.color = c;
        s.rect(0, 0, w * 20, h * 20, s.addFill(f));
        sw.defineShape(id, s, 3);
        swfw::Place p;
        p.depth = 1;
        p.character = id;
        // The first frame places its character at depth 1. Each later frame moves a new character
        // onto that same depth, replacing the colour before it rather than stacking on top.
        p.move = id > 1;
        sw.placeObject2(p);
        sw.showFrame();
        ++id;
    }
    return sw.finish(swfw::Compression::Zlib);
}

// Fields are built in declaration order. The dialog takes the shared state and the prompts by
// reference, so st and prompts must come before dlg. Its preview callback only counts calls in
// previews, which lets tests see whether Demo asked for a preview.
struct SwfDialog {
    QApplication& app = test::qtApp();
    std::unique_ptr<SharedState> st = std::make_unique<SharedState>(1 << 22);
    test::ScriptedPrompts prompts;
    int previews = 0;
    TFSwf dlg{*st, prompts, [this] { ++previews; }};
    test::ScratchDir dir;

    // The default is a 64 x 32 sign with 8 frames and frame 3 current. The tests' frame counts and
    // range checks start from these values.
    explicit SwfDialog(SignGeometry g = {64, 32, 5}, uint32_t frames = 8, int current = 3) {
        test::fillShow(st->show, g, frames);
        st->show.nav.setPosition(current);
    }
    // The path is queued in prompts.files before the click, so the load button's file prompt
    // answers with it.
    void load(const std::vector<uint8_t>& movie, const std::string& name = "m.swf") {
        save(dir / name, movie);
        prompts.files.push_back(dir / name);
        dlg.bbLoadSwfClick();
    }
    bool enabled(const char* name) { return child<QWidget>(dlg, name)->isEnabled(); }
    // Converts frame k of the show to a bitmap and reads one pixel from it, so checks see colours
    // as the sign would show them.
    TColor pixel(uint32_t k, int x, int y) { return frameToBitmap(st->show.image, st->show.geometry, k).at(x, y); }
};

const swf::Rgba kMovieRed{200, 40, 40}, kMovieGreen{40, 200, 40}, kMovieBlue{40, 40, 200};

}  // namespace

TEST(SwfForm, EachShowingStartsAsNewMovieWithThePlayerSizedForTheSign) {
    struct Case { int width, scale; bool leftEdge; };
    // The player scale is 2 for widths up to 384 and 1 for 385. The 385 case also expects the
    // panel to sit at the left edge, 2 pixels in, rather than centred.
    for (Case c : {Case{64, 2, false}, Case{384, 2, false}, Case{385, 1, true}}) {
        SCOPED_TRACE(c.width);
        SwfDialog d({uint16_t(c.width), 16, 5});
        d.dlg.show();
        EXPECT_EQ(d.dlg.windowTitle(), "Load SWF Files");
        EXPECT_EQ(d.dlg.sampleScale(), c.scale);
        EXPECT_EQ(d.dlg.sFP()->size(), QSize(c.width * c.scale, 16 * c.scale));
        QFrame* panel = d.dlg.sbPanel()->panel();
        // The panel is the player plus a 10-pixel margin on each side, hence +20 in each dimension
        // and the player at (10, 10). For width 64 at scale 2 that is a 148 x 52 panel.
        EXPECT_EQ(panel->size(), QSize(c.width * c.scale + 20, 16 * c.scale + 20));
        EXPECT_EQ(d.dlg.sFP()->pos(), QPoint(10, 10));
        const int centred = MoviePanelBox::edge(d.dlg.sbPanel()->viewport()->width(), panel->width(), {.wideEdge = 2});
        EXPECT_EQ(panel->x(), c.leftEdge ? 2 : centred);
        EXPECT_EQ(d.dlg.loadType(), SwfLoadType::NewMovie);
        EXPECT_FALSE(d.dlg.range()->firstScroll()->isEnabled());
        EXPECT_FALSE(d.enabled("TBMix"));
        EXPECT_EQ(child<QSlider>(d.dlg, "TBMix")->value(), 10);
        EXPECT_EQ(child<QScrollBar>(d.dlg, "ScrollBar7")->value(), 100);
        EXPECT_EQ(child<QPushButton>(d.dlg, "BBLoadSWF")->text(), "Laod");
        // Rejecting between cases lets each loop start a fresh fixture without the dialog still
        // showing.
        d.dlg.done(QDialog::Rejected);
    }
}

TEST(SwfForm, ModesOpenTheRangeAndForegroundShowsWhereItEnds) {
    SwfDialog d;
    d.dlg.show();
    d.load(colourMovie({kMovieRed, kMovieGreen}));
    FrameRangePicker* r = d.dlg.range();
    // Foreground opens only the first frame. The last frame follows from the movie's length, so
    // its controls stay disabled.
    clickRadio(d.dlg, "Foreground");
    EXPECT_TRUE(r->firstScroll()->isEnabled());
    EXPECT_FALSE(r->lastScroll()->isEnabled());
    EXPECT_FALSE(r->lastNumber()->isEnabled());
    r->firstScroll()->setValue(2);
    EXPECT_EQ(r->lastNumber()->text(), "3");  // First + T - 1
    // Mix opens both ends of the range and enables the mix slider.
    clickRadio(d.dlg, "Mix");
    EXPECT_TRUE(r->lastScroll()->isEnabled());
    EXPECT_TRUE(d.enabled("TBMix"));
    EXPECT_EQ(r->lastNumber()->text(), QString::number(r->last()));
    // The filter, tint and zoom stay for the next showing; the mode and rate do not.
    clickRadio(d.dlg, "Linear");
    clickRadio(d.dlg, "Aqua");
    child<QScrollBar>(d.dlg, "ScrollBar7")->setValue(60);
    child<QSlider>(d.dlg, "TBMix")->setValue(3);
    // Rejecting and showing again is the "next showing" whose carried-over settings are checked
    // below.
    d.dlg.done(QDialog::Rejected);
    d.dlg.show();
    EXPECT_EQ(d.dlg.loadType(), SwfLoadType::NewMovie);
    EXPECT_EQ(child<QSlider>(d.dlg, "TBMix")->value(), 10);
    EXPECT_EQ(child<QScrollBar>(d.dlg, "ScrollBar7")->value(), 60);
    EXPECT_EQ(d.dlg.sFP()->zoom(), 60);
    for (QRadioButton* b : d.dlg.findChildren<QRadioButton*>()) {
        if (b->text() == "Linear" || b->text() == "Aqua") {
            EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
        }
    }
    // The loaded movie also survives the new showing with its 2 frames.
    EXPECT_EQ(d.dlg.sFP()->frameCount(), 2);
}

TEST(SwfForm, ThePlayerStepsAndWrapsOnTheMovie) {
    SwfDialog d;
    d.dlg.show();
    d.load(colourMovie({kMovieRed, kMovieGreen, kMovieBlue}));
    FlashView* v = d.dlg.sFP();
    child<QToolButton>(d.dlg, "StopBtn")->click();
    EXPECT_FALSE(v->isPlaying());
    EXPECT_TRUE(d.enabled("PlayBtn"));
    child<QToolButton>(d.dlg, "RewindBtn")->click();
    EXPECT_EQ(v->currentFrame(), 0);
    // From frame 0 of 3, Back wraps to index 2. The label below counts from 1 and shows "3", while
    // the slider keeps the 0-based index.
    child<QToolButton>(d.dlg, "BackBtn")->click();  // loops: to the last frame
    EXPECT_EQ(v->currentFrame(), 2);
    EXPECT_EQ(child<QLabel>(d.dlg, "FrameNo")->text(), "3");
    EXPECT_EQ(child<QSlider>(d.dlg, "Slider")->value(), 2);
    child<QToolButton>(d.dlg, "NextBtn")->click();
    EXPECT_EQ(v->currentFrame(), 0);
    EXPECT_EQ(child<QSlider>(d.dlg, "Slider")->maximum(), 2);
    // The slider moves the movie only while the mouse holds it.
    child<QSlider>(d.dlg, "Slider")->setValue(1);
    // setValue does not come from a held mouse, so the player stays on frame 0.
    EXPECT_EQ(v->currentFrame(), 0);
}

TEST(SwfForm, ThePlayerKeepsItsStateBetweenShowings) {
    SwfDialog d;
    d.dlg.show();
    d.load(colourMovie({kMovieRed, kMovieGreen, kMovieBlue}));
    FlashView* v = d.dlg.sFP();
    // The shared helper takes the playing state and the frame as callbacks, so it can compare them
    // across a close and a reopen.
    test::expectPlayerKeepsItsStateBetweenShowings(
        d.dlg, [v] { return v->isPlaying(); }, [v] { return v->currentFrame(); });
}

TEST(SwfForm, NewMovieApplyAppendsEveryFrameTintedAndCloses) {
    SwfDialog d;
    d.dlg.show();
    d.load(colourMovie({kMovieRed, kMovieGreen, kMovieBlue}));
    clickRadio(d.dlg, "Linear");
    clickRadio(d.dlg, "Red");
    d.dlg.bApplyClick();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    // The 8 frames already in the show plus the movie's 3 give 11. The current frame moves to the
    // last one added, index 10.
    ASSERT_EQ(d.st->show.image.frameCount(), 11u);
    EXPECT_EQ(d.st->show.current(), 10);
    EXPECT_EQ(d.dlg.statusText(), "Progress=100%");
    for (int k = 0; k < 3; ++k) {
        const swf::Rgba c = std::vector<swf::Rgba>{kMovieRed, kMovieGreen, kMovieBlue}[size_t(k)];
        // Linear with a Red tint keeps only the plain average of the three channels, as red. For
        // the red frame, (200 + 40 + 40) / 3 = 93 gives makeColor(93, 0, 0). The bottom-right
        // pixel (63, 31) shows that the whole stage was filled.
        const int g = (c.r + c.g + c.b) / 3;
        EXPECT_EQ(d.pixel(8 + k, 63, 31), makeColor(uint8_t(g), 0, 0)) << k;
    }
}

TEST(SwfForm, DemoPreviewsWithoutTouchingTheShow) {
    SwfDialog d;
    d.dlg.show();
    d.load(colourMovie({kMovieRed, kMovieGreen}));
    clickRadio(d.dlg, "Background");
    d.dlg.range()->lastScroll()->setValue(6);  // frames 3..6
    // Snapshots a leading span of the show's bytes so the check after Demo can prove none of them
    // changed.
    const auto before = std::vector<uint8_t>(d.st->show.image.data(), d.st->show.image.data() + 20 + 8 * (2 + 6144));
    d.dlg.bDemoClick();
    EXPECT_EQ(d.previews, 1);
    EXPECT_TRUE(d.dlg.isVisible());
    // Demo writes its result into outputImage, not the show. The dialog stays open for more tries.
    EXPECT_EQ(d.st->outputImage.at(1), 4);
    EXPECT_EQ(d.dlg.statusText(), "Progress=100%");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), d.st->show.image.data()));
}

TEST(SwfForm, NoMovieOrABadFileSaysSoAndWritesNothing) {
    SwfDialog d;
    d.dlg.show();
    // The loop covers every mode, including New Movie and Foreground, so no mode may apply or
    // preview without a loaded movie.
    for (const char* mode : {"Background", "Mix", "New Movie", "Foreground"}) {
        clickRadio(d.dlg, mode);
        d.dlg.bApplyClick();
        EXPECT_EQ(d.prompts.lastText(), kLoadSwfFirst) << mode;
        d.dlg.bDemoClick();
        EXPECT_EQ(d.previews, 0);
    }
    EXPECT_TRUE(d.dlg.isVisible());
    EXPECT_EQ(d.st->show.image.frameCount(), 8u);

    d.load(colourMovie({kMovieRed, kMovieGreen}));
    // A file that fails to load reports its own name in the prompt. It does not replace the movie
    // that loaded before it.
    d.load({'F', 'W', 'S', 9, 1, 0, 0, 0}, "broken.swf");
    EXPECT_NE(d.prompts.lastText().find("broken.swf"), std::string::npos) << d.prompts.lastText();
    EXPECT_EQ(d.dlg.sFP()->frameCount(), 2);  // the movie loaded before stays
    // A name that is not a file is ignored.
    const size_t shown = d.prompts.shown.size();
    d.prompts.files.push_back(d.dir / "missing.swf");
    d.dlg.bbLoadSwfClick();
    EXPECT_EQ(d.prompts.shown.size(), shown);
}

// Five known colours written by FFmpeg, imported as New Movie into 64 x 32.
TEST(SwfForm, AnFfmpegMovieGivesItsColoursInModes5And2) {
    // The five colours are unpacked below with shifts, so their order inside each value matters.
    const uint32_t colours[] = {0xF01010, 0x10F010, 0x1010F0, 0xF0F0F0, 0xF0F010};  // 0xRRGGBB
    for (int mode : {5, 2}) {
        SCOPED_TRACE(mode);
        // A one-frame show with frame 0 current, so the movie's five frames land at indices 1..5.
        SwfDialog d({64, 32, uint8_t(mode)}, 1, 0);
        for (int i = 0; i < 5; ++i) {
            std::string ppm = "P6\n64 32\n255\n";
            // Each PPM is a P6 header followed by 64 * 32 identical pixels, written as the R, G
            // and B bytes of one value.
            for (int k = 0; k < 64 * 32; ++k) ppm += {char(colours[i] >> 16), char(colours[i] >> 8), char(colours[i])};
            save(d.dir / ("f" + std::to_string(i) + ".ppm"), std::vector<uint8_t>(ppm.begin(), ppm.end()));
        }
        // The command runs inside the scratch folder, so f%d.ppm reads f0..f4. It needs ffmpeg on
        // the path, and the test stops here if the command fails.
        ASSERT_TRUE(d.dir.run("ffmpeg -v error -framerate 5 -i f%d.ppm -c:v flv1 -q:v 2 -f swf movie.swf"));
        d.dlg.show();
        d.prompts.files.push_back(d.dir / "movie.swf");
        d.dlg.bbLoadSwfClick();
        ASSERT_EQ(d.dlg.sFP()->frameCount(), 5) << d.prompts.lastText();
        clickRadio(d.dlg, "Linear");
        d.dlg.bApplyClick();
        ASSERT_EQ(d.st->show.image.frameCount(), 6u);
        for (int i = 0; i < 5; ++i) {
            const TColor got = d.pixel(1 + i, 32, 16);
            const int want[3] = {int(colours[i] >> 16), int((colours[i] >> 8) & 0xFF), int(colours[i] & 0xFF)};
            const int have[3] = {redOf(got), greenOf(got), blueOf(got)};
            for (int c = 0; c < 3; ++c) {
                // In mode 2 each channel must be exactly 255 when the source is above 127 and 0
                // otherwise; 0xF01010 gives 255, 0, 0. In mode 5 the source value is expected
                // within 12, which allows for the lossy codec.
                const int expected = mode == 2 ? (want[c] > 127 ? 255 : 0) : want[c];
                EXPECT_NEAR(have[c], expected, mode == 2 ? 0 : 12) << "frame " << i << " channel " << c;
            }
        }
    }
}

TEST(ReadyEffects, ListsTheFolderPlaysAClickAndAppendsItsFrames) {
    QApplication& app = test::qtApp();
    (void)app;
    SharedState st{1 << 22};
    test::ScriptedPrompts prompts;
    MainForm m{st, prompts};
    ShowHooks hooks;
    ReadyEffectsPanel g{m, prompts};
    g.useShowHooks(hooks);
    test::ScratchDir dir;
    // The folder box starts at the application's own swf folder.
    EXPECT_EQ(g.deEffect()->text(), QApplication::applicationDirPath() + "/swf/");
    EXPECT_EQ(g.sbPreZoom()->minimum(), 20);
    EXPECT_EQ(g.sbPreZoom()->maximum(), 180);
    EXPECT_EQ(g.sbPreZoom()->pageStep(), 4);
    save(dir / "b.SWF", colourMovie({kMovieRed, kMovieGreen, kMovieBlue}, 96, 32));
    save(dir / "a.swf", colourMovie({kMovieGreen, kMovieBlue}, 96, 32));
    save(dir / "notes.txt", {});
    // Besides the two movies, the folder holds a text file and a directory named like a movie.
    // Neither may be listed.
    std::filesystem::create_directory(dir.path / "folder.swf");
    g.deEffect()->setText(QString::fromStdString(dir.path.string()));
    // Only the two regular .swf files are listed, with case ignored in the extension, in the order
    // a.swf then b.SWF.
    ASSERT_EQ(g.lvPreview()->count(), 2);
    EXPECT_EQ(g.lvPreview()->item(0)->text(), "a.swf");
    EXPECT_EQ(g.lvPreview()->item(1)->text(), "b.SWF");
    EXPECT_FALSE(g.sButton1()->isEnabled());  // no movie, no sign

    // A sign of 401 columns samples its preview at every point, one of 64 at even points.
    for (int width : {401, 64}) {
        // Each width replaces the show and fires both hooks, the way the program would, so the
        // panel resizes its preview.
        test::fillShow(st.show, {uint16_t(width), 16, 5}, 2);
        st.flashPreviewScale = flashPreviewScaleFor(width);
        ShowHooks::call(hooks.showReplaced);
        ShowHooks::call(hooks.flashPreviewScaleChanged);
        // 401 columns preview at scale 1 and 64 at scale 2. The panel margin here is 5 a side, so
        // +10.
        const int s = width > 400 ? 1 : 2;
        EXPECT_EQ(g.fpPreview()->size(), QSize(width * s, 16 * s));
        EXPECT_EQ(g.sbPreview()->panel()->size(), QSize(width * s + 10, 16 * s + 10));
    }
    const QRect box = g.sbPreview()->viewport()->rect();
    // The panel is centred inside the viewport: x = (viewport width − panel width) / 2.
    EXPECT_EQ(g.sbPreview()->panel()->x(), (box.width() - g.sbPreview()->panel()->width()) / 2);

    // Item 1 is b.SWF, the three-frame movie. Its stored path, not its label, is what loads.
    g.lvPreviewClick(g.lvPreview()->item(1)->data(Qt::UserRole).toString());
    EXPECT_EQ(g.lPreTotal()->text(), "Total Frame : 3");
    EXPECT_TRUE(g.sButton1()->isEnabled());
    g.sbPreZoom()->setValue(140);
    EXPECT_EQ(g.fpPreview()->zoom(), 140);
    g.sbPreZoom()->setValue(100);
    // The modified flag is cleared first, so the check after adding shows that adding set it.
    st.show.modified = false;
    g.sButton1()->click();
    EXPECT_FALSE(g.fpPreview()->isPlaying());
    // The show's 2 frames plus the movie's 3 give 5. Current and the main scroll both move to the
    // last, index 4.
    ASSERT_EQ(st.show.image.frameCount(), 5u);
    EXPECT_EQ(st.show.current(), 4);
    EXPECT_EQ(m.imageScroll()->value(), 4);
    EXPECT_TRUE(st.show.modified);
    // The last frame added is the movie's blue frame, (40, 40, 200).
    EXPECT_EQ(frameToBitmap(st.show.image, st.geometry(), 4).at(10, 5), makeColor(40, 40, 200));

    // A file that fails keeps the movie and says why.
    save(dir / "c.swf", {'C', 'W', 'S', 9, 200, 0, 0, 0, 1, 2});
    g.lvPreviewClick(QString::fromStdString(dir / "c.swf"));
    EXPECT_NE(prompts.lastText().find("c.swf"), std::string::npos) << prompts.lastText();
    // The preview still holds b.SWF's 3 frames after c.swf fails.
    EXPECT_EQ(g.fpPreview()->frameCount(), 3);
    EXPECT_EQ(g.lPreTotal()->text(), "Total Frame : 3");
}

TEST(SwfForm, CancelStopsABatchAfterItsFrameAndScriptsAreNamed) {
    SwfDialog d;
    d.dlg.show();
    std::vector<swf::Rgba> many(40, kMovieGreen);
    many[0] = kMovieRed;
    d.load(colourMovie(many));
    // Status text is empty after a plain movie loads with no notice to give.
    EXPECT_EQ(d.dlg.statusText(), "");
    // The zero-delay timer fires inside the event processing that apply runs while it works. It
    // checks that load and apply are disabled during the batch, then cancels.
    QTimer::singleShot(0, [&d] {
        EXPECT_TRUE(d.dlg.busy());
        EXPECT_FALSE(d.enabled("BApply"));
        EXPECT_FALSE(d.enabled("BBLoadSWF"));
        child<QPushButton>(d.dlg, "BCancel")->click();
    });
    d.dlg.bApplyClick();
    // Cancel lets the frame in progress finish. One frame is kept and the show goes from 8 to 9
    // frames.
    EXPECT_EQ(d.prompts.lastText(), "Stopped: 1 of 40 frames was added; it is kept.");
    EXPECT_EQ(d.st->show.image.frameCount(), 9u);
    EXPECT_EQ(d.pixel(8, 0, 0), makeColor(toneCurve(200), toneCurve(40), toneCurve(40)));  // NonLinear at start

    // A movie with a script loads; the status bar says the script is not run.
    swfw::SwfWriter sw(64, 32, 25);
    // Two frames shown after one action tag give a two-frame movie that carries a script.
    sw.tag(12, {0x07, 0x00});  // DoAction: Play
    sw.showFrame();
    sw.showFrame();
    d.dlg.show();
    d.load(sw.finish(), "script.swf");
    EXPECT_EQ(d.dlg.sFP()->frameCount(), 2);
    EXPECT_EQ(d.dlg.statusText(), "This movie has scripts; they are not run.");
}

// While the player shows a frame too complex to draw whole, the status bar says so; a whole frame
// clears it. A reader hears the notice as it appears, whatever has the focus: a notification shows
// (a label whose text changes is spoken only while it has the focus, which the status bar never
// has). Apply says how many frames were drawn so.
TEST(SwfForm, AFrameDrawnIncompleteIsToldWhileItShows) {
    SwfDialog d;
    d.dlg.show();
    // Real mouse clicks below need the window on screen, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dlg));
    save(d.dir / "cut.swf", test::cutFrameMovie());
    d.prompts.files.push_back(d.dir / "cut.swf");
    const auto click = [&](const char* name) {
        QTest::mouseClick(child<QAbstractButton>(d.dlg, name), Qt::LeftButton);
    };
    // Starts recording accessibility events. Each step clears them, so only that step's events are
    // compared.
    test::AccessibleEvents heard;
    click("BBLoadSWF");
    click("StopBtn");
    click("RewindBtn");
    QLabel* told = child<QLabel>(d.dlg, "LIncomplete");
    ASSERT_EQ(d.dlg.sFP()->currentFrame(), 0);
    ASSERT_TRUE(d.dlg.sFP()->frameIncomplete());
    EXPECT_TRUE(told->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(told)->role(), QAccessible::Notification);
    // The notice keeps its room while hidden: the progress beside it stays where it is.
    QLabel* progress = nullptr;
    // The progress label is the status bar's other label. Its geometry must stay fixed whether the
    // notice shows or hides.
    for (QLabel* l : child<QStatusBar>(d.dlg, "StatusBar")->findChildren<QLabel*>())
        if (l != told) progress = l;
    ASSERT_NE(progress, nullptr);
    const QRect progressAt = progress->geometry();
    // The steps visit frames 1, 0, 1, 0, and only frame 0 is incomplete. Each step therefore hides
    // the notice when leaving frame 0 and shows it when coming back.
    for (const char* step : {"NextBtn", "BackBtn", "NextBtn", "RewindBtn"}) {
        heard.clear();
        const bool wasCut = told->isVisible();
        click(step);
        const bool cut = d.dlg.sFP()->currentFrame() == 0;
        SCOPED_TRACE(testing::Message() << step << " to frame " << d.dlg.sFP()->currentFrame());
        EXPECT_EQ(d.dlg.sFP()->frameIncomplete(), cut);
        EXPECT_EQ(told->isVisible(), cut);
        EXPECT_EQ(told->text(), cut ? TFSwf::kFrameIncomplete : "");
        EXPECT_EQ(progress->geometry(), progressAt);
        // What a reader is handed: the notification showing with its words, or going.
        std::vector<std::string> comings;
        for (const auto& h : heard.from(told, {QAccessible::ObjectShow, QAccessible::ObjectHide})) {
            EXPECT_EQ(h.role, QAccessible::Notification);
            comings.push_back(h.text());
        }
        const std::string shown = std::string("ObjectShow '") + TFSwf::kFrameIncomplete + "'";
        const std::string hidden = std::string("ObjectHide '") + TFSwf::kFrameIncomplete + "'";
        using Heard = std::vector<std::string>;
        // No event is expected when the state does not change. A show event carrying the notice's
        // words is expected when it appears, and a hide event with the same words when it goes.
        EXPECT_EQ(comings, cut == wasCut ? Heard{} : cut ? Heard{shown} : Heard{hidden});
    }
    click("BApply");
    EXPECT_EQ(d.prompts.lastText(),
              "1 of the 2 frames was drawn incomplete: the movie is too complex to draw whole.");
    // Applying the two-frame movie takes the show from 8 to 10 frames, and the prompt counts the
    // one incomplete frame.
    EXPECT_EQ(d.st->show.image.frameCount(), 10u);
}

TEST(SwfForm, LauncherRefreshesTheShowAndTheReadyEffectsFillTheirGroup) {
    test::ProgramForms program(1 << 16);
    auto& st = program.st;
    Forms& forms = program.forms;
    // The Ready Effects panel must sit inside the group box on the main window's third tab page.
    QGroupBox* group = forms.main().tabPage(2)->findChild<QGroupBox*>("GBReadyEffect");
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->findChild<ReadyEffectsPanel*>("ReadyEffects"), nullptr);
    test::fillShow(st->show, {4, 2, 5}, 3);
    forms.main().syncFrameScroll();
    forms.main().enableShowControls();
    // timer1 is stopped before launching, so its being active afterwards shows that the launcher
    // restarts it once the dialog closes.
    forms.main().timer1()->stop();
    QAction* launch = forms.main().actions().loadSwf;
    ASSERT_TRUE(forms.main().isConnected(launch));
    EXPECT_TRUE(launch->isEnabled());
    // The launcher runs the dialog modally, so this zero-delay timer runs inside that modal loop,
    // checks the title and cancels.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "Load SWF Files");
        dlg->findChild<QPushButton*>("BCancel")->click();
    });
    launch->trigger();
    // Even after Cancel, the launcher marks the show modified.
    EXPECT_TRUE(st->show.modified);
    EXPECT_TRUE(forms.main().timer1()->isActive());
}
