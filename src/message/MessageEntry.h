#pragma once
// The module button: which editor a sign gets, and the 32..96-row image editor's cell grid.
#include <string>

#include "message/MessageState.h"
#include "show/Geometry.h"

namespace ledshow {

enum class MessageEditor { None, Rows16, Rows32 };

struct MessageEntry {
    MessageEditor editor = MessageEditor::None;
    std::string refusal;  // why nothing opens, for the user
};

// The player holds 512 columns on 16 rows and the cell grid and records 256 on 32..96 rows.
constexpr int kMaxMessageWidth16 = 512;
constexpr int kMaxMessageWidth32 = 256;

MessageEntry chooseMessageEditor(const SignGeometry& g);

// The image editor's scroll box, 790 x 287 pixels.
constexpr int kScrollBox32Width = 790;
constexpr int kScrollBox32Height = 287;

// Screen pixels per LED cell: the tallest that fits the box's height less 10, held to its width
// less 10.
int editor32ZoomFor(int width, int height, int boxWidth = kScrollBox32Width, int boxHeight = kScrollBox32Height);

// Copies the geometry into the module for the chosen editor (colour mode 1 kept as 3 for 32 rows)
// and, for 32..96 rows, sets the zoom and the cell centres.
void enterMessageModule(MessageState& m, const SignGeometry& g, MessageEditor editor);

// Centre of each cell (column c, row r) at c x 256 + r for the zoom, in image pixels.
void fillCellCenters(MessageState& m, int zoom);

}  // namespace ledshow
