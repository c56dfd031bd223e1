#pragma once
// The border effect's pattern library: 106 "Single" tiles (red on black, used as drawn) and 73
// "Colored" tiles (black, red, lime and yellow as keys for four chosen colours), each 64 x 12
// pixels. A tile of thickness b holds its pattern in b rows from a row offset set by b. The
// pictures are made by tools/bordertiles and built into the program as two PNG sheets, one tile
// under the other.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Picture.h"

namespace ledshow {

enum class BorderTileSet { Single, Colored };

constexpr int kBorderTileWidth = 64;
constexpr int kBorderTileHeight = 12;

int borderTileCount(BorderTileSet set);
// The pattern's thickness b: the item's caption in the tile combo.
int borderTileThickness(BorderTileSet set, int index);
// The first tile row of a pattern b rows thick: 5 (b = 1, 2), 4 (3, 4), 3 (5, 6), 2 (7, 8), 0 (12).
int borderTileRowOffset(int thickness);

// The sheet as built into the program (a PNG file image).
std::span<const uint8_t> borderTileSheetPng(BorderTileSet set);
// The tiles, decoded from the sheet on first use.
const std::vector<Picture>& borderTiles(BorderTileSet set);
// Cuts a sheet (64 wide, 12 rows per tile) into tiles.
std::vector<Picture> splitBorderTileSheet(const Picture& sheet);

}  // namespace ledshow
