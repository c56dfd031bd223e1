// The Custom Effect dialog, offscreen: the preview plays the chosen style without touching the
// show, the editor feeds the preview, the text stamp pastes by the dialog's rule, and the main
// window's Effect button leaves the transition in the show.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/forms/Application.h"
#include "effects/TransitionCapture.h"
#include "effects/forms/TransitionEffectForm.h"
#include "platform/Clock.h"
#include "platform/Transitions.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/TransitionView.h"
#include "show/forms/CanvasWidget.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/MainForm.h"
#include "state/SharedState.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

// The fixture builds its members in declaration order: the dialog after the state and prompts it
// uses, then the canvas and next-view pointers taken from the built dialog.
struct EffectDialog : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    TFEffect dlg{state, prompts};
    CanvasWidget* image = dlg.editorWidget();
    TransitionView* next = dlg.nextView();

    // formShow starts an opening animation. Waiting up to five seconds for it to stop at 100 means
    // each test starts from a preview at rest.
    void SetUp() override {
        // A 16 x 8 sign in mode 5, five frames, frame 2 current.
        test::fillShow(state.show, SignGeometry{16, 8, 5}, 5);
        state.show.nav.setPosition(2);
        dlg.formShow();
        // The opening animation ends on the current frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !next->running() && next->progress() == 100; }, 5000));
    }
    // Copies only the used part of the show's image, so before and after snapshots compare the
    // frames and ignore spare capacity.
    std::vector<uint8_t> showBytes() const {
        return {state.show.image.data(), state.show.image.data() + state.show.image.usedSize()};
    }
    // Sends a press and a release straight to the canvas at widget coordinates. The press carries
    // the button in its button mask and the release carries none, like a real click.
    void click(Qt::MouseButton button, QPoint at) {
        QMouseEvent down(QEvent::MouseButtonPress, at, image->mapToGlobal(at), button, button, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &down);
        QApplication::sendEvent(image, &up);
    }
    TColor cell(int x, int y) { return image->editor().cell(x, y); }
    template <class W>
    W* child(const char* name) {
        W* w = dlg.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

}  // namespace

// Walking the dialog's colour swatches, a reader hears them numbered as they stand, left to right,
// each with the colour it holds.
TEST_F(EffectDialog, SwatchesAreHeardNumberedInTheOrderTheyStand) {
    dlg.show();
    // Events are processed so the row is laid out before swatch positions are read.
    QApplication::processEvents();
    QWidget* row = child<ColorPanelWidget>("EPRed")->parentWidget();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row);
    QStringList heard;
    int lastLeft = -1;
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        if (!c->text(QAccessible::Name).startsWith("Colour swatch")) continue;
        // Each swatch must start strictly to the right of the one before, so the spoken order
        // matches the order on screen.
        EXPECT_GT(c->rect().left(), lastLeft) << c->text(QAccessible::Name).toStdString();
        lastLeft = c->rect().left();
        heard << c->text(QAccessible::Name);
    }
    EXPECT_EQ(
        heard.join(", ").toStdString(),
        "Colour swatch 1: Red, Colour swatch 2: Black, Colour swatch 3: Green, Colour swatch 4: Yellow, "
        "Colour swatch 5: Blue, Colour swatch 6: Aqua, Colour swatch 7: White, Colour swatch 8: Fuchsia");
}

TEST_F(EffectDialog, AStyleClickPlaysFromThePreviousFrameToTheNewPictureAndLeavesTheShow) {
    // Cells are 34 pixels, so the 16 x 8 sign makes a 544 x 272 canvas.
    EXPECT_EQ(dlg.cellSize(), 34);
    EXPECT_EQ(image->size(), QSize(16 * 34, 8 * 34));
    EXPECT_EQ(next->shown().pixels, framePicture(state.show, 2).pixels);
    EXPECT_EQ(dlg.previousView()->shown().pixels, framePicture(state.show, 1).pixels);
    const auto before = showBytes();

    const int style = 29;  // "Iris Circle Out"
    Picture atHalf;
    // Captures the frame shown when progress reaches 50 during a timed run, to compare it with the
    // renderer's frame at 50.
    QObject::connect(next, &TransitionView::progressChanged, [&](int v) {
        if (v == 50 && next->delay() > 0) atHalf = next->shown();
    });
    // styleClick takes a 0-based row while renderTransition takes the style number, hence style -
    // 1.
    dlg.styleClick(style - 1);
    // Right after the click the preview restarts from the previous frame.
    EXPECT_EQ(next->shown().pixels, dlg.previousFrame().pixels);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->running() && next->delay() > 0; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next->running(); }, 5000));
    EXPECT_EQ(atHalf.pixels, renderTransition(style, dlg.previousFrame(), dlg.nextPicture(), 50).pixels);
    EXPECT_EQ(next->shown().pixels, dlg.nextPicture().pixels);
    EXPECT_EQ(showBytes(), before);
    EXPECT_FALSE(state.show.modified);
}

TEST_F(EffectDialog, StrokesShowInThePreviewButStayOutOfTheShow) {
    const auto before = showBytes();
    // The point (39, 39) falls in cell (1, 1) because 39 / 34 = 1. The pen with red is the
    // starting tool and colour.
    click(Qt::LeftButton, {34 + 5, 34 + 5});  // cell (1, 1), pen, red
    EXPECT_EQ(cell(1, 1), kRed);
    EXPECT_EQ(dlg.nextPicture().at(1, 1), kRed);
    EXPECT_EQ(next->shown().at(1, 1), kRed);  // the preview rests on the new picture
    EXPECT_EQ(showBytes(), before);

    // An unreadable picture is refused with the picture layer's message; the cells stay.
    const std::string bad = std::filesystem::temp_directory_path() / ("effect-" + std::to_string(::getpid()) + ".bmp");
    std::ofstream(bad) << "BM and nothing more";
    prompts.files = {bad};
    child<QToolButton>("ESBPic")->click();
    // Exactly one prompt is shown, and its text names the file.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.lastText().find("effect-"), std::string::npos);
    EXPECT_EQ(cell(1, 1), kRed);
    std::filesystem::remove(bad);
}

TEST_F(EffectDialog, TextStampsPasteTheirLitCellsAndStopAtTheSign) {
    // The stamp checks depend on this font, so the test stops if it is not installed.
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
    auto* edit = child<QLineEdit>("EEdit");
    EXPECT_FALSE(edit->isEnabled());
    child<QToolButton>("ESBText")->click();
    EXPECT_TRUE(edit->isEnabled());
    auto* font = child<QComboBox>("EFontName");
    font->setCurrentIndex(font->findText("DejaVu Sans"));
    child<QSpinBox>("EFontSize")->setValue(8);
    // Green text on black: the black around the letters leaves the picture as it was.
    auto* green = child<ColorPanelWidget>("EPGreen");
    // A left press on the green swatch sets the left colour the text stamp will use.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), green->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(green, &press);
    EXPECT_EQ(dlg.leftColor(), 0x00FF00u);
    std::vector<TColor> before;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y) before.push_back(cell(x, y));
    edit->setText("I");
    // Typing makes a floating stamp; its cells are counted to make sure the letter lit some.
    const FloatingLayer layer = image->editor().floating();
    ASSERT_FALSE(layer.empty());
    int lit = 0;
    for (int c = 0; c < layer.width; ++c)
        for (int r = 0; r < layer.height; ++r) lit += image->editor().stampAt(c, r) == 0x00FF00u;
    ASSERT_GT(lit, 0);
    // A click on cell (15, 7), outside the stamp, pastes it and clears the text box.
    click(Qt::LeftButton, {15 * 34 + 5, 7 * 34 + 5});  // beside the stamp: pastes it
    EXPECT_TRUE(image->editor().floating().empty());
    EXPECT_TRUE(edit->text().isEmpty());
    int changed = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y) {
            const TColor was = before[x * 8 + y], now = cell(x, y);
            // Cells outside the stamp count as black. Black cells leave the picture as it was, and
            // every other cell becomes green.
            const TColor stamp = x < layer.width && y < layer.height ? image->editor().stampAt(x, y) : kBlack;
            EXPECT_EQ(now, stamp == kBlack ? was : 0x00FF00u) << x << ", " << y;
            changed += now != was;
        }
    EXPECT_GT(changed, 0);
    // The preview's new picture follows the canvas after the paste.
    EXPECT_EQ(dlg.nextPicture().at(0, 0), cell(0, 0));

    // Two thousand pixels of text: the stamp stops at 1024 cells, the paste at the sign, and the
    // floating cells are painted without a picture of the whole stamp.
    child<QSpinBox>("EFontSize")->setValue(96);
    edit->setText(QString(40, 'W'));
    // At size 96, forty W's overflow the stamp, and its width stops at kMapSide.
    EXPECT_EQ(image->editor().floating().width, kMapSide);
    // Grabbing forces a paint of the floating cells before the paste.
    image->grab();
    const auto all = image->editor().cells();
    // Keeps every cell after the first 16 * kMapSide, which the paste must leave untouched.
    const std::vector<TColor> outside(all.begin() + 16 * kMapSide, all.end());
    child<QToolButton>("ESBPen")->click();  // another tool pastes the stamp too
    EXPECT_TRUE(image->editor().floating().empty());
    EXPECT_TRUE(std::equal(outside.begin(), outside.end(), all.begin() + 16 * kMapSide));
    for (int x = 0; x < 16; ++x)
        for (int y = 8; y < 20; ++y) EXPECT_EQ(cell(x, y), 0u);
}

TEST_F(EffectDialog, OkOnAShowThatCannotGrowSaysSoAndStaysOpen) {
    // The state is sized so the show cannot grow by the 54 frames a transition would add to its 5.
    SharedState small(kShowHeaderSize + 20 * 386 + kInsertTail);
    test::ScriptedPrompts p;
    TFEffect d(small, p);
    test::fillShow(small.show, SignGeometry{16, 8, 5}, 5);
    d.formShow();
    const std::vector<uint8_t> before(small.show.image.data(), small.show.image.data() + small.show.image.capacity());
    d.okClick();
    ASSERT_EQ(p.shown.size(), 1u);
    // The refusal names the 59 frames the show would need. The dialog result stays 0 and every
    // byte up to the capacity is unchanged.
    EXPECT_EQ(p.lastText(), growthRefusedText(59));
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(std::vector<uint8_t>(small.show.image.data(), small.show.image.data() + small.show.image.capacity()), before);
}

TEST(EffectLauncher, OkLeavesTheTransitionInTheShowAndMovesToItsSecondFrame) {
    test::ProgramForms program(1 << 20);
    auto& st = program.st;
    Forms& forms = program.forms;
    MainForm& m = forms.main();
    test::fillShow(st->show, SignGeometry{16, 8, 5}, 5);
    m.syncFrameScroll();
    m.enableShowControls();
    m.setCurrentFrame(2);
    QAction* launch = m.actions().effect;
    ASSERT_TRUE(m.isConnected(launch));
    ASSERT_TRUE(launch->isEnabled());
    // The launcher runs the dialog modally. This zero-delay timer picks a style inside that loop
    // and presses OK.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "Custom Effect");
        dlg->findChild<QListWidget*>("CBStyle")->setCurrentRow(172);  // "Cross Fade"
        dlg->findChild<QPushButton*>("BOK")->click();
    });
    launch->trigger();
    // The 5 frames grow to 59. The scroll range follows, and the current frame becomes 3.
    EXPECT_EQ(st->show.image.frameCount(), 59u);
    EXPECT_EQ(m.imageScroll()->maximum(), 58);
    EXPECT_EQ(m.imageScroll()->value(), 3);
    EXPECT_TRUE(st->show.modified);
    const std::vector<int> ids = test::frameIds(st->show);
    EXPECT_EQ(ids[1], 20);
    EXPECT_EQ(ids[57], 40);  // the old frame 3
    EXPECT_EQ(ids[58], 50);
    // The last transition frames are the current frame as it was (nothing was drawn).
    EXPECT_EQ(framePicture(st->show, 56).pixels[0] & 0xFF, 30u);
}
