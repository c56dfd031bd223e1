/*
 * Drives the wiring editor TFWiring offscreen through an Editor fixture that holds a fresh state,
 * a sign of a given size, scripted prompts and a shown form. Tests press, move and release the
 * mouse on the form's grid at cell centres, then read the result back from state.wiring.lists,
 * where entry 0 of an output's list holds the chain length and entries 1 onward hold positions
 * packed as y * 1024 + x. They cover zoom limits and what showing again resets, the board and
 * sub-board combos, rubber-band direction and clipping, move, delete with its confirmation, the
 * mask, Wire All's limits, the colour tool and accessible names. One test uses the real QtPrompts
 * message box instead of the scripted one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "state/SharedState.h"
#include "output/Boards.h"
#include "output/forms/WiringForm.h"
#include "platform/qt/QtPrompts.h"
#include "show/SignSetup.h"
#include "support/Accessibility.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The application member comes first, so it exists before state, prompts and the form are built.
struct Editor {
    QApplication& app = test::qtApp();
    SharedState state{1 << 16};
    test::ScriptedPrompts prompts;
    TFWiring form{state, prompts};

    // Resets the wiring to the sign's size before prepare reads the geometry, then shows the form;
    // a 10 x 8 sign by default.
    explicit Editor(int w = 10, int h = 8) {
        state.show.geometry = {uint16_t(w), uint16_t(h), 5};
        resetWiringForNewSign(state.wiring, w, h);
        form.prepare(state.show.geometry);
        form.show();
    }
    template <typename T>
    T* child(const char* name) {
        T* c = form.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // Centre of cell (x, y) in grid pixels: with a cell size of 20, cell (3, 2) is at (70, 50).
    QPoint at(int x, int y) const {
        const int z = form.cellSize();
        return {x * z + z / 2, y * z + z / 2};
    }
    // One move between press and release, so the band follows only the end point.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(form.grid(), Qt::LeftButton, {}, from);
        QTest::mouseMove(form.grid(), to);
        QTest::mouseRelease(form.grid(), Qt::LeftButton, {}, to);
    }
    void dragCells(int x0, int y0, int x1, int y1) { drag(at(x0, y0), at(x1, y1)); }
    // Unpacks each stored position: 2050 gives x = 2050 % 1024 = 2 and y = 2050 / 1024 = 2.
    Cells chain(int output) const {
        Cells cells;
        const auto& list = state.wiring.lists[output];
        for (uint32_t i = 1; i <= list[0]; ++i) cells.push_back({int(list[i] % 1024), int(list[i] / 1024)});
        return cells;
    }
};

TEST(WiringEditor, ShowingStartsFreshAndZoomStaysInItsRange) {
    Editor e;
    EXPECT_EQ(e.form.objectName(), "FWiring");
    EXPECT_EQ(e.form.windowTitle(), "Wiring");
    // Fifteen zoom-ins are more than enough to reach the maximum; the grid is then ten cells of 42
    // plus 20 pixels.
    for (int i = 0; i < 15; ++i) e.click("MZoomin");
    EXPECT_EQ(e.form.cellSize(), kMaxWiringCellSize);
    EXPECT_EQ(e.form.grid()->width(), 10 * 42 + 20);
    for (int i = 0; i < 25; ++i) e.click("BZoomout");
    EXPECT_EQ(e.form.cellSize(), kMinWiringCellSize);
    // Changes output, wiring type, tool and the confirm box so the re-show below can show which of
    // them reset.
    e.click("SBC3");
    e.click("SBM7");
    e.click("SBDelete");
    e.child<QCheckBox>("CBConfirmDelete")->setChecked(false);
    e.form.hide();
    e.form.show();
    EXPECT_EQ(e.form.cellSize(), kDefaultWiringCellSize);
    EXPECT_EQ(e.form.currentOutput(), 0);
    EXPECT_EQ(e.form.wiringType(), 2);
    EXPECT_TRUE(e.child<QToolButton>("SBM2")->isChecked());
    EXPECT_EQ(e.form.tool(), WiringTool::Delete);  // the tool is kept
    EXPECT_TRUE(e.child<QCheckBox>("CBConfirmDelete")->isChecked());
    EXPECT_EQ(e.child<QLineEdit>("EX2")->text(), "10");
    EXPECT_EQ(e.child<QLineEdit>("EY2")->text(), "8");
}

TEST(WiringEditor, BoardRowsSetOutputsAndSubBoards) {
    Editor e;
    struct Case {
        // Row of the board combo, count of enabled output buttons, maximum and value of the output
        // spin box, number of sub-boards.
        int row, enabled, max, value, chips;
        QString label;
    };
    const std::vector<Case> cases = {
        {6, 2, 2, 1, 6, "Number of Outputs :"}, {12, 32, 32, 32, 6, "Num of Controllers:"},
        {1, 1, 1, 1, 2, "Number of Outputs :"}, {9, 8, 8, 1, 6, "Number of Outputs :"},
        {11, 16, 16, 1, 6, "Number of Outputs :"}};
    auto* board = e.child<QComboBox>("CBMbd");
    for (const Case& c : cases) {
        // Sub-board is moved off 0 first, so each board change is seen to put it back to 0.
        e.child<QComboBox>("CBSubBoard")->setCurrentIndex(1);
        board->setCurrentIndex(c.row);
        for (int o = 0; o < kOutputCount; ++o)
            EXPECT_EQ(e.child<QToolButton>(qPrintable(QString("SBC%1").arg(o + 1)))->isEnabled(), o < c.enabled)
                << "row " << c.row << " output " << o + 1;
        auto* outNum = e.child<QSpinBox>("EOutNum");
        EXPECT_EQ(outNum->maximum(), c.max);
        EXPECT_EQ(outNum->value(), c.value);
        EXPECT_EQ(e.child<QLabel>("sLabel1")->text(), c.label);
        EXPECT_EQ(e.child<QComboBox>("CBSubBoard")->count(), c.chips);
        EXPECT_EQ(e.child<QComboBox>("CBSubBoard")->currentIndex(), 0);
        EXPECT_EQ(e.state.wiring.board.board, c.row);
        EXPECT_EQ(e.state.wiring.board.subBoard, 0);
    }
    // Lowering the output count to 5 enables SBC1 to SBC5 only, and output 1 stays selected.
    e.child<QSpinBox>("EOutNum")->setValue(5);
    EXPECT_TRUE(e.child<QToolButton>("SBC5")->isEnabled());
    EXPECT_FALSE(e.child<QToolButton>("SBC6")->isEnabled());
    EXPECT_TRUE(e.child<QToolButton>("SBC1")->isChecked());
}

TEST(WiringEditor, SettingsFromAFileShowTheirChip) {
    Editor e;
    e.state.wiring.board = {3, 5, 2, 8, 8};  // ZAM800 with LX1003, as a project file sets it
    // prepare reads the board settings again and sets the combos from them.
    e.form.prepare(e.state.show.geometry);
    EXPECT_EQ(e.child<QComboBox>("CBMbd")->currentIndex(), 3);
    EXPECT_EQ(e.child<QComboBox>("CBSubBoard")->currentText(), "LX1003");
    EXPECT_EQ(e.child<QComboBox>("CSequence")->currentText(), "RGB--->GRB");
    // The chip code is derived from board and sub-board together.
    EXPECT_EQ(chipCode(e.state.wiring.board.board, e.state.wiring.board.subBoard), 7);
}

TEST(WiringEditor, OutputsWithChainsFromAFileStayReachable) {
    Editor e;
    e.state.wiring.board = {6, 0, 0, 2, 1};  // two outputs; a file keeps only the maximum
    // A one-pixel chain on output 2 at cell (3, 2).
    e.state.wiring.lists[1][0] = 1;
    e.state.wiring.lists[1][1] = wiringPosition(3, 2);
    e.form.prepare(e.state.show.geometry);
    // Output 2 holds a chain, so it stays enabled and the count shows 2, while output 3 stays off.
    EXPECT_TRUE(e.child<QAbstractButton>("SBC2")->isEnabled());
    EXPECT_FALSE(e.child<QAbstractButton>("SBC3")->isEnabled());
    EXPECT_EQ(e.child<QSpinBox>("EOutNum")->value(), 2);
}

TEST(WiringEditor, RubberBandHoldsBothCellsAndRunsWithTheDrag) {
    Editor e;
    // From cell (5, 5) up and left to (3, 2): start corner at (6, 6), end at (3, 2).
    QTest::mousePress(e.form.grid(), Qt::LeftButton, {}, e.at(5, 5));
    QTest::mouseMove(e.form.grid(), e.at(3, 2));
    // The band is read while the button is still down, before release wires it.
    const CellRect band = e.form.dragArea();
    EXPECT_EQ((std::vector<int>{band.x0, band.y0, band.x1, band.y1}), (std::vector<int>{6, 6, 3, 2}));
    QTest::mouseRelease(e.form.grid(), Qt::LeftButton, {}, e.at(3, 2));
    // Type 2 upward: rows 5 .. 2, each right to left.
    Cells want;
    // Four rows of three cells, twelve in all, which the slice at 12 below relies on.
    for (int y = 5; y >= 2; --y)
        for (int x = 5; x >= 3; --x) want.push_back({x, y});
    EXPECT_EQ(e.chain(0), want);
    EXPECT_TRUE(e.child<QPushButton>("BUndo")->isEnabled());

    // Along the anchor's own row or column the side is the mouse point's: a leftward drag in one
    // row still runs downward, an upward one in one column rightward (type 2 then runs left to
    // right, type 3 top to bottom).
    struct Along {
        const char* type;
        int x0, y0, x1, y1;
        std::vector<int> band;
    };
    // Each case picks a type, drags along one row or column and gives the band expected while
    // dragging.
    for (const Along& a : std::vector<Along>{{"SBM2", 5, 7, 3, 7, {6, 7, 3, 8}}, {"SBM3", 8, 6, 8, 3, {8, 7, 9, 3}}}) {
        e.click(a.type);
        QTest::mousePress(e.form.grid(), Qt::LeftButton, {}, e.at(a.x0, a.y0));
        QTest::mouseMove(e.form.grid(), e.at(a.x1, a.y1));
        const CellRect r = e.form.dragArea();
        EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), a.band);
        QTest::mouseRelease(e.form.grid(), Qt::LeftButton, {}, e.at(a.x1, a.y1));
    }
    const Cells all = e.chain(0);
    // After the twelve band cells come type 2's row 7 left to right and type 3's column 8 top to
    // bottom.
    EXPECT_EQ(Cells(all.begin() + 12, all.end()), (Cells{{3, 7}, {4, 7}, {5, 7}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}));
    // Two undos remove those two drags, leaving the first twelve cells.
    e.click("BUndo");
    e.click("BUndo");

    // Past the grid's edges the band stops at the sign.
    e.drag(e.at(8, 6), QPoint(-50, 10 * 20 + 300));
    // The pointer at x = -50 and far below the grid clips to column 0 and the last row, giving (9,
    // 6) to (0, 8).
    const CellRect clipped = e.form.dragArea();
    EXPECT_EQ((std::vector<int>{clipped.x0, clipped.y0, clipped.x1, clipped.y1}), (std::vector<int>{9, 6, 0, 8}));
    // Two rows of nine columns add 18 cells to the twelve already wired.
    EXPECT_EQ(e.chain(0).size(), 12u + 18u);  // rows 6 and 7, columns 0..8
}

TEST(WiringEditor, MovePicksAWiredPixelAndLandsUnderTheMouse) {
    Editor e;
    e.dragCells(0, 0, 2, 0);  // (0,0) (1,0) (2,0)
    e.click("SBMove");
    // Pressing an unwired cell picks nothing.
    e.dragCells(4, 4, 4, 4);  // empty: nothing picked
    EXPECT_FALSE(e.form.hasPick());
    e.dragCells(1, 0, 1, 0);
    EXPECT_TRUE(e.form.hasPick());
    e.dragCells(7, 6, 5, 3);  // an upward, leftward drag still lands on the mouse-up cell
    EXPECT_FALSE(e.form.hasPick());
    // The moved pixel keeps its place in the chain, with (1, 0) replaced by (5, 3).
    EXPECT_EQ(e.chain(0), (Cells{{0, 0}, {5, 3}, {2, 0}}));
    e.dragCells(2, 0, 2, 0);
    e.drag(e.at(9, 7), e.at(9, 7) + QPoint(15, 0));  // released in the margin beside the sign
    EXPECT_FALSE(e.form.hasPick());
    EXPECT_EQ(e.chain(0), (Cells{{0, 0}, {5, 3}, {2, 0}}));
}

TEST(WiringEditor, DeleteAsksWhenConfirmIsChecked) {
    Editor e;
    e.dragCells(0, 0, 3, 0);
    e.click("SBDelete");
    // The scripted answer makes the first delete refused.
    e.prompts.answers = {Answer::Cancel};
    e.dragCells(1, 0, 2, 0);
    EXPECT_EQ(e.prompts.lastText(), "Are you sure you want to delete pixels?");
    EXPECT_EQ(e.prompts.shown.back().buttons, Buttons::YesCancel);
    // Cancel deletes nothing: all four cells remain.
    EXPECT_EQ(e.chain(0).size(), 4u);
    e.dragCells(1, 0, 2, 0);  // Yes by default
    // Both cells in the dragged range are removed, keeping the order of the rest.
    EXPECT_EQ(e.chain(0), (Cells{{0, 0}, {3, 0}}));
    e.click("BUndo");
    // Undo brings the deleted pixels back.
    EXPECT_EQ(e.chain(0).size(), 4u);
}

// The window's own message box offers exactly the buttons asked for: Delete's are Yes and Cancel.
TEST(WiringEditor, DeleteConfirmationBoxHasYesAndCancel) {
    test::qtApp();
    QtPrompts prompts;
    QMessageBox::StandardButtons offered;
    // Fires once the box's modal loop runs, records its buttons and clicks Cancel so message
    // returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        offered = box->standardButtons();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(prompts.message("Are you sure you want to delete pixels?", Buttons::YesCancel, Icon::Question, {}),
              Answer::Cancel);
    EXPECT_EQ(offered, QMessageBox::Yes | QMessageBox::Cancel);
}

// A screen reader reads a name for every control: the eight type buttons (which also explain
// themselves in a tooltip), the From/To edits and the number of outputs among them.
TEST(WiringEditor, EveryControlHasAnAccessibleName) {
    Editor e;
    // An empty string means no control lacks a name.
    EXPECT_EQ(test::unnamedControls(e.form), "");
    for (int t = 1; t <= 8; ++t) {
        auto* b = e.child<QAbstractButton>(("SBM" + std::to_string(t)).c_str());
        EXPECT_FALSE(b->toolTip().isEmpty()) << t;
        // Each type button's tooltip is also its accessible name.
        EXPECT_EQ(b->toolTip(), b->accessibleName());
    }
    auto* outputs = e.child<QWidget>("EOutNum");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(outputs)->text(QAccessible::Name), "Number of Outputs :");
}

TEST(WiringEditor, WiringOutsideTheMaskSaysWhy) {
    Editor e;
    // With no pixel in the mask, nothing can be wired.
    std::fill(e.state.wiring.pixelMask.begin(), e.state.wiring.pixelMask.end(), 0);  // as after New alone
    e.dragCells(0, 0, 3, 1);
    EXPECT_EQ(e.chain(0).size(), 0u);
    EXPECT_NE(e.prompts.lastText().find("Mask tool"), std::string::npos);
}

TEST(WiringEditor, WireAllClipsFromAndToAndRefusesText) {
    Editor e(100, 50);
    e.child<QLineEdit>("EX1")->setText("abc");
    // Text in From is refused with a single message and leaves output 1's chain empty.
    e.click("BWire");
    EXPECT_EQ(e.prompts.shown.size(), 1u);
    EXPECT_EQ(e.state.wiring.lists[0][0], 0u);
    // -7 and 500 are clipped to the sign, so the whole 100 x 50 sign is wired.
    e.child<QLineEdit>("EX1")->setText("-7");
    e.child<QLineEdit>("EY1")->setText("0");
    e.child<QLineEdit>("EX2")->setText("500");
    e.child<QLineEdit>("EY2")->setText("500");
    e.click("BWire");  // the whole sign: 5,000 pixels, of which 4,096 fit
    EXPECT_EQ(e.state.wiring.lists[0][0], uint32_t(kMaxChainPixels));
    ASSERT_EQ(e.prompts.shown.size(), 2u);
    // 5,000 minus 4,096 leaves 904 unwired.
    EXPECT_NE(e.prompts.lastText().find("904 pixels were not wired"), std::string::npos);
    auto* pos = e.form.findChild<QScrollBar*>("PosScroll");
    // The position scroll bar ends at the chain's length and sits at its end.
    EXPECT_EQ(pos->maximum(), kMaxChainPixels);
    EXPECT_EQ(pos->value(), kMaxChainPixels);
}

TEST(WiringEditor, ColorToolMarksOrdersOfWiredPixelsOnly) {
    Editor e;
    e.dragCells(0, 0, 1, 0);
    e.click("SBColor");
    // The Color tool relabels the Wire button.
    EXPECT_EQ(e.child<QPushButton>("BWire")->text(), "Color All");
    // The chosen order is what the drag below writes.
    e.child<QComboBox>("CSequence")->setCurrentIndex(3);
    // Only (0, 0) and (1, 0) are wired, so the drag over five cells marks two.
    e.dragCells(0, 0, 4, 0);
    EXPECT_EQ(e.state.wiring.colorOrderMap[mapIndex(1, 0)], 3);
    // (2, 0) was never wired, so its entry keeps 0.
    EXPECT_EQ(e.state.wiring.colorOrderMap[mapIndex(2, 0)], 0);
    e.form.grid()->grab();  // paints the colour-order marks without trouble
}

}  // namespace
