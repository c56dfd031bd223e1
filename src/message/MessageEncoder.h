#pragma once
// The editors' side of the message: each change of the text box, the controls or the symbol
// picker applied to the family's message, the stream buffers rewritten, the room left, the
// attribute under the caret, and the 32..96-row image record.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "message/MessageState.h"

namespace ledshow {

struct MessageEdit {
    enum class Kind { Regenerate, Text, Attribute, Symbol };
    Kind kind = Kind::Regenerate;
    int position = 0;       // Text: where the change starts
    int removed = 0;        // Text: characters removed there
    std::string inserted;   // Text: characters put in (code page 1256)
    uint8_t symbol = 0;     // Symbol: the picker's symbol number

    static MessageEdit text(int position, int removed, std::string inserted) {
        return {Kind::Text, position, removed, std::move(inserted), 0};
    }
    static MessageEdit attribute() { return {Kind::Attribute, 0, 0, {}, 0}; }
    static MessageEdit inlineSymbol(uint8_t s) { return {Kind::Symbol, 0, 0, {}, s}; }
};

// What the player can still take: 16 rows, bytes of the 65,536-byte stream and columns of the
// 2,000-column layout; 32 to 96 rows, bytes of the 254 before the end marker.
struct MessageRoom {
    int64_t bytes = 0;
    std::optional<int64_t> columns;
    bool fits() const { return bytes >= 0 && (!columns || *columns >= 0); }
    std::string text() const;  // "Room left: 64,321 bytes, 1,512 columns"
};

constexpr int64_t kStreamBytes16 = 65536;
constexpr int64_t kLayoutColumns16 = 2000;
constexpr int64_t kTextBytes32 = 254;

// Columns the 16-row player lays the page out in (the LED fonts' widths), with a column more for
// each glyph a bold contour may widen.
int64_t pageColumns16(std::span<const uint8_t> stream);
MessageRoom messageRoom16(std::span<const uint8_t> stream);
MessageRoom messageRoom32(std::span<const uint8_t> stream);

// EncodeMessage16 / EncodeMessage32: the edit applied to the message (the text box already holds
// the new text and caret in e.text and e.caret) and, when writeStream, both buffers rewritten.
// Returns the room left.
MessageRoom encodeMessage16(Editor16State& e, const MessageEdit& edit, bool writeStream = true);
MessageRoom encodeMessage32(Editor32State& e, const MessageEdit& edit, bool writeStream = true);
// The room the message would have after a text change, leaving the editor as it is.
MessageRoom roomAfter16(const Editor16State& e, const MessageEdit& edit);
MessageRoom roomAfter32(const Editor32State& e, const MessageEdit& edit);

// ShowAttributeAtCaret16 / 32: the current attribute becomes the record's governing the caret;
// 16 rows follow its script when there is text, 32 rows only when the text is empty. Returns
// whether the script mode changed.
bool showAttributeAtCaret16(Editor16State& e);
bool showAttributeAtCaret32(Editor32State& e);

// BuildImageRecord32: the drawing's bounds in 8-row bands, each band's columns from the right, one
// byte per column (mono) or two (Color1 plane first). nullopt when nothing is drawn.
std::optional<std::vector<uint8_t>> buildImageRecord32(std::span<const uint8_t> ledCells, int width, int height,
                                                       uint8_t colorFlag);
// The drawing of the module's image editor as the 32..96-row message (both buffers), for Enter,
// Simulate and Apply in image mode; false, and the message as it was, when nothing is drawn.
bool buildImageMessage32(MessageState& m);

}  // namespace ledshow
