/*
 * Holds the shared logic behind both message editors' controls, over the editor state from
 * MessageState. The name tables and the colour-group bases give the lists the windows show, and
 * group g's types sit at indexes kColourGroupBase[g] up to the next base, so the group sizes 3, 7,
 * 9, 9, 6 and 6 add up to the 40 type names. Font choice, the En/Fa toggle and followScript all
 * read and write the same englishMode flag and saved font of each script, so they keep the current
 * and saved fonts consistent. Attribute setters change only `current`, and
 * attributeChangeReencodes then decides whether the stream must be rebuilt.
 */
#include "message/EditorControls.h"

#include <algorithm>

namespace ledshow {

const std::array<const char*, 14> kSignFontNames16 = {
    "Arial", "Andalus", "Elham", "Homa", "Jadid", "Nasim", "Sans", "Sina", "Tahoma", "Zar",
    "Albertus(Eng)", "Arial(Eng)", "Times(Eng)", "Univers(Eng)"};
const std::array<const char*, 13> kSignFontNames32 = {"Elham", "Homa",   "Jadid", "Nasim",   "Sans",
                                                      "Sina",  "Tahoma", "Zar",   "Random PER", "Arial",
                                                      "Times", "Univers", "Random ENG"};
const std::array<const char*, 4> kTextSizeNames32 = {"12", "16", "24", "32"};

const std::array<int, kColourGroupCount + 1> kColourGroupBase = {0, 3, 10, 19, 28, 34, 40};
const std::array<const char*, kColourGroupCount> kColourGroupNames = {
    "1 Color", "2 Color", "3 Color", "Small Contour", "Bold Contour", "Shadow"};
const std::array<const char*, 40> kColourTypeNames = {
    "Color1", "Color2", "Color3",
    "Color2,Color1", "Color1,Color2", "Color3,Color1", "Color1,Color3", "Color2,Color3", "Color3,Color2", "Rainbow",
    "Color2,Color3,Color1", "Color2,Color1,Color3", "Color3,Color2,Color1", "Color3,Color1,Color2",
    "Color1,Color3,Color2", "Color1,Color2,Color3", "Rainbow1", "Rainbow2", "Mix",
    "Color1 With Color2 Contour", "Color1 With Color3 Contour", "Color2 With Color1 Contour",
    "Color2 With Color3 Contour", "Color3 With Color1 Contour", "Color3 With Color2 Contour", "Color2 Contour",
    "Color1 Contour", "Color3 Contour",
    "Color1 With Color2 Contour", "Color1 With Color3 Contour", "Color2 With Color1 Contour",
    "Color2 With Color3 Contour", "Color3 With Color2 Contour", "Color3 With Color1 Contour",
    "Color2 With Color3 Shadow", "Color2 With Color1 Shadow", "Color1 With Color3 Shadow",
    "Color1 With Color2 Shadow", "Color3 With Color2 Shadow", "Color3 With Color1 Shadow"};

// Scans every group and keeps the last whose base is not above the type. For example, type 12
// passes the bases 0, 3 and 10 but not 19, so it lands in group 2 ("3 Color"). A type below 0
// stays in group 0.
int colourGroupOf(int colourType) {
    int g = 0;
    for (int i = 0; i < kColourGroupCount; ++i)
        if (kColourGroupBase[i] <= colourType) g = i;
    return g;
}

// TColor keeps red in the low byte here, as case 1 shows by using 0x0000FF for red. Modes 0 and 5
// fall to the default and only lose the blue bit.
TColor snapSelectorColor(TColor value, int colorMode) {
    value &= 0xFEFFFF;  // the low bit of blue, as every picked colour
    const bool red = redOf(value) & 0x80, green = greenOf(value) >= 128, blue = blueOf(value) & 0x80;
    switch (colorMode) {
        // Two-colour signs keep only red and green, each fully on or off by its top bit, and blue
        // is dropped.
        case 1: return (red ? 0x0000FFu : 0u) | (green ? 0x00FF00u : 0u);
        // Each channel becomes 0 or 255 by its top bit. For example, R=200, G=100, B=130 gives
        // 255, 0, 255.
        case 2: return makeColor(red ? 255 : 0, green ? 255 : 0, blue ? 255 : 0);
        case 3: return value & 0xFF;
        case 4: return value & 0xFFFF;
        default: return value;
    }
}

// In mode 0 the selectors are disabled and only the first shows red. Modes 2 and 5 share one
// preset.
SelectorPresets selectorPresets(int colorMode) {
    switch (colorMode) {
        case 0: return {{kRed, kBlack, kBlack}, false};
        case 2:
        case 5: return {{kRed, 0x00FF00, 0xFF0000}, true};
        case 3: return {{255, 127, 63}, true};
        default: return {{kRed, 0x00FF00, 0x00FFFF}, true};  // modes 1 and 4: red, green, yellow
    }
}

std::string signStatusText(int height, int width, int colorMode) {
    // Any mode other than 0 is reported as "3 Color".
    return "(" + std::to_string(height) + "*" + std::to_string(width) + (colorMode == 0 ? ") One Color" : ") 3 Color");
}

namespace {

// Clears the text and caret, puts the editor in English mode and marks the next edit as typing at
// the end.
void resetCommon(MessageEditorState& e) {
    e.text.clear();
    e.caret = 0;
    e.pendingEdit = kEditTypedAtEnd;
    e.englishMode = true;
    e.languageFlag = LanguageFlag::Latin;
    e.itemCount = 0;
}

// Fonts with an index below persianFontCount are Persian. English mode accepts only the others,
// and Persian mode accepts only those.
bool fontOfScript(const MessageEditorState& e, MessageFamily f, int index) {
    const bool persianFont = index < persianFontCount(f);
    return e.englishMode ? !persianFont : persianFont;
}

}  // namespace

void resetEditor16(Editor16State& e) {
    resetCommon(e);
    // In the font table, index 10 names "Albertus(Eng)", so both the current and saved English
    // fonts start on it.
    e.current = e.lastWritten = Attribute16{10, 0};
    e.savedPersianFont = 0;
    e.savedEnglishFont = 10;
    e.model = {};
    // The stream and display hold only the end marker, with no attribute record.
    e.stream = e.display = {kEndMarker};
}

void resetEditor32(Editor32State& e) {
    resetCommon(e);
    // In the 32-row font table, index 9 names "Arial".
    e.current = e.lastWritten = Attribute32{1, 9, 0, 0};
    e.savedPersianFont = 0;
    e.savedEnglishFont = 9;
    // ResetEditor32: an empty message still carries its record, in both buffers.
    e.model = {};
    // The mark at position 0 carries the starting attribute, matching the record written into the
    // stream below.
    e.model.marks.push_back({0, false, 0, e.current});
    e.stream.clear();
    Format32::write(e.stream, e.current);
    e.stream.push_back(kEndMarker);
    // The display buffer starts as a copy of the stream.
    e.display = e.stream;
    e.imageMode = false;
}

// The two top bits of the font byte hold the inverts, so the font index is the low six bits.
int currentFontIndex(const Editor16State& e) { return e.current.fontByte & 0x3F; }
int currentFontIndex(const Editor32State& e) { return e.current.font; }

bool chooseFont(Editor16State& e, int index) {
    if (index < 0 || index >= static_cast<int>(kSignFontNames16.size()) ||
        !fontOfScript(e, MessageFamily::Rows16, index))
        return false;
    // The two invert bits are kept and the low six bits are replaced, so the saved font byte also
    // carries the inverts of that moment.
    e.current.fontByte = static_cast<uint8_t>((e.current.fontByte & 0xC0) | index);
    (index < persianFontCount(MessageFamily::Rows16) ? e.savedPersianFont : e.savedEnglishFont) = e.current.fontByte;
    return true;
}

bool chooseFont(Editor32State& e, int index) {
    if (index < 0 || index >= static_cast<int>(kSignFontNames32.size()) ||
        !fontOfScript(e, MessageFamily::Rows32, index))
        return false;
    e.current.font = static_cast<uint8_t>(index);
    (index < persianFontCount(MessageFamily::Rows32) ? e.savedPersianFont : e.savedEnglishFont) = e.current.font;
    return true;
}

bool fontChangeAppendsSpace(const MessageEditorState& e, bool persianFont) {
    // The space is needed only when the caret is at the end, the text is not empty and the last
    // character is not already a space.
    return persianFont && e.caret == e.length() && e.caret != 0 && e.text[e.caret - 1] != ' ';
}

void chooseColourGroup(Editor16State& e, int group) { e.current.colourType = kColourGroupBase[group]; }
void chooseColourGroup(Editor32State& e, int group) { e.current.colourType = kColourGroupBase[group]; }
void chooseColourType(Editor16State& e, int group, int typeIndex) {
    // There is no range check. For example, group 1 with index 2 gives type 5, "Color3,Color1".
    e.current.colourType = static_cast<uint8_t>(kColourGroupBase[group] + typeIndex);
}
void chooseColourType(Editor32State& e, int group, int typeIndex) {
    e.current.colourType = static_cast<uint8_t>(kColourGroupBase[group] + typeIndex);
}
void chooseTextSize(Editor32State& e, int sizeIndex) {
    // The high nibble is kept and the low nibble is replaced by the size index. For example, size
    // 0x21 with index 2 becomes 0x22.
    e.current.size = static_cast<uint8_t>((e.current.size & 0xF0) | (sizeIndex & 0x0F));
}

void setInvert(Editor16State& e, uint8_t bit, bool on) {
    e.current.fontByte = static_cast<uint8_t>(on ? e.current.fontByte | bit : e.current.fontByte & ~bit);
}
void setInvert(Editor32State& e, uint8_t bit, bool on) {
    e.current.invert = static_cast<uint8_t>(on ? e.current.invert | bit : e.current.invert & ~bit);
}

bool attributeChangeReencodes(MessageEditorState& e) {
    // With the caret at the end nothing is rewritten, and pendingEdit is left as it was.
    if (e.caret == e.length()) return false;
    e.pendingEdit = kEditAttribute;
    return true;
}

namespace {

void setMode(MessageEditorState& e, bool english) {
    e.englishMode = english;
    e.languageFlag = english ? LanguageFlag::Latin : LanguageFlag::Persian;
}

// The En/Fa button of either family: the current font (byte or index) goes to the saved font of
// the script left, the saved font of the other script becomes current.
template <typename E>
void toggleScriptFont(E& e, uint8_t& current) {
    // Both references are picked before the mode flips, so the font being left is saved under the
    // script it belonged to.
    uint8_t& leaving = e.englishMode ? e.savedEnglishFont : e.savedPersianFont;
    const uint8_t& coming = e.englishMode ? e.savedPersianFont : e.savedEnglishFont;
    leaving = current;
    current = coming;
    setMode(e, !e.englishMode);
}

}  // namespace

void toggleScript(Editor16State& e) { toggleScriptFont(e, e.current.fontByte); }
void toggleScript(Editor32State& e) { toggleScriptFont(e, e.current.font); }

bool followScript(Editor16State& e, bool persian) {
    if (persian != e.englishMode) return false;  // already in that mode
    // Unlike toggleScript, which restores a saved 16-row byte whole, this keeps the current invert
    // bits and swaps only the six font bits.
    const uint8_t inverts = e.current.fontByte & 0xC0;
    if (persian) {
        e.savedEnglishFont = e.current.fontByte & 0x3F;
        e.current.fontByte = static_cast<uint8_t>(inverts | (e.savedPersianFont & 0x3F));
    } else {
        e.savedPersianFont = e.current.fontByte & 0x3F;
        e.current.fontByte = static_cast<uint8_t>(inverts | (e.savedEnglishFont & 0x3F));
    }
    setMode(e, !persian);
    return true;
}

bool followScript(Editor32State& e, bool persian) {
    if (persian != e.englishMode) return false;
    const int count = persianFontCount(MessageFamily::Rows32);
    if (persian) {
        e.savedEnglishFont = e.current.font;
        // A saved Persian font outside the Persian range falls back to font 0.
        if (e.savedPersianFont >= count) e.savedPersianFont = 0;
        e.current.font = e.savedPersianFont;
    } else {
        e.savedPersianFont = e.current.font;
        // A saved English index below the Persian count is raised to the count, the first English
        // font.
        e.savedEnglishFont = static_cast<uint8_t>(std::max<int>(e.savedEnglishFont, count));
        e.current.font = e.savedEnglishFont;
    }
    setMode(e, !persian);
    return true;
}

}  // namespace ledshow
