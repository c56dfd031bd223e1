/*
 * Maps effect codes to their names for each sign family, lays out the effect menus, and packs and
 * unpacks the one-byte property fields of effect items. Name lookups index by code minus 1, and
 * the 16-row table is the 32-row one with Random (62) and the codes 82..87 blanked out. The menu
 * tables are filtered per family by menuHasItem and menuItemEnabled. When an item is added or
 * edited, presetForAdd and presetForEdit choose which property dialog opens and which of its
 * options are enabled, and the encode and decode pairs then convert that dialog's values to and
 * from the item's bytes.
 */
#include "message/EffectItems.h"

#include <algorithm>

namespace ledshow {

namespace {

// Both tables hold these names; 16 rows lack Random and the 32-row-only codes.
constexpr std::array<const char*, kEffectNameCount> kNames32 = {
    "Roll Down", "Roll Up", "Roll In", "Roll Out", "Roll Left", "Roll Right", "Roll Left Right",
    "Roll Right Left", "Roll Interlock", "Roll Comblike",                                          // 1..10
    "Wipe Down", "Wipe Up", "Wipe In", "Wipe Out", "Wipe Left", "Wipe Right",                      // 11..16
    "Wipe In Vertical", "Wipe Out Vertical", "Wipe Left Right", "Wipe Right Left", "Wipe Interlock",
    "Wipe In double", "Wipe Out Double",                                                           // 17..23
    "Rotate Center", "Rotate Down", "Rotate Left", "Rotate Middle", "Rotate Right", "Rotate Up",   // 24..29
    "Flow Block Left", "Flow Block Right", "Flow Center", "Flow Down", "Flow Left", "Flow Right",  // 30..35
    "Elastic Center", "Elastic Left", "Elastic Right",                                             // 36..38
    "CombLike", "Flash", "Hold", "Invert", "Zoom In", "Zoom Out",                                  // 39..44
    "Bandlook Left", "Bandlook Right", "Clock", "Color Cycle", "Explode",                          // 45..49
    "Shrink", "Snow", "Sparkle", "Sprey Left", "Sprey Right", "Twinkle",                           // 50..55
    "Word Left", "Word Right", "Word Down Left", "Word Down Right", "Word Wipe Left",
    "Word Wipe Right",                                                                             // 56..61
    "Random", "", "", "",                                                                          // 62..65
    "Move Left", "Move Right", "Time", "Date", "Temperature",                                      // 66..70
    "Text Right", "Gr Text Right", "Graph Right", "Gr On Text Right",                              // 71..74
    "Text Left", "Gr Text Left", "Graph Left", "Gr On Text Left", "Graph Center",                  // 75..79
    "BMP Scroll", "Animation",                                                                     // 80, 81
    "Roll Down Left", "Roll Down Right", "Roll Up Left", "Roll Up Right", "Wave", "Flag",          // 82..87
    "", "", ""};                                                                                   // 88..90

// Copies the 32-row table at compile time and blanks entries by code minus 1, so effectName
// returns an empty name for those codes on 16 rows.
constexpr std::array<const char*, kEffectNameCount> names16() {
    auto n = kNames32;
    n[62 - 1] = "";
    for (int c = 82; c <= 87; ++c) n[c - 1] = "";
    return n;
}

// The menus carry the diagonal rolls, Wave and Flag disabled: 32 rows turn them off and the 16-row
// player has no routine for them.
constexpr EffectMenuItem kRoll[] = {
    {"Down", 1}, {"Up", 2}, {"In", 3}, {"Out", 4}, {"Left", 5}, {"Right", 6}, {"Left Right", 7},
    {"Right Left", 8}, {"Interlock", 9}, {"Comblike", 10},
    {"Down Left", 82, true, false, true}, {"Down Right", 83, true, false, true}, {"Up Left", 84, true, false, true},
    {"Up Right", 85, true, false, true}};
constexpr EffectMenuItem kWipe[] = {
    {"Down", 11}, {"Up", 12}, {"In", 13}, {"Out", 14}, {"Left", 15}, {"Right", 16}, {"In Vertical", 17},
    {"Out Vertical", 18}, {"Left Right", 19}, {"Right Left", 20}, {"Interlock", 21}, {"In Double", 22},
    {"Out Double", 23}};
constexpr EffectMenuItem kRotate[] = {{"Center", 24, true}, {"Down", 25, true}, {"Left", 26},
                                      {"Middle", 27},       {"Right", 28},      {"Up", 29, true}};
constexpr EffectMenuItem kFlow[] = {{"Block Left", 30}, {"Block Right", 31}, {"Center", 32},
                                    {"Down", 33},       {"Left", 34},        {"Right", 35}};
constexpr EffectMenuItem kElastic[] = {{"Center", 36}, {"Left", 37}, {"Right", 38}};
constexpr EffectMenuItem kSimple[] = {
    {"Comblike", 39}, {"Flash", 40}, {"Hold", 41}, {"Invert", 42}, {"Zoom In", 43, true}, {"Zoom Out", 44, true},
    {"Time", kTimeCode, false, true}, {"Date", kDateCode, false, true},
    {"Temperature", kTemperatureCode, true, true}};
constexpr EffectMenuItem kSpecial[] = {
    {"Bandlook Left", 45}, {"Bandlook Right", 46}, {"Clock", 47, true}, {"Color Cycle", 48, true},
    {"Explode", 49, true}, {"Shrink", 50},         {"Snow", 51},        {"Sparkle", 52},
    {"Spray Left", 53},    {"Spray Right", 54},    {"Twinkle", 55},     {"Wave", 86, true, false, true},
    {"Flag", 87, true, false, true}};
constexpr EffectMenuItem kWord[] = {{"Left", 56},      {"Right", 57},      {"Down Left", 58},
                                    {"Down Right", 59}, {"Wipe Left", 60}, {"Wipe Right", 61}};
constexpr EffectMenuItem kGraphic[] = {
    {"Text Right", 71}, {"Gr Text Right", 72}, {"Graph Right", 73}, {"Gr On Text Right", 74},
    {"Text Left", 75},  {"Gr Text Left", 76},  {"Graph Left", 77},  {"Gr On Text Left", 78},
    {"Graph Center", 79}, {"BMP scroll", kBmpScrollCode, true}};

// Each menu pairs two names with its item table, and kWord carries one extra flag.
constexpr EffectMenu kMenus[] = {
    {"SBRoll", "PoRoll", kRoll},          {"SBWipe", "PoWipe", kWipe},
    {"SBRotate", "PoRotate", kRotate},    {"SBFlow", "PoFlow", kFlow},
    {"SBElastic", "Poelastic", kElastic}, {"SBSimple", "PoSimple", kSimple},
    {"SBSpecial", "PoSpecial", kSpecial}, {"SBWord", "PoWord", kWord, true},
    {"SBGraphic", "Pographic", kGraphic}};

bool in(int c, int lo, int hi) { return c >= lo && c <= hi; }

// The speed is clamped to 0..3 and stored inverted, so speed 3 is stored as 0 and speed 0 as 3.
// Each decoder subtracts from 3 to get it back.
uint8_t speedBits(int speed) { return static_cast<uint8_t>((3 - std::clamp(speed, 0, 3)) & 3); }

}  // namespace

const std::array<const char*, kEffectNameCount> EffectNames32 = kNames32;
const std::array<const char*, kEffectNameCount> EffectNames16 = names16();

std::string_view effectName(MessageFamily family, int code) {
    // Codes outside 1..kEffectNameCount give an empty view. Codes 63..65 and 88..90 also have
    // empty names in both tables.
    if (code < 1 || code > kEffectNameCount) return {};
    return (family == MessageFamily::Rows16 ? EffectNames16 : EffectNames32)[code - 1];
}

std::span<const EffectMenu> effectMenus() { return kMenus; }

bool menuHasItem(MessageFamily family, const EffectMenuItem& item) {
    return family == MessageFamily::Rows32 || !item.only32;
}

bool menuItemEnabled(MessageFamily family, const EffectMenuItem& item) {
    return !item.disabled && !(family == MessageFamily::Rows32 && item.off32);
}

uint8_t encodeMove(const MoveProps& p) {
    // Bit 0 is clear screen, bit 1 is set when the text does not leave the screen, and bits 2..3
    // hold the speed. For example, clear screen on, out of screen off and speed 1 give 1 | 2 | 8 =
    // 11, and decodeMove(11) returns the same values.
    return static_cast<uint8_t>((p.clearScreen ? 1 : 0) | (p.outOfScreen ? 0 : 2) | speedBits(p.speed) << 2);
}

MoveProps decodeMove(uint8_t b) { return {(b & 1) != 0, (b & 2) == 0, 3 - ((b >> 2) & 3)}; }

uint8_t encodeRotate(const RotateProps& p) {
    // Bits 0..1 hold the rotations, 2..3 the speed, 4..5 the start and 6..7 two minus the end. For
    // example, rotations 2, speed 3, start 1 and end 0 give 2 | 0 | 16 | 128 = 146.
    return static_cast<uint8_t>((std::clamp(p.rotations, 0, 3)) | speedBits(p.speed) << 2 |
                                std::clamp(p.start, 0, 2) << 4 | (2 - std::clamp(p.end, 0, 2)) << 6);
}

RotateProps decodeRotate(uint8_t b) {
    // Angles outside the lists (never written by the dialog) read as the nearest entry.
    return {std::min((b >> 4) & 3, 2), std::max(2 - ((b >> 6) & 3), 0), 3 - ((b >> 2) & 3), b & 3};
}

uint8_t encodeGraphic16(const GraphicProps16& p) {
    // The low seven bits hold the graphic plus 1, so graphic -1 is stored as 0. Bit 7 is set when
    // double speed is off. For example, graphic 4 at double speed gives 5.
    return static_cast<uint8_t>(((p.graphic + 1) & 0x7F) | (p.doubleSpeed ? 0 : 0x80));
}

GraphicProps16 decodeGraphic16(uint8_t b) { return {(b & 0x7F) - 1, (b & 0x80) == 0}; }

uint8_t encodeGraphicFlags32(const GraphicProps32& p) {
    return static_cast<uint8_t>((p.doubleSize ? 1 : 0) | (p.invertPicture ? 2 : 0) | speedBits(p.speed) << 2);
}

GraphicProps32 decodeGraphic32(uint8_t flags, uint8_t graphicByte) {
    // On 32 rows the graphic index comes from a separate byte, read as that byte minus 1. The
    // flags byte holds double size in bit 0, invert in bit 1 and the speed in bits 2..3.
    return {graphicByte - 1, (flags & 1) != 0, (flags & 2) != 0, 3 - ((flags >> 2) & 3)};
}

uint8_t encodeSlot(const SlotProps& p) {
    // The slot is clamped to 1..5 in bits 0..2 and the speed goes in bits 6..7. For example, slot
    // 3 at speed 2 gives 3 | 64 = 67.
    return static_cast<uint8_t>((std::clamp(p.slot, 1, 5) & 7) | speedBits(p.speed) << 6);
}

SlotProps decodeSlot(uint8_t b) { return {b & 7, 3 - ((b >> 6) & 3)}; }

void writeWorkArea(std::span<uint8_t, 8> item, const WorkArea& a) {
    // The work area takes bytes 2..5 of the eight-byte item. Each coordinate is cut to one byte,
    // so an end of 256 is stored as 0, and readWorkArea turns it back into 256.
    item[2] = static_cast<uint8_t>(a.x1);
    item[3] = static_cast<uint8_t>(a.y1);
    item[4] = static_cast<uint8_t>(a.x2);  // 256 & 255 = 0
    item[5] = static_cast<uint8_t>(a.y2);
}

WorkArea readWorkArea(std::span<const uint8_t, 8> item) {
    // An area ends at least 8 past its start, so a stored end of 0 can only mean 256.
    auto end = [](uint8_t b) { return b == 0 ? 256 : int(b); };
    return {item[2], item[3], end(item[4]), end(item[5])};
}

// Branches are tried in order and the first match wins. A code that matches none, such as 62..65,
// gets the default DialogPreset.
DialogPreset presetForAdd(MessageFamily family, int c) {
    const bool rows32 = family == MessageFamily::Rows32;
    DialogPreset p;
    // On 32 rows the diagonal rolls, Wave and Flag (82..87) use the move dialog like the other
    // rolls and wipes.
    if (in(c, 1, 23) || c == 39 || c == 47 || c == 49 || c == 52 || c == 60 || c == 61 || (rows32 && in(c, 82, 87))) {
        p.dialog = ItemDialog::Move;
    } else if (in(c, 24, 29)) {
        p.dialog = ItemDialog::Rotate;
    } else if (in(c, 30, 38) || in(c, 40, 46) || c == 48 || c == 50 || c == 51 || in(c, 53, 59)) {
        p.dialog = ItemDialog::Move;
        p.clearEnabled = false;
    } else if (rows32 && (c == kTimeCode || c == kDateCode)) {
        p.dialog = ItemDialog::Move;
        p.clearScreen = p.clearEnabled = p.speedEnabled = false;
    } else if (in(c, kFirstGraphicCode, kLastGraphicCode)) {
        p.dialog = ItemDialog::Graphic;
    } else if (!rows32 && c == kBmpScrollCode) {
        p.dialog = ItemDialog::Slot;
    } else if (c == kMoveLeftCode || c == kMoveRightCode) {
        p.dialog = ItemDialog::Move;
        // Move Left and Move Right are the only codes whose out-of-screen option is both enabled
        // and checked.
        p.outEnabled = p.outChecked = true;
    }
    return p;
}

DialogPreset presetForEdit(MessageFamily family, int c) {
    // Codes listed here open no dialog when edited, even where presetForAdd would give one. On 16
    // rows that means 0, 62..65, Time through Temperature and 81 up; on 32 rows it means 0, 62..65
    // and BMP scroll up.
    const bool none = family == MessageFamily::Rows16
                          ? c == 0 || in(c, 62, 65) || in(c, kTimeCode, kTemperatureCode) || c >= 81
                          : c == 0 || in(c, 62, 65) || c >= kBmpScrollCode;
    return none ? DialogPreset{} : presetForAdd(family, c);
}

bool canAddItem(int count) { return count < kMaxEffectItems; }

// The demo needs at least one item, and either some text or image mode.
bool demoEnabled32(int count, bool textEmpty, bool imageMode) { return count > 0 && (!textEmpty || imageMode); }

}  // namespace ledshow
