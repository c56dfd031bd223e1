#pragma once
// The message as both editors keep it: the text in code page 1256 with its attribute records and
// inline symbols held per gap between characters (gap k stands before character k, gap n after
// the last), and the byte stream the player reads made from it.
//
// Stream elements: glyph codes 0..180; attribute records 254, then the family's value bytes
// (16 rows F, C; 32 to 96 rows A1..A6); symbol records 253, S, 253 (16 rows only); the end 255.
// Records live in gaps, so they move with the characters around them whatever the edit was; a
// character without a glyph (the zero-width non-joiner, the alef of lam-alef) keeps its gaps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "message/GlyphCodes.h"

namespace ledshow {

constexpr uint8_t kSymbolMarker = 253;
constexpr uint8_t kAttributeMarker = 254;
constexpr uint8_t kEndMarker = 255;

struct Attribute16 {
    uint8_t fontByte = 10;  // bits 0..5 font index, bit 6 "Invert Color 2", bit 7 "Invert Color 1"
    uint8_t colourType = 0;
    bool operator==(const Attribute16&) const = default;
};

struct Attribute32 {
    uint8_t size = 1;  // A1: bits 0..3 the text size index (12, 16, 24, 32 rows)
    uint8_t font = 9;  // A2
    uint8_t colourType = 0;  // A3
    uint8_t invert = 0;      // A4: bit 6 "Invert Color 2", bit 7 "Invert Color1"
    bool operator==(const Attribute32&) const = default;
};

// The record format of each family.
struct Format16 {
    using Attr = Attribute16;
    static constexpr MessageFamily family = MessageFamily::Rows16;
    static constexpr size_t recordSize = 3;
    static constexpr uint8_t firstEnglishFont = 10;
    static int font(const Attr& a) { return a.fontByte & 0x3F; }
    // A script switch keeps the style of the text before it and changes only the font.
    static Attr withFont(const Attr& a, int font) {
        return {static_cast<uint8_t>((a.fontByte & 0xC0) | (font & 0x3F)), a.colourType};
    }
    static Attr overwrite(const Attr&, const Attr& controls) { return controls; }
    static void write(std::vector<uint8_t>& out, const Attr& a) {
        out.insert(out.end(), {kAttributeMarker, a.fontByte, a.colourType});
    }
    static Attr read(const uint8_t* r) { return {r[1], r[2]}; }
    // 254, 0, 128: a window-font record, bit 7 of the third byte.
    static bool isPictureRecord(const uint8_t* r) { return r[2] & 0x80; }
};

struct Format32 {
    using Attr = Attribute32;
    static constexpr MessageFamily family = MessageFamily::Rows32;
    static constexpr size_t recordSize = 7;
    static constexpr uint8_t firstEnglishFont = 9;
    static int font(const Attr& a) { return a.font; }
    static Attr withFont(const Attr& a, int font) { return {a.size, static_cast<uint8_t>(font), a.colourType, a.invert}; }
    // Overwriting a record keeps the upper bits of its size byte.
    static Attr overwrite(const Attr& old, const Attr& controls) {
        Attr a = controls;
        a.size = static_cast<uint8_t>((old.size & 0xF0) | (controls.size & 0x0F));
        return a;
    }
    static void write(std::vector<uint8_t>& out, const Attr& a) {
        out.insert(out.end(), {kAttributeMarker, a.size, a.font, a.colourType, a.invert, 0, 0});
    }
    static Attr read(const uint8_t* r) { return {r[1], r[2], r[3], r[4]}; }
    // 254, 128, ...: the image record, bit 7 of the size byte.
    static bool isPictureRecord(const uint8_t* r) { return r[1] & 0x80; }
};

template <typename Attr>
struct Mark {
    int gap = 0;
    bool symbol = false;
    uint8_t symbolNumber = 0;
    Attr attr{};
    bool operator==(const Mark&) const = default;
};

template <typename Fmt>
struct MessageModel {
    using Attr = typename Fmt::Attr;
    std::string text;
    std::vector<Mark<Attr>> marks;  // by gap, in stream order within a gap
    bool operator==(const MessageModel&) const = default;
};

using MessageModel16 = MessageModel<Format16>;
using MessageModel32 = MessageModel<Format32>;

// What a regeneration needs from the editor.
template <typename Attr>
struct EncodeContext {
    Attr current{};                                   // what the controls show
    LanguageFlag flag = LanguageFlag::Latin;          // the family's flag before the walk
    int typedAtEndGap = -1;  // text just typed at the end from this gap: it takes the current attribute
};

template <typename Attr>
struct EncodedMessage {
    std::vector<uint8_t> stream;   // the logical stream, ending with 255
    std::vector<uint8_t> display;  // the display-order copy at the same indices
    std::optional<Attr> lastWritten;  // the attribute governing the end of the stream
    LanguageFlag flag = LanguageFlag::Latin;  // set from every record written from the table or the controls
};

// Edits. Each keeps the records in their gaps and moves them with the characters changed.
// Characters typed or pasted at position: inside the text they take the attribute of the text
// before them (attribute records standing right before them move behind them), at the start the
// first record's.
template <typename Fmt>
void insertText(MessageModel<Fmt>& m, int position, std::string_view inserted);
// Backspace, Delete, a deleted selection: count characters from position, one at a time. A deleted
// glyph takes the symbol right behind it and the record that governed it alone; an empty text
// keeps nothing.
template <typename Fmt>
void deleteText(MessageModel<Fmt>& m, int position, int count);
// The controls' change on the word under the caret.
template <typename Fmt>
void changeAttributeAtCaret(MessageModel<Fmt>& m, int caret, const typename Fmt::Attr& controls);
// An inline symbol at the caret; at the end it is led by a record with the current attribute when
// that differs from the last written one or the stream is empty; before the text's first record
// it goes right behind that record.
void insertSymbol(MessageModel16& m, int caret, uint8_t symbol, const Attribute16& current,
                  const std::optional<Attribute16>& lastWritten);

// The record governing the character left of the caret (the first record with the caret at 0).
template <typename Fmt>
std::optional<typename Fmt::Attr> attributeAtCaret(const MessageModel<Fmt>& m, int caret);

// Cleans the records (a record directly followed by another goes, and the second of two
// successive equal records), regenerates the stream with its script-switch records and builds the
// display-order copy. The records it writes stay in the model; a record right before the end goes.
template <typename Fmt>
EncodedMessage<typename Fmt::Attr> encodeMessage(MessageModel<Fmt>& m, const EncodeContext<typename Fmt::Attr>& ctx);

// The stream of a model as it stands, nothing added or dropped; the language flag follows its
// records. (Switch records a later script written with the wrong flag would differ: they are in
// the model after encodeMessage, whose stream this gives back.)
template <typename Fmt>
std::vector<uint8_t> emitMessage(const MessageModel<Fmt>& m, LanguageFlag flag);

// The display-order copy of a logical stream: runs under an English font are reversed segment by
// segment, and Persian digit runs (with ".", "/" or ":" between digits) are reversed in place.
template <typename Fmt>
std::vector<uint8_t> displayCopy(std::span<const uint8_t> stream);

// Reads a text stream back into a model for its text; nullopt when the stream does not belong to
// the text or is a window-font or image record.
template <typename Fmt>
std::optional<MessageModel<Fmt>> parseMessage(std::span<const uint8_t> stream, std::string_view text);

// Which characters write a glyph: not the zero-width non-joiner, not the alef of lam-alef.
std::vector<uint8_t> glyphWriters(std::string_view text);

}  // namespace ledshow
