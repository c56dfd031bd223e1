#pragma once
// The message module's state: the geometry copies the module button writes, what each editor
// family holds for the current run (text, attribute, script, colours, items) and the 32..96-row
// image editor's LED cells. One instance lives in SharedState; every message window shares it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "message/EffectItems.h"
#include "message/GlyphCodes.h"
#include "message/MessageModel.h"
#include "message/PictureSlots.h"
#include "platform/TColor.h"

namespace ledshow {

constexpr int kLedCellSide = 256;  // LED cells and cell centres: index column x 256 + row

struct CellCenter {
    int32_t x = 0, y = 0;
    bool operator==(const CellCenter&) const = default;
};

// Pending edits of the re-encoders.
enum PendingEdit : int {
    kEditTypedAtEnd = 0,
    kEditTypedInside = 1,
    kEditBackspace = 2,
    kEditDelete = 3,
    kEditAttribute = 20,
    kEditSymbol = 22,
};

// What both families keep alike.
struct MessageEditorState {
    std::string text;  // the text box's text, code page 1256
    int caret = 0;     // characters before the caret
    int pendingEdit = kEditTypedAtEnd;
    bool englishMode = true;  // "En"; false is Persian mode, "Fa"
    LanguageFlag languageFlag = LanguageFlag::Latin;
    // The LED colours of plane A, plane B and both planes (the Color1..Color3 selectors).
    std::array<TColor, 3> colors{kRed, 0x00FF00, 0xFF0000};
    int itemCount = 0;
    int length() const { return static_cast<int>(text.size()); }
};

struct Editor16State : MessageEditorState {
    Attribute16 current, lastWritten;
    uint8_t savedPersianFont = 0, savedEnglishFont = 10;  // whole font bytes
    // The message: the text with its records, the logical stream and its display-order copy (or
    // the window-font record built by Enter on the window-fonts tab).
    MessageModel16 model;
    std::vector<uint8_t> stream{kEndMarker}, display{kEndMarker};
};

struct Editor32State : MessageEditorState {
    Attribute32 current, lastWritten;
    uint8_t savedPersianFont = 0, savedEnglishFont = 9;
    // The message as in the 16-row family; in image mode the stream is the image record.
    MessageModel32 model;
    std::vector<uint8_t> stream{kEndMarker}, display{kEndMarker};
    bool imageMode = false;  // CBimage: Enter sends the drawing as an image record
};

struct MessageState {
    // Copies of the sign geometry, written by the module button each time.
    uint16_t sign16Width = 0, sign16Height = 16, sign16ColorMode = 0;
    uint16_t sign32Width = 0, sign32Height = 0, sign32ColorMode = 0;  // colour mode 1 kept as 3
    int32_t editor32Zoom = 1;  // screen pixels per LED cell of the image editor
    std::vector<CellCenter> editor32CellCenters = std::vector<CellCenter>(kLedCellSide * kLedCellSide);
    // The image editor's drawing: 0 off, 1 Color1, 2 Color2, 3 both.
    std::vector<uint8_t> ledCells32 = std::vector<uint8_t>(kLedCellSide * kLedCellSide, 0);
    int drawValue32 = 1;  // the image editor's paint value, set by the colour selectors
    // The text tool's picture from its Add Text dialog (a bmp file image): made when the 32..96-row
    // editor is shown, freed when it closes.
    std::optional<std::vector<uint8_t>> addText32Stream;

    Editor16State rows16;
    Editor32State rows32;

    // Each family's effect items (the count is the family state's itemCount).
    EffectTable16 items16;
    EffectTable32 items32;
    // The BMP-scroll picture slots of the 16-row editor, kept for the whole run.
    PictureSlotSet pictureSlots16;

    // Stop flags the application's deactivation sets (the 32-row player, the 32-row picker preview).
    bool playerStop32 = false;
    bool pickerPreviewStop32 = false;
};

}  // namespace ledshow
