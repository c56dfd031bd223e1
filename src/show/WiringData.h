#pragma once
// How the physical sign is cabled, as plain data: 32 output chains of pixel positions, three undo
// levels, the pixel mask, each pixel's colour order and the controller board settings. The wiring
// operations live in output/; the project file stores all of this.
#include <array>
#include <cstdint>
#include <vector>

#include "show/Geometry.h"

namespace ledshow {

constexpr int kOutputCount = 32;
constexpr int kMaxChainPixels = 4096;
constexpr int kListWords = kMaxChainPixels + 1;  // word 0 is the count, words 1..n the positions
constexpr int kUndoLevels = 3;

using WiringList = std::array<uint32_t, kListWords>;
using WiringLists = std::array<WiringList, kOutputCount>;

// A wiring position: x in the low 10 bits, y above.
constexpr uint32_t wiringPosition(int x, int y) { return static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * kMapSide; }
constexpr size_t mapIndex(int x, int y) { return static_cast<size_t>(x) * kMapSide + y; }

struct BoardSettings {
    uint8_t board = 0;       // controller board row 0..15
    uint8_t subBoard = 0;    // sub-board item index (names the driver chip)
    uint8_t sequence = 0;    // colour sequence 0..5
    uint8_t outputsMax = 16;  // the outputs up-down's maximum (stored in the project file); 1..16 at start
    uint8_t outputs = 1;     // the outputs up-down's value
};

struct WiringData {
    std::vector<WiringList> lists = std::vector<WiringList>(kOutputCount, WiringList{});
    std::vector<std::vector<WiringList>> undo = std::vector<std::vector<WiringList>>(kUndoLevels);
    int undoDepth = 0;
    std::vector<uint8_t> pixelMask = std::vector<uint8_t>(static_cast<size_t>(kMapSide) * kMapSide, 0);
    std::vector<uint8_t> colorOrderMap = std::vector<uint8_t>(static_cast<size_t>(kMapSide) * kMapSide, 0);
    BoardSettings board;
};

}  // namespace ledshow
