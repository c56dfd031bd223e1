// The inline symbols: characters of the symbol face (arrows, shapes, stars, hearts, notes, faces,
// weather, hands, chess and card signs), then dividers drawn by code that share what is left of
// the column total.
#include <QString>
#include <cmath>
#include <numbers>

#include "Symbols.h"

namespace ledfonts {

namespace {

// Draws pattern kind % 8 across width columns of 16 rows, left to right, bit y being row y; set
// drops points outside the box.
Columns divider(int kind, int width) {
    std::vector<uint16_t> cols(width, 0);
    auto set = [&](int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < 16) cols[x] |= static_cast<uint16_t>(1u << y);
    };
    for (int x = 0; x < width; ++x) {
        switch (kind % 8) {
            case 0: set(x, 6), set(x, 9); break;                                  // double rule
            // 12-column period: x = 0 lights rows 10 and 11, x = 6 rows 4 and 5.
            case 1: set(x, 4 + std::abs(x % 12 - 6)), set(x, 5 + std::abs(x % 12 - 6)); break;  // zigzag
            // 12-column period; lround turns 7.5 ± 4 into rows 4 to 12.
            case 2: set(x, int(std::lround(7.5 + 4 * std::sin(x * std::numbers::pi / 6)))); break;  // wave
            case 3: if (x % 4 < 2) set(x, 7), set(x, 8); break;                   // dots
            case 4: {                                                              // diamonds
                // d falls from 5 to 0 and back over 10 columns: x % 10 = 5 lights rows 2 and 13, x
                // % 10 = 0 rows 7 and 8.
                const int d = std::abs(x % 10 - 5);
                set(x, 7 - (5 - d)), set(x, 8 + (5 - d));
                break;
            }
            case 5: {                                                              // stars and bars
                const int p = x % 9;
                if (p < 7) set(x, 7 + (p == 3 ? -3 : 0)), set(x, 8 + (p == 3 ? 3 : 0));
                if (p == 3) for (int y = 5; y <= 10; ++y) set(x, y);
                if (p == 2 || p == 4) set(x, 6), set(x, 9);
                break;
            }
            // 4-column blocks alternate between a full bar of rows 5 to 10 and only its edge rows.
            case 6: if ((x / 4 + 0) % 2 == 0) for (int y = 5; y <= 10; ++y) set(x, y); else set(x, 5), set(x, 10); break;  // chain
            default: set(x, 7), set(x, 8);                                          // arrow rule
                // The first five columns add a closing pair: x = 0 lights rows 2 and 13, x = 4
                // rows 6 and 9.
                if (x < 5) set(x, 7 - (5 - x)), set(x, 8 + (5 - x));
        }
    }
    return Columns(cols.rbegin(), cols.rend());  // the right-most column first
}

}  // namespace

std::vector<Columns> buildSymbols(const SymbolRecipe& r, Faces& faces, int count) {
    std::vector<Columns> out;
    const Raster raster{0, 15, 0, 15, r.baseline, 0, r.threshold};
    int used = 0;
    for (char32_t c : r.chars) {
        const QString text = QString::fromUcs4(&c, 1);
        // A character missing from the face stops the build, naming its code point.
        if (!faces.covers(r.face, text))
            throw RecipeError(QString("symbol U+%1: face %2 has no glyph").arg(uint(c), 4, 16, QChar('0')).arg(r.face).toStdString());
        out.push_back(rasterize(faces.outline(r.face, r.size, text), 1.0, raster));
        // An empty raster still gets one blank column, so every symbol has a width.
        if (out.back().empty()) out.back().push_back(0);
        used += int(out.back().size());
    }
    // Characters plus dividers must make exactly count symbols.
    if (int(out.size()) + r.dividers != count)
        throw RecipeError(QString("%1 symbol characters and %2 dividers are not %3 symbols")
                              .arg(out.size()).arg(r.dividers).arg(count).toStdString());
    const int rest = r.columns - used;
    // Needs at least one divider, at least 8 columns each, and at most 200 per divider on average.
    if (r.dividers <= 0 || rest < 8 * r.dividers || rest / r.dividers > 200)
        throw RecipeError(QString("%1 columns left for %2 dividers").arg(rest).arg(r.dividers).toStdString());
    // The remainder goes one column each to the first dividers: 100 columns for 3 dividers gives
    // 34, 33, 33, so all symbols together use exactly r.columns.
    for (int d = 0; d < r.dividers; ++d) out.push_back(divider(d, rest / r.dividers + (d < rest % r.dividers ? 1 : 0)));
    return out;
}

}  // namespace ledfonts
