#pragma once
// Everything the generator makes, and how it is written: the C++ tables, SOURCES.md and the proof
// sheets in data/message/.
#include <QString>
#include <vector>

#include "FontSets.h"
#include "Recipe.h"

namespace ledfonts {

using Record = std::vector<uint16_t>;

struct Generated {
    BuiltSet set16, small32, large32;
    std::vector<Columns> symbols;
    std::vector<Record> colour16, mono16, colour32, mono32;
};

// Pieces laid end to end, with the offsets table that indexes them (entry n is where piece n
// starts, the last entry the total); 16-bit like the tables.
struct Flat {
    std::vector<uint16_t> offsets, data;
};
Flat flatten(const std::vector<std::vector<uint16_t>>& pieces);

// The spacing flags of both families: 0 for the 32 codes that join the next glyph, else 8.
std::vector<uint8_t> spacingFlags();

Generated generate(const Recipe& recipe, Faces& faces);
void writeAll(const Recipe& recipe, const Generated& g, const QString& folder);

// Renders every font at scale 1 and writes its proof sheet: for tuning the recipe.
int explore(const Recipe& recipe, Faces& faces, const QString& folder);

// Throws, naming the face, when a face file's SHA-256 differs from the one SOURCES.md lists.
void checkFaceSums(const Recipe& recipe, const QString& sourcesMd);
// Byte-for-byte comparison of every file of `expected` with its namesake in `actual`.
bool compareFolders(const QString& actual, const QString& expected);

}  // namespace ledfonts

namespace ledfonts {
// The proof sheets (PNG) of the generated data, drawn through the program's own fetch functions.
void writeProofSheets(const Generated& g, const QString& folder);
}  // namespace ledfonts
