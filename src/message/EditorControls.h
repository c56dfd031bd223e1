#pragma once
// The logic of both message editors' controls: sign fonts, text size, colour groups and types,
// inverts, the three colour selectors and the En/Fa script, over MessageState. The windows call
// these and show the result.
#include <array>
#include <string>

#include "message/MessageState.h"

namespace ledshow {

extern const std::array<const char*, 14> kSignFontNames16;
extern const std::array<const char*, 13> kSignFontNames32;
extern const std::array<const char*, 4> kTextSizeNames32;

// Colour groups: the types of group g are ColourGroupBase[g] .. ColourGroupBase[g + 1] - 1.
constexpr int kColourGroupCount = 6;
extern const std::array<int, kColourGroupCount + 1> kColourGroupBase;
extern const std::array<const char*, kColourGroupCount> kColourGroupNames;
extern const std::array<const char*, 40> kColourTypeNames;

// The last group whose base is not above the colour type.
int colourGroupOf(int colourType);

// A colour picked in Color1..Color3, snapped to what the sign's colour mode shows.
TColor snapSelectorColor(TColor value, int colorMode);

// The selectors' colours when an editor is shown, and whether they (with the colour group and
// type lists) can be used.
struct SelectorPresets {
    std::array<TColor, 3> colors{};
    bool enabled = true;
};
SelectorPresets selectorPresets(int colorMode);

// Status bar panel 2 of the 16-row editor, "(16*128) 3 Color" or "(16*128) One Color".
std::string signStatusText(int height, int width, int colorMode);

// The show handler's reset of the message and script (English mode, font 10 / 9): the 16-row
// stream becomes 255, the 32-row one (ResetEditor32) 254, 1, 9, 0, 0, 0, 0, 255.
void resetEditor16(Editor16State& e);
void resetEditor32(Editor32State& e);

int currentFontIndex(const Editor16State& e);
int currentFontIndex(const Editor32State& e);

// CFontChange: false when the font is of the other script than the mode (CFont then shows the
// current font again). Accepted, the font becomes current and is saved for its script.
bool chooseFont(Editor16State& e, int index);
bool chooseFont(Editor32State& e, int index);

// After a font change with the caret at the end: a Persian font starts a new word, so a space is
// appended unless the text is empty or already ends in one.
bool fontChangeAppendsSpace(const MessageEditorState& e, bool persianFont);

void chooseColourGroup(Editor16State& e, int group);
void chooseColourGroup(Editor32State& e, int group);
void chooseColourType(Editor16State& e, int group, int typeIndex);
void chooseColourType(Editor32State& e, int group, int typeIndex);
void chooseTextSize(Editor32State& e, int sizeIndex);

// CRed (bit 7) and CGreen (bit 6) of the font byte (16 rows) or the invert byte (32 rows).
constexpr uint8_t kInvertColor1Bit = 0x80;
constexpr uint8_t kInvertColor2Bit = 0x40;
void setInvert(Editor16State& e, uint8_t bit, bool on);
void setInvert(Editor32State& e, uint8_t bit, bool on);

// The common tail of every attribute control: with the caret inside the text the word under the
// caret takes the new attribute (pending edit 20); returns whether the stream must be re-encoded.
bool attributeChangeReencodes(MessageEditorState& e);

// The En/Fa button: turns the mode, saving the current font for the script left and taking the
// saved font of the other.
void toggleScript(Editor16State& e);
void toggleScript(Editor32State& e);

// The switch the editors make when the text typed is in the other script: only when the mode
// differs; returns whether it switched.
bool followScript(Editor16State& e, bool persian);
bool followScript(Editor32State& e, bool persian);

}  // namespace ledshow
