/*
 * Keeps a message as its text plus an ordered list of marks, each an attribute record or a 16-row
 * symbol sitting in the gap before a character index, where gap n lies after the last character.
 * It turns that model into the player's byte stream and back. insertText and deleteText move marks
 * along with the characters, and changeAttributeAtCaret and insertSymbol add marks. encodeMessage
 * then tidies the records, writes records, symbol triples, shaped glyph codes and an end marker,
 * and replaces the model's marks with the marks it wrote. Every search relies on the marks staying
 * sorted by gap.
 */
#include "message/MessageModel.h"

#include <algorithm>

namespace ledshow {

namespace {

template <typename Attr>
using Marks = std::vector<Mark<Attr>>;

// First mark at or after the gap.
template <typename Attr>
size_t firstAtGap(const Marks<Attr>& marks, int gap) {
    // This is a binary search, so the marks must stay sorted by gap; [firstAtGap(g), endOfGap(g))
    // is the range of marks in gap g, empty when the two are equal.
    return static_cast<size_t>(std::lower_bound(marks.begin(), marks.end(), gap,
                                                [](const Mark<Attr>& k, int g) { return k.gap < g; }) -
                               marks.begin());
}

template <typename Attr>
size_t endOfGap(const Marks<Attr>& marks, int gap) {
    return firstAtGap(marks, gap + 1);
}

bool isEnglishFont(MessageFamily f, int font) { return font >= persianFontCount(f); }

}  // namespace

// Gives one flag per character: 0 for a character shapeGlyph reports no glyph for, and for the
// second character of a lam-alef pair, whose glyph is written at the lam; 1 otherwise. shapeGlyph
// takes one-based indices.
std::vector<uint8_t> glyphWriters(std::string_view text) {
    std::vector<uint8_t> writes(text.size(), 1);
    for (size_t j = 0; j < text.size(); ++j) {
        if (!writes[j]) continue;
        const ShapedGlyph g = shapeGlyph(text, j + 1, LanguageFlag::Latin);
        if (!g.hasGlyph())
            writes[j] = 0;
        else if (startsLamAlef(g, text, j + 1))
            writes[j + 1] = 0;
    }
    return writes;
}

template <typename Fmt>
void insertText(MessageModel<Fmt>& m, int position, std::string_view inserted) {
    if (inserted.empty()) return;
    const int k = static_cast<int>(inserted.size());
    position = std::clamp(position, 0, static_cast<int>(m.text.size()));
    m.text.insert(static_cast<size_t>(position), inserted);
    // writers covers the old text, which now starts at index k, and any mark at or before its
    // first glyph-writing character moves to gap 0. For example, with an old text of a non-joiner
    // then "a" and a record at gap 1, first is 1 and the record moves to gap 0, ahead of the new
    // characters.
    if (position == 0) {
        // The records before the first glyph (behind characters that write none) lead the stream:
        // they stay in front of what is typed at the start.
        const std::vector<uint8_t> writers = glyphWriters(std::string_view(m.text).substr(static_cast<size_t>(k)));
        int first = 0;
        while (first < static_cast<int>(writers.size()) && !writers[static_cast<size_t>(first)]) ++first;
        for (auto& mark : m.marks)
            if (mark.gap <= first) mark.gap = 0;
    }
    // At position 0, stay is the end of gap 0, so every mark moved there stays put and the rest
    // shift by k.
    const size_t begin = firstAtGap(m.marks, position), end = endOfGap(m.marks, position);
    // In the gap at the insertion place, what stays before the new characters: everything at the
    // start of the text, else up to the last symbol (the attribute records after it move behind).
    size_t stay = end;
    // Elsewhere, symbols in the gap stay before the new text and the records after the last symbol
    // shift with it: if gap 3 holds a symbol then a record and 2 characters go in at 3, the symbol
    // stays at 3 and the record moves to 5, still leading the glyph it led.
    if (position > 0) {
        stay = begin;
        for (size_t i = begin; i < end; ++i)
            if (m.marks[i].symbol) stay = i + 1;
    }
    // Shifting every later mark by the same k keeps the list sorted.
    for (size_t i = stay; i < m.marks.size(); ++i) m.marks[i].gap += k;
}

template <typename Fmt>
void deleteText(MessageModel<Fmt>& m, int position, int count) {
    // count is cut to the characters left after position; a negative position, or nothing to
    // remove, returns without change.
    count = std::min(count, static_cast<int>(m.text.size()) - position);
    if (position < 0 || count <= 0) return;
    auto& marks = m.marks;
    // Characters go one at a time at the same index, so d names the next character to remove.
    for (int t = 0; t < count; ++t) {
        const int d = position;
        const uint8_t ch = static_cast<uint8_t>(m.text[static_cast<size_t>(d)]);
        if (ch != kZwnjByte) {  // the non-joiner writes no glyph: its gaps keep their records
            // Marks in gap d + 1 sit right behind the character being removed.
            size_t p = firstAtGap(marks, d + 1), pEnd = endOfGap(marks, d + 1);
            // Records right behind the deleted glyph.
            if (p < pEnd) {
                // A leading symbol there is dropped. Otherwise, when the gap holds two or more
                // marks, the second goes if it is a symbol, else the first record goes; a lone
                // record survives.
                if (marks[p].symbol) {
                    marks.erase(marks.begin() + static_cast<long>(p));
                } else if (p + 1 < pEnd) {
                    marks.erase(marks.begin() + static_cast<long>(marks[p + 1].symbol ? p + 1 : p));
                }
            }
            p = firstAtGap(marks, d + 1);
            pEnd = endOfGap(marks, d + 1);
            const bool atEnd = p == pEnd && d + 1 == static_cast<int>(m.text.size());
            const bool recordFollows = p < pEnd && !marks[p].symbol;
            // A record governing only the deleted glyph goes with it.
            const size_t b = firstAtGap(marks, d);
            // b < p means a mark lies in gap d, namely marks[p - 1]. If it is a record and either
            // the removed character was last with nothing behind it or a record follows it, that
            // record governed only this character and is dropped.
            if ((atEnd || recordFollows) && b < p && !marks[p - 1].symbol)
                marks.erase(marks.begin() + static_cast<long>(p - 1));
        }
        // Marks behind the removed character move one gap left, into gap d.
        for (size_t i = firstAtGap(marks, d + 1); i < marks.size(); ++i) --marks[i].gap;
        m.text.erase(static_cast<size_t>(d), 1);
    }
    // With no text left, every mark goes, symbols included.
    if (m.text.empty()) marks.clear();
}

namespace {

// Index of the record governing the character left of the caret (the first record at caret 0).
template <typename Fmt>
std::optional<size_t> governingIndex(const MessageModel<Fmt>& m, int caret) {
    std::optional<size_t> first, found;
    // limit is the index of the character left of the caret, or -1 at caret 0 or below; a caret
    // past the end counts as the end.
    int limit = caret <= 0 ? -1 : std::min(caret, static_cast<int>(m.text.size())) - 1;
    // The alef of lam-alef is drawn by the glyph written at the lam: records between them follow it.
    if (limit > 0 && static_cast<uint8_t>(m.text[static_cast<size_t>(limit)]) == kAlefByte &&
        !glyphWriters(m.text)[static_cast<size_t>(limit)])
        --limit;
    // A mark at gap g stands before character g, so the last record with gap <= limit governs, and
    // symbols are skipped. On "ab" with records at gaps 0 and 1, caret 2 gives limit 1 and the
    // second record, while caret 1 gives the first.
    for (size_t i = 0; i < m.marks.size(); ++i) {
        if (m.marks[i].symbol) continue;
        if (!first) first = i;
        if (m.marks[i].gap <= limit) found = i;
        else break;
    }
    // When no record comes at or before limit, as at caret 0, the first record governs; the result
    // is nullopt only when there is no record at all.
    return found ? found : first;
}

}  // namespace

template <typename Fmt>
std::optional<typename Fmt::Attr> attributeAtCaret(const MessageModel<Fmt>& m, int caret) {
    const std::optional<size_t> i = governingIndex(m, caret);
    if (!i) return std::nullopt;
    return m.marks[*i].attr;
}

template <typename Fmt>
void changeAttributeAtCaret(MessageModel<Fmt>& m, int caret, const typename Fmt::Attr& controls) {
    using Attr = typename Fmt::Attr;
    const std::optional<size_t> gi = governingIndex(m, caret);
    if (!gi) return;
    const Attr governing = m.marks[*gi].attr;
    const int n = static_cast<int>(m.text.size());
    // The stretch the governing record rules: up to the next record.
    const int start = m.marks[*gi].gap;
    // The stretch runs from the governing record's gap to the next record's gap, or to the end of
    // the text.
    int end = n;
    for (size_t i = *gi + 1; i < m.marks.size(); ++i)
        if (!m.marks[i].symbol) {
            end = m.marks[i].gap;
            break;
        }
    caret = std::clamp(caret, 0, n);
    // spaceBefore is the last space in the stretch before the caret; spaceAfter is the first space
    // from the caret on that no record already follows; -1 means none.
    int spaceBefore = -1, spaceAfter = -1;
    for (int j = std::max(start, 0); j < std::min(caret, end); ++j)
        if (m.text[static_cast<size_t>(j)] == ' ') spaceBefore = j;
    const std::vector<uint8_t> writers = glyphWriters(m.text);
    // What the stream holds right behind a character: the first mark before the next glyph.
    const auto recordFollows = [&](int j) {
        // Walks the gaps behind j, past characters that write no glyph, and reports whether the
        // first mark met is a record; a symbol, the next glyph or the end gives false.
        for (int g = j + 1; g <= n; ++g) {
            const size_t f = firstAtGap(m.marks, g);
            if (f < m.marks.size() && m.marks[f].gap == g) return !m.marks[f].symbol;
            if (g == n || writers[static_cast<size_t>(g)]) return false;
        }
        return false;
    };
    for (int j = std::max(caret, start); j < end && spaceAfter < 0; ++j)
        if (m.text[static_cast<size_t>(j)] == ' ' && !recordFollows(j)) spaceAfter = j;
    // Later places first, so the index of the governing record stays valid.
    if (spaceAfter >= 0) {
        // On "red big car" under one record at 0 with the caret at 5, spaceBefore is 3 and
        // spaceAfter is 7: a record with the controls goes to gap 4 and the old attribute resumes
        // at gap 8, so only "big" changes.
        Mark<Attr> resume;
        resume.gap = spaceAfter + 1;
        resume.attr = governing;  // the old attribute resumes after the word
        m.marks.insert(m.marks.begin() + static_cast<long>(firstAtGap(m.marks, spaceAfter + 1)), resume);
    }
    if (spaceBefore >= 0) {
        Mark<Attr> word;
        word.gap = spaceBefore + 1;
        word.attr = controls;
        m.marks.insert(m.marks.begin() + static_cast<long>(firstAtGap(m.marks, spaceBefore + 1)), word);
    } else {
        // With no space before the caret, the change reaches back to the governing record, whose
        // attribute becomes Fmt::overwrite of the old one and the controls; a new word record
        // instead takes the controls as they are.
        m.marks[*gi].attr = Fmt::overwrite(governing, controls);
    }
}

void insertSymbol(MessageModel16& m, int caret, uint8_t symbol, const Attribute16& current,
                  const std::optional<Attribute16>& lastWritten) {
    const int n = static_cast<int>(m.text.size());
    Mark<Attribute16> s;
    s.symbol = true;
    s.symbolNumber = symbol;
    // At or past the end, the symbol goes in gap n behind a record of the current attribute,
    // unless the model already holds something and the last attribute written equals the current
    // one.
    if (caret >= n) {
        const bool empty = m.text.empty() && m.marks.empty();
        s.gap = n;
        if (empty || !lastWritten || !(*lastWritten == current)) {
            Mark<Attribute16> a;
            a.gap = n;
            a.attr = current;
            m.marks.push_back(a);
        }
        m.marks.push_back(s);
        return;
    }
    caret = std::max(caret, 0);
    s.gap = caret;
    // Elsewhere the symbol goes ahead of every mark already in its gap.
    size_t at = firstAtGap(m.marks, caret);
    // Up to the first record (which may stand behind characters that write no glyph, such as a
    // leading non-joiner) the symbol goes behind it: a stream that holds text starts with a record.
    const auto first = std::find_if(m.marks.begin(), m.marks.end(), [](const auto& k) { return !k.symbol; });
    // If the caret is at or before the first record's gap, the symbol moves into that gap behind
    // its run of records, stopping at the first symbol there.
    if (first != m.marks.end() && caret <= first->gap) {
        s.gap = first->gap;
        at = static_cast<size_t>(first - m.marks.begin());
        while (at < m.marks.size() && m.marks[at].gap == s.gap && !m.marks[at].symbol) ++at;
    }
    m.marks.insert(m.marks.begin() + static_cast<long>(at), s);
}

namespace {

template <typename Fmt>
void cleanRecords(MessageModel<Fmt>& m, const std::vector<uint8_t>& writers) {
    auto& marks = m.marks;
    if (marks.empty()) return;
    // Glyphs written before each gap, to tell records that stand directly one after another.
    std::vector<int> glyphsBefore(m.text.size() + 1, 0);
    // glyphsBefore[g] counts the glyph-writing characters before gap g; equal counts at two gaps
    // mean no glyph lies between them.
    for (size_t j = 0; j < m.text.size(); ++j) glyphsBefore[j + 1] = glyphsBefore[j] + writers[j];
    std::vector<Mark<typename Fmt::Attr>> kept;
    kept.reserve(marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        const auto& k = marks[i];
        // A record whose next mark is a record with no glyph in between governs nothing and is
        // dropped, while a symbol in between keeps it; with records at gaps 2 and 3 where
        // character 2 writes no glyph, the first record goes.
        if (!k.symbol && i + 1 < marks.size() && !marks[i + 1].symbol &&
            glyphsBefore[static_cast<size_t>(marks[i + 1].gap)] == glyphsBefore[static_cast<size_t>(k.gap)])
            continue;
        kept.push_back(k);
    }
    marks.clear();
    // Second pass: a record equal to the last kept record is dropped, and symbols between them do
    // not count.
    const typename Fmt::Attr* previous = nullptr;
    for (const auto& k : kept) {
        if (!k.symbol) {
            if (previous && *previous == k.attr) continue;
        }
        marks.push_back(k);
        if (!k.symbol) previous = &marks.back().attr;
    }
}

}  // namespace

template <typename Fmt>
EncodedMessage<typename Fmt::Attr> encodeMessage(MessageModel<Fmt>& m, const EncodeContext<typename Fmt::Attr>& ctx) {
    using Attr = typename Fmt::Attr;
    EncodedMessage<Attr> out;
    out.flag = ctx.flag;
    const std::string_view text = m.text;
    const int n = static_cast<int>(text.size());
    // Empty text with no marks encodes to the end marker alone in both buffers.
    if (n == 0 && m.marks.empty()) {
        m.marks.clear();
        out.stream = out.display = {kEndMarker};
        return out;
    }
    const std::vector<uint8_t> writers = glyphWriters(text);
    cleanRecords(m, writers);
    // Text with no record gets a record of the current attribute at gap 0.
    if (n > 0 && std::none_of(m.marks.begin(), m.marks.end(), [](const auto& k) { return !k.symbol; })) {
        Mark<Attr> first;
        first.attr = ctx.current;
        m.marks.insert(m.marks.begin(), first);
    }

    std::vector<Mark<Attr>> marks;
    marks.reserve(m.marks.size() + 8);
    std::vector<uint8_t>& s = out.stream;
    s.reserve(static_cast<size_t>(n) + m.marks.size() * Fmt::recordSize + 16);
    std::optional<Attr> eff;
    // These are the fonts last used in each script, for the switch records below; before any
    // record they are Persian font 0 and Fmt::firstEnglishFont.
    int lastPersian = 0, lastEnglish = Fmt::firstEnglishFont;
    LanguageFlag flag = ctx.flag;
    size_t trailingRecords = 0;  // attribute records written since the last glyph or symbol

    // Appends a record to both the stream and the new marks and makes it the effective attribute.
    // A record written right after another, with no glyph or symbol between, replaces it, so the
    // trailing count stays at most one.
    const auto writeRecord = [&](int gap, const Attr& a, bool scriptSwitch) {
        if (trailingRecords > 0) {  // a record directly followed by another governs nothing
            s.resize(s.size() - Fmt::recordSize);
            marks.pop_back();
            --trailingRecords;
        }
        Mark<Attr> k;
        k.gap = gap;
        k.attr = a;
        marks.push_back(k);
        Fmt::write(s, a);
        eff = a;
        ++trailingRecords;
        // A script-switch record changes neither the language flag nor the remembered fonts.
        if (scriptSwitch) return;
        const int font = Fmt::font(a);
        flag = languageFlagForFont(Fmt::family, font);
        (isEnglishFont(Fmt::family, font) ? lastEnglish : lastPersian) = font;
    };

    size_t mi = 0;
    for (int j = 0; j <= n; ++j) {
        // The marks of gap j go out in model order before character j; a symbol resets the
        // trailing count, so the record before it is kept.
        for (; mi < m.marks.size() && m.marks[mi].gap == j; ++mi) {
            const auto& k = m.marks[mi];
            if (k.symbol) {
                marks.push_back(k);
                s.insert(s.end(), {kSymbolMarker, k.symbolNumber, kSymbolMarker});
                trailingRecords = 0;
            } else {
                writeRecord(j, k.attr, false);
            }
        }
        // Text typed at the end takes the current attribute.
        if (j == ctx.typedAtEndGap && j < n && !(eff && *eff == ctx.current)) writeRecord(j, ctx.current, false);
        if (j == n) break;
        // Characters that write no glyph, including the alef of lam-alef, add nothing to the
        // stream.
        if (!writers[static_cast<size_t>(j)]) continue;
        if (!eff) {  // every glyph stands under a record: the text's first one leads
            const auto first = std::find_if(m.marks.begin(), m.marks.end(), [](const auto& k) { return !k.symbol; });
            writeRecord(j, first != m.marks.end() ? first->attr : ctx.current, false);
        }
        // Shaping uses the flag of the last record that was not a switch, and a lam-alef pair is
        // written as the single kLamAlefGlyph.
        const ShapedGlyph g = shapeGlyph(text, static_cast<size_t>(j) + 1, flag);
        const uint8_t code = startsLamAlef(g, text, static_cast<size_t>(j) + 1) ? kLamAlefGlyph : g.code;
        const bool english = isEnglishFont(Fmt::family, Fmt::font(eff ? *eff : ctx.current));
        const Attr base = eff ? *eff : ctx.current;
        // A glyph whose script disagrees with the effective font gets a switch record carrying the
        // font last used for its script, so a Persian glyph under an English font takes
        // lastPersian; the switch record also joins the model's marks.
        if (isPersianGlyph(code) && english) writeRecord(j, Fmt::withFont(base, lastPersian), true);
        else if (isLatinGlyph(code) && !english) writeRecord(j, Fmt::withFont(base, lastEnglish), true);
        s.push_back(code);
        trailingRecords = 0;
    }
    // A record right before the end governs nothing.
    if (n > 0 && trailingRecords > 0) {
        // Trailing records before the end are removed only when there is text; lastWritten then
        // falls back to the last record left.
        s.resize(s.size() - trailingRecords * Fmt::recordSize);
        marks.resize(marks.size() - trailingRecords);
        eff.reset();
        for (const auto& k : marks)
            if (!k.symbol) eff = k.attr;
    }
    s.push_back(kEndMarker);
    // The model's marks become exactly the marks written, switch records included, so the model
    // mirrors the stream.
    m.marks = std::move(marks);
    out.lastWritten = eff;
    out.flag = flag;
    out.display = displayCopy<Fmt>(s);
    return out;
}

template <typename Fmt>
std::vector<uint8_t> emitMessage(const MessageModel<Fmt>& m, LanguageFlag flag) {
    // Writes the marks as they stand, without encodeMessage's tidying, added records or switch
    // records; the shaping flag starts from the argument and then follows each record's font.
    std::vector<uint8_t> s;
    const std::string_view text = m.text;
    const int n = static_cast<int>(text.size());
    const std::vector<uint8_t> writers = glyphWriters(text);
    size_t mi = 0;
    for (int j = 0; j <= n; ++j) {
        for (; mi < m.marks.size() && m.marks[mi].gap == j; ++mi) {
            const auto& k = m.marks[mi];
            if (k.symbol) {
                s.insert(s.end(), {kSymbolMarker, k.symbolNumber, kSymbolMarker});
            } else {
                Fmt::write(s, k.attr);
                flag = languageFlagForFont(Fmt::family, Fmt::font(k.attr));
            }
        }
        if (j == n || !writers[static_cast<size_t>(j)]) continue;
        const ShapedGlyph g = shapeGlyph(text, static_cast<size_t>(j) + 1, flag);
        s.push_back(startsLamAlef(g, text, static_cast<size_t>(j) + 1) ? kLamAlefGlyph : g.code);
    }
    s.push_back(kEndMarker);
    return s;
}

namespace {

enum class Element : uint8_t { Glyph, Record, Symbol, End };

struct StreamElement {
    size_t offset, length;
    Element kind;
};

template <typename Fmt>
std::vector<StreamElement> elementsOf(std::span<const uint8_t> s) {
    std::vector<StreamElement> els;
    els.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t b = s[i];
        if (b == kEndMarker) {
            els.push_back({i, 1, Element::End});
            break;
        }
        // A marker byte too close to the end for its whole element is taken as a one-byte glyph;
        // the end marker stops the scan and is the last element.
        if (b == kAttributeMarker && i + Fmt::recordSize <= s.size()) {
            els.push_back({i, Fmt::recordSize, Element::Record});
            i += Fmt::recordSize;
        } else if (b == kSymbolMarker && i + 3 <= s.size()) {
            els.push_back({i, 3, Element::Symbol});
            i += 3;
        } else {
            els.push_back({i, 1, Element::Glyph});
            ++i;
        }
    }
    return els;
}

constexpr bool isPersianDigit(uint8_t g) { return g >= kFirstPersianDigit && g <= kPersianZeroGlyph; }
constexpr bool isDigitSeparator(uint8_t g) { return g == 84 || g == 95 || g == 96; }  // "." ":" "/"

}  // namespace

template <typename Fmt>
std::vector<uint8_t> displayCopy(std::span<const uint8_t> s) {
    // The copy has the stream's length; only English runs and Persian numbers are rearranged, and
    // everything else stays in place.
    std::vector<uint8_t> d(s.begin(), s.end());
    const std::vector<StreamElement> els = elementsOf<Fmt>(s);
    const auto englishRecord = [&](const StreamElement& e) {
        return isEnglishFont(Fmt::family, Fmt::font(Fmt::read(&s[e.offset])));
    };
    const auto glyph = [&](size_t i) { return s[els[i].offset]; };
    bool english = false;
    size_t i = 0;
    while (i < els.size() && els[i].kind != Element::End) {
        const StreamElement& e = els[i];
        // An English run starts at a record of an English font or, while the last record was
        // English, at a symbol, a Latin glyph or a space.
        const bool startsRun = (e.kind == Element::Record && englishRecord(e)) ||
                               (english && (e.kind == Element::Symbol ||
                                            (e.kind == Element::Glyph &&
                                             (isLatinGlyph(glyph(i)) || glyph(i) == kSpaceGlyph))));
        if (startsRun) {
            size_t j = i;
            bool eng = english;
            // The run goes on until the end marker, a record of a non-English font, or a glyph
            // that is neither Latin nor a space.
            for (; j < els.size(); ++j) {
                const StreamElement& x = els[j];
                if (x.kind == Element::End) break;
                if (x.kind == Element::Record) {
                    if (!englishRecord(x)) break;
                    eng = true;
                } else if (!eng) {
                    break;
                } else if (x.kind == Element::Glyph && !isLatinGlyph(glyph(j)) && glyph(j) != kSpaceGlyph) {
                    break;
                }
            }
            // Segments of the run in reverse order, each led by its record, its bytes reversed.
            size_t w = els[i].offset, segEnd = j;
            // The elements R1 A B R2 C come out as R2 C R1 B A. Each element is copied whole, so
            // record and symbol bytes keep their order. A run that began without a record ends
            // with a segment that has none in front.
            while (segEnd > i) {
                size_t segStart = segEnd;
                while (segStart > i && els[segStart - 1].kind != Element::Record) --segStart;
                const bool led = segStart > i;
                if (led) {
                    const StreamElement& r = els[segStart - 1];
                    std::copy_n(s.begin() + static_cast<long>(r.offset), r.length, d.begin() + static_cast<long>(w));
                    w += r.length;
                }
                for (size_t k = segEnd; k > segStart; --k) {
                    const StreamElement& x = els[k - 1];
                    std::copy_n(s.begin() + static_cast<long>(x.offset), x.length, d.begin() + static_cast<long>(w));
                    w += x.length;
                }
                segEnd = led ? segStart - 1 : segStart;
            }
            english = eng;
            i = j;
            continue;
        }
        if (e.kind == Element::Record) {
            english = englishRecord(e);
        } else if (!english && e.kind == Element::Glyph && isPersianDigit(glyph(i))) {
            // A Persian number reads left to right like Latin text.
            size_t j = i + 1;
            // The number takes digits and single separators that sit between two digits; a
            // trailing separator ends it.
            while (j < els.size() && els[j].kind == Element::Glyph) {
                if (isPersianDigit(glyph(j)))
                    ++j;
                else if (isDigitSeparator(glyph(j)) && j + 1 < els.size() && els[j + 1].kind == Element::Glyph &&
                         isPersianDigit(glyph(j + 1)))
                    j += 2;
                else
                    break;
            }
            // Glyph bytes are mirrored in place, so digits d1 . d2 d3 become d3 d2 . d1.
            for (size_t k = i; k < j; ++k) d[els[k].offset] = glyph(i + j - 1 - k);
            i = j;
            continue;
        }
        ++i;
    }
    return d;
}

template <typename Fmt>
std::optional<MessageModel<Fmt>> parseMessage(std::span<const uint8_t> s, std::string_view text) {
    MessageModel<Fmt> m;
    m.text = std::string(text);
    const std::vector<uint8_t> writers = glyphWriters(text);
    const int n = static_cast<int>(text.size());
    int gap = 0;
    bool ended = false;
    for (const StreamElement& e : elementsOf<Fmt>(s)) {
        if (e.kind == Element::End) {
            ended = true;
            break;
        }
        Mark<typename Fmt::Attr> k;
        k.gap = gap;
        if (e.kind == Element::Record) {
            // A picture record cannot be turned back into text, so no model results.
            if (Fmt::isPictureRecord(&s[e.offset])) return std::nullopt;
            k.attr = Fmt::read(&s[e.offset]);
            m.marks.push_back(k);
        } else if (e.kind == Element::Symbol) {
            k.symbol = true;
            k.symbolNumber = s[e.offset + 1];
            m.marks.push_back(k);
        } else {
            while (gap < n && !writers[static_cast<size_t>(gap)]) ++gap;  // characters without a glyph
            // A glyph past the last glyph-writing character of the text yields no model.
            if (gap >= n) return std::nullopt;
            ++gap;
            // After a lam-alef, the unwritten alef is passed over too, so the next mark lands
            // behind the pair.
            while (gap < n && !writers[static_cast<size_t>(gap)] &&
                   static_cast<uint8_t>(text[static_cast<size_t>(gap)]) == kAlefByte)
                ++gap;  // the alef drawn by lam-alef
        }
    }
    while (gap < n && !writers[static_cast<size_t>(gap)]) ++gap;
    // The stream must reach its end marker and account for every glyph-writing character;
    // characters writing no glyph at the end are skipped first.
    if (!ended || gap != n) return std::nullopt;
    return m;
}

// Only the 16-row and 32-row formats are instantiated here, so no other format type has these
// definitions to link against.
template void insertText(MessageModel16&, int, std::string_view);
template void insertText(MessageModel32&, int, std::string_view);
template void deleteText(MessageModel16&, int, int);
template void deleteText(MessageModel32&, int, int);
template void changeAttributeAtCaret(MessageModel16&, int, const Attribute16&);
template void changeAttributeAtCaret(MessageModel32&, int, const Attribute32&);
template std::optional<Attribute16> attributeAtCaret(const MessageModel16&, int);
template std::optional<Attribute32> attributeAtCaret(const MessageModel32&, int);
template EncodedMessage<Attribute16> encodeMessage(MessageModel16&, const EncodeContext<Attribute16>&);
template EncodedMessage<Attribute32> encodeMessage(MessageModel32&, const EncodeContext<Attribute32>&);
template std::vector<uint8_t> emitMessage(const MessageModel16&, LanguageFlag);
template std::vector<uint8_t> emitMessage(const MessageModel32&, LanguageFlag);
template std::vector<uint8_t> displayCopy<Format16>(std::span<const uint8_t>);
template std::vector<uint8_t> displayCopy<Format32>(std::span<const uint8_t>);
template std::optional<MessageModel16> parseMessage<Format16>(std::span<const uint8_t>, std::string_view);
template std::optional<MessageModel32> parseMessage<Format32>(std::span<const uint8_t>, std::string_view);

}  // namespace ledshow
