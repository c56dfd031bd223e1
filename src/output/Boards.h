#pragma once
// The controller boards the wiring editor offers, their sub-boards (driver chips) and how many
// outputs each board drives. Everything here is data keyed by the board row and sub-board index;
// nothing depends on what a combo box happens to list.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "show/WiringData.h"

namespace ledshow {

constexpr int kBoardCount = 16;
constexpr int kFirstSynchronisedBoard = 12;
constexpr int kHeaderOnlyBoard = 11;  // sixteen outputs: the controller image carries no pixel data

std::string_view boardName(int row);
// The Sub Board list of a board row: KMR5100 and TQZ6300 for rows 0 and 1, the six chips otherwise.
std::span<const std::string_view> subBoardNames(int row);
// The chip code the controller image carries: KMR5100 0, TQZ6300 1, WS2811 2, WS2801 3, LPD6803 4,
// LPD1101 5, P9813 6, LX1003 7; 0 for an index the row does not list.
uint8_t chipCode(int row, int subBoardIndex);

bool isSynchronisedBoard(int row);
// Outputs each controller of a synchronised board drives (1, 1, 2, 8 for rows 12..15); 0 otherwise.
int outputsPerController(int row);
// Outputs the main encoder writes for rows 0..11 (1, 2, 8 or 16); for synchronised boards, the
// outputs of one controller.
int encodedOutputs(int row);

// What choosing a board does to the outputs control.
struct BoardRule {
    int outputsMax;       // the up-down's maximum and the output buttons enabled
    int outputsPosition;  // the up-down's position after the change
    std::string_view outputsLabel;
};
BoardRule boardRule(int row);

// Choosing a board row: the sub-board goes back to the first chip and the outputs follow the row.
void selectBoard(BoardSettings& settings, int row);

// Controller c (from 1) of a synchronised board drives lists (c - 1) * k .. c * k - 1.
inline int controllerOfList(int listIndex, int perController) { return listIndex / perController + 1; }
// True when any of the lists first .. first + k - 1 holds a pixel.
bool controllerHasPixels(const WiringData& wiring, int first, int k);

}  // namespace ledshow
