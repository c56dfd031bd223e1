// The 32..96-row editor's image mode as the user meets it: ticking and clearing CBimage, drawing
// with the mouse on Image32, the pen's colour, zoom, the pop-up menu, bmp pictures and the text
// tool through the image editor's Add Text dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "message/forms/ImageModeEditor32.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "show/forms/AddTextDialog.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;

namespace {

// im is a reference into f32, so f32 has to be declared before it. The state's capacity is 1 << 20
// and the temporary directory holds the files written by writeFile.
struct ImageModeTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    TMainForm32 f32{state.message, prompts, [] { return 5; }};
    ImageModeEditor32& im = f32.imageMode();
    QTemporaryDir dir;

    // A 128 x 32 sign in colour mode 3 at zoom 6, set before the form is shown so that its first
    // layout uses them; processEvents lets that layout finish.
    void SetUp() override {
        MessageState& m = state.message;
        m.sign32Width = 128;
        m.sign32Height = 32;
        m.sign32ColorMode = 3;
        m.editor32Zoom = 6;
        f32.show();
        QApplication::processEvents();
    }
    void TearDown() override { f32.hide(); }
    QWidget* grid() { return f32.image32(); }
    // Inside the cell, by its corner (QTest takes a null point for the widget's centre).
    QPoint cellCorner(int c, int r) { return QPoint(c * 6 + 1, r * 6 + 1); }
    // A press, one move and a release, all in grid coordinates; the tools see a single drag from
    // `from` to `to`.
    void dragOnGrid(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(grid(), b, Qt::NoModifier, from);
        QTest::mouseMove(grid(), to);
        QTest::mouseRelease(grid(), b, Qt::NoModifier, to);
    }
    // Reads what the grid widget actually paints, not the cell array, so it checks the on-screen
    // colour.
    QRgb gridPixel(int x, int y) { return grid()->grab().toImage().pixel(x, y); }
    // Writes the bytes into the temporary directory and returns the path, ready to be queued in
    // prompts.files.
    std::string writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path.toStdString();
    }
};

}  // namespace

TEST_F(ImageModeTest, TickingAndClearingImageModeKeepsTheDrawing) {
    // Two items and a grid text are set up so the test can see that entering image mode clears
    // them; the tools are disabled until CBimage is ticked.
    state.message.rows32.itemCount = 2;
    f32.itemGrid()->setItem(1, 1, new QTableWidgetItem("Wipe Down"));
    EXPECT_FALSE(im.toolButton(ImageTool32::Pen)->isEnabled());
    EXPECT_FALSE(im.increaseScale()->isEnabled());

    im.cbImage()->click();
    EXPECT_TRUE(f32.scrollBox()->isVisible());
    EXPECT_FALSE(f32.pbPrv()->isVisible());
    EXPECT_EQ(f32.rEdit()->text(), "<Image Mode>");
    EXPECT_FALSE(f32.rEdit()->isEnabled());
    EXPECT_FALSE(f32.cFont()->isEnabled() || f32.cSize()->isEnabled() || f32.cRed()->isEnabled() ||
                 f32.sLeft()->isEnabled());
    // Entering image mode drops the items to 0 and empties the grid cell.
    EXPECT_EQ(state.message.rows32.itemCount, 0);
    EXPECT_EQ(f32.itemGrid()->item(1, 1)->text(), "");
    EXPECT_TRUE(im.toolButton(ImageTool32::Pen)->isEnabled() && im.sbPic()->isEnabled());

    // A filled rectangle dragged from cell (2, 1) to (5, 3). Cells are indexed column * 256 + row,
    // so index 4 * 256 + 2 is cell (4, 2) inside it; pixel (27, 15) = (4 * 6 + 3, 2 * 6 + 3) lies
    // in that cell and must paint red.
    im.toolButton(ImageTool32::FillRectangle)->click();
    dragOnGrid(cellCorner(2, 1), cellCorner(5, 3));
    EXPECT_EQ(im.statusPanel(0), "Origin: (2, 1)");
    EXPECT_EQ(im.statusPanel(2), "Current: (5, 3)");
    EXPECT_EQ(state.message.ledCells32[4 * 256 + 2], 1);
    EXPECT_EQ(gridPixel(4 * 6 + 3, 2 * 6 + 3), qRgb(255, 0, 0));

    // Unticking hides the grid and gives back the text controls; ticking again shows the same red
    // cell, so the drawing outlives the mode change.
    im.cbImage()->click();
    EXPECT_TRUE(f32.scrollBox()->isHidden());
    EXPECT_EQ(f32.rEdit()->text(), "");
    EXPECT_TRUE(f32.rEdit()->isEnabled() && f32.cFont()->isEnabled());
    EXPECT_FALSE(im.toolButton(ImageTool32::Pen)->isEnabled());
    im.cbImage()->click();
    EXPECT_EQ(gridPixel(4 * 6 + 3, 2 * 6 + 3), qRgb(255, 0, 0));
}

TEST_F(ImageModeTest, PenShowsTheSelectorsColourUntilTheNextRedraw) {
    im.cbImage()->click();
    // Value 2 is drawn while colors[1] holds green.
    state.message.rows32.colors[1] = 0x00FF00;  // green selector: 0x00BBGGRR
    state.message.drawValue32 = 2;
    im.toolButton(ImageTool32::Pen)->click();
    // At zoom 6, pixels (9, 9) and (15, 9) are cells (1, 1) and (2, 1), the two cells the pen is
    // expected to write.
    QTest::mousePress(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    QTest::mouseMove(grid(), QPoint(15, 9));
    QTest::mouseRelease(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 9));
    EXPECT_EQ(state.message.ledCells32[1 * 256 + 1], 2);
    EXPECT_EQ(state.message.ledCells32[2 * 256 + 1], 2);
    EXPECT_EQ(gridPixel(9, 9), qRgb(0, 255, 0));
    // Zoom in and out: the grid is drawn anew in the fixed palette (green 128).
    im.increaseScale()->trigger();
    EXPECT_EQ(state.message.editor32Zoom, 7);
    EXPECT_EQ(f32.image32()->size(), QSize(128 * 7, 32 * 7));
    EXPECT_EQ(gridPixel(10, 10), qRgb(0, 128, 0));
    im.decreaseScale()->trigger();
    EXPECT_EQ(f32.image32()->size(), QSize(128 * 6, 32 * 6));
}

// Ctrl+F2 pressed while a selection is held: the press corner stays the cell it was, so the lift
// covers the cells between it and the release at the new zoom and nothing beside the sign.
TEST_F(ImageModeTest, ZoomChangedUnderAHeldSelectionLiftsTheCellsBetweenTheCorners) {
    MessageState& m = state.message;
    // Cells on the 128 x 32 sign hold 1 and all others 9, so counting 9s afterwards shows whether
    // anything outside the sign was lifted; the counts below take a side of 256.
    for (int c = 0; c < kLedCellSide; ++c)
        for (int r = 0; r < kLedCellSide; ++r) m.ledCells32[c * kLedCellSide + r] = c < 128 && r < 32 ? 1 : 9;
    m.editor32Zoom = 15;
    im.cbImage()->click();
    f32.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f32));
    // At zoom 15 this press lands in cell (120, 30), at pixel (1807, 457).
    QTest::mousePress(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(120 * 15 + 7, 30 * 15 + 7));
    // Ten presses take the zoom from 15 to 5, which the assertion checks before the drag ends.
    for (int i = 0; i < 10; ++i) QTest::keyClick(&f32, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_EQ(m.editor32Zoom, 5);
    // At zoom 5, pixel (52, 27) is cell (10, 5). The selection spans from there to the press cell:
    // 110 columns by 25 rows at left 10, top 5, drawn at 5 pixels a cell as (50, 25, 550, 125).
    QTest::mouseMove(grid(), QPoint(10 * 5 + 2, 5 * 5 + 2));
    QTest::mouseRelease(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(10 * 5 + 2, 5 * 5 + 2));
    const FloatingLayer f = im.editor().floating();
    EXPECT_EQ(QRect(f.left, f.top, f.width, f.height), QRect(10, 5, 110, 25));
    EXPECT_EQ(im.tempImage32()->geometry(), QRect(50, 25, 550, 125));
    int lifted = 0, beside = 0;
    for (int c = 0; c < kLedCellSide; ++c)
        for (int r = 0; r < kLedCellSide; ++r) {
            const uint8_t v = m.ledCells32[c * kLedCellSide + r];
            lifted += v == 0;
            beside += v == 9;
        }
    // Every lifted cell is zeroed: 110 * 25 = 2750. All 256 * 256 - 128 * 32 = 61440 cells outside
    // the sign still hold 9.
    EXPECT_EQ(lifted, 110 * 25);
    EXPECT_EQ(beside, 256 * 256 - 128 * 32);
}

TEST_F(ImageModeTest, RightReleaseOpensTheSelectionMenu) {
    im.cbImage()->click();
    // A non-zero cell at the origin, to follow it through the cut, the drag and the drop.
    state.message.ledCells32[0] = 3;
    dragOnGrid(cellCorner(0, 0), cellCorner(2, 2));
    ASSERT_TRUE(im.tempImage32()->isVisible());
    // Dragging from cell (0, 0) to (2, 2) floats a 2 x 2 cell area, 12 x 12 pixels at zoom 6.
    EXPECT_EQ(im.tempImage32()->geometry(), QRect(0, 0, 12, 12));
    dragOnGrid(cellCorner(5, 5), cellCorner(5, 5), Qt::RightButton);
    EXPECT_TRUE(im.pclb()->isVisible());
    QAction* cut = im.pclb()->findChild<QAction*>("Cut2");
    QAction* paste = im.pclb()->findChild<QAction*>("Paste2");
    ASSERT_TRUE(cut && paste);
    EXPECT_TRUE(cut->isEnabled());
    // Cut is offered for the held selection; Paste is disabled because nothing was copied in this
    // test.
    EXPECT_FALSE(paste->isEnabled());
    im.pclb()->hide();
    // The float dragged three cells right, then put down by a press on the grid.
    QTest::mousePress(im.tempImage32(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseMove(im.tempImage32(), QPoint(19, 1));
    QTest::mouseRelease(im.tempImage32(), Qt::LeftButton, Qt::NoModifier, QPoint(19, 1));
    // Dragging 18 pixels moves the float by 3 cells at zoom 6; the drop then puts value 3 at
    // column 3, row 0 (index 3 * 256) and clears index 0.
    EXPECT_EQ(im.tempImage32()->x(), 18);
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(state.message.ledCells32[3 * 256], 3);
    EXPECT_EQ(state.message.ledCells32[0], 0);
    EXPECT_FALSE(im.tempImage32()->isVisible());
}

TEST_F(ImageModeTest, BmpPicturesVoteAndUnreadableOnesSayWhy) {
    im.cbImage()->click();
    state.message.ledCells32[5] = 2;
    // A five-byte file named broken.bmp: it must be refused with its name and leave cell 5
    // unchanged.
    prompts.files = {writeFile("broken.bmp", {'B', 'M', 1, 2, 3})};
    im.sbPic()->click();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_NE(prompts.lastText().find("broken.bmp"), std::string::npos) << prompts.lastText();
    EXPECT_EQ(state.message.ledCells32[5], 2);

    // A 256 x 64 picture, two pixels per cell across the 128 x 32 sign, with the two leftmost
    // pixel columns blue.
    Picture p(256, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 2; ++x) p.set(x, y, 0x0000FF);  // column 0 of cells lit
    prompts.files = {writeFile("column.bmp", encodeBmp24(p))};
    im.toolButton(ImageTool32::Line)->click();
    im.sbPic()->click();
    // After loading, cell (0, 5) is lit and cell (1, 5) is not. The tool switches to Select even
    // though Line was picked before.
    EXPECT_EQ(state.message.ledCells32[5], 1);
    EXPECT_EQ(state.message.ledCells32[1 * 256 + 5], 0);
    EXPECT_TRUE(im.toolButton(ImageTool32::Select)->isChecked());
    EXPECT_EQ(f32.imageMode().editor().tool(), ImageTool32::Select);
}

TEST_F(ImageModeTest, TextToolRendersThroughItsAddTextDialogAndStamps) {
    // The dialog is built on the message state with the form as parent; askText is replaced so
    // that this dialog runs when the text tool needs text.
    TFAddText32 addText(state.message, &f32);
    im.askText = [&] { return addText.exec() == QDialog::Accepted; };
    im.cbImage()->click();
    im.toolButton(ImageTool32::Text)->click();
    state.message.drawValue32 = 2;
    QSize picture;
    // Runs inside addText.exec(), started by the grid click below: it records the picture size,
    // moves the text up by 5, types "HI" and accepts.
    QTimer::singleShot(0, [&] {
        auto* edit = addText.findChild<QLineEdit*>("Edit");
        picture = addText.findChild<QLabel*>("Image")->size();
        // Moved off the picture's top by 5: the rows above it are lost, the float keeps the rest.
        addText.findChild<QToolButton*>("SBUp5")->click();
        edit->setText("HI");
        addText.findChild<QPushButton*>("OKBtn")->click();
    });
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The dialog's picture matches the 128 x 32 sign, and SBUp5 set the vertical offset to -5.
    EXPECT_EQ(picture, QSize(128, 32));
    EXPECT_EQ(addText.textOffsetY(), -5);
    const FloatingLayer f = im.editor().floating();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.look, FloatingLayer::Look::Text);
    // The float is shorter than the preview because the rows moved above the picture's top are
    // lost.
    EXPECT_LT(f.height, addText.preview().height);
    EXPECT_TRUE(im.tempImage32()->isVisible());
    // Drag it two cells down, then a press on the grid stamps it in Color2.
    QTest::mousePress(im.tempImage32(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // A 12-pixel drag moves the float two cells down at zoom 6.
    QTest::mouseMove(im.tempImage32(), QPoint(1, 13));
    QTest::mouseRelease(im.tempImage32(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 13));
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 150));
    int lit = 0, above = 0;
    // lit counts sign cells holding drawValue32 (2); above counts any non-zero cell in rows 0 and
    // 1, which must stay 0.
    for (int c = 0; c < 128; ++c)
        for (int r = 0; r < 32; ++r) {
            const uint8_t v = state.message.ledCells32[c * 256 + r];
            lit += v == 2;
            above += v != 0 && r < 2;
        }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(above, 0);
    EXPECT_FALSE(im.tempImage32()->isVisible());

    // Closing the editor frees the stream; showing it makes a new one.
    f32.hide();
    EXPECT_FALSE(state.message.addText32Stream.has_value());
    f32.show();
    EXPECT_TRUE(state.message.addText32Stream.has_value());
    // A new showing starts with image mode off.
    EXPECT_FALSE(im.cbImage()->isChecked());
}

// The window grows to hold the grid and gives the room back when image mode ends: Apply and Cancel
// sit at the foot of an 800 x 450 window again, with no empty band above them.
TEST_F(ImageModeTest, LeavingImageModeGivesBackTheNormalWindowSize) {
    // The normal window is a fixed 800 x 450; gapBelow is the distance from the bottom of Cancel
    // to the window's foot.
    const QSize normal = f32.size();
    EXPECT_EQ(normal, QSize(800, 450));
    QPushButton* cancel = nullptr;
    for (QPushButton* b : f32.findChildren<QPushButton*>())
        if (b->text() == "Cancel") cancel = b;
    ASSERT_NE(cancel, nullptr);
    const int gapBelow = normal.height() - cancel->mapTo(&f32, QPoint(0, cancel->height())).y();
    // Two rounds show that the size is restored each time image mode ends, not only the first;
    // equal minimum and maximum keep the window at that size.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        im.cbImage()->click();
        QApplication::processEvents();
        EXPECT_GT(f32.height(), normal.height());
        im.cbImage()->click();
        QApplication::processEvents();
        EXPECT_EQ(f32.size(), normal);
        EXPECT_EQ(f32.minimumSize(), normal);
        EXPECT_EQ(f32.maximumSize(), normal);
        EXPECT_EQ(f32.height() - cancel->mapTo(&f32, QPoint(0, cancel->height())).y(), gapBelow);
    }
}
