/*
 * Tests the scrolling-text feature, from rendering a text into a surface picture up to the Custom
 * Effect dialog, its demo preview and its main-window launcher. renderMoveSurface draws a string
 * in a given font, height, vertical shift, text colour, back colour and contour mode. The surface
 * tests check its width limits, smoothed edges, outline, Persian shaping and the cut at
 * kStripColumns. The dialog tests build a TFMove on the shared state, scripted prompts and a
 * DemoAnimForm player. Demo writes the run to the output preview that the player shows, and Apply
 * appends the run to the show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <set>

#include "app/forms/Application.h"
#include "effects/forms/ScrollingTextForm.h"
#include "output/forms/DemoAnimForm.h"
#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/qt/PictureImage.h"
#include "platform/qt/QtPrompts.h"
#include "show/AddText.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/MainForm.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

const QString kPersian = QString::fromUtf8("سلام دنیا");

// Collects the cells whose colour equals ink exactly, scanning only rows below maxRow. Comparing
// these sets shows where text landed, leaving blended edge pixels out.
std::set<std::pair<int, int>> inkOf(const Picture& p, TColor ink, int maxRow) {
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < std::min(maxRow, p.height); ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == ink) cells.insert({x, y});
    return cells;
}

// Counts pixels inside the text's columns that match neither the text nor the back colour, which
// are the blended pixels of smoothing. Columns at or past textWidth are not counted.
int smoothedPixels(const MoveSurface& s, TColor text, TColor back) {
    int n = 0;
    for (int y = 0; y < s.picture.height; ++y)
        for (int x = 0; x < s.textWidth; ++x) n += s.picture.at(x, y) != text && s.picture.at(x, y) != back;
    return n;
}

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Sends a press at (2, 2). The event's button is Left when buttons include Left and Right
// otherwise, so passing Qt::RightButton yields a right press.
void press(QWidget* w, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                  buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(ScrollingTextSurface, EnglishAndPersianInDejaVuSans) {
    test::qtApp();
    const int h = 32;
    for (const QString& text : {QString("Hello"), kPersian}) {
        SCOPED_TRACE(text.toStdString());
        // The font is sized in pixels, so a 12-point request gives pointsToPixels(12) as its pixel
        // size.
        const QFont font = moveTextFont("DejaVu Sans", 12, Regular, false);
        EXPECT_EQ(font.pixelSize(), pointsToPixels(12));
        const MoveSurface s = renderMoveSurface(font, text, h, 0, kRed, kBlack, ContourMode::Disable);
        // Short text keeps the fixed surface width, while textWidth records the font's advance for
        // the string.
        ASSERT_EQ(s.picture.width, kMoveSurfaceWidth);
        ASSERT_EQ(s.picture.height, h);
        EXPECT_EQ(s.textWidth, QFontMetrics(font).horizontalAdvance(text));
        EXPECT_GT(s.textWidth, 20);
        // Smoothed edges: pixels that are neither colour, all inside the text's columns.
        EXPECT_GT(smoothedPixels(s, kRed, kBlack), 0);
        const auto ink = inkOf(s.picture, kRed, h);
        ASSERT_FALSE(ink.empty());
        for (auto [x, y] : ink) EXPECT_LT(x, s.textWidth);

        // Outline: the last two rows and the last column are black, and past the text the top row
        // and the first column below the text's line are the outline's, not the background's.
        const TColor grey = 0x00404040;
        // A grey back colour tells the black outline apart from the background.
        const MoveSurface g = renderMoveSurface(font, text, h, 0, kRed, grey, ContourMode::Disable);
        const int line = QFontMetrics(font).height();
        ASSERT_LT(line, h - 2);
        // Samples every 37th column of the bottom two rows.
        for (int x = 0; x < g.picture.width; x += 37) {
            EXPECT_EQ(g.picture.at(x, h - 1), kBlack);
            EXPECT_EQ(g.picture.at(x, h - 2), kBlack);
        }
        for (int y = 0; y < h; ++y) EXPECT_EQ(g.picture.at(g.picture.width - 1, y), kBlack);
        EXPECT_EQ(g.picture.at(g.textWidth + 5, 0), kBlack);
        EXPECT_EQ(g.picture.at(0, line + 1), kBlack);
        EXPECT_EQ(g.picture.at(g.textWidth + 5, 1), grey);
        EXPECT_EQ(g.picture.at(1, h - 3), grey);

        // Correct Contour leaves only the two colours in the text's columns.
        const MoveSurface black = renderMoveSurface(font, text, h, 0, kRed, kBlack, ContourMode::Black);
        const MoveSurface red = renderMoveSurface(font, text, h, 0, kRed, kBlack, ContourMode::TextColor);
        EXPECT_EQ(smoothedPixels(black, kRed, kBlack), 0);
        EXPECT_EQ(smoothedPixels(red, kRed, kBlack), 0);
        EXPECT_EQ(inkOf(black.picture, kRed, h), ink);
        // TextColor turns smoothed pixels into text colour, so red covers more cells than before.
        // Black leaves the red set exactly as it was.
        EXPECT_GT(inkOf(red.picture, kRed, h).size(), ink.size());
    }
    // Persian letters join: the shaped word is not its letters set apart.
    const QFont font = moveTextFont("DejaVu Sans", 12, Regular, false);
    // Zero-width non-joiners between the letters stop them from joining, so these pixels must
    // differ from those of the joined word.
    const QString apart = QString::fromUtf8("س\u200Cل\u200Cا\u200Cم");
    EXPECT_NE(renderMoveSurface(font, QString::fromUtf8("سلام"), 32, 0, kRed, kBlack, ContourMode::Black).picture.pixels,
              renderMoveSurface(font, apart, 32, 0, kRed, kBlack, ContourMode::Black).picture.pixels);
}

TEST(ScrollingTextSurface, ShiftMovesTheTextUpAndWideTextsAreCut) {
    test::qtApp();
    const QFont font = moveTextFont("DejaVu Sans", 14, Bold, false);
    const int h = 64;
    const MoveSurface at0 = renderMoveSurface(font, "Shift", h, 0, kRed, kBlack, ContourMode::Black);
    // A shift of -5 draws the same ink five rows higher. Each cell (x, y) with y >= 5 moves to (x,
    // y - 5), and rows 0..4 fall off the top.
    const MoveSurface up5 = renderMoveSurface(font, "Shift", h, -5, kRed, kBlack, ContourMode::Black);
    std::set<std::pair<int, int>> moved;
    for (auto [x, y] : inkOf(at0.picture, kRed, h))
        if (y >= 5) moved.insert({x, y - 5});
    EXPECT_FALSE(moved.empty());
    EXPECT_EQ(inkOf(up5.picture, kRed, h), moved);

    // Memo line breaks are drawn as spaces.
    EXPECT_EQ(renderMoveSurface(font, "a\nb", 20, 0, kRed, kBlack, ContourMode::Black).picture.pixels,
              renderMoveSurface(font, "a b", 20, 0, kRed, kBlack, ContourMode::Black).picture.pixels);

    // Wider than the strip: the surface grows to the strip and A stops there.
    const MoveSurface wide = renderMoveSurface(font, QString(900, 'W'), 16, 0, kRed, kBlack, ContourMode::Disable);
    // 900 W are wider than kStripColumns, so textWidth and the picture width are both cut to it.
    // The rasterized strip has that width too.
    EXPECT_EQ(wide.textWidth, kStripColumns);
    EXPECT_EQ(wide.picture.width, kStripColumns);
    TextStrip strip;
    strip.rasterize(wide.picture, wide.textWidth, 16);
    EXPECT_EQ(strip.width(), kStripColumns);
    // 200 W fall between the two limits: wider than kMoveSurfaceWidth, so the picture widens to
    // exactly textWidth.
    const MoveSurface mid = renderMoveSurface(font, QString(200, 'W'), 16, 0, kRed, kBlack, ContourMode::Disable);
    EXPECT_GT(mid.textWidth, kMoveSurfaceWidth);
    EXPECT_EQ(mid.picture.width, mid.textWidth);
}

// Members initialize in declaration order: the application first, then the state, prompts and
// player, then the dialog that refers to them. The constructor body fills a 24 x 16 show of 3
// frames only after the dialog is built.
struct MoveDialogTest : ::testing::Test {
    // The application comes before the windows below.
    QApplication& app = test::qtApp();
    MoveDialogTest() {
        test::fillShow(state.show, SignGeometry{24, 16, 5}, 3);
    }
    SharedState state{1 << 22};
    test::ScriptedPrompts prompts;
    DemoAnimForm player{state};
    TFMove dlg{state, prompts, player};
};

TEST_F(MoveDialogTest, ShowingResetsColoursOffsetAndShiftBeforeDrawing) {
    EXPECT_EQ(dlg.windowTitle(), "Custom Effect");
    EXPECT_EQ(child<QComboBox>(dlg, "CBSpeed")->currentText(), "1");
    EXPECT_EQ(child<QSpinBox>(dlg, "EFontSize")->value(), 16);
    dlg.show();
    child<QPlainTextEdit>(dlg, "REdit")->setPlainText("AB");
    // A left press on a swatch sets the text colour and a right press sets the back colour. The
    // surface is redrawn at once in the new text colour.
    press(child<ColorPanelWidget>(dlg, "CEPGreen"), Qt::LeftButton);
    press(child<ColorPanelWidget>(dlg, "CEPBlue"), Qt::RightButton);
    EXPECT_EQ(dlg.moveTextColor(), 0x00FF00u);
    EXPECT_EQ(dlg.moveBackColor(), 0xFF0000u);
    EXPECT_FALSE(inkOf(dlg.surface().picture, 0x00FF00, 16).empty());
    child<QSpinBox>(dlg, "SEShift")->setValue(3);
    // The shift box is negated into the offset: 3 gives -3.
    EXPECT_EQ(dlg.moveTextOffset(), -3);
    dlg.hide();

    // Mode 3 on the next showing: its swatch table, red on black, no shift, drawn that way.
    state.show.geometry.colorMode = 3;
    dlg.show();
    EXPECT_EQ(dlg.moveTextColor(), kRed);
    EXPECT_EQ(dlg.moveBackColor(), kBlack);
    EXPECT_EQ(dlg.moveTextOffset(), 0);
    EXPECT_EQ(child<QSpinBox>(dlg, "SEShift")->value(), 0);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "CEPCLeft")->color(), kRed);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "CEPBlack")->color(), 0xD8u);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "CEPWhite")->color(), 0u);
    EXPECT_TRUE(inkOf(dlg.surface().picture, 0x00FF00, 16).empty());
    EXPECT_FALSE(inkOf(dlg.surface().picture, kRed, 16).empty());
    // The surface height follows the sign's 16 rows.
    EXPECT_EQ(dlg.surface().picture.height, 16);
    // Mode 0 offers red and black only.
    state.show.geometry.colorMode = 0;
    dlg.hide();
    dlg.show();
    EXPECT_TRUE(child<ColorPanelWidget>(dlg, "CEPRed")->isEnabled());
    EXPECT_FALSE(child<ColorPanelWidget>(dlg, "CEPGreen")->isEnabled());
}

TEST_F(MoveDialogTest, DoubleClickedColourIsSnappedAndDrawnAtOnce) {
    dlg.show();
    child<QPlainTextEdit>(dlg, "REdit")->setPlainText("H");
    // The scripted colour dialog returns this colour for the double-click.
    prompts.colors.push_back(0x00123489);
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(child<ColorPanelWidget>(dlg, "CEPYellow"), &e);
    // The picked colour goes through quantizeColor with 5 before use. The swatch, the left
    // indicator and the text colour all take the snapped value, and the surface is redrawn in it.
    const TColor snapped = quantizeColor(0x00123489, 5);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "CEPYellow")->color(), snapped);
    EXPECT_EQ(child<ColorPanelWidget>(dlg, "CEPCLeft")->color(), snapped);
    EXPECT_EQ(dlg.moveTextColor(), snapped);
    EXPECT_FALSE(inkOf(dlg.surface().picture, snapped, 16).empty());
}

TEST_F(MoveDialogTest, DemoPlaysAndApplyAppendsTheRun) {
    state.show.image.setSpeed(6);
    dlg.show();
    child<QPlainTextEdit>(dlg, "REdit")->setPlainText("Hi");
    // a is the text's width in columns.
    const uint32_t a = uint32_t(dlg.surface().textWidth);
    ASSERT_GT(a, 0u);
    dlg.BDemoClick();
    // Demo writes a count of width + a + 1 frames as a little-endian value at byte 1 of the
    // preview. It writes the show's speed, 6, at byte 9, and the dialog stays open.
    EXPECT_EQ(getLe32(state.outputImage.data() + 1), 24 + a + 1);
    EXPECT_EQ(state.outputImage.at(9), 6);
    EXPECT_TRUE(dlg.isVisible());
    player.close();

    child<QComboBox>(dlg, "CBSpeed")->setCurrentIndex(4);  // "2"
    dlg.BApplyClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // At speed 2 the run takes (24 + a) / 2 + 1 frames. For example, a = 10 gives 34 / 2 + 1 = 18,
    // so the show grows from 3 to 21 frames and the current frame is the last one, index 20.
    const uint32_t added = (24 + a) / 2 + 1;
    EXPECT_EQ(state.show.image.frameCount(), 3 + added);
    EXPECT_EQ(state.show.current(), int(2 + added));
    // Neither Demo nor Apply showed a message.
    EXPECT_TRUE(prompts.shown.empty());
}

// Demo on a preview with room for only ten of the run's frames: the user is told in one sentence
// how many frames of how many were written; the preview holds those ten, and the player plays them
// as it plays any preview (all but the last, then from the first again), the text coming in from
// the right edge one column a frame.
TEST(ScrollingTextDemo, APartlyWrittenRunIsToldAndPlayedAsWritten) {
    test::qtApp();
    const SignGeometry g{24, 16, 5};
    // The buffer holds the header plus ten and a half frame records, so only ten frames of the run
    // fit.
    SharedState state{kShowHeaderSize + 10 * g.recordSize() + g.recordSize() / 2};
    test::fillShow(state.show, g, 3);
    test::ScriptedPrompts prompts;
    DemoAnimForm player{state};
    TFMove dlg{state, prompts, player};
    dlg.show();
    QTest::keyClicks(child<QPlainTextEdit>(dlg, "REdit"), "Hi");
    const int a = dlg.surface().textWidth;
    ASSERT_GT(a, 0);
    QTest::mouseClick(child<QPushButton>(dlg, "BDemo"), Qt::LeftButton);

    ASSERT_EQ(prompts.shown.size(), 1u);
    // The message gives the whole run's frame count, width + a + 1.
    const std::string wanted = std::to_string(g.width + a + 1);
    EXPECT_EQ(prompts.shown[0].text,
              "Only 10 of " + wanted +
                  " frames were written to the preview: the preview would pass its 256 MB capacity.");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(getLe32(state.outputImage.data() + 1), 10u);
    ASSERT_TRUE(player.isVisible());
    const Picture& surface = dlg.surface().picture;
    for (int step = 0; step < 10; ++step) {
        // The player plays frames 0..8 and then wraps, so the tenth step, step 9, shows frame 0
        // again.
        const int f = step % 9;
        SCOPED_TRACE(f);
        player.showNextFrame();
        const Picture shown = fromQImage(player.frameImage());
        ASSERT_EQ(shown.width, g.width);
        // At frame f, sign column x shows strip column f + x - 23. Frame 0 puts strip column 0 at
        // the rightmost sign column, and each later frame moves it one column left. Columns
        // outside 0..a-1 are black.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int q = f + x - g.width + 1;  // the strip column at sign column x
                ASSERT_EQ(shown.at(x, y), q >= 0 && q < a ? surface.at(q, y) : kBlack) << x << "," << y;
            }
    }
    player.close();
}

TEST(ScrollingTextLauncher, MoveOpensTheDialogAndRefreshesAfterwards) {
    test::ProgramForms program(1 << 22);
    auto& st = program.st;
    Forms& forms = program.forms;
    MainForm& m = forms.main();
    test::fillShow(st->show, SignGeometry{16, 8, 5}, 2);
    m.syncFrameScroll();
    m.enableShowControls();
    // enableShowControls on a filled show enables the moveLR action.
    ASSERT_TRUE(m.actions().moveLR->isEnabled());
    // Queued before the trigger, this runs inside the modal dialog's event loop, types one
    // character and applies.
    QTimer::singleShot(0, [] {
        auto* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        d->findChild<QPlainTextEdit*>("REdit")->setPlainText("x");
        d->findChild<QPushButton*>("BApply")->click();
    });
    m.actions().moveLR->trigger();
    // The run was appended, and the current frame is the new last frame. The show is modified and
    // the main form's timer1 is active.
    EXPECT_GT(st->show.image.frameCount(), 2u);
    EXPECT_EQ(st->show.current(), int(st->show.image.frameCount()) - 1);
    EXPECT_TRUE(st->show.modified);
    EXPECT_TRUE(m.timer1()->isActive());
}
