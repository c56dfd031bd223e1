/*
 * Exercises the Wiring editor on a WiringData: wiring rectangles into output chains by type,
 * deleting, moving, colour orders, masks, undo, mending damaged lists and loading masks from
 * bitmaps. Each list keeps its length in word 0 and positions from word 1, read back here as x = p
 * % 1024, y = p / 1024. Bench resets the data for a new sign before a Wiring is built on it, and
 * chain turns one output's list back into cells. A long random run checks that no position sits in
 * two places and that findWiredPixel agrees with the lists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "output/Wiring.h"
#include "show/SignSetup.h"
#include "platform/Picture.h"
#include "show/WiringData.h"

namespace ledshow {
namespace {

using Cells = std::vector<std::pair<int, int>>;

struct Bench {
    WiringData data;
    Wiring wiring;
    // newSign runs as the Wiring constructor's argument, so the data is reset before Wiring sees
    // it; data is declared first and is therefore built first.
    explicit Bench(int w, int h) : wiring(data, newSign(data, w, h)) {}
    static SignGeometry newSign(WiringData& data, int w, int h) {
        SignGeometry g{uint16_t(w), uint16_t(h), 5};
        resetWiringForNewSign(data, w, h);
        return g;
    }
    Cells chain(int output) const {
        Cells cells;
        const auto& list = data.lists[output];
        for (uint32_t i = 1; i <= list[0]; ++i) cells.push_back({int(list[i] % 1024), int(list[i] / 1024)});
        return cells;
    }
};

// Areas are {x0, y0, x1, y1} with exclusive far ends, and swapping an axis's ends reverses the
// whole chain. Going down or right, type 1 runs each row right to left and 2 left to right, while
// 5 and 6 snake starting that way. Type 3 runs each column top to bottom and 4 bottom to top,
// while 7 and 8 snake.
TEST(Wiring, EveryTypeInBothDirectionsOverAThreeByTwoArea) {
    // Columns 1..3, rows 1..2 of a 5 x 4 sign.
    const CellRect down{1, 1, 4, 3}, up{1, 3, 4, 1}, right{1, 1, 4, 3}, left{4, 1, 1, 3};
    struct Case {
        int type;
        CellRect area;
        Cells order;
    };
    const std::vector<Case> cases = {
        {1, down, {{3, 1}, {2, 1}, {1, 1}, {3, 2}, {2, 2}, {1, 2}}},
        {1, up, {{1, 2}, {2, 2}, {3, 2}, {1, 1}, {2, 1}, {3, 1}}},
        {2, down, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}},
        {2, up, {{3, 2}, {2, 2}, {1, 2}, {3, 1}, {2, 1}, {1, 1}}},
        {3, right, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {3, left, {{3, 2}, {3, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 1}}},
        {4, right, {{1, 2}, {1, 1}, {2, 2}, {2, 1}, {3, 2}, {3, 1}}},
        {4, left, {{3, 1}, {3, 2}, {2, 1}, {2, 2}, {1, 1}, {1, 2}}},
        {5, down, {{3, 1}, {2, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 2}}},
        {5, up, {{1, 2}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {1, 1}}},
        {6, down, {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}}},
        {6, up, {{3, 2}, {2, 2}, {1, 2}, {1, 1}, {2, 1}, {3, 1}}},
        {7, right, {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 2}}},
        {7, left, {{3, 2}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}},
        {8, right, {{1, 2}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 1}}},
        {8, left, {{3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        Bench b(5, 4);
        WireOutcome out = b.wiring.wireRect(c.area, 2, c.type);
        EXPECT_EQ(out.wired, 6);
        EXPECT_EQ(b.chain(2), c.order) << "type " << c.type << " from (" << c.area.x0 << "," << c.area.y0 << ")";
        // The other axis's direction does not matter.
        Bench mirrored(5, 4);
        CellRect other = c.area;
        // For row types the x ends are swapped, for column types the y ends, and the chain must
        // come out unchanged.
        const bool rowType = c.type == 1 || c.type == 2 || c.type == 5 || c.type == 6;
        if (rowType)
            std::swap(other.x0, other.x1);
        else
            std::swap(other.y0, other.y1);
        mirrored.wiring.wireRect(other, 2, c.type);
        EXPECT_EQ(mirrored.chain(2), c.order) << "type " << c.type << " mirrored";
    }
}

TEST(Wiring, AreasAreClippedToTheSignAndSkipTakenOrUnmaskedCells) {
    Bench b(4, 3);
    b.data.pixelMask[mapIndex(1, 0)] = 0;
    b.wiring.wireRect({2, 1, 3, 2}, 0, 2);                    // (2,1) on output 1
    b.wiring.wireRect({-5, -5, 40, 40}, 1, 2);               // everything, clipped
    // (1, 0) is masked off and (2, 1) is already on output 0, so the whole-sign area, clipped,
    // gives output 1 the other ten cells in row order.
    EXPECT_EQ(b.chain(1), (Cells{{0, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    b.wiring.wireRect({3, 0, 3, 0}, 2, 2);  // no extent: tries the cell (3, 0), which is taken
    EXPECT_EQ(b.data.lists[2][0], 0u);
    Bench single(4, 3);
    // An area with equal ends wires just the cell at (x0, y0).
    single.wiring.wireRect({2, 2, 2, 2}, 0, 2);
    EXPECT_EQ(single.chain(0), (Cells{{2, 2}}));
}

TEST(Wiring, AFullOutputKeepsWhatFittedAndCountsTheRest) {
    Bench b(100, 50);
    WireOutcome first = b.wiring.wireRect({0, 0, 100, 50}, 4, 2);
    EXPECT_EQ(first.wired, kMaxChainPixels);
    EXPECT_EQ(first.notWired, 5000 - kMaxChainPixels);
    // With rows of 100 cells, (95, 40) is chain index 40·100 + 95 + 1 = 4096, the last one that
    // fits. A later area on the full output wires none of its 5 × 10 cells and counts all 50.
    EXPECT_EQ(b.chain(4).back(), std::make_pair(95, 40));
    WireOutcome again = b.wiring.wireRect({0, 45, 10, 50}, 4, 2);
    EXPECT_EQ(again.wired, 0);
    EXPECT_EQ(again.notWired, 50);
    EXPECT_EQ(b.data.lists[4][0], uint32_t(kMaxChainPixels));
}

// Position 0 is (0, 0), the same value as an unused list word, so zeros past a list's length must
// never count as (0, 0) being wired.
TEST(Wiring, PixelZeroIsAPixelLikeAnyOther) {
    Bench b(3, 3);
    b.wiring.wireRect({1, 1, 3, 3}, 0, 2);  // (1,1) (2,1) (1,2) (2,2); free words hold 0
    EXPECT_EQ(b.wiring.deleteWiredRect({0, 0, 1, 1}), 0);  // (0, 0) is not wired
    EXPECT_EQ(b.data.lists[0][0], 4u);
    EXPECT_TRUE(b.wiring.canWirePixel(0, 0));
    b.wiring.wireRect({0, 0, 1, 1}, 1, 2);
    EXPECT_EQ(b.wiring.findWiredPixel(0, 0)->output, 1);
    EXPECT_FALSE(b.wiring.canWirePixel(0, 0));
    EXPECT_EQ(b.wiring.deleteWiredRect({0, 0, 1, 1}), 1);
    EXPECT_TRUE(b.wiring.isPixelFree(0, 0));
    b.wiring.wireRect({0, 0, 1, 1}, 2, 2);
    EXPECT_EQ(b.chain(2), (Cells{{0, 0}}));
    EXPECT_EQ(b.data.lists[1][0], 0u);
}

TEST(Wiring, DeleteClosesTheChainAndAsksFirst) {
    Bench b(5, 1);
    b.wiring.wireRect({0, 0, 5, 1}, 0, 2);
    int asked = 0;
    // The callback is asked before deleting; a refusal deletes nothing but still pushes an undo
    // level, the wire having pushed the first.
    EXPECT_EQ(b.wiring.deleteWiredRect({2, 0, 3, 1}, [&] { ++asked; return false; }), 0);
    EXPECT_EQ(b.data.lists[0][0], 5u);
    EXPECT_EQ(b.data.undoDepth, 2);  // the refused delete still pushed a level
    EXPECT_EQ(b.wiring.deleteWiredRect({2, 0, 3, 1}, [&] { ++asked; return true; }), 1);
    EXPECT_EQ(asked, 2);
    // The chain closes over the gap, the freed fifth word is zeroed, and (4, 0) moves from word 5
    // to word 4.
    EXPECT_EQ(b.chain(0), (Cells{{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(b.data.lists[0][5], 0u);
    EXPECT_EQ(b.wiring.findWiredPixel(4, 0)->index, 4);
}

TEST(Wiring, MoveKeepsTheChainPlaceAndRefusesTakenOrOutsideTargets) {
    Bench b(4, 2);
    b.wiring.wireRect({0, 0, 3, 1}, 0, 2);  // (0,0) (1,0) (2,0)
    // A move fails when the source is not wired, the target is wired, or the target lies outside
    // the 4 × 2 sign. A masked-off target is still taken, and the moved pixel keeps its chain
    // place.
    EXPECT_EQ(b.wiring.moveWiredPixel(3, 1, 0, 1), MoveOutcome::NotPicked);
    EXPECT_EQ(b.wiring.moveWiredPixel(1, 0, 2, 0), MoveOutcome::TargetWired);
    EXPECT_EQ(b.wiring.moveWiredPixel(1, 0, 4, 0), MoveOutcome::TargetOutsideSign);
    EXPECT_EQ(b.wiring.moveWiredPixel(1, 0, 0, -1), MoveOutcome::TargetOutsideSign);
    b.data.pixelMask[mapIndex(3, 1)] = 0;  // the target's mask is not consulted
    EXPECT_EQ(b.wiring.moveWiredPixel(1, 0, 3, 1), MoveOutcome::Moved);
    EXPECT_EQ(b.chain(0), (Cells{{0, 0}, {3, 1}, {2, 0}}));
    EXPECT_TRUE(b.wiring.isPixelFree(1, 0));
    EXPECT_EQ(b.data.undoDepth, 1);
}

// Colour orders land only on wired cells, while the mask toggle flips only unwired ones: those go
// from 1 to 0 and the two wired cells keep 1.
TEST(Wiring, ColourAndMaskTouchOnlyTheirCells) {
    Bench b(3, 2);
    b.wiring.wireRect({0, 0, 2, 1}, 0, 2);  // (0,0) (1,0)
    b.wiring.setColorOrderRect({0, 0, 3, 2}, 4);
    b.wiring.toggleMaskRect({0, 0, 3, 2});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            const bool wired = y == 0 && x < 2;
            EXPECT_EQ(b.data.colorOrderMap[mapIndex(x, y)], wired ? 4 : 0) << x << "," << y;
            EXPECT_EQ(b.data.pixelMask[mapIndex(x, y)], wired ? 1 : 0) << x << "," << y;
        }
    b.wiring.toggleMaskRect({5, 5, 9, 9});  // outside the sign: nothing
    EXPECT_EQ(b.data.pixelMask[mapIndex(6, 6)], 0);
    // Reset clears lists, colour orders and undo but leaves the mask.
    b.wiring.reset();
    EXPECT_EQ(b.data.colorOrderMap[mapIndex(0, 0)], 0);
    EXPECT_EQ(b.data.lists[0][0], 0u);
    EXPECT_EQ(b.data.pixelMask[mapIndex(0, 0)], 1);  // the mask stays
    EXPECT_FALSE(b.wiring.canUndo());
}

// Each of the three wires pushes a level, three undos restore the lists in reverse, and a fourth
// finds nothing to undo.
TEST(Wiring, ThreeUndoLevels) {
    Bench b(4, 4);
    std::vector<std::vector<WiringList>> before;
    for (int i = 0; i < 3; ++i) {
        before.push_back(b.data.lists);
        b.wiring.wireRect({0, i, 4, i + 1}, i, 2);
    }
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(b.wiring.undo());
        EXPECT_EQ(b.data.lists, before[i]) << i;
    }
    EXPECT_FALSE(b.wiring.canUndo());
    EXPECT_FALSE(b.wiring.undo());
    EXPECT_TRUE(b.wiring.isPixelFree(0, 0));  // the owner map follows the undo
}

TEST(Wiring, RandomEditsKeepEveryPixelWiredAtMostOnce) {
    Bench b(128, 64);
    std::mt19937 rng(20261212);
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<std::vector<WiringList>> history;  // lists before each level-pushing edit
    for (int step = 0; step < 400; ++step) {
        // Areas reach up to six cells past each edge and may have reversed ends; wires use outputs
        // 0..2 and every type.
        const CellRect area{below(140) - 6, below(76) - 6, below(140) - 6, below(76) - 6};
        switch (below(5)) {
            case 0:
            case 1:
                history.push_back(b.data.lists);
                b.wiring.wireRect(area, below(3), 1 + below(kWiringTypes));
                break;
            case 2:
                history.push_back(b.data.lists);
                b.wiring.deleteWiredRect(area);
                break;
            // After a move the recorded history is dropped, so undo is not compared against it
            // again until new levels are recorded.
            case 3: b.wiring.moveWiredPixel(below(128), below(64), below(130), below(66)); history.clear(); break;
            case 4:
                // Undo is compared only while both the Wiring and the recorded history still hold
                // a level.
                if (b.wiring.canUndo() && !history.empty()) {
                    b.wiring.undo();
                    ASSERT_EQ(b.data.lists, history.back()) << "step " << step;
                    history.pop_back();
                }
                break;
        }
        // After every step no list exceeds kMaxChainPixels and no position appears twice across
        // outputs. Every 20th step also checks that words past each length are zero and that
        // findWiredPixel gives each cell's output and index as the lists hold them.
        std::map<uint32_t, std::pair<int, int>> seen;
        for (int o = 0; o < kOutputCount; ++o) {
            const auto& list = b.data.lists[o];
            ASSERT_LE(list[0], uint32_t(kMaxChainPixels));
            for (uint32_t i = 1; i <= list[0]; ++i)
                ASSERT_TRUE(seen.emplace(list[i], std::pair{o, int(i)}).second) << "twice at step " << step;
            if (step % 20 == 0) {
                for (uint32_t i = list[0] + 1; i < uint32_t(kListWords); ++i) ASSERT_EQ(list[i], 0u);
            }
        }
        if (step % 20 == 0)
            for (int x = 0; x < 128; ++x)
                for (int y = 0; y < 64; ++y) {
                    auto place = b.wiring.findWiredPixel(x, y);
                    auto it = seen.find(wiringPosition(x, y));
                    ASSERT_EQ(bool(place), it != seen.end());
                    if (place) {
                        ASSERT_EQ(std::pair(place->output, place->index), it->second);
                    }
                }
    }
}

// Building a Wiring mends its data: a length of 9000 is cut to kMaxChainPixels, and the 0xFFFFFFFF
// entry does not stop (1, 1) being found at word 1.
TEST(Wiring, ReloadMendsWhatADamagedFileBrings) {
    WiringData data;
    data.lists[0][0] = 9000;  // more than a list holds
    data.lists[1][0] = 2;
    data.lists[1][1] = wiringPosition(1, 1);
    data.lists[1][2] = 0xFFFFFFFF;  // far outside any map
    Wiring w(data, SignGeometry{4, 4, 5});
    EXPECT_EQ(data.lists[0][0], uint32_t(kMaxChainPixels));
    EXPECT_EQ(w.findWiredPixel(1, 1)->index, 1);
}

// Masks from BMP files of 1, 8 and 24 bits made by ImageMagick: a 26 x 3 picture, white at
// (0, 0) and (4, 2), a dim grey (128) at (2, 1) that stays off, a bright red at (1, 2).
TEST(Wiring, MaskFromBitmapsOfEveryDepth) {
    const auto dir = std::filesystem::temp_directory_path() / ("wiring_mask_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string draw = "-draw \"fill white point 0,0 point 4,2\"";
    std::string darkColours;  // twenty dim colours beyond the sign, so the palette needs 8 bits
    for (int x = 6; x < 26; ++x)
        darkColours += " -draw \"fill rgb(" + std::to_string(x) + "," + std::to_string(2 * x) + ",7) point " +
                       std::to_string(x) + ",1\"";
    struct Case {
        std::string name, options, colours;
        int bits;
        std::set<std::pair<int, int>> lit;
    };
    // Grey 128 stays off while red 200 and blue 129 light their cells; the mono picture keeps only
    // the two white points.
    const std::vector<Case> cases = {
        {"mono.bmp", "-monochrome -type bilevel", "", 1, {{0, 0}, {4, 2}}},
        {"pal.bmp", "-type palette", darkColours + " -draw \"fill rgb(128,128,128) point 2,1\" -draw \"fill rgb(200,0,0) point 1,2\"", 8,
         {{0, 0}, {4, 2}, {1, 2}}},
        {"rgb.bmp", "-type truecolor", "-draw \"fill rgb(128,128,128) point 2,1\" -draw \"fill rgb(0,0,129) point 1,2\"", 24,
         {{0, 0}, {4, 2}, {1, 2}}},
    };
    for (const Case& c : cases) {
        const auto file = dir / c.name;
        // ImageMagick's BMP3 prefix writes the BMP format with the 40-byte info header, whose
        // bits-per-pixel field is byte 28 of the file.
        const std::string cmd = "convert -size 26x3 xc:black " + draw + " " + c.colours + " " + c.options + " BMP3:" +
                                file.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 30u);
        EXPECT_EQ(bytes[28], c.bits) << c.name;
        PictureResult pic = decodeBmp(bytes);
        ASSERT_TRUE(pic.ok()) << pic.error;
        Bench b(6, 4);  // one row more than the picture: it counts as black
        // Wiring a cell first shows that loading a mask clears the lists and leaves nothing to
        // undo.
        b.wiring.wireRect({0, 0, 2, 2}, 0, 2);
        b.wiring.loadMask(pic.picture);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 4; ++y)
                EXPECT_EQ(b.data.pixelMask[mapIndex(x, y)], c.lit.count({x, y}) ? 1 : 0) << c.name << " " << x << "," << y;
        EXPECT_EQ(b.data.lists[0][0], 0u);
        EXPECT_FALSE(b.wiring.canUndo());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ledshow
