// The main window's canvas, offscreen: pen strokes with the mouse land in the current frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/forms/Application.h"
#include "state/SharedState.h"
#include "platform/Clock.h"
#include "platform/Picture.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/CanvasWidget.h"
#include "show/forms/MainCanvas.h"
#include "show/forms/MainForm.h"
#include "support/ProgramForms.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// Members are built in declaration order: the QApplication first, then the state, the main form,
// and the canvas made for it, whose drawing widget receives the tests' mouse events.
struct CanvasWindow : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    MainForm w{state, prompts};
    MainCanvas* canvas = new MainCanvas(w);
    CanvasWidget* image = canvas->widget();

    void SetUp() override {
        // What sign setup's OK leaves: a 16 x 8 sign in mode 5, two frames, zoom 4, frame 1 current.
        test::fillShow(state.show, SignGeometry{16, 8, 5}, 2);
        state.canvasZoom = 4;
        w.syncFrameScroll();
        w.enableShowControls();
        w.setCurrentFrame(1);
        w.refresh(MainForm::RefreshStart::SelectFrame, true);
        // Cleared last, so that modified reflects only the test's own edits.
        state.show.modified = false;
    }
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(type, at, image->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
    }
    // A stroke through the given canvas pixels.
    void stroke(Qt::MouseButton button, std::initializer_list<QPoint> points) {
        // The list must not be empty. The first point is the press, each further point is a move
        // with the button held, and the release repeats the last point with no buttons held.
        auto it = points.begin();
        send(QEvent::MouseButtonPress, button, button, *it);
        for (++it; it != points.end(); ++it) send(QEvent::MouseMove, Qt::NoButton, button, *it);
        send(QEvent::MouseButtonRelease, button, Qt::NoButton, *std::prev(points.end()));
    }
    // Red, green and blue bytes of pixel (x, y) of frame k.
    std::array<uint8_t, 3> pixel(int k, int x, int y) {
        const SignGeometry& g = state.geometry();
        // Frame pixels are stored as three planes, red, green, then blue, each planeBytes long,
        // with a pixel at the same index in each.
        const auto px = state.show.image.framePixels(k, g);
        const uint32_t i = g.pixelIndex(x, y);
        return {px[i], px[g.planeBytes() + i], px[2 * g.planeBytes() + i]};
    }
};

}  // namespace

TEST_F(CanvasWindow, PenStrokesAreStoredIntoTheCurrentFrame) {
    ASSERT_EQ(w.scrollBox()->widget(), image);
    // 16 x 8 cells at zoom 4 give a 64 x 32 picture.
    EXPECT_EQ(image->size(), QSize(64, 32));
    const auto before0 = pixel(0, 2, 1);
    // TColor keeps red in its low byte, so 0x00332211 stores red 0x11, green 0x22, blue 0x33.
    state.colors.left = 0x00332211;
    state.colors.right = 0x00665544;
    stroke(Qt::LeftButton, {{9, 5}, {13, 5}, {17, 6}});  // cells (2, 1), (3, 1), (4, 1)
    stroke(Qt::RightButton, {{1, 30}});                 // cell (0, 7)
    for (int x : {2, 3, 4}) EXPECT_EQ(pixel(1, x, 1), (std::array<uint8_t, 3>{0x11, 0x22, 0x33})) << x;
    EXPECT_EQ(pixel(1, 0, 7), (std::array<uint8_t, 3>{0x44, 0x55, 0x66}));
    EXPECT_EQ(pixel(0, 2, 1), before0);  // other frames untouched
    EXPECT_TRUE(state.show.modified);
    // The readout shows the cell of the stroke's last point, (17 / 4, 6 / 4) = (4, 1).
    EXPECT_EQ(w.statusText(2), "(4, 1)");
    // The picture shows the cell's colour inside its grey grid lines.
    EXPECT_EQ(image->picture().pixel(4 * 4 + 2, 4 + 2), 0xFF112233u);
    // Pixel column 16 (4 * 4) is the grid line on the cell's left edge, drawn in 0x404040.
    EXPECT_EQ(image->picture().pixel(4 * 4, 4 + 2), 0xFF404040u);
    // Another frame reloads the canvas from its record.
    w.setCurrentFrame(0);
    // The buffer is indexed x * kMapSide + y with red in the low byte, so this reads frame 0's red
    // at (2, 1).
    EXPECT_EQ(state.editBuffer[2 * kMapSide + 1] & 0xFF, before0[0]);
}

TEST_F(CanvasWindow, ZoomButtonsResizeTheCanvasAndToolButtonsPickTheTool) {
    w.actions().zoomIn->trigger();
    // Zoom goes from 4 to 5, making the picture 16 * 5 by 8 * 5 = 80 x 40.
    EXPECT_EQ(state.canvasZoom, 5);
    EXPECT_EQ(image->size(), QSize(80, 40));
    w.actions().rectangle->trigger();
    stroke(Qt::LeftButton, {{0, 0}, {20, 10}, {15, 10}});  // cells (0..2) x (0..1)
    EXPECT_EQ(pixel(1, 2, 1)[0], redOf(state.colors.left));
    EXPECT_EQ(pixel(1, 1, 1)[0], redOf(state.colors.left));
    // The select tool lifts; its popup offers the selection commands.
    w.actions().selectArea->trigger();
    stroke(Qt::LeftButton, {{0, 0}, {10, 10}});
    // This right click, made while the selection floats, opens the popup read below.
    stroke(Qt::RightButton, {{30, 30}});
    QMenu* menu = image->popupMenu();
    QStringList enabled;
    for (QAction* a : menu->actions())
        if (a->isEnabled()) enabled << a->text();
    EXPECT_EQ(enabled, (QStringList{"Cut", "Copy", "Clear Selection", "Invert Selection"}));
    menu->close();
}

// The grey margin of the scroll box answers the mouse too: the readout follows it and a release
// there stores the frame. A click just left of the picture lands on column 0.
TEST_F(CanvasWindow, ScrollBoxMarginAndPointsJustOffThePicture) {
    w.actions().zoomIn->trigger();  // z = 5, the picture 80 x 40
    // The large window lets the scroll box viewport reach more than 200 pixels past the picture's
    // left edge, leaving room for points beyond the picture.
    w.resize(1200, 800);
    w.show();
    QWidget* margin = w.scrollBox()->viewport();
    const QPoint origin = image->mapTo(margin, QPoint(0, 0));
    ASSERT_GT(margin->width(), origin.x() + 200);
    auto sendMargin = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint canvasPoint) {
        // Points are given in canvas coordinates and shifted by the picture's origin in the
        // viewport.
        const QPoint at = canvasPoint + origin;
        QMouseEvent e(type, at, margin->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(margin, &e);
    };
    sendMargin(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {163, 12});
    // At zoom 5, (163, 12) is cell (32, 2), outside the 16-column sign, and the readout still
    // shows it.
    EXPECT_EQ(w.statusText(2), "(32, 2)");
    state.editBuffer[3 * kMapSide + 2] = 0x00ABCDEF;  // a cell changed but not yet stored
    sendMargin(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {163, 12});
    // The release in the margin stored the buffer entry for column 3, row 2 into frame 1.
    EXPECT_EQ(pixel(1, 3, 2), (std::array<uint8_t, 3>{0xEF, 0xCD, 0xAB}));
    EXPECT_TRUE(state.show.modified);

    w.actions().pen->trigger();
    state.colors.left = 0x000000FF;
    // A point 3 pixels left of the picture lands on column 0, and 7 / 5 gives row 1. The press and
    // release leave the readout unchanged; only the following move updates it.
    stroke(Qt::LeftButton, {{-3, 7}});
    EXPECT_EQ(pixel(1, 0, 1), (std::array<uint8_t, 3>{0xFF, 0, 0}));
    EXPECT_EQ(w.statusText(2), "(32, 2)");
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {-3, 7});
    EXPECT_EQ(w.statusText(2), "(0, 1)");
    w.hide();
}

TEST_F(CanvasWindow, LoadPictureFillsTheFrameOrTellsWhyNot) {
    // A directory named by process id keeps concurrent runs apart; it is removed at the end.
    const std::string dir = std::filesystem::temp_directory_path() / ("canvas-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 0x000000FF is pure red in TColor's byte order, so a loaded pixel reads 0xFF, 0, 0.
    Picture p(2, 2, 0x000000FF);
    std::ofstream(dir + "/p.bmp", std::ios::binary).write(
        reinterpret_cast<const char*>(encodeBmp24(p).data()), static_cast<std::streamsize>(encodeBmp24(p).size()));
    // A file with only a BMP signature and text after it, so loading it fails.
    std::ofstream(dir + "/bad.bmp") << "BM and nothing more";
    // With stretching on, the 2 x 2 picture covers the whole 16 x 8 frame, so its far corner (15,
    // 7) turns red.
    w.cbStrech()->setChecked(true);
    // Each trigger takes the next scripted file name: the good picture first, then the bad one.
    prompts.files = {dir + "/p.bmp", dir + "/bad.bmp"};
    w.actions().loadPicture->trigger();
    EXPECT_EQ(pixel(1, 15, 7), (std::array<uint8_t, 3>{0xFF, 0, 0}));
    EXPECT_TRUE(prompts.shown.empty());
    // The failed load shows one message naming the file and leaves the frame as the first load
    // left it.
    w.actions().loadPicture->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.lastText().find("bad.bmp"), std::string::npos);
    EXPECT_EQ(pixel(1, 15, 7), (std::array<uint8_t, 3>{0xFF, 0, 0}));
    std::filesystem::remove_all(dir);
}

// A selection still floating when New replaces the show stays with the old show.
TEST(CanvasProgram, NewShowGetsNoneOfTheOldShowsFloatingSelection) {
    test::ProgramForms program(1 << 20);
    auto& st = program.st;
    Forms& forms = program.forms;
    MainForm& m = forms.main();
    test::fillShow(st->show, SignGeometry{16, 8, 5}, 1);
    st->canvasZoom = 4;
    m.syncFrameScroll();
    m.enableShowControls();
    m.refresh(MainForm::RefreshStart::SelectFrame, true);
    auto* image = qobject_cast<CanvasWidget*>(m.scrollBox()->widget());
    ASSERT_NE(image, nullptr);
    m.actions().selectArea->trigger();
    // A press and release with the select tool, from (0, 0) to (12, 12), leave a floating
    // selection.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(0, 0), image->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(12, 12), image->mapToGlobal(QPointF(12, 12)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &down);
    QApplication::sendEvent(image, &up);
    ASSERT_TRUE(image->editor().floatingActive());
    st->show.modified = false;
    // New opens a modal dialog and trigger blocks in its event loop; this zero-delay timer fires
    // inside that loop and presses OK.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("BBOK")->click(); });
    m.actions().newShow->trigger();
    ASSERT_TRUE(st->show.exists);
    const auto px = st->show.image.framePixels(0, st->geometry());
    // Every byte of the new show's frame is zero and the show is unmodified, so none of the
    // floating selection reached it.
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(st->show.modified);
}
