/*
 * Draws the generated tables back through FetchGlyph16, FetchGlyph32, FetchSymbol16 and
 * expandGraphic into PNG proof sheets. writeProofSheets flattens every generated table, wraps the
 * flat data in LedTables16 and LedTables32, and passes them to the sheet functions. Each sheet
 * function builds a list of ProofLine rows, hands it to proofSheet and saves the image in the
 * folder. Text rows go through shapeText first, so the sheets show glyph choice and sign order as
 * well as bitmaps. Only colour graphics fill plane2, so every other dot shows red.
 */
#include <QDir>
#include <algorithm>

#include "Output.h"
#include "Proofs.h"
#include "message/GlyphCodes.h"
#include "message/LedFonts16.h"
#include "message/LedFonts32.h"
#include "message/LedGraphics.h"
#include "platform/Cp1256.h"

namespace ledfonts {

using namespace ledshow;

namespace {

// Pairs a flattened table's offsets and data.
GlyphSetView view(const Flat& f) { return {f.offsets, f.data}; }

// Computed on the first call and kept in a static, so every table gets the same vector.
const std::vector<uint8_t>& flags() {
    static const std::vector<uint8_t> f = spacingFlags();
    return f;
}

// Glyph codes of a text in the order the sign lays them out from its right edge: Persian text
// in reading order, Latin text reversed (as the re-encoders' display-order copy has it).
std::vector<uint8_t> signOrder(std::u16string_view text, bool latin) {
    auto codes = shapeText(cp1256::fromUtf16(text), latin ? LanguageFlag::Latin : LanguageFlag::Persian);
    if (latin) std::reverse(codes.begin(), codes.end());
    return codes;
}

const char16_t* kPersianSamples[] = {u"سلام به همه دوستان", u"خوش آمدید  تخفیف ویژه",
                                     u"لاله زار  گلستان  پژوهش  چشمه  غذا  ضیافت  ظهر  عشق  یئس"};
const char16_t* kLatinSamples[] = {u"The quick brown fox jumps over the lazy dog",
                                   u"SALE 50% OFF! Open 9:30-18:00 (Mon/Fri) $19 & more? <a@b.c>; 'x' = 1 + 2 * 3, _"};

// Joins each glyph's columns with no gap between them; only the first buf.count columns of the
// buffer belong to the current glyph.
ProofLine line16(const LedTables16& t, const std::vector<uint8_t>& codes, int persian, int english) {
    ProofLine l;
    GlyphBuffer16 buf;
    for (uint8_t c : codes) {
        FetchGlyph16(t, c, persian, english, buf);
        l.plane1.insert(l.plane1.end(), buf.columns.begin(), buf.columns.begin() + buf.count);
    }
    return l;
}

// Every glyph of a font in code order, with two blank columns between glyphs.
ProofLine allGlyphs(const GlyphSetView& set, int base, int count, bool doubled) {
    ProofLine l;
    l.rows = doubled ? 32 : 16;
    for (int s = base; s < base + count; ++s) {
        const auto cols = slotColumns(set, s);
        if (!doubled) {
            l.plane1.insert(l.plane1.end(), cols.begin(), cols.end());
        } else {
            GlyphBuffer32 buf;
            int n = 0;
            // Each source column is written at index 2n and smoothing runs over all 2n columns, so
            // a 5-column glyph fills 10.
            for (uint16_t c : cols) DoubleColumn32(c, buf, 2 * n++);
            SmoothDoubledGlyph32({buf.columns.data(), size_t(2 * n)});
            l.plane1.insert(l.plane1.end(), buf.columns.begin(), buf.columns.begin() + 2 * n);
        }
        // The gap scales with the glyphs: 2 blank columns at 16 rows, 4 at 32.
        l.plane1.insert(l.plane1.end(), doubled ? 4 : 2, 0);
    }
    return l;
}

ProofLine line32(const LedTables32& t, const std::vector<uint8_t>& codes, int persian, int english, int size) {
    ProofLine l;
    l.rows = 32;
    GlyphBuffer32 buf;
    for (uint8_t c : codes) {
        FetchGlyph32(t, c, persian, english, size, buf);
        l.plane1.insert(l.plane1.end(), buf.columns.begin(), buf.columns.begin() + buf.count);
    }
    return l;
}

// Labels, even on the 32-row sheets, are Latin text drawn with the 16-row tables using Persian
// font 0 and English font 11.
ProofLine label(const LedTables16& t, const QString& text) {
    return line16(t, signOrder(text.toStdU16String(), true), 0, 11);
}

void fontSheet16(const Generated& g, const LedTables16& t, const QString& folder) {
    std::vector<ProofLine> lines;
    for (int f = 0; f < kSignFontCount16; ++f) {
        lines.push_back(label(t, QString("%1 %2").arg(f).arg(g.set16.fonts[f].name)));
        lines.push_back(allGlyphs(t.glyphs, fontBase16(f), fontGlyphs16(f), false));
        // From kPersianFontCount16 on, fonts are drawn as the English font beside Persian font 0;
        // earlier fonts are drawn as the Persian font beside English font 10.
        const bool latin = f >= kPersianFontCount16;
        if (latin)
            for (const char16_t* s : kLatinSamples) lines.push_back(line16(t, signOrder(s, true), 0, f));
        else
            for (const char16_t* s : kPersianSamples) lines.push_back(line16(t, signOrder(s, false), f, 10));
    }
    proofSheet(lines, 3).save(folder + "/proof-fonts16.png");
}

void fontSheet32(const Generated& g, const LedTables16& t16, const LedTables32& t, bool large, const QString& folder) {
    const auto& set = large ? g.large32 : g.small32;
    const GlyphSetView& view = large ? t.large : t.small;
    // The two size arguments tried per font: 0 and 2 for the small set, 1 and 3 for the large.
    const int sizes[2] = {large ? 1 : 0, large ? 3 : 2};
    std::vector<ProofLine> lines;
    for (int f = 0; f < kFontCount32; ++f) {
        lines.push_back(label(t16, QString("%1 %2").arg(f).arg(set.fonts[f].name)));
        const bool latin = f >= kPersianFontCount32;
        // Each font's glyphs appear twice: first at native height inside a 32-row line, then
        // doubled.
        lines.push_back(allGlyphs(view, fontBase32(f), fontGlyphs32(f), false));
        lines.back().plane1 = [&] {  // shifted into the line box like the player does
            auto v = lines.back().plane1;
            // Bit r becomes bit r+8, putting a 16-row glyph on rows 8 to 23.
            for (auto& c : v) c <<= 8;
            return v;
        }();
        lines.back().rows = 32;
        lines.push_back(allGlyphs(view, fontBase32(f), fontGlyphs32(f), true));
        const char16_t* sample = latin ? kLatinSamples[0] : kPersianSamples[0];
        // f is both the Persian and the English font number, and only the first sample of the
        // font's language is drawn.
        for (int size : sizes) lines.push_back(line32(t, signOrder(sample, latin), f, f, size));
    }
    proofSheet(lines, 2).save(folder + (large ? "/proof-fonts32-large.png" : "/proof-fonts32-small.png"));
}

void symbolSheet(const LedTables16& t, const QString& folder) {
    std::vector<ProofLine> lines;
    GlyphBuffer16 buf;
    for (int n = 0; n < kSymbolCount16;) {
        ProofLine l;
        // The 300-column test runs before each symbol, so a line may overrun by its last symbol
        // and always holds at least one.
        for (; n < kSymbolCount16 && l.plane1.size() < 300; ++n) {
            FetchSymbol16(t, n, buf);
            l.plane1.insert(l.plane1.end(), buf.columns.begin(), buf.columns.begin() + buf.count);
            l.plane1.insert(l.plane1.end(), 3, 0);
        }
        lines.push_back(l);
    }
    proofSheet(lines, 3).save(folder + "/proof-symbols16.png");
}

// Each graphic's first frame, several to a line.
void graphicSheet(const GraphicListView& list, int count, const QString& file) {
    std::vector<ProofLine> lines;
    for (int n = 0; n < count;) {
        ProofLine l;
        for (; n < count && l.plane1.size() < 400; ++n) {
            const GraphicFrames fr = expandGraphic(graphicRecord(list, n), list.colour);
            // An empty graphic adds nothing, yet n still advances.
            if (fr.empty()) continue;
            const auto a = fr.plane1(0);
            l.plane1.insert(l.plane1.end(), a.begin(), a.end());
            if (list.colour) {
                // Pads plane2 with blanks up to the column where this graphic's plane1 starts, so
                // both planes of the frame line up.
                l.plane2.resize(l.plane1.size() - a.size());
                const auto b = fr.plane2(0);
                l.plane2.insert(l.plane2.end(), b.begin(), b.end());
            }
            // The gap goes into plane1 only; the next resize brings plane2 level.
            l.plane1.insert(l.plane1.end(), 6, 0);
        }
        lines.push_back(l);
    }
    proofSheet(lines, 3).save(file);
}

}  // namespace

void writeProofSheets(const Generated& g, const QString& folder) {
    const Flat glyphs = flatten(g.set16.glyphs), symbols = flatten(g.symbols);
    const Flat small = flatten(g.small32.glyphs), large = flatten(g.large32.glyphs);
    const Flat c16 = flatten(g.colour16), m16 = flatten(g.mono16), c32 = flatten(g.colour32), m32 = flatten(g.mono32);
    // The last two members are the colour and mono graphic lists; their bool becomes list.colour
    // in graphicSheet.
    const LedTables16 t16{view(glyphs), flags(), view(symbols), {c16.offsets, c16.data, true},
                          {m16.offsets, m16.data, false}};
    const LedTables32 t32{view(small), view(large), flags(), {c32.offsets, c32.data, true},
                          {m32.offsets, m32.data, false}};
    fontSheet16(g, t16, folder);
    fontSheet32(g, t16, t32, false, folder);
    fontSheet32(g, t16, t32, true, folder);
    symbolSheet(t16, folder);
    // Each count is the size of the generated vector the list was flattened from.
    graphicSheet(t16.colourGraphics, int(g.colour16.size()), folder + "/proof-graphics16-colour.png");
    graphicSheet(t16.monoGraphics, int(g.mono16.size()), folder + "/proof-graphics16-mono.png");
    graphicSheet(t32.colourGraphics, int(g.colour32.size()), folder + "/proof-graphics32-colour.png");
    graphicSheet(t32.monoGraphics, int(g.mono32.size()), folder + "/proof-graphics32-mono.png");
}

}  // namespace ledfonts
