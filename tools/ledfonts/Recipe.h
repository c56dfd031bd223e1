#pragma once
// The recipe the LED data is generated from (tools/ledfonts/recipe.txt): the faces, per sign font
// the face, pixel size, horizontal scale range, synthetic bold and baseline row, the column totals
// and named widths of each glyph set, the symbols and the graphic lists.
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <stdexcept>
#include <vector>

namespace ledfonts {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Face {
    QString id, package, file, licence;
};

struct FontRecipe {
    int index = 0;
    QString name;
    QString face, fallback;  // fallback: a face for characters the main face lacks
    double size = 16;        // pixel size of the em
    int baseline = 12;       // the LED row the baseline lies under
    double bold = 0;         // extra stroke width in LED pixels
    double threshold = 0.5;  // coverage that lights a pixel
    double minScale = 0.5, maxScale = 1.5;
    int columns = 0;         // this font's column total
    std::map<int, int> pinned;  // code -> exact width
    std::map<int, int> limit;   // code -> most columns
    std::vector<int> empty;     // codes stored with no columns
};

struct GlyphSetRecipe {
    QString id;                 // "16", "small32", "large32"
    int top = 0, bottom = 15;   // LED rows glyphs may use
    int bodyTop = 0, bodyBottom = 15;  // rows a glyph's outline is fitted into (marks may spill)
    int columns = 0;            // the set's column total
    int minWidth = 1, maxWidth = 20;
    std::vector<FontRecipe> fonts;
};

struct SymbolRecipe {
    QString face;
    double size = 15;
    int baseline = 12;
    double threshold = 0.45;
    std::vector<char32_t> chars;
    int dividers = 0;  // code-drawn dividers after the characters
    int columns = 0;   // total columns of all symbols
};

struct GraphicListRecipe {
    QString family;  // "16" or "32"
    bool colour = false;
    int records = 0, words = 0;
    std::vector<int> twoPlane;     // 1-based record numbers with two planes
    int firstColumns = 0, firstFrames = 0;
    std::vector<int> singleFrame;  // 1-based record numbers with one frame
    unsigned seed = 1;
};

struct Recipe {
    std::map<QString, Face> faces;
    std::vector<GlyphSetRecipe> sets;
    SymbolRecipe symbols;
    std::vector<GraphicListRecipe> graphics;
    const GlyphSetRecipe& set(const QString& id) const;
};

Recipe readRecipe(const QString& path);

}  // namespace ledfonts
