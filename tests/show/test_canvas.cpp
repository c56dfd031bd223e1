// The canvas editor driven by mouse events, without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "show/CanvasEditor.h"
#include "show/TextStamp.h"

using namespace ledshow;

namespace {

using Cells = std::set<std::pair<int, int>>;

// TColor keeps red in the low byte: 0x0000FF is drawn as red in the render test below. kInk
// differs from both button colours.
constexpr TColor kLeft = 0x0000FF, kRight = 0x00FF00, kInk = 0x123456;

// Bundles an editor with the buffers it works on. The vectors and colours are declared before ed,
// so they already exist when ed is built from them. Tests write c.cells and c.clipboard directly
// and the editor sees the change.
struct Canvas {
    std::vector<TColor> cells = std::vector<TColor>(kCanvasCells, 0);
    std::vector<TColor> clipboard = std::vector<TColor>(kCanvasCells, 0);
    TColor left = kLeft, right = kRight;
    CanvasEditor ed{cells, clipboard, left, right};
    // Counts onStroke calls, which the tests use to check when the editor stores its work.
    int stores = 0;
    std::vector<std::pair<int, int>> popups;

    // By default: a 20 x 8 sign, zoom 5 and 3 colour planes.
    explicit Canvas(int w = 20, int h = 8, int z = 5, int planes = 3) {
        ed.setPicture(w, h, planes);
        ed.setZoom(z);
        ed.onStroke = [this] { ++stores; };
        ed.onPopup = [this](int x, int y) { popups.emplace_back(x, y); };
    }
    // Cells are stored column by column: (x, y) sits at x * kMapSide + y.
    TColor& at(int x, int y) { return cells[static_cast<size_t>(x) * kMapSide + y]; }
    // A drag in cell units: down at the top-left pixel of one cell, up at another.
    void drag(CanvasTool tool, int x0, int y0, int x1, int y1, unsigned button = kLeftButton) {
        const int z = ed.zoom();
        // The tool is selected only when it changes, so a drag with the current tool never calls
        // selectTool. Later tests show that a tool change merges or drops a floating layer and
        // stores.
        if (ed.tool() != tool) ed.selectTool(tool);
        ed.mouseDown(button, x0 * z, y0 * z);
        ed.mouseMove(x1 * z, y1 * z);
        ed.mouseUp(button, x1 * z, y1 * z);
    }
    // Scans the whole map, not just the sign, so any write past the sign's edges would show up
    // here.
    Cells lit() {
        Cells s;
        for (int x = 0; x < kMapSide; ++x)
            for (int y = 0; y < kMapSide; ++y)
                if (at(x, y) != 0) s.emplace(x, y);
        return s;
    }
};

// Draws straight through drawLine with no mouse snapping, on a 64 x 64 sign so every line in the
// sweep below (ends 5 to 35) fits.
Cells line(int x0, int y0, int x1, int y1) {
    Canvas c(64, 64);
    c.ed.setPenColor(kInk);
    c.ed.drawLine(x0, y0, x1, y1);
    return c.lit();
}

}  // namespace

// The expected sets are exact, and direction matters: 0,0 to 4,2 lights (1,1), (2,2), (3,2), while
// 4,2 to 0,0 lights (3,1), (2,0), (1,0). A drawing change that made lines symmetric would break
// these cases.
TEST(DrawCanvasLine, DrawsTheRatioLine) {
    const struct {
        int x0, y0, x1, y1;
        Cells cells;
    } cases[] = {
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 2, 5, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
        {2, 2, 0, 4, {{2, 2}, {1, 3}, {0, 4}}},
    };
    for (const auto& c : cases) EXPECT_EQ(line(c.x0, c.y0, c.x1, c.y1), c.cells) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
}

// Over every end point within 15 cells: both ends set, max(dx, dy) + 1 cells, 8-connected.
TEST(DrawCanvasLine, EveryLineIsConnectedAndAsLongAsItsLongerAxis) {
    // A 31 x 31 sweep: 961 lines from (20, 20).
    for (int dx = -15; dx <= 15; ++dx)
        for (int dy = -15; dy <= 15; ++dy) {
            const Cells cells = line(20, 20, 20 + dx, 20 + dy);
            SCOPED_TRACE(testing::Message() << "to (" << 20 + dx << ", " << 20 + dy << ")");
            // Exactly one cell per step along the longer axis: dx = -15, dy = 4 needs 16 cells.
            ASSERT_EQ(cells.size(), static_cast<size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
            ASSERT_TRUE(cells.count({20, 20}) && cells.count({20 + dx, 20 + dy}));
            // Flood fill over all eight neighbours from the start cell. If it reaches every lit
            // cell, the line has no gaps.
            Cells reached{{20, 20}};
            std::vector<std::pair<int, int>> todo{{20, 20}};
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                for (int i = -1; i <= 1; ++i)
                    for (int j = -1; j <= 1; ++j)
                        if (cells.count({x + i, y + j}) && reached.insert({x + i, y + j}).second) todo.push_back({x + i, y + j});
            }
            ASSERT_EQ(reached, cells);
        }
}

TEST(CanvasEditor, PenSetsTheCellUnderTheMouseInTheButtonsColour) {
    Canvas c;  // z = 5
    // At zoom 5, pixel (7, 7) is cell (7 / 5, 7 / 5) = (1, 1). The next move to (12, 7) reaches
    // cell (2, 1).
    c.ed.mouseDown(kLeftButton, 7, 7);
    EXPECT_EQ(c.at(1, 1), kLeft);
    c.ed.mouseMove(12, 7);
    c.ed.mouseMove(500, 7);  // off the sign: nothing
    c.ed.mouseMove(-3, 7);  // just left of the picture: snapped toward zero, onto column 0
    c.ed.mouseUp(kLeftButton, -3, 7);
    EXPECT_EQ(c.lit(), (Cells{{1, 1}, {2, 1}, {0, 1}}));
    // One press-to-release stroke is one store.
    EXPECT_EQ(c.stores, 1);
    c.ed.mouseDown(kLeftButton | kRightButton, 0, 0);  // the right button wins
    c.ed.mouseUp(kLeftButton, 0, 0);
    EXPECT_EQ(c.at(0, 0), kRight);
    // A mouse up with no stroke still stores.
    c.ed.mouseUp(kLeftButton, 0, 0);
    // Three stores: the first stroke, the two-button click, and the bare mouse up.
    EXPECT_EQ(c.stores, 3);
    // Damage lists each painted cell in the order it was painted.
    EXPECT_EQ(c.ed.takeDamage().cells, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {0, 1}, {0, 0}}));
    // A click there sets that cell too.
    Canvas d;
    d.ed.mouseDown(kLeftButton, -3, 7);
    d.ed.mouseUp(kLeftButton, -3, 7);
    EXPECT_EQ(d.lit(), (Cells{{0, 1}}));
}

// The excluded edge is the larger coordinate, not the release point: 5,0 to 0,0 still lights 0..4.
// 0,0 to 5,3 draws the same cells as drawLine to (4, 2). A rectangle with zero height, such as 1,1
// to 4,1, draws nothing.
TEST(CanvasEditor, LineAndRectangleDragsEndOneCellBeforeTheMouse) {
    const struct {
        CanvasTool tool;
        int x0, y0, x1, y1;
        Cells cells;
    } cases[] = {
        {CanvasTool::Line, 0, 0, 0, 0, {}},
        {CanvasTool::Line, 0, 0, 1, 0, {{0, 0}}},
        {CanvasTool::Line, 5, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {CanvasTool::Line, 0, 0, 5, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}},
        {CanvasTool::Rectangle, 1, 1, 4, 1, {}},
        {CanvasTool::Rectangle, 0, 2, 4, 3, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {CanvasTool::Rectangle, 1, 1, 5, 4, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {1, 2}, {4, 2}}},
        {CanvasTool::FillRectangle, 3, 3, 1, 1, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        // Dragged past the sign (20 x 8): cut at its edge.
        {CanvasTool::FillRectangle, 18, 6, 40, 30, {{18, 6}, {19, 6}, {18, 7}, {19, 7}}},
    };
    for (const auto& t : cases) {
        Canvas c;
        c.drag(t.tool, t.x0, t.y0, t.x1, t.y1);
        EXPECT_EQ(c.lit(), t.cells) << int(t.tool) << ": " << t.x0 << "," << t.y0 << " " << t.x1 << "," << t.y1;
        // Releasing the mouse always hides the rubber band.
        EXPECT_FALSE(c.ed.rubberBand().visible);
    }
    // Ended a few pixels above the picture: the end snaps toward zero onto row 0, so the
    // rectangle's top edge stays on row 0 and nothing is drawn for a drag that never left it.
    const struct {
        CanvasTool tool;
        int x0, y0, x1, y1;  // pixels, z = 5
        Cells cells;
    } pixelCases[] = {
        {CanvasTool::Rectangle, 5, 15, 20, -3, {{1, 0}, {2, 0}, {3, 0}, {1, 2}, {2, 2}, {3, 2}, {1, 1}, {3, 1}}},
        {CanvasTool::FillRectangle, 5, 3, 20, -3, {}},
        {CanvasTool::Line, 15, 10, -2, 10, {{0, 2}, {1, 2}, {2, 2}}},
    };
    for (const auto& t : pixelCases) {
        Canvas c;
        c.ed.selectTool(t.tool);
        c.ed.mouseDown(kLeftButton, t.x0, t.y0);
        c.ed.mouseMove(t.x1, t.y1);
        c.ed.mouseUp(kLeftButton, t.x1, t.y1);
        EXPECT_EQ(c.lit(), t.cells) << int(t.tool) << ": " << t.x0 << "," << t.y0 << " " << t.x1 << "," << t.y1;
        EXPECT_FALSE(c.ed.rubberBand().visible);
    }
}

TEST(CanvasEditor, RubberBandFollowsTheSnappedMouseWithTheToolsShape) {
    Canvas c;
    c.ed.selectTool(CanvasTool::Line);
    c.ed.mouseDown(kLeftButton, 6, 6);
    c.ed.mouseMove(23, 14);
    const RubberBand b = c.ed.rubberBand();
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.shape, RubberBandShape::Line);
    // Both ends snap to cell corners: (6, 6) becomes cell (1, 1), drawn at 5, 5, and (23, 14)
    // becomes cell (4, 2), drawn at 20, 10.
    EXPECT_EQ((std::vector<int>{b.x0, b.y0, b.x1, b.y1}), (std::vector<int>{5, 5, 20, 10}));
}

TEST(CanvasEditor, ZoomStaysWithinTwoToFifteen) {
    Canvas c(20, 8, 2);
    // zoomOut and zoomIn report whether the zoom changed, and each changes it by one step.
    EXPECT_FALSE(c.ed.zoomOut());
    EXPECT_EQ(c.ed.zoom(), 2);
    EXPECT_TRUE(c.ed.zoomIn());
    c.ed.setZoom(15);
    EXPECT_FALSE(c.ed.zoomIn());
    EXPECT_TRUE(c.ed.zoomOut());
    EXPECT_EQ(c.ed.zoom(), 14);
}

TEST(CanvasEditor, LiftedSelectionDragsAndDropsReplacingTheCells) {
    Canvas c;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 8; ++y) c.at(x, y) = 0x010000 * x + y + 1;
    const TColor old22 = c.at(2, 2), old33 = c.at(3, 3);
    c.drag(CanvasTool::Select, 2, 2, 4, 4);  // lifts cells 2..3 x 2..3
    ASSERT_TRUE(c.ed.floatingActive());
    EXPECT_EQ(c.at(2, 2), 0u);
    EXPECT_EQ(c.at(3, 3), 0u);
    const FloatingLayer l = c.ed.floating();
    EXPECT_EQ((std::vector<int>{l.left, l.top, l.width, l.height}), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_TRUE(c.ed.menu().cut && c.ed.menu().copy && c.ed.menu().clear && c.ed.menu().invert);
    // Drag it by (10, 3) cells, grabbing it 1 pixel inside.
    c.ed.floatMouseDown(kLeftButton, 1, 1);
    // The move is 52 pixels across, which is 10 cells plus 2 pixels that do not reach another
    // cell, and 15 pixels down, which is 3 cells. So left becomes 2 + 10 = 12 and top becomes 2 +
    // 3 = 5.
    c.ed.floatMouseMove(1 + 10 * 5 + 2, 1 + 3 * 5);
    c.ed.floatMouseUp(kLeftButton, 0, 0);
    EXPECT_EQ(c.ed.floating().left, 12);
    EXPECT_EQ(c.ed.floating().top, 5);
    const TColor under = c.at(13, 6);
    c.drag(CanvasTool::Select, 0, 0, 0, 0);  // a left click drops it
    EXPECT_FALSE(c.ed.floatingActive());
    EXPECT_EQ(c.at(12, 5), old22);
    EXPECT_EQ(c.at(13, 6), old33);
    // Proves the drop replaced the cell under it instead of combining with it.
    EXPECT_NE(under, old33);
    // The area the cells were lifted from stays black after the drop.
    EXPECT_EQ(c.at(2, 2), 0u);
    EXPECT_FALSE(c.ed.menu().cut);
}

TEST(CanvasEditor, SelectionDroppedPartlyOffTheSignWritesOnlyTheSign) {
    Canvas c;
    c.at(0, 0) = kInk;
    // Lifts a 3 x 3 block whose top-left cell holds kInk. Moved to (19, 7), only that top-left
    // cell lands on the 20 x 8 sign.
    c.drag(CanvasTool::Select, 0, 0, 3, 3);
    c.ed.floatMouseDown(kLeftButton, 0, 0);
    c.ed.floatMouseMove(19 * 5, 7 * 5);  // to cell (19, 7), two of three columns off the sign
    c.ed.selectTool(CanvasTool::Pen);    // a tool change drops it and stores at once
    EXPECT_EQ(c.lit(), (Cells{{19, 7}}));
    // Two stores: the Select drag and the tool change.
    EXPECT_EQ(c.stores, 2);
}

TEST(CanvasEditor, CutThenPasteFloatsTheCutCellsAtTheTopLeft) {
    Canvas c;
    c.at(5, 4) = kInk;
    c.at(6, 5) = kRight;
    c.drag(CanvasTool::Select, 5, 4, 7, 6);
    c.ed.cut();
    // Cut leaves no floating cells, and only Paste stays enabled.
    EXPECT_TRUE(c.ed.floating().empty());
    EXPECT_TRUE(c.ed.menu().paste);
    EXPECT_FALSE(c.ed.menu().cut || c.ed.menu().copy || c.ed.menu().clear || c.ed.menu().invert);
    c.ed.paste();
    EXPECT_EQ(c.lit(), Cells{});  // the cut area stays black
    const FloatingLayer l = c.ed.floating();
    // Paste floats the clipboard at the top-left corner. stampAt reads layer coordinates, not sign
    // coordinates.
    EXPECT_EQ((std::vector<int>{l.left, l.top, l.width, l.height}), (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(c.ed.stampAt(0, 0), kInk);
    EXPECT_EQ(c.ed.stampAt(1, 1), kRight);
    // A Select click drops the pasted layer at (0, 0).
    c.drag(CanvasTool::Select, 10, 0, 10, 0);
    EXPECT_EQ(c.lit(), (Cells{{0, 0}, {1, 1}}));
}

TEST(CanvasEditor, CopyKeepsTheSelectionFloatingAndPasteDropsItWhereItStands) {
    Canvas c;
    c.at(5, 4) = kInk;
    c.drag(CanvasTool::Select, 5, 4, 6, 5);
    c.ed.copy();
    // Copy leaves the selection floating, so Cut stays enabled.
    EXPECT_TRUE(c.ed.menu().paste && c.ed.menu().cut);
    c.ed.paste();
    // Paste drops the copied selection where it stood, so (5, 4) keeps kInk, and floats a new copy
    // at (0, 0).
    EXPECT_EQ(c.at(5, 4), kInk);
    EXPECT_EQ(c.ed.floating().left, 0);
    EXPECT_EQ(c.ed.stampAt(0, 0), kInk);
}

TEST(CanvasEditor, InvertFlipsTheChannelsOfTheColourMode) {
    // Only the planes in use are inverted: with 1 plane, 0x00FF00 ^ 0xFF gives 0x00FFFF, and with
    // 3 planes all 24 bits flip.
    for (auto [planes, want] : {std::pair{1, 0x00FF00u ^ 0xFFu}, {2, 0x00FF00u ^ 0xFFFFu}, {3, 0x00FF00u ^ 0xFFFFFFu}}) {
        Canvas c(20, 8, 5, planes);
        c.at(1, 1) = 0x00FF00;
        c.drag(CanvasTool::Select, 1, 1, 2, 2);
        c.ed.invertSelection();
        EXPECT_EQ(c.ed.stampAt(0, 0), want) << planes;
        EXPECT_EQ(c.ed.floating().look, FloatingLayer::Look::Inverted);
    }
}

TEST(CanvasEditor, ClearSelectionLeavesTheAreaBlackAndTheMenuOff) {
    Canvas c;
    c.at(1, 1) = kInk;
    c.drag(CanvasTool::Select, 1, 1, 2, 2);
    c.ed.clearSelection();
    EXPECT_TRUE(c.ed.floating().empty());
    c.drag(CanvasTool::Select, 0, 0, 0, 0);
    EXPECT_EQ(c.lit(), Cells{});
    const SelectionMenu m = c.ed.menu();
    // Paste also stays off, because nothing was cut or copied.
    EXPECT_FALSE(m.cut || m.copy || m.paste || m.clear || m.invert);
}

TEST(CanvasEditor, RightButtonAsksForThePopupAtTheSnappedPoint) {
    Canvas c;
    c.ed.selectTool(CanvasTool::Select);
    c.ed.mouseDown(kRightButton, 12, 8);
    c.ed.mouseUp(kRightButton, 23, 9);
    c.drag(CanvasTool::Select, 1, 1, 3, 3);
    c.ed.floatMouseUp(kRightButton, 3, 4);  // on the floating layer at (5, 5)
    // A canvas right-click reports the snapped corner of the release cell: (23, 9) gives cell (4,
    // 1), reported as 20, 5. On the floating layer, the click is offset by the layer's pixel
    // position: layer cell 1 × 5 = 5, plus (3, 4), gives 8, 9.
    EXPECT_EQ(c.popups, (std::vector<std::pair<int, int>>{{20, 5}, {8, 9}}));
}

namespace {

// The Add Text dialog's picture: white, with red text pixels at the given places.
std::vector<uint8_t> textPicture(int w, int h, std::initializer_list<std::pair<int, int>> red, uint32_t other = 0) {
    Picture p(w, h, kTextPaper);
    for (auto [x, y] : red) p.set(x, y, kTextInk);
    // Pixel (0, 1) gets a colour that is neither paper nor ink.
    if (other) p.set(0, 1, other);  // a smoothed pixel: not pure red
    return encodeTextStampStream(p);
}

}  // namespace

TEST(CanvasEditor, TextStampIsCutToItsInkAndOredInWhereItIsDropped) {
    Canvas c;
    // Ink at (0, 0) and (2, 1) makes a stamp running from the origin to the furthest ink: 3 wide,
    // 2 high.
    std::vector<uint8_t> stream = textPicture(20, 8, {{0, 0}, {2, 1}}, 0x0000FE);
    int asked = 0;
    c.ed.textStream = &stream;
    c.ed.askText = [&] { return ++asked, true; };
    c.ed.selectTool(CanvasTool::Text);
    c.at(9, 5) = 0x000100;
    c.drag(CanvasTool::Text, 4, 4, 4, 4);
    ASSERT_EQ(asked, 1);
    FloatingLayer l = c.ed.floating();
    EXPECT_EQ((std::vector<int>{l.left, l.top, l.width, l.height}), (std::vector<int>{0, 0, 3, 2}));
    // Ink pixels take the left colour; every other pixel inside the stamp takes the right colour.
    EXPECT_EQ(c.ed.stampAt(0, 0), kLeft);
    EXPECT_EQ(c.ed.stampAt(0, 1), kRight);  // not pure red
    EXPECT_EQ(c.ed.stampAt(1, 0), kRight);  // white
    EXPECT_EQ(c.ed.selectionSize(), std::make_pair(3, 2));
    c.ed.floatMouseDown(kLeftButton, 0, 0);
    c.ed.floatMouseMove(7 * 5, 4 * 5);  // to cell (7, 4)
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    // The second Text click merges the floating stamp instead of asking for text again.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c.at(7, 4), kLeft);
    // The stamp is combined with OR: layer cell (2, 1), placed at (7, 4), lands on (9, 5) and
    // keeps the 0x000100 already there.
    EXPECT_EQ(c.at(9, 5), 0x000100u | kLeft);
    EXPECT_EQ(c.at(8, 5), kRight);
    EXPECT_TRUE(c.ed.floating().empty());
    EXPECT_TRUE(c.ed.textDialogPending());
}

TEST(CanvasEditor, TextStampIsClippedToTheSign) {
    Canvas c(20, 8, 2);
    std::vector<uint8_t> stream = textPicture(20, 8, {{4, 2}});
    c.ed.textStream = &stream;
    c.ed.askText = [] { return true; };
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    c.ed.floatMouseDown(kLeftButton, 0, 0);
    // At zoom 2, 34 pixels is 17 cells. The stamp runs from column 0 to the ink at (4, 2), so it
    // is 5 x 3, and only its first three columns fit on the sign.
    c.ed.floatMouseMove(17 * 2, 0);  // cells 17..21 of a sign 20 wide
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    Cells expected;
    for (int x = 17; x < 20; ++x)
        for (int y = 0; y < 3; ++y) expected.emplace(x, y);
    EXPECT_EQ(c.lit(), expected);  // all right colour, nothing past column 19
}

TEST(CanvasEditor, CancelledTextStampsNothingAndPasteAfterAStampKeepsItsCells) {
    Canvas c;
    std::vector<uint8_t> stream = textPicture(20, 8, {{2, 1}});
    c.ed.textStream = &stream;
    bool ok = false;
    c.ed.askText = [&] { return ok; };
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    // While askText returns false, two Text clicks stamp nothing.
    EXPECT_EQ(c.lit(), Cells{});
    ok = true;
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    EXPECT_EQ(c.ed.selectionSize(), std::make_pair(3, 2));
    c.clipboard[0] = kInk;
    // Paste reads the clipboard buffer directly but keeps the 3 x 2 size the stamp left.
    c.ed.paste();
    EXPECT_EQ(c.ed.floating().width, 3);
    EXPECT_EQ(c.ed.floating().height, 2);
    EXPECT_EQ(c.ed.stampAt(0, 0), kInk);
}

TEST(CanvasEditor, ToolChangeMergesAFloatingStampAndStores) {
    Canvas c;
    std::vector<uint8_t> stream = textPicture(20, 8, {{0, 0}});
    c.ed.textStream = &stream;
    c.ed.askText = [] { return true; };
    c.drag(CanvasTool::Text, 0, 0, 0, 0);
    const int before = c.stores;
    c.ed.selectTool(CanvasTool::Select);
    EXPECT_EQ(c.at(0, 0), kLeft);
    EXPECT_EQ(c.stores, before + 1);
}

TEST(CanvasEditor, TheTextDialogEndsTheStrokeItsClickBegan) {
    Canvas c;
    std::vector<uint8_t> stream = textPicture(20, 8, {{0, 0}});
    c.ed.textStream = &stream;
    c.ed.askText = [] { return true; };
    c.ed.selectTool(CanvasTool::Text);
    // The press opens the dialog, and the stamp floats at (0, 0).
    c.ed.mouseDown(kLeftButton, 0, 0);  // the dialog takes the mouse: no release reaches the canvas
    c.ed.selectTool(CanvasTool::Pen);   // merges the stamp at (0, 0)
    c.ed.mouseMove(10 * 5, 5 * 5);      // the mouse only hovers
    // The later move paints nothing: the dialog ended the stroke, so the Pen never starts one.
    EXPECT_EQ(c.lit(), (Cells{{0, 0}}));
}

TEST(CanvasEditor, HiddenOrDiscardedLayers) {
    std::vector<uint8_t> stream = textPicture(20, 8, {{0, 0}});
    // Places a text stamp and floats it to cell (7, 4).
    auto stampAt74 = [&](Canvas& c) {
        c.ed.textStream = &stream;
        c.ed.askText = [] { return true; };
        c.drag(CanvasTool::Text, 0, 0, 0, 0);
        c.ed.floatMouseDown(kLeftButton, 0, 0);
        c.ed.floatMouseMove(7 * 5, 4 * 5);
    };
    {
        // A loaded picture hides a floating stamp; the next Text click still merges it where it stood.
        Canvas c;
        stampAt74(c);
        // Loading a picture hides the floating stamp and blanks the sign.
        c.ed.loadPicture(Picture(1, 1), false);
        EXPECT_TRUE(c.ed.floating().empty());
        EXPECT_EQ(c.lit(), Cells{});
        c.drag(CanvasTool::Text, 0, 0, 0, 0);
        EXPECT_EQ(c.lit(), (Cells{{7, 4}}));
    }
    {
        // A discarded stamp or lifted selection is neither merged nor dropped by the next tool.
        Canvas c;
        stampAt74(c);
        c.ed.discardFloating();
        const int stores = c.stores;
        c.ed.selectTool(CanvasTool::Select);
        c.drag(CanvasTool::Select, 0, 0, 0, 0);
        c.at(1, 1) = kInk;
        c.drag(CanvasTool::Select, 1, 1, 2, 2);
        c.ed.discardFloating();
        c.ed.selectTool(CanvasTool::Pen);
        EXPECT_EQ(c.lit(), Cells{});
        EXPECT_FALSE(c.ed.floatingActive() || c.ed.menu().cut);
        // Discarding leaves nothing for the tool change to merge or drop, so it adds no store.
        EXPECT_EQ(c.stores, stores + 2);  // the two Select clicks, no tool change
    }
}

TEST(CanvasEditor, LoadedPictureFillsTheSignInItsColourMode) {
    Picture p(2, 1);
    p.set(0, 0, 0x112233);
    p.set(1, 0, 0x445566);
    {
        Canvas c(4, 2, 5, 2);
        c.at(3, 1) = kInk;
        c.ed.loadPicture(p, false);
        // With 2 planes only the low 16 bits survive: 0x112233 becomes 0x002233.
        EXPECT_EQ(c.at(0, 0), 0x002233u);
        EXPECT_EQ(c.at(1, 0), 0x005566u);
        EXPECT_EQ(c.at(3, 1), 0u);  // outside a smaller picture: black
        // Loading stores once.
        EXPECT_EQ(c.stores, 1);
    }
    {
        Canvas c(4, 2, 5, 3);
        // With true, the 2 x 1 picture covers the 4 x 2 sign, each source pixel filling a 2 x 2
        // block.
        c.ed.loadPicture(p, true);
        EXPECT_EQ(c.at(1, 1), 0x112233u);
        EXPECT_EQ(c.at(2, 0), 0x445566u);
        EXPECT_EQ(c.at(3, 1), 0x445566u);
    }
}

TEST(CanvasFrame, CellsRoundTripThroughTheCurrentFrameInEveryPlaneCount) {
    // Modes 3, 4 and 5 hold 1, 2 and 3 planes; the keep masks below show which channels survive.
    for (int mode : {3, 4, 5}) {
        Show show(1 << 16);
        show.geometry = {3, 2, static_cast<uint8_t>(mode)};
        show.image.resetToNewShow(show.geometry);
        show.setFrameCount(2);
        show.nav.setPosition(1);
        std::vector<TColor> cells(kCanvasCells, 0);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y) cells[x * kMapSide + y] = 0x010203 * (x * 2 + y + 1);
        storeCanvasToFrame(show, cells);
        EXPECT_TRUE(show.modified);
        // Pixel (x, y) of a plane at x * H + y; frame 1 after the 20-byte header and record 0.
        const uint32_t rec = 20 + show.geometry.recordSize() + 2;
        // Cell (2, 1) has index 2 × 2 + 1 = 5 in its plane, and its red byte is 0x03 × 6 = 18.
        EXPECT_EQ(show.image.at(rec + 2 * 2 + 1), 0x03 * 6);  // red of (2, 1)
        std::vector<TColor> back(kCanvasCells, 0);
        loadFrameToCanvas(show, back);
        const TColor keep = mode == 3 ? 0xFF : mode == 4 ? 0xFFFF : 0xFFFFFF;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y) EXPECT_EQ(back[x * kMapSide + y], cells[x * kMapSide + y] & keep) << mode;
        // Cells outside the 3 x 2 sign stay black.
        EXPECT_EQ(back[3 * kMapSide], 0u);
    }
}

TEST(RenderCanvas, CellsAreZoomedWithAGreyFirstRowAndColumn) {
    std::vector<TColor> cells(kCanvasCells, 0);
    cells[0] = 0x0000FF;           // (0, 0) red
    cells[kMapSide + 1] = 0xFF0000;  // (1, 1) blue
    const int z = 3, w = 2, h = 2;
    std::vector<uint32_t> px(w * z * h * z, 0);
    renderCanvas(cells, w, h, z, px.data(), w * z);
    const uint32_t G = kCanvasGridArgb, R = 0xFFFF0000, B = 0xFF0000FF, K = 0xFF000000;
    // At zoom 3, each cell is 3 x 3 pixels: the first row and column are grid grey and the rest is
    // the cell colour. The TColor 0x0000FF becomes the ARGB value 0xFFFF0000.
    const std::vector<uint32_t> want = {
        G, G, G, G, G, G,  //
        G, R, R, G, K, K,  //
        G, R, R, G, K, K,  //
        G, G, G, G, G, G,  //
        G, K, K, G, B, B,  //
        G, K, K, G, B, B,
    };
    EXPECT_EQ(px, want);
    std::vector<uint32_t> one(w * z * h * z, 0);
    renderCanvas(cells, w, h, z, one.data(), w * z);
    cells[kMapSide + 1] = 0x00FF00;
    // Redraws one cell in place: pixel (4, 4) lies inside cell (1, 1), while (4, 3) is on its grey
    // row.
    renderCanvasCell(cells, 1, 1, z, one.data(), w * z);
    EXPECT_EQ(one[4 * 6 + 4], 0xFF00FF00);
    EXPECT_EQ(one[3 * 6 + 4], G);
    std::vector<uint32_t> flat(w * h, 0);
    renderCanvas(cells, w, h, 1, flat.data(), w);
    // At zoom 1, every pixel is a grid pixel, so no cell colour shows.
    EXPECT_EQ(flat, std::vector<uint32_t>(4, G));
}
