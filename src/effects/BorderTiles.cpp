/*
 * Turns the two run tables into tile counts and per-tile thicknesses, gives each thickness its
 * first tile row, and cuts a decoded PNG sheet into 64 x 12 tiles. borderTiles decodes each
 * built-in sheet once, checks its tile count against the table, and then hands out the same list
 * on every call.
 */
#include "effects/BorderTiles.h"

#include <array>
#include <stdexcept>

namespace ledshow {

namespace {

// One stretch of consecutive tiles that share a thickness. The tables list stretches in tile
// order, so a tile belongs to the stretch its index falls into once the earlier counts are taken
// off.
struct Run {
    int thickness;
    int count;
};
// The Single counts add up to 106 and the Colored counts to 73, the numbers borderTiles checks
// each sheet against.
constexpr std::array<Run, 9> kSingleRuns = {{{1, 9}, {2, 9}, {3, 14}, {4, 10}, {5, 31}, {6, 11}, {7, 12}, {8, 6}, {12, 4}}};
constexpr std::array<Run, 8> kColoredRuns = {{{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 10}, {7, 9}, {8, 9}}};

std::span<const Run> runsOf(BorderTileSet set) {
    if (set == BorderTileSet::Single) return kSingleRuns;
    return kColoredRuns;
}

}  // namespace

int borderTileCount(BorderTileSet set) {
    int n = 0;
    for (const Run& r : runsOf(set)) n += r.count;
    return n;
}

// Example: Single index 20 passes the first two runs (9 + 9), leaving 2, which is below 14, so the
// thickness is 3. A negative index returns 0 at the first run, and an index at or past the total
// returns 0.
int borderTileThickness(BorderTileSet set, int index) {
    for (const Run& r : runsOf(set)) {
        if (index < r.count) return index < 0 ? 0 : r.thickness;
        index -= r.count;
    }
    return 0;
}

int borderTileRowOffset(int b) {
    if (b <= 2) return 5;
    if (b <= 4) return 4;
    if (b <= 6) return 3;
    if (b <= 8) return 2;
    return 0;
}

std::vector<Picture> splitBorderTileSheet(const Picture& sheet) {
    std::vector<Picture> tiles;
    // A sheet of any other width gives no tiles, and rows below the last full 12-row band are
    // ignored.
    if (sheet.width != kBorderTileWidth) return tiles;
    for (int top = 0; top + kBorderTileHeight <= sheet.height; top += kBorderTileHeight) {
        Picture t(kBorderTileWidth, kBorderTileHeight);
        for (int y = 0; y < kBorderTileHeight; ++y)
            for (int x = 0; x < kBorderTileWidth; ++x) t.set(x, y, sheet.at(x, top + y));
        tiles.push_back(std::move(t));
    }
    return tiles;
}

const std::vector<Picture>& borderTiles(BorderTileSet set) {
    auto load = [](BorderTileSet s) {
        const PictureResult r = decodePng(borderTileSheetPng(s));
        std::vector<Picture> tiles = r.ok() ? splitBorderTileSheet(r.picture) : std::vector<Picture>{};
        // The sheets are part of the program; a wrong one is a build fault, not a user's.
        if (int(tiles.size()) != borderTileCount(s)) throw std::logic_error("border tile sheet does not match its table");
        return tiles;
    };
    // Both sheets load on the first call, Single first, whichever set was asked for. A sheet that
    // fails its check throws from that call, and because the static was never initialised, the
    // next call tries again.
    static const std::vector<Picture> single = load(BorderTileSet::Single);
    static const std::vector<Picture> colored = load(BorderTileSet::Colored);
    return set == BorderTileSet::Single ? single : colored;
}

}  // namespace ledshow
