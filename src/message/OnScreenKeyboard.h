#pragma once
// The on-screen English and Persian keyboard of the 16-row editor: its key buttons by tag, the
// four character layers (Persian as code page 1256 bytes), the physical keys by their position on
// the keyboard, and what each button does to the text and the caret.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace ledshow {

// Button tags.
enum KeyTag : int {
    kKeyF1 = 2,
    kKeyBackQuote = 14,
    kKeyBackspace = 28,
    kKeyIns = 62,
    kKeyHome = 63,
    kKeyDel = 64,
    kKeyEnd = 65,
    kKeyUp = 66,
    kKeyLeft = 67,
    kKeyDown = 68,
    kKeyRight = 69,
    kKeySpace = 70,
    kKeyShiftLeft = 71,
    kKeyShiftRight = 72,
};

// The character key tags: 14..27, 29..61 and 70.
bool isCharacterKey(int tag);
// The byte a character key types (code page 1256); 0 is a dead key.
uint8_t keyCharacter(int tag, bool shift, bool persian);
// The button a physical key presses, by its X11 key code (the kernel's key code + 8), which names
// the key's place on the keyboard whatever layout is set; 0 for keys without a button.
int keyTagForKeyCode(uint32_t x11KeyCode);

// What a button does to the text box.
struct KeyAction {
    enum class Kind { None, Insert, Backspace, Delete, MoveCaret, ToggleInsert, SwitchLanguage };
    Kind kind = Kind::None;
    uint8_t character = 0;  // Insert
    int caret = 0;          // the caret afterwards
    int pendingEdit = 0;    // the editor's last-key code for edits: 2 Backspace, 3 Delete, 1 inside, 0 at end
};

class OnScreenKeyboard {
public:
    static constexpr size_t kQueueLimit = 30;

    bool persian = false;
    bool shift = false;
    bool insertMode = true;

    // The form is shown: queue emptied, shift off, insert mode on, the editor's language.
    void show(bool persianMode);
    // The button `tag` pressed with the caret at `caret` in a text of `length` characters.
    KeyAction press(int tag, int caret, int length) const;

    // Physical keys wait in a queue and type one per timer tick, with the shift they were pressed
    // with; a key past the limit empties it.
    struct QueuedKey {
        int tag = 0;
        bool shift = false;
        bool operator==(const QueuedKey&) const = default;
    };
    void enqueue(int tag, bool withShift = false);
    std::optional<QueuedKey> dequeue();
    size_t queued() const { return queue_.size(); }

private:
    std::deque<QueuedKey> queue_;
};

// Status panel texts.
const char* keyboardLanguageText(bool persian, bool onShow);  // "English", "Farsi" on show, "Persian" after F1
const char* keyboardModeText(bool insertMode);

}  // namespace ledshow
