#pragma once
// Window-font mode of the 16-row editor: the message drawn in an installed font (or taken from a
// picture) on the 581 x 32 preview strip, read back as one LED column per strip column, shown as a
// dot preview, and sent as a window-font record in place of the message stream.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Picture.h"

namespace ledshow {

constexpr int kStripWidth16 = 581;
constexpr int kStripHeight16 = 32;

// Bit r of a column is row r, lit.
struct WindowFontColumns {
    std::array<uint16_t, kStripWidth16> columns{};
    int last = 0;  // the highest strip column holding a lit pixel when the strip was read
};

// AlignWindowFontTop16: the first row holding a pixel of pure red (the text's own colour).
std::optional<int> alignWindowFontTop16(const Picture& strip);

// ColumnsFromPreview16: the last column is the highest of 0..579 with anything but black in rows
// 0..15; rows 0..15 of columns 0..last are lit where the red part is above 128; "Invert Red"
// inverts columns 0..last.
WindowFontColumns columnsFromPreview16(const Picture& strip, bool invertRed);

// DrawColumnPreview16: the dot preview, the last column at the right edge, each LED 2 x 2 pixels.
Picture drawColumnPreview16(const WindowFontColumns& c);

// A loaded picture cut or padded (black) to the strip.
Picture fitToStrip16(const Picture& p);

struct WindowFontSettings {
    std::u16string fontName;
    int size = 16;
    int style = 0;  // 0 Regular, 1 Italic, 2 Bold, 3 Bold Italic
    bool underline = false;
    int shift = 0;  // -32..32 as the spin edit shows it
    int colourIndex = 0;  // "RED"
    bool invertRed = false;
};

// BuildWindowFontRecord16: 254, 0, 128, length, the settings, the font name (code page 1256, "?"
// for what it lacks, at most 255 bytes), the last lit column a (1 when none) and columns 0..a.
std::vector<uint8_t> buildWindowFontRecord16(const WindowFontSettings& s, const WindowFontColumns& c);

}  // namespace ledshow
