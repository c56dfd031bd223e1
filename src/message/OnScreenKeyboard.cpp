/*
 * Maps the on-screen keyboard's button tags to the bytes they type and to the edits they make to
 * the text box. Four layer tables, built once on first use, give each character tag a byte per
 * language and shift state. keyCharacter picks the layer, and press turns a tag plus the caret and
 * text length into a KeyAction without touching the text or the keyboard's own flags. Physical
 * keys become tags through their X11 code and wait in a bounded queue that dequeue drains oldest
 * first.
 */
#include "message/OnScreenKeyboard.h"

#include <algorithm>
#include <array>

namespace ledshow {
namespace {

// Tags 14..70 in four layers; 0 is a dead key.
struct Layers {
    // Each layer is indexed directly by tag, so 71 entries cover tags 0..70; any tag no put call
    // writes stays 0, a dead key.
    std::array<uint8_t, 71> english{}, englishShift{}, persian{}, persianShift{};
};

// Writes the bytes to consecutive tags from firstTag; for example, 12 bytes from 15 fill tags
// 15..26. The caller keeps firstTag plus the count within 71.
void put(std::array<uint8_t, 71>& layer, int firstTag, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) layer[firstTag++] = b;
}

Layers makeLayers() {
    Layers l;
    put(l.english, 15, {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '='});
    put(l.english, 29, {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p'});
    put(l.english, 41, {'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\''});
    put(l.english, 52, {'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/'});
    l.english[kKeySpace] = ' ';

    // The zeros leave tags 17 and 20 dead with shift in English.
    put(l.englishShift, 15, {'!', '@', 0, '$', '%', 0, '&', '*', '(', ')', '_', '+'});
    put(l.englishShift, 29, {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P'});
    put(l.englishShift, 41, {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', ':'});
    put(l.englishShift, 52, {'Z', 'X', 'C', 'V', 'B', 'N', 'M', '<', '>', '?'});
    l.englishShift[kKeySpace] = ' ';

    // The Persian layer starts at tag 14, so the back-quote key types here but not in either
    // English layer.
    put(l.persian, 14, {0x81, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0x8E});
    put(l.persian, 29, {0xD6, 0xD5, 0xCB, 0xDE, 0xDD, 0xDB, 0xDA, 0xE5, 0xCE, 0xCD, 0xCC, 0x8D});
    put(l.persian, 41, {0xD4, 0xD3, 0xED, 0xC8, 0xE1, 0xC7, 0xCA, 0xE4, 0xE3, 0xDF, 0x90});
    put(l.persian, 52, {0xD9, 0xD8, 0xD2, 0xD1, 0xD0, 0xCF, 0xC6, 0xE6, '.', '/'});
    l.persian[kKeySpace] = ' ';

    // Only these few tags type with shift in Persian mode; every other Persian shifted key is
    // dead.
    l.persianShift[19] = '%';
    put(l.persianShift, 21, {0xA1, 0xD7, ')', '(', 0xDC, '+'});
    l.persianShift[46] = 0xC2;
    l.persianShift[50] = ':';
    l.persianShift[58] = 0xC1;
    l.persianShift[61] = 0xBF;
    return l;
}

const Layers& layers() {
    // The function-local static builds the tables once, on the first call.
    static const Layers l = makeLayers();
    return l;
}

// X11 key codes (kernel key code + 8) by the button they press.
struct KeyPlace {
    uint32_t code;
    int tag;
};
// Searched in order by keyGivenTag lookups; the first matching code wins, and editing keys such as
// Backspace (28) and F1 (2) share the table with character keys.
constexpr KeyPlace kKeyPlaces[] = {
    {49, 14},  {22, 28},  {65, 70},  {115, 65}, {110, 63}, {113, 67}, {111, 66}, {114, 69}, {116, 68},
    {119, 64}, {67, 2},   {47, 50},  {21, 26},  {59, 59},  {20, 25},  {60, 60},  {61, 61},  {34, 39},
    {51, 27},  {35, 40},  {48, 51},
    // Digit row 1..9, 0.
    {10, 15},  {11, 16},  {12, 17},  {13, 18},  {14, 19},  {15, 20},  {16, 21},  {17, 22},  {18, 23}, {19, 24},
    // Q row, A row, Z row.
    {24, 29},  {25, 30},  {26, 31},  {27, 32},  {28, 33},  {29, 34},  {30, 35},  {31, 36},  {32, 37}, {33, 38},
    {38, 41},  {39, 42},  {40, 43},  {41, 44},  {42, 45},  {43, 46},  {44, 47},  {45, 48},  {46, 49},
    {52, 52},  {53, 53},  {54, 54},  {55, 55},  {56, 56},  {57, 57},  {58, 58},
};

}  // namespace

// Tag 28, Backspace, lies between the ranges and is excluded; tags 62..69 are editing keys.
bool isCharacterKey(int tag) { return (tag >= 14 && tag <= 27) || (tag >= 29 && tag <= 61) || tag == kKeySpace; }

uint8_t keyCharacter(int tag, bool shift, bool persian) {
    // A non-character tag gives 0, the same answer as a dead key.
    if (!isCharacterKey(tag)) return 0;
    const Layers& l = layers();
    const auto& layer = persian ? (shift ? l.persianShift : l.persian) : (shift ? l.englishShift : l.english);
    return layer[tag];
}

int keyTagForKeyCode(uint32_t x11KeyCode) {
    for (const KeyPlace& p : kKeyPlaces)
        if (p.code == x11KeyCode) return p.tag;
    return 0;
}

void OnScreenKeyboard::show(bool persianMode) {
    queue_.clear();
    shift = false;
    persian = persianMode;
    insertMode = true;
}

KeyAction OnScreenKeyboard::press(int tag, int caret, int length) const {
    // An out-of-range caret is pulled into 0..length first; for example, caret 9 in a 5-character
    // text acts as 5. Unhandled cases return kind None with this caret.
    caret = std::clamp(caret, 0, length);
    KeyAction a;
    a.caret = caret;
    const auto edited = [&](KeyAction::Kind kind, int newCaret, int pending) {
        a.kind = kind;
        a.caret = newCaret;
        a.pendingEdit = pending;
        return a;
    };
    if (isCharacterKey(tag)) {
        const uint8_t ch = keyCharacter(tag, shift, persian);
        if (ch == 0) return a;  // a dead key types nothing
        // In overwrite mode a character key only moves the caret forward, capped at the length;
        // the text is not changed by this action.
        if (!insertMode) return edited(KeyAction::Kind::MoveCaret, std::min(caret + 1, length), 0);
        a.character = ch;
        // Caret 2 in length 5 gives Insert with caret 3 and pending 1 (inside); caret 5 in length
        // 5 gives caret 6 and pending 0 (at end).
        return edited(KeyAction::Kind::Insert, caret + 1, caret < length ? 1 : 0);
    }
    switch (tag) {
    case kKeyF1:
        a.kind = KeyAction::Kind::SwitchLanguage;
        return a;
    case kKeyBackspace:
        // Backspace at caret 0 and Delete at the end do nothing.
        return caret > 0 ? edited(KeyAction::Kind::Backspace, caret - 1, 2) : a;
    case kKeyDel:
        return caret < length ? edited(KeyAction::Kind::Delete, caret, 3) : a;
    case kKeyIns:
        a.kind = KeyAction::Kind::ToggleInsert;
        return a;
    case kKeyHome:
        return edited(KeyAction::Kind::MoveCaret, 0, 0);
    case kKeyEnd:
        return edited(KeyAction::Kind::MoveCaret, length, 0);
    // The left arrow goes forward in the text: towards the left of Persian text on the sign.
    case kKeyLeft:
        return edited(KeyAction::Kind::MoveCaret, std::min(caret + 1, length), 0);
    case kKeyRight:
        return edited(KeyAction::Kind::MoveCaret, std::max(caret - 1, 0), 0);
    default:
        return a;
    }
}

// When a push makes the queue exceed 30 keys, everything is dropped, including the key just added.
void OnScreenKeyboard::enqueue(int tag, bool withShift) {
    queue_.push_back({tag, withShift});
    if (queue_.size() > kQueueLimit) queue_.clear();
}

std::optional<OnScreenKeyboard::QueuedKey> OnScreenKeyboard::dequeue() {
    if (queue_.empty()) return std::nullopt;
    const QueuedKey key = queue_.front();
    queue_.pop_front();
    return key;
}

// A Persian keyboard reads "Farsi" when the form is shown and "Persian" otherwise.
const char* keyboardLanguageText(bool persian, bool onShow) {
    if (!persian) return "English";
    return onShow ? "Farsi" : "Persian";
}

const char* keyboardModeText(bool insertMode) { return insertMode ? "Insert" : "Overwrite"; }

}  // namespace ledshow
