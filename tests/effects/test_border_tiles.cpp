/*
 * Checks the built-in border tile sets: their size, how many tiles each thickness has, which
 * colours appear, and which rows are lit. Each tile must be 64 x 12, black outside its band of b
 * rows at the offset for its thickness, lit somewhere inside it, and different from every other
 * tile. A second test checks that the tile art generator draws exactly the sheet built into the
 * program and the PNG under data/border in the source tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "TileArt.h"
#include "effects/BorderTiles.h"

using namespace ledshow;

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened gives an empty vector rather than an exception.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(BorderTiles, CountsThicknessesBandsAndColours) {
    // The per-thickness counts add up to the set totals: 106 for Single and 73 for Colored.
    const std::map<int, int> singleCounts = {{1, 9}, {2, 9}, {3, 14}, {4, 10}, {5, 31}, {6, 11}, {7, 12}, {8, 6}, {12, 4}};
    const std::map<int, int> coloredCounts = {{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 10}, {7, 9}, {8, 9}};
    const struct {
        BorderTileSet set;
        int count;
        std::map<int, int> perThickness;
        std::set<TColor> colours;
    } sets[] = {{BorderTileSet::Single, 106, singleCounts, {0x000000, 0x0000FF}},
                {BorderTileSet::Colored, 73, coloredCounts, {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF}}};
    // Each offset equals (12 - b) / 2 rounded down, which centres the band in the 12 rows. For
    // example, b = 7 gives 2 and b = 12 gives 0.
    const std::map<int, int> offsets = {{1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {8, 2}, {12, 0}};
    for (const auto& s : sets) {
        SCOPED_TRACE(int(s.set));
        ASSERT_EQ(borderTileCount(s.set), s.count);
        const std::vector<Picture>& tiles = borderTiles(s.set);
        ASSERT_EQ(int(tiles.size()), s.count);
        std::map<int, int> counts;
        std::set<std::vector<uint32_t>> distinct;
        for (int i = 0; i < s.count; ++i) {
            const int b = borderTileThickness(s.set, i);
            ++counts[b];
            const int off = borderTileRowOffset(b);
            EXPECT_EQ(off, offsets.at(b));
            const Picture& t = tiles[size_t(i)];
            ASSERT_EQ(t.width, 64);
            ASSERT_EQ(t.height, 12);
            bool lit = false;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 64; ++x) {
                    const TColor c = t.at(x, y);
                    EXPECT_TRUE(s.colours.count(c)) << i << " " << std::hex << c;
                    // Rows outside the band must be black. Rows inside must hold at least one lit
                    // cell, which the flag below checks.
                    if (y < off || y >= off + b) EXPECT_EQ(c, 0u) << "tile " << i << " row " << y;
                    else lit |= c != 0;
                }
            EXPECT_TRUE(lit) << i;
            distinct.insert(t.pixels);
        }
        EXPECT_EQ(counts, s.perThickness);
        // Comparing whole pixel vectors catches two indexes that would otherwise draw the same
        // ring.
        EXPECT_EQ(int(distinct.size()), s.count) << "two tiles are alike";
        // Thickness 0 outside the list.
        EXPECT_EQ(borderTileThickness(s.set, s.count), 0);
        EXPECT_EQ(borderTileThickness(s.set, -1), 0);
    }
}

TEST(BorderTiles, GeneratorRedrawsTheShippedSheets) {
    const struct {
        BorderTileSet set;
        const char* file;
    } sheets[] = {{BorderTileSet::Single, "single.png"}, {BorderTileSet::Colored, "colored.png"}};
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.file);
        const Picture drawn = tiles::drawTileSheet(s.set);
        // The built-in PNG must decode and match the generator pixel for pixel.
        const PictureResult built = decodePng(borderTileSheetPng(s.set));
        ASSERT_TRUE(built.ok()) << built.error;
        EXPECT_EQ(built.picture.pixels, drawn.pixels);
        const PictureResult committed = decodePng(readFile(std::string(LEDSHOW_SOURCE_DIR) + "/data/border/" + s.file));
        ASSERT_TRUE(committed.ok()) << committed.error;
        EXPECT_EQ(committed.picture.width, 64);
        EXPECT_EQ(committed.picture.pixels, drawn.pixels);
    }
}
