/*
 * Maps a board row to its name, its driver-chip list and chip codes, and the output counts that
 * set the outputs control and the encoder. Out-of-range rows are clamped for names, chips, rules
 * and selection; the output-count functions take the row as given.
 */
#include "output/Boards.h"

#include <algorithm>
#include <array>

namespace ledshow {

namespace {

constexpr std::array<std::string_view, kBoardCount> kBoardNames = {
    "ZAM Stage+",  "ZAM W W",     "ZAM400",       "ZAM800",      "ZAM1000",     "ZAM2000",
    "ZAM4000",     "EX-ZAM2000",  "EX-ZAM4000",   "EX-ZAM6000+", "EX-ZAM8000+", "EX-ZAM16000+",
    "Tandem500",   "Tandem1000",  "Tandem4000",   "Tandem8000Exp"};

constexpr std::array<std::string_view, 2> kStageChips = {"KMR5100", "TQZ6300"};
constexpr std::array<std::string_view, 6> kPixelChips = {"WS2811", "WS2801", "LPD6803",
                                                         "LPD1101", "P9813", "LX1003"};

// For example, row -2 reads as row 0 and row 20 as row 15.
int clampRow(int row) { return std::clamp(row, 0, kBoardCount - 1); }

}  // namespace

std::string_view boardName(int row) { return kBoardNames[clampRow(row)]; }

std::span<const std::string_view> subBoardNames(int row) {
    if (clampRow(row) <= 1) return kStageChips;
    return kPixelChips;
}

uint8_t chipCode(int row, int subBoardIndex) {
    auto names = subBoardNames(row);
    if (subBoardIndex < 0 || subBoardIndex >= static_cast<int>(names.size())) return 0;
    // Pixel chips are numbered after the two stage chips, so row 5 with index 1 gives 2 + 1 = 3.
    // An unlisted index returns 0, the same code as KMR5100.
    const int firstCode = clampRow(row) <= 1 ? 0 : static_cast<int>(kStageChips.size());
    return static_cast<uint8_t>(firstCode + subBoardIndex);
}

bool isSynchronisedBoard(int row) { return row >= kFirstSynchronisedBoard && row < kBoardCount; }

int outputsPerController(int row) {
    switch (row) {
        case 12:
        case 13: return 1;
        case 14: return 2;
        case 15: return 8;
        default: return 0;
    }
}

// The row is not clamped here: rows 0..5 and any out-of-range row give 1.
int encodedOutputs(int row) {
    if (isSynchronisedBoard(row)) return outputsPerController(row);
    if (row == 6) return 2;
    if (row >= 7 && row <= 10) return 8;
    if (row == kHeaderOnlyBoard) return 16;
    return 1;
}

BoardRule boardRule(int row) {
    row = clampRow(row);
    if (isSynchronisedBoard(row)) return {kOutputCount, kOutputCount, "Num of Controllers:"};
    return {encodedOutputs(row), 1, "Number of Outputs :"};
}

void selectBoard(BoardSettings& settings, int row) {
    row = clampRow(row);
    BoardRule rule = boardRule(row);
    settings.board = static_cast<uint8_t>(row);
    settings.subBoard = 0;
    settings.outputsMax = static_cast<uint8_t>(rule.outputsMax);
    settings.outputs = static_cast<uint8_t>(rule.outputsPosition);
}

bool controllerHasPixels(const WiringData& wiring, int first, int k) {
    // The start is raised to 0 and the end capped at kOutputCount. A list counts as wired when its
    // first entry is nonzero.
    for (int i = std::max(first, 0); i < first + k && i < kOutputCount; ++i)
        if (wiring.lists[i][0] != 0) return true;
    return false;
}

}  // namespace ledshow
