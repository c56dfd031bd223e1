/*
 * Turns one editor change into a new encoded message for either sign family and reports the room
 * left. contextFor reads what encodeMessage needs from the text before the edit, applyEdit changes
 * the model in place, and encodeInto runs the two in that order before encoding. encodeState adds
 * recovery for a model whose text has drifted from the text box, then updates the editor state
 * and, on request, both buffers. The roomAfter functions run the same path on a copy of the model.
 * The file also loads the caret's attribute into the controls and packs the 32..96-row image
 * editor's drawing into an image record.
 */
#include "message/MessageEncoder.h"

#include <algorithm>

#include "message/LedFonts16.h"

namespace ledshow {

namespace {

// Writes the magnitude's digits with a comma before each group of three counted from the right,
// then puts the sign back: 64321 becomes "64,321", 1000 becomes "1,000" and -512 stays "-512".
std::string grouped(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

template <typename Fmt, typename State>
EncodeContext<typename Fmt::Attr> contextFor(const State& e, const MessageModel<Fmt>& before, const MessageEdit& edit) {
    EncodeContext<typename Fmt::Attr> ctx;
    ctx.current = e.current;
    ctx.flag = e.languageFlag;
    // Length of the text once the edit is applied, worked out from the text before it: 5
    // characters with 2 removed and 3 inserted gives 6.
    const int lengthAfter = static_cast<int>(before.text.size()) - edit.removed + static_cast<int>(edit.inserted.size());
    // Only an insertion whose last character ends the new text counts as typed at the end: on
    // "ab", inserting "c" at 2 gives 2 + 1 == 3 and sets the gap to 2, while inserting at 0 does
    // not.
    if (edit.kind == MessageEdit::Kind::Text && !edit.inserted.empty() &&
        edit.position + static_cast<int>(edit.inserted.size()) == lengthAfter)
        ctx.typedAtEndGap = edit.position;
    return ctx;
}

// Applies the edit to the model; the symbol needs the 16-row model.
template <typename Fmt, typename State>
void applyEdit(MessageModel<Fmt>& m, const State& e, const MessageEdit& edit) {
    switch (edit.kind) {
        case MessageEdit::Kind::Text:
            deleteText(m, edit.position, edit.removed);
            insertText(m, edit.position, edit.inserted);
            break;
        case MessageEdit::Kind::Attribute: changeAttributeAtCaret(m, e.caret, e.current); break;
        case MessageEdit::Kind::Symbol:
            // Symbols exist only in the 16-row format, so a symbol edit leaves a 32-row model
            // unchanged; the last written attribute is passed only when the stream holds more than
            // the end marker.
            if constexpr (std::is_same_v<Fmt, Format16>)
                insertSymbol(m, e.caret, edit.symbol, e.current,
                             e.stream.size() > 1 ? std::optional(e.lastWritten) : std::nullopt);
            break;
        // Regenerate leaves the model as it is and only re-encodes it.
        case MessageEdit::Kind::Regenerate: break;
    }
}

template <typename Fmt, typename State>
EncodedMessage<typename Fmt::Attr> encodeInto(MessageModel<Fmt>& m, const State& e, const MessageEdit& edit) {
    // The context must be taken before applyEdit, because it measures the text as it was before
    // the edit.
    const auto ctx = contextFor(e, m, edit);
    applyEdit(m, e, edit);
    return encodeMessage(m, ctx);
}

template <typename Fmt, typename State>
MessageRoom encodeState(State& e, const MessageEdit& edit, bool writeStream, MessageRoom (*room)(std::span<const uint8_t>)) {
    auto enc = encodeInto(e.model, e, edit);
    // The text box is the truth for the text; should the two ever part, keep the text.
    if (e.model.text != e.text) {
        // The model is rebuilt from the text with no marks and encoded again with a Regenerate
        // edit, so encodeMessage puts a record of the current attribute in front of the text, or
        // writes the lone end marker when the text is empty.
        e.model = {e.text, {}};
        enc = encodeInto(e.model, e, MessageEdit{});
    }
    // A previous lastWritten is kept when this encoding reports none.
    if (enc.lastWritten) e.lastWritten = *enc.lastWritten;
    e.languageFlag = enc.flag;
    e.pendingEdit = kEditTypedAtEnd;
    // Room is measured before the stream is moved out of enc; with writeStream false the buffers
    // keep their old contents, but the model, lastWritten and the language flag still change.
    const MessageRoom r = room(enc.stream);
    if (writeStream) {
        e.stream = std::move(enc.stream);
        e.display = std::move(enc.display);
    }
    return r;
}

}  // namespace

std::string MessageRoom::text() const {
    std::string t = "Room left: " + grouped(bytes) + " bytes";
    if (columns) t += ", " + grouped(*columns) + " columns";
    return t;
}

int64_t pageColumns16(std::span<const uint8_t> s) {
    int64_t columns = laidOutWidth16(s);
    // A picture record at the start is counted at its laid-out width alone, with no bold columns.
    if (s.size() >= 5 && s[0] == kAttributeMarker && Format16::isPictureRecord(s.data())) return columns;
    // A bold contour may widen each glyph it draws by one column.
    bool bold = false;
    // Scans up to the end marker; here a record takes 3 bytes, a symbol 3, and any other byte is
    // one glyph. Each glyph or symbol after a bold record, up to the next record, adds a column,
    // so a bold record followed by two glyphs adds 2.
    for (size_t i = 0; i < s.size() && s[i] != kEndMarker;) {
        if (s[i] == kAttributeMarker && i + 3 <= s.size()) {
            // A record whose third byte lies in 28..33 turns the extra column on; any other record
            // turns it off.
            bold = s[i + 2] >= 28 && s[i + 2] <= 33;
            i += 3;
        } else {
            if (bold) ++columns;
            i += s[i] == kSymbolMarker ? 3 : 1;
        }
    }
    return columns;
}

MessageRoom messageRoom16(std::span<const uint8_t> stream) {
    // Either count goes negative once the message passes its limit, which MessageRoom::fits
    // reports.
    return {kStreamBytes16 - static_cast<int64_t>(stream.size()), kLayoutColumns16 - pageColumns16(stream)};
}

MessageRoom messageRoom32(std::span<const uint8_t> stream) {
    // The end marker is not charged against the 254 bytes: a 10-byte stream ending in it leaves
    // 254 - 9 = 245.
    const bool ended = !stream.empty() && stream.back() == kEndMarker;
    return {kTextBytes32 - static_cast<int64_t>(stream.size() - (ended ? 1 : 0)), std::nullopt};
}

MessageRoom encodeMessage16(Editor16State& e, const MessageEdit& edit, bool writeStream) {
    return encodeState<Format16>(e, edit, writeStream, &messageRoom16);
}

MessageRoom encodeMessage32(Editor32State& e, const MessageEdit& edit, bool writeStream) {
    return encodeState<Format32>(e, edit, writeStream, &messageRoom32);
}

MessageRoom roomAfter16(const Editor16State& e, const MessageEdit& edit) {
    // The edit runs on a copy of the model, so the editor's model and buffers stay as they were.
    MessageModel16 m = e.model;
    return messageRoom16(encodeInto(m, e, edit).stream);
}

MessageRoom roomAfter32(const Editor32State& e, const MessageEdit& edit) {
    MessageModel32 m = e.model;
    return messageRoom32(encodeInto(m, e, edit).stream);
}

namespace {

// Keeps the script mode and the language flag in step.
void setMode(MessageEditorState& e, bool english) {
    e.englishMode = english;
    e.languageFlag = english ? LanguageFlag::Latin : LanguageFlag::Persian;
}

}  // namespace

bool showAttributeAtCaret16(Editor16State& e) {
    const bool wasEnglish = e.englishMode;
    if (e.text.empty()) {
        // Nothing governs: the font shown is the saved font of the mode.
        const uint8_t saved = e.englishMode ? e.savedEnglishFont : e.savedPersianFont;
        // With no text, the top two bits of the current font byte are kept and the low six come
        // from the font saved for the mode; the mode itself does not change, so false is returned.
        e.current.fontByte = static_cast<uint8_t>((e.current.fontByte & 0xC0) | (saved & 0x3F));
        return false;
    }
    const std::optional<Attribute16> a = attributeAtCaret(e.model, e.caret);
    if (!a) return false;
    e.current = *a;
    // Fonts numbered from the Persian font count upward are English, so the mode follows the
    // governing record's script.
    setMode(e, Format16::font(*a) >= persianFontCount(MessageFamily::Rows16));
    return wasEnglish != e.englishMode;
}

bool showAttributeAtCaret32(Editor32State& e) {
    const bool wasEnglish = e.englishMode;
    const std::optional<Attribute32> a = attributeAtCaret(e.model, e.caret);
    if (!a) return false;
    e.current = *a;
    // For 32 rows the attribute is taken over whenever a record governs, but the mode follows its
    // font only while the text box is empty.
    if (e.text.empty()) setMode(e, a->font >= persianFontCount(MessageFamily::Rows32));
    return wasEnglish != e.englishMode;
}

std::optional<std::vector<uint8_t>> buildImageRecord32(std::span<const uint8_t> cells, int width, int height,
                                                       uint8_t colorFlag) {
    // Sizes are held to the grid's side; cells are stored column by column, kLedCellSide rows per
    // column.
    width = std::clamp(width, 0, kLedCellSide);
    height = std::clamp(height, 0, kLedCellSide);
    const auto cell = [&](int c, int r) { return cells[static_cast<size_t>(c) * kLedCellSide + static_cast<size_t>(r)]; };
    // The bounding box of the non-zero cells starts inverted, so the first lit cell sets it.
    int minRow = height - 1, minCol = width - 1, maxRow = 0, maxCol = 0;
    bool any = false;
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            if (cell(c, r)) {
                any = true;
                minRow = std::min(minRow, r);
                maxRow = std::max(maxRow, r);
                minCol = std::min(minCol, c);
                maxCol = std::max(maxCol, c);
            }
    if (!any) return std::nullopt;
    // Rows widen to whole 8-row bands: lit rows 5..12 give top 0 and bottom 16, two bands.
    const int top = minRow / 8 * 8, bottom = maxRow / 8 * 8 + 8;
    // Header: the attribute marker, 128, top row, left column, bottom row, one past the right
    // column kept to one byte, and the colour flag.
    std::vector<uint8_t> out = {kAttributeMarker, 128, static_cast<uint8_t>(top), static_cast<uint8_t>(minCol),
                                static_cast<uint8_t>(bottom), static_cast<uint8_t>((maxCol + 1) & 0xFF), colorFlag};
    for (int band = top; band < bottom; band += 8) {
        // Within a band the columns run from right to left, bit k holding row band + k; rows past
        // the grid read as unlit.
        for (int c = maxCol; c >= minCol; --c) {
            uint8_t plane1 = 0, plane2 = 0;
            for (int k = 0; k < 8; ++k) {
                const int r = band + k;
                const uint8_t v = r < kLedCellSide ? cell(c, r) : 0;
                // In mono only value 1 lights; in colour, plane 1 takes values 1 and 3 and plane 2
                // takes values 2 and 3, so 3 sets both.
                if (colorFlag ? (v == 1 || v == 3) : v == 1) plane1 |= static_cast<uint8_t>(1u << k);
                if (v == 2 || v == 3) plane2 |= static_cast<uint8_t>(1u << k);
            }
            out.push_back(plane1);
            if (colorFlag) out.push_back(plane2);
        }
    }
    return out;
}

bool buildImageMessage32(MessageState& m) {
    std::optional<std::vector<uint8_t>> record =
        buildImageRecord32(m.ledCells32, m.sign32Width, m.sign32Height, static_cast<uint8_t>(m.sign32ColorMode));
    if (!record) return false;
    // The stream takes a copy before display takes the moved bytes, so both buffers hold the same
    // record.
    m.rows32.stream = *record;
    m.rows32.display = std::move(*record);
    return true;
}

}  // namespace ledshow
