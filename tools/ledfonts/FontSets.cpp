/*
 * Fits every font of a glyph set to its column total. FontFitter shapes each code's outline once,
 * from the font's face or its fallback. searchScale then bisects one horizontal scale for the
 * whole font, render rasterises every glyph at that scale, and finish sets the join bits and pads
 * spaced glyphs until the total is met exactly. buildGlyphSet checks the totals and the font
 * order, and appends the glyphs in slot order. It refuses a set whose non-empty widths do not span
 * exactly minWidth..maxWidth.
 */
#include "FontSets.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "message/GlyphChars.h"
#include "message/LedTables.h"

namespace ledfonts {

using ledshow::GlyphForm;

// Set "16" has ten fonts below this count and any other set has eight; a font's index is compared
// against this count to choose its code range.
int persianFontCount(const GlyphSetRecipe& set) { return set.id == "16" ? 10 : 8; }


namespace {

// Linear search of the shared joining table. A match sets the join bit on the glyph's last stored
// column and keeps the glyph out of padding.
bool joinsNext(int code) {
    const auto& j = ledshow::kJoiningGlyphCodes;
    return std::find(j.begin(), j.end(), code) != j.end();
}

// These forms connect to a preceding letter, so the glyph's first stored column gets the baseline
// bit.
bool followsJoiningLetter(int code) {
    const GlyphForm f = ledshow::glyphChar(static_cast<uint8_t>(code))->form;
    return f == GlyphForm::Final || f == GlyphForm::Medial || f == GlyphForm::JoinedFinal;
}

// An empty slot renders as no columns. A pinned glyph is rendered to exactly its width, and limit
// caps any other glyph's width, never above the set's maxWidth.
struct Glyph {
    int code = 0;
    QPainterPath outline;
    bool empty = false;
    int pinned = -1;  // exact width, or -1
    int limit = 0;    // most columns
};

class FontFitter {
public:
    FontFitter(const GlyphSetRecipe& set, const FontRecipe& font, Faces& faces) : set_(set), font_(font) {
        raster_ = {set.top, set.bottom, set.bodyTop, set.bodyBottom, font.baseline, font.bold, font.threshold};
        const bool persian = font.index < persianFontCount(set);
        // A Persian font holds codes 1..97 (97 glyphs) and a Latin one holds 98..180 (83 glyphs);
        // glyphs_ keeps them in code order, which becomes their slot order.
        for (int code = persian ? 1 : 98; code <= (persian ? 97 : 180); ++code) {
            Glyph g;
            g.code = code;
            g.empty = std::count(font.empty.begin(), font.empty.end(), code) > 0;
            g.pinned = font.pinned.count(code) ? font.pinned.at(code) : -1;
            g.limit = std::min(set.maxWidth, font.limit.count(code) ? font.limit.at(code) : set.maxWidth);
            if (!g.empty) {
                const auto* gc = ledshow::glyphChar(static_cast<uint8_t>(code));
                const QString text = QString::fromStdU16String(ledshow::glyphRenderText(*gc));
                QString face = font.face;
                // The fallback is tried only when the main face lacks a character of the text; an
                // empty fallback, or one that also lacks it, throws naming the code.
                if (!faces.covers(face, text)) face = font.fallback;
                if (face.isEmpty() || !faces.covers(face, text))
                    throw RecipeError(QString("font %1 (%2): no face draws code %3")
                                          .arg(font.index).arg(font.name).arg(code).toStdString());
                // The outline is shaped once at the font's size, and the horizontal scale is
                // applied only when rasterising, so every scale the search tries reuses it.
                g.outline = faces.outline(face, font.size, text);
            }
            glyphs_.push_back(g);
        }
    }

    // Renders every glyph at the font's horizontal scale.
    std::vector<Columns> render(double scale) const {
        std::vector<Columns> out;
        for (const Glyph& g : glyphs_) out.push_back(renderOne(g, scale));
        return out;
    }

    static int total(const std::vector<Columns>& v) {
        return std::accumulate(v.begin(), v.end(), 0, [](int s, const Columns& c) { return s + int(c.size()); });
    }

    // The largest scale whose total does not pass the font's column total.
    double searchScale() const {
        double lo = font_.minScale, hi = font_.maxScale;
        // If even minScale overflows the total, no scale in the range can fit, since the bisection
        // assumes the total grows with scale.
        if (total(render(lo)) > font_.columns)
            throw RecipeError(QString("font %1 (%2) of set %3: %4 columns at the smallest scale, more than %5")
                                  .arg(font_.index).arg(font_.name, set_.id).arg(total(render(lo)))
                                  .arg(font_.columns).toStdString());
        // lo always holds a scale that fits, so the result never overflows and finish pads the
        // remainder. For example, with a range of 0.5..1.5, the final gap is 1/8192.
        for (int i = 0; i < 13; ++i) {  // to about 1/8000 of the range
            const double mid = (lo + hi) / 2;
            (total(render(mid)) <= font_.columns ? lo : hi) = mid;
        }
        return lo;
    }

    // Join edges, then a blank column more on spaced glyphs, in code order, to the column total.
    int finish(std::vector<Columns>& cols) const {
        for (size_t i = 0; i < glyphs_.size(); ++i) {
            const Glyph& g = glyphs_[i];
            if (g.empty || cols[i].empty()) continue;
            // With a baseline of 12 this is 0x1000, the row just above the baseline, lit in the
            // edge column so neighbouring joined letters meet.
            const auto base = static_cast<uint16_t>(1u << font_.baseline);
            if (joinsNext(g.code)) cols[i].back() |= base;             // its left-most column
            if (followsJoiningLetter(g.code)) cols[i].front() |= base;  // its right-most column
        }
        // searchScale keeps the total at or under the font's total, so this is the number of blank
        // columns still to add.
        int missing = font_.columns - total(cols);
        const int padded = missing;
        // Each pass adds at most one column per eligible glyph, in code order, so the blanks
        // spread out. For example, 5 missing over 3 eligible glyphs gives two passes: 1+1+1, then
        // 1+1.
        while (missing > 0) {
            bool any = false;
            for (size_t i = 0; i < glyphs_.size() && missing > 0; ++i) {
                const Glyph& g = glyphs_[i];
                // Pinned glyphs keep their exact width, joining glyphs keep their ink at the left
                // edge where the next glyph meets them, and glyphs at their limit cannot grow.
                if (g.empty || g.pinned >= 0 || joinsNext(g.code) || int(cols[i].size()) >= g.limit) continue;
                cols[i].push_back(0);  // a blank column on the glyph's left
                --missing;
                any = true;
            }
            // A pass that finds no eligible glyph would otherwise repeat forever.
            if (!any) throw RecipeError(("no spaced glyph can take another column in " + font_.name).toStdString());
        }
        return padded;
    }

private:
    Columns renderOne(const Glyph& g, double scale) const {
        if (g.empty) return {};
        Columns c;
        // A pinned glyph ignores the font's scale: it bisects its own scale in 0.2..3.0 and then
        // pads its left side up to the pinned width.
        if (g.pinned >= 0) {
            double lo = 0.2, hi = 3.0;  // the widest rendering not above the pinned width
            for (int i = 0; i < 20; ++i) {
                const double mid = (lo + hi) / 2;
                (int(rasterize(g.outline, mid, raster_).size()) <= g.pinned ? lo : hi) = mid;
            }
            c = rasterize(g.outline, lo, raster_);
            c.resize(std::max<size_t>(c.size(), g.pinned), 0);
            return c;
        }
        double s = scale;
        c = rasterize(g.outline, s, raster_);
        // Shrinks in 3% steps until the glyph fits its limit or the scale reaches 0.05. For
        // example, a scale of 1.0 becomes 0.97, then 0.9409, and so on.
        while (int(c.size()) > g.limit && s > 0.05) {
            s *= 0.97;
            c = rasterize(g.outline, s, raster_);
        }
        // A glyph narrower than minWidth gets blank columns on its left (the end of the stored
        // order).
        if (c.size() < size_t(set_.minWidth)) c.resize(set_.minWidth, 0);
        return c;
    }

    const GlyphSetRecipe& set_;
    const FontRecipe& font_;
    Raster raster_;
    std::vector<Glyph> glyphs_;
};

}  // namespace

BuiltSet buildGlyphSet(const GlyphSetRecipe& set, Faces& faces) {
    BuiltSet out;
    int sum = 0;
    for (const FontRecipe& f : set.fonts) sum += f.columns;
    if (sum != set.columns)
        throw RecipeError(QString("set %1: the fonts' column totals add up to %2, not %3")
                              .arg(set.id).arg(sum).arg(set.columns).toStdString());
    for (const FontRecipe& f : set.fonts) {
        // Indexes must run 0, 1, 2 and so on, because the index chooses Persian or Latin codes and
        // the glyphs are appended in this order.
        if (f.index != int(out.fonts.size()))
            throw RecipeError(("set " + set.id + ": fonts out of order at " + f.name).toStdString());
        FontFitter fitter(set, f, faces);
        const double scale = fitter.searchScale();
        auto cols = fitter.render(scale);
        const int padded = fitter.finish(cols);
        std::fprintf(stderr, "ledfonts: set %s font %d %s: scale %.4f, %d blank columns added\n",
                     qPrintable(set.id), f.index, qPrintable(f.name), scale, padded);
        out.fonts.push_back({f.name, scale, padded});
        for (auto& c : cols) out.glyphs.push_back(std::move(c));
    }
    // The set's stored widths must run exactly over its range, the empty slots aside.
    int narrowest = 1 << 30, widest = 0, empties = 0;
    for (const auto& c : out.glyphs) {
        if (c.empty()) {
            ++empties;
            continue;
        }
        narrowest = std::min(narrowest, int(c.size()));
        widest = std::max(widest, int(c.size()));
    }
    std::fprintf(stderr, "ledfonts: set %s: widths %d..%d, %d empty\n", qPrintable(set.id), narrowest, widest, empties);
    // When every glyph is empty, narrowest stays at 1 << 30 and this check throws.
    if (narrowest != set.minWidth || widest != set.maxWidth)
        throw RecipeError(QString("set %1: widths run %2..%3, not %4..%5")
                              .arg(set.id).arg(narrowest).arg(widest).arg(set.minWidth).arg(set.maxWidth).toStdString());
    return out;
}

}  // namespace ledfonts

namespace ledfonts {
// This skips fitting, join bits and padding.
std::vector<Columns> renderFont(const GlyphSetRecipe& set, const FontRecipe& font, Faces& faces, double scale) {
    return FontFitter(set, font, faces).render(scale);
}
}  // namespace ledfonts
