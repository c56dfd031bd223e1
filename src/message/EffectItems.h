#pragma once
// Effect items: up to four per message, each an effect code with its settings, that the player
// runs one after another. The tables hold the bytes exactly as the message block carries them:
// four items, then repeat and hold (16 rows) or repeat and pause (32 to 96 rows).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "message/GlyphCodes.h"

namespace ledshow {

constexpr int kMaxEffectItems = 4;
constexpr uint8_t kUnusedItem = 255;
constexpr uint8_t kMoveLeftCode = 66, kMoveRightCode = 67;
constexpr uint8_t kTimeCode = 68, kDateCode = 69, kTemperatureCode = 70;
constexpr uint8_t kFirstGraphicCode = 71, kLastGraphicCode = 79;
constexpr uint8_t kBmpScrollCode = 80;
constexpr uint8_t kPreviewItemCode = 91;  // draws the message into the editor's preview strip
constexpr int kEffectNameCount = 90;      // names for codes 1..90

// The grid text of each code, index code - 1; codes without a name give "".
extern const std::array<const char*, kEffectNameCount> EffectNames16;
extern const std::array<const char*, kEffectNameCount> EffectNames32;
std::string_view effectName(MessageFamily family, int code);

template <int ItemSize>
struct EffectTable {
    static constexpr int kItemSize = ItemSize;
    static constexpr int kItemBytes = kMaxEffectItems * ItemSize;
    // Items, then repeat and hold (or pause).
    std::array<uint8_t, kItemBytes + 2> bytes{};

    EffectTable() { reset(); }
    // Every item unused, repeat and hold 1.
    void reset() {
        bytes.fill(kUnusedItem);
        bytes[kItemBytes] = 1;
        bytes[kItemBytes + 1] = 1;
    }
    uint8_t code(int row) const { return bytes[row * ItemSize]; }
    std::span<uint8_t, ItemSize> item(int row) { return std::span<uint8_t, ItemSize>(bytes.data() + row * ItemSize, ItemSize); }
    std::span<const uint8_t, ItemSize> item(int row) const {
        return std::span<const uint8_t, ItemSize>(bytes.data() + row * ItemSize, ItemSize);
    }
    bool operator==(const EffectTable&) const = default;
};

// 16 rows: effect code, item parameter byte.
using EffectTable16 = EffectTable<2>;
// 32 to 96 rows: code, flags, X1, Y1, X2, Y2 (256 stored as 0), graphic number + 1, unused.
using EffectTable32 = EffectTable<8>;

// Item parameter (flags) byte of the move types: bit 0 Clear Screen, bit 1 set when Out of Screen
// is not checked, bits 2..3 = 3 - speed index.
struct MoveProps {
    bool clearScreen = true;
    bool outOfScreen = false;
    int speed = 3;  // index into the speed list
    bool operator==(const MoveProps&) const = default;
};
uint8_t encodeMove(const MoveProps& p);
MoveProps decodeMove(uint8_t b);

// Rotate: bits 0..1 rotations - 1, bits 2..3 = 3 - speed index, bits 4..5 start angle index
// (0, 90, 180 degrees), bits 6..7 = 2 - end angle index (90, 180, 360 degrees).
struct RotateProps {
    int start = 0, end = 2, speed = 3, rotations = 0;  // list indices
    bool operator==(const RotateProps&) const = default;
};
uint8_t encodeRotate(const RotateProps& p);
RotateProps decodeRotate(uint8_t b);

// Graphic, 16 rows: bits 0..6 graphic number + 1, bit 7 set when Double Speed is not checked.
struct GraphicProps16 {
    int graphic = 0;  // 0-based
    bool doubleSpeed = false;
    bool operator==(const GraphicProps16&) const = default;
};
uint8_t encodeGraphic16(const GraphicProps16& p);
GraphicProps16 decodeGraphic16(uint8_t b);

// Graphic, 32 rows: flags bit 0 Double Size, bit 1 Invert Picture, bits 2..3 = 3 - speed index;
// the graphic number + 1 stands in item byte 6.
struct GraphicProps32 {
    int graphic = 0;
    bool doubleSize = false, invertPicture = false;
    int speed = 3;
    bool operator==(const GraphicProps32&) const = default;
};
uint8_t encodeGraphicFlags32(const GraphicProps32& p);
GraphicProps32 decodeGraphic32(uint8_t flags, uint8_t graphicByte);

// BMP scroll: bits 0..2 picture slot 1..5, bits 6..7 = 3 - speed index.
struct SlotProps {
    int slot = 1;
    int speed = 3;
    bool operator==(const SlotProps&) const = default;
};
uint8_t encodeSlot(const SlotProps& p);
SlotProps decodeSlot(uint8_t b);

// The 32-row work area: rows X1..X2 - 1 and columns Y1..Y2 - 1, multiples of 8.
struct WorkArea {
    int x1 = 0, y1 = 0, x2 = 8, y2 = 8;
    bool operator==(const WorkArea&) const = default;
};
void writeWorkArea(std::span<uint8_t, 8> item, const WorkArea& a);  // 256 stored as 0
WorkArea readWorkArea(std::span<const uint8_t, 8> item);           // a stored 0 reads 256

// Which dialog an effect code opens, and how its controls start.
enum class ItemDialog { None, Move, Rotate, Graphic, Slot };
struct DialogPreset {
    ItemDialog dialog = ItemDialog::None;
    bool clearScreen = true, clearEnabled = true;
    bool speedEnabled = true;
    bool outEnabled = false;
    bool outChecked = false;  // only where Out of Screen is enabled; elsewhere it keeps its state
};
// The dialog that adding the code opens.
DialogPreset presetForAdd(MessageFamily family, int code);
// The dialog a grid row holding the code opens: the adding dialog, except for the codes that open
// nothing (16 rows 0, 62..65, 68..70, 81 and above; 32 rows 0, 62..65, 80 and above).
DialogPreset presetForEdit(MessageFamily family, int code);

// The family menus: each button pops its menu; an item's code is its Tag.
struct EffectMenuItem {
    const char* caption;
    uint8_t code;
    bool off32 = false;     // disabled in the 32-row menu
    bool only32 = false;    // in the 32-row menu only
    bool disabled = false;  // disabled in both
};
struct EffectMenu {
    const char* button;  // SBRoll ...
    const char* menu;    // PoRoll ...
    std::span<const EffectMenuItem> items;
    bool only16 = false;  // the Word menu
};
std::span<const EffectMenu> effectMenus();
// Whether a family's menu shows the item, and whether it is enabled there.
bool menuHasItem(MessageFamily family, const EffectMenuItem& item);
bool menuItemEnabled(MessageFamily family, const EffectMenuItem& item);

// Adding refuses a fifth item; removing takes the last. Both return whether they did anything.
bool canAddItem(int count);
template <int N>
bool removeLastItem(EffectTable<N>& t, int& count) {
    if (count <= 0) return false;
    --count;
    t.bytes[count * N] = kUnusedItem;
    return true;
}

// The 32-row editor offers Simulate and Apply only with an item and something to show.
bool demoEnabled32(int count, bool textEmpty, bool imageMode);

}  // namespace ledshow
