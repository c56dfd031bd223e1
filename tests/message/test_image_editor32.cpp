// The 32..96-row image editor: lines by the cell-centre rule, rectangles, the selection with its
// commands, the text float, picture votes, zoom limits and pointers dragged off the grid.
#include <gtest/gtest.h>

#include <set>

#include "message/ImageEditor32.h"
#include "platform/Picture.h"

using namespace ledshow;

namespace {

using Cells = std::set<std::pair<int, int>>;

struct ImageEditorFixture : ::testing::Test {
    MessageState m;
    ImageEditor32 ed{m};

    void SetUp() override { sign(128, 48, 10); }
    void sign(int w, int h, int z) {
        m.sign32Width = uint16_t(w);
        m.sign32Height = uint16_t(h);
        m.editor32Zoom = z;
    }
    void drag(ImageTool32 tool, int x0, int y0, int x1, int y1, unsigned button = kImageLeft) {
        if (ed.tool() != tool) ed.selectTool(tool);
        ed.mouseDown(button, x0, y0);
        ed.mouseMove(x1, y1);
        ed.mouseUp(button, x1, y1);
    }
    Cells lit() const {
        Cells out;
        for (int c = 0; c < kLedCellSide; ++c)
            for (int r = 0; r < kLedCellSide; ++r)
                if (ed.cell(c, r)) out.insert({c, r});
        return out;
    }
    // Cells beside the sign hold 9; nothing the tools do may touch them.
    void fenceSign() {
        for (int c = 0; c < kLedCellSide; ++c)
            for (int r = 0; r < kLedCellSide; ++r)
                if (c >= m.sign32Width || r >= m.sign32Height) ed.setCell(c, r, 9);
    }
    int fenceCount() const {
        int n = 0;
        for (int c = 0; c < kLedCellSide; ++c)
            for (int r = 0; r < kLedCellSide; ++r) n += ed.cell(c, r) == 9;
        return n;
    }
};

Picture checker(int w, int h, auto litAt) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, litAt(x, y) ? 0x0000FFu : 0x00FFFF00u);  // red vs cyan
    return p;
}

}  // namespace

TEST_F(ImageEditorFixture, LinesFollowTheCellCentreRule) {
    struct Case {
        int z, x0, y0, x1, y1;
        Cells cells;
    } cases[] = {
        // Corner of cell (0, 0) to the corner of cell (4, 2): the line ends in the cell before.
        {10, 0, 0, 40, 20, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 0, 0, 12, 6, {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},
        // Drawn the other way, the press cell is the one reduced.
        {10, 40, 20, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        // One column: vertical, although a rectangle would need both axes to differ.
        {10, 50, 10, 50, 60, {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {10, 50, 10, 90, 10, {{5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        // The same corner twice draws nothing.
        {10, 50, 50, 50, 50, {}},
    };
    for (const Case& c : cases) {
        sign(128, 48, c.z);
        std::fill(m.ledCells32.begin(), m.ledCells32.end(), 0);
        drag(ImageTool32::Line, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(lit(), c.cells) << "z " << c.z << " to " << c.x1 << ", " << c.y1;
    }
}

TEST_F(ImageEditorFixture, LinesAreConnectedAndHaveBothEnds) {
    for (int z : {3, 6, 10, 15}) {
        sign(256, 96, z);
        for (auto [a, b, c, d] : {std::array{0, 0, 9, 4}, {2, 7, 40, 0}, {30, 30, 3, 12}, {5, 5, 12, 60}, {0, 50, 1, 0}}) {
            std::fill(m.ledCells32.begin(), m.ledCells32.end(), 0);
            ed.DrawCellLine32(a, b, c, d);
            const Cells cells = lit();
            EXPECT_TRUE(cells.count({a, b}) && cells.count({c, d})) << z;
            EXPECT_EQ(int(cells.size()), std::max(std::abs(c - a), std::abs(d - b)) + 1) << z << ": " << a << "," << b
                                                                                          << " to " << c << "," << d;
            for (auto [x, y] : cells) {
                bool neighbour = cells.size() == 1;
                for (auto [u, v] : cells)
                    if ((u != x || v != y) && std::abs(u - x) <= 1 && std::abs(v - y) <= 1) neighbour = true;
                EXPECT_TRUE(neighbour) << x << "," << y;
            }
        }
    }
}

TEST_F(ImageEditorFixture, RectanglesOutlineFillAndNeedBothAxes) {
    m.drawValue32 = 2;
    drag(ImageTool32::Rectangle, 10, 10, 50, 20);  // one cell high
    EXPECT_EQ(lit(), (Cells{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    drag(ImageTool32::Rectangle, 10, 100, 40, 140);
    EXPECT_EQ(ed.cell(2, 11), 0);  // inside stays
    EXPECT_EQ(ed.cell(1, 10), 2);
    EXPECT_EQ(ed.cell(3, 13), 2);
    std::fill(m.ledCells32.begin(), m.ledCells32.end(), 0);
    drag(ImageTool32::FillRectangle, 40, 40, 10, 10);  // corners in any order
    EXPECT_EQ(lit().size(), 9u);
    std::fill(m.ledCells32.begin(), m.ledCells32.end(), 0);
    drag(ImageTool32::FillRectangle, 10, 10, 10, 80);
    drag(ImageTool32::Rectangle, 10, 10, 80, 10);
    EXPECT_TRUE(lit().empty());
}

TEST_F(ImageEditorFixture, ZoomStopsAtThreeAndFifteen) {
    m.editor32Zoom = 4;
    EXPECT_TRUE(ed.decreaseScale());
    EXPECT_FALSE(ed.decreaseScale());
    EXPECT_EQ(m.editor32Zoom, 3);
    m.editor32Zoom = 14;
    EXPECT_TRUE(ed.increaseScale());
    EXPECT_FALSE(ed.increaseScale());
    EXPECT_EQ(m.editor32Zoom, 15);
}

TEST_F(ImageEditorFixture, StampOrsWhileAMovedSelectionOverwrites) {
    // A moved selection of value 2 put down on cells of value 1 overwrites them.
    for (int c = 0; c < 4; ++c) ed.setCell(c, 0, 2);
    ed.setCell(10, 0, 1);
    ed.setCell(11, 0, 1);
    drag(ImageTool32::Select, 0, 0, 20, 10);
    EXPECT_EQ(ed.cell(0, 0), 0);  // lifted
    EXPECT_TRUE(ed.menu().cut && ed.menu().invert && !ed.menu().paste);
    ed.floatMouseDown(kImageLeft, 5, 5);
    ed.floatMouseMove(105, 7);  // ten cells right
    ed.floatMouseUp(kImageLeft, 105, 7);
    ed.mouseDown(kImageLeft, 500, 300);  // a press elsewhere puts it down
    ed.mouseUp(kImageLeft, 500, 300);
    EXPECT_EQ(ed.cell(10, 0), 2);
    EXPECT_EQ(ed.cell(11, 0), 2);
    EXPECT_EQ(ed.cell(2, 0), 2);  // not part of the selection
    EXPECT_FALSE(ed.selectionActive());
    EXPECT_FALSE(ed.menu().cut);

    // A text of value 2 stamped onto cells of value 1 gives 3.
    std::fill(m.ledCells32.begin(), m.ledCells32.end(), 0);
    ed.setCell(0, 0, 1);
    m.drawValue32 = 2;
    Picture text(128, 48, 0xFFFFFF);
    text.set(0, 0, 0x0000FF);
    text.set(1, 0, 0x0000FF);
    const std::vector<uint8_t> stream = encodeBmp24(text);
    ed.textStream = &stream;
    int asked = 0;
    ed.askText = [&] { return ++asked, true; };
    ed.selectTool(ImageTool32::Text);
    ed.mouseDown(kImageLeft, 300, 300);  // renders
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ed.floating().width, 2);
    ed.mouseDown(kImageLeft, 300, 300);  // stamps
    EXPECT_EQ(ed.cell(0, 0), 3);
    EXPECT_EQ(ed.cell(1, 0), 2);
    EXPECT_TRUE(ed.floating().empty());
    ed.mouseDown(kImageLeft, 300, 300);
    EXPECT_EQ(asked, 2);
}

TEST_F(ImageEditorFixture, SelectionCommands) {
    for (int v = 0; v < 4; ++v) ed.setCell(v, 0, uint8_t(v));
    drag(ImageTool32::Select, 0, 0, 40, 10);
    ed.invertSelection();
    EXPECT_EQ(ed.floatCell(0, 0), 1);
    EXPECT_EQ(ed.floatCell(1, 0), 0);
    EXPECT_EQ(ed.floatCell(2, 0), 0);
    EXPECT_EQ(ed.floatCell(3, 0), 0);

    // After Cut a press writes nothing back; Paste gives the block at the top left.
    ed.cut();
    EXPECT_TRUE(ed.menu().paste && !ed.menu().cut);
    ed.mouseDown(kImageLeft, 200, 200);
    ed.mouseUp(kImageLeft, 200, 200);
    EXPECT_TRUE(lit().empty());
    ed.paste();
    EXPECT_EQ(ed.floating().width, 4);
    EXPECT_EQ(ed.floating().height, 1);
    ed.mouseDown(kImageLeft, 200, 200);
    EXPECT_EQ(lit(), (Cells{{0, 0}}));

    // Clear Selection loses the lifted cells and turns every item off.
    drag(ImageTool32::Select, 0, 0, 10, 10);
    ed.copy();
    ed.clearSelection();
    EXPECT_FALSE(ed.menu().paste || ed.menu().cut);
    ed.mouseDown(kImageLeft, 200, 200);
    EXPECT_TRUE(lit().empty());
}

TEST_F(ImageEditorFixture, PasteAfterATextPastesTheTextsBlock) {
    Picture text(128, 48, 0xFFFFFF);
    text.set(4, 2, 0x0000FF);  // extent 5 x 3 cells
    const std::vector<uint8_t> stream = encodeBmp24(text);
    ASSERT_TRUE(ed.RenderTextFloat32(stream));
    EXPECT_EQ(ed.floatSize(), std::make_pair(5, 3));
    ed.copy();
    ed.paste();
    EXPECT_EQ(ed.floating().width, 5);
    EXPECT_EQ(ed.floating().height, 3);
    EXPECT_EQ(ed.floatCell(4, 2), 1);
}

TEST_F(ImageEditorFixture, DragsOffTheGridStayInsideTheSign) {
    sign(64, 32, 5);
    fenceSign();
    const int fence = fenceCount();
    m.drawValue32 = 3;
    drag(ImageTool32::Line, 50, 50, 2000, 2000);
    drag(ImageTool32::Line, 50, 50, -300, -70);
    drag(ImageTool32::FillRectangle, 300, 140, 5000, -5000);
    drag(ImageTool32::Rectangle, -10, -10, 400, 400);
    ed.selectTool(ImageTool32::Pen);
    ed.mouseDown(kImageLeft, -3, -3);
    ed.mouseMove(320, 10);
    ed.mouseMove(100, 160);
    ed.mouseUp(kImageLeft, 100, 160);
    EXPECT_EQ(fenceCount(), fence);
    EXPECT_EQ(ed.cell(63, 31), 3);
    EXPECT_EQ(ed.cell(0, 0), 3);

    // A lift dragged past the corner, then the float dragged above and left of the grid: the cells
    // falling before column or row 0 are skipped, not wrapped into other columns.
    drag(ImageTool32::Select, 0, 0, -50, 900);  // x equal after holding: nothing lifted
    EXPECT_FALSE(ed.selectionActive());
    drag(ImageTool32::Select, 900, 900, 300, 140);
    ASSERT_TRUE(ed.selectionActive());
    EXPECT_EQ(ed.floatSize(), std::make_pair(4, 4));
    ed.floatMouseDown(kImageLeft, 310, 150);
    ed.floatMouseMove(-100, -100);
    ed.floatMouseUp(kImageLeft, -100, -100);
    EXPECT_EQ(ed.floating().left, -22);
    ed.mouseDown(kImageLeft, 10, 10);
    EXPECT_EQ(fenceCount(), fence);

    // Past the right and bottom edges the cell array goes on, but the cells beside the sign are
    // skipped all the same, by the commit and by the stamp.
    drag(ImageTool32::Select, 0, 0, 50, 50);
    ed.floatMouseDown(kImageLeft, 2, 2);
    ed.floatMouseMove(60 * 5 + 2, 28 * 5 + 2);
    ed.floatMouseUp(kImageLeft, 60 * 5 + 2, 28 * 5 + 2);
    ed.mouseDown(kImageLeft, 10, 10);
    ed.mouseUp(kImageLeft, 10, 10);
    ed.StampFloat32(62, 30);
    EXPECT_EQ(fenceCount(), fence);
}

TEST(PictureVotes, BlocksVoteOntoTheCells) {
    std::vector<uint8_t> cells(kLedCellSide * kLedCellSide, 7);
    // 1280 x 480 on 128 x 48: 10 x 10 blocks; block (j, k) lit when j + k is even, with one stray
    // pixel of the other kind in each block that must not change the vote.
    const Picture big = checker(1280, 480, [](int x, int y) { return ((x / 10 + y / 10) % 2 == 0) != (x % 10 == 3 && y % 10 == 7); });
    PictureToCells32(big, cells, 128, 48);
    for (int j = 0; j < 128; ++j)
        for (int k = 0; k < 48; ++k) ASSERT_EQ(cells[j * 256 + k], (j + k) % 2 == 0 ? 1 : 0) << j << "," << k;
    EXPECT_EQ(cells[128 * 256], 7);
    EXPECT_EQ(cells[48], 7);

    // 64 x 24 on the same sign: one pixel per cell, only columns 0..63 and rows 0..23.
    std::fill(cells.begin(), cells.end(), 7);
    PictureToCells32(checker(64, 24, [](int x, int) { return x % 3 == 0; }), cells, 128, 48);
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1 * 256], 0);
    EXPECT_EQ(cells[63 * 256 + 23], 1);
    EXPECT_EQ(cells[64 * 256], 7);
    EXPECT_EQ(cells[24], 7);

    // Exactly half lit gives 1; red at 128 is not bright.
    PictureToCells32(checker(256, 96, [](int x, int) { return x % 2 == 0; }), cells, 128, 48);
    EXPECT_EQ(cells[0], 1);
    Picture dim(128, 48, 0x80);
    PictureToCells32(dim, cells, 128, 48);
    EXPECT_EQ(cells[0], 0);

    // A 4000 x 3000 picture votes with every pixel of its 31 x 62 blocks.
    const Picture huge = checker(4000, 3000, [](int x, int y) { return x < 31 * 64 && y >= 62 * 10; });
    PictureToCells32(huge, cells, 128, 48);
    EXPECT_EQ(cells[0 * 256 + 10], 1);
    EXPECT_EQ(cells[63 * 256 + 47], 1);
    EXPECT_EQ(cells[64 * 256 + 10], 0);
    EXPECT_EQ(cells[0 * 256 + 9], 0);
}

TEST(PictureVotes, MajorityTiesGoToTheHigherValue) {
    EXPECT_EQ(MajorityValue32({3, 3, 0, 0}), 1);
    EXPECT_EQ(MajorityValue32({5, 2, 5, 1}), 2);
    EXPECT_EQ(MajorityValue32({0, 0, 0, 0}), 3);
    EXPECT_EQ(MajorityValue32({9, 2, 5, 1}), 0);
}

TEST_F(ImageEditorFixture, TextFloatIsCutToItsExtent) {
    // Empty text: a 1 x 1 float holding 0.
    ASSERT_TRUE(ed.RenderTextFloat32(encodeBmp24(Picture(128, 48, 0xFFFFFF))));
    EXPECT_EQ(ed.floatSize(), std::make_pair(1, 1));
    EXPECT_EQ(ed.floatCell(0, 0), 0);
    // Green up to 219 is text (smoothed red), above it paper.
    Picture p(128, 48, 0xFFFFFF);
    p.set(3, 47, 0x00C8FF);   // green 200
    p.set(2, 47, 0x00DCFF);   // green 220
    p.set(127, 0, 0xFFFFFE);  // not white
    m.drawValue32 = 3;
    ASSERT_TRUE(ed.RenderTextFloat32(encodeBmp24(p)));
    EXPECT_EQ(ed.floatSize(), std::make_pair(128, 48));
    EXPECT_EQ(ed.floatCell(3, 47), 3);
    EXPECT_EQ(ed.floatCell(2, 47), 0);
    EXPECT_FALSE(ed.RenderTextFloat32(std::vector<uint8_t>{1, 2, 3}));
}

TEST(CellGrid, CellsInTheFixedPaletteWithSharedOutlines) {
    std::vector<uint8_t> cells(kLedCellSide * kLedCellSide, 0);
    cells[1 * 256 + 0] = 1;
    cells[0 * 256 + 1] = 2;
    cells[1 * 256 + 1] = 3;
    const int z = 4, w = 2, h = 2;
    std::vector<uint32_t> px(w * z * h * z, 0);
    DrawCellGrid32(cells, w, h, z, px.data(), w * z);
    auto at = [&](int x, int y) { return px[y * w * z + x]; };
    EXPECT_EQ(at(0, 0), kCellOutlineArgb);
    EXPECT_EQ(at(4, 2), kCellOutlineArgb);
    EXPECT_EQ(at(2, 4), kCellOutlineArgb);
    EXPECT_EQ(at(1, 1), 0xFF000000u);
    EXPECT_EQ(at(7, 3), 0xFFFF0000u);
    EXPECT_EQ(at(3, 7), 0xFF008000u);
    EXPECT_EQ(at(5, 5), 0xFFFFFF00u);
}
