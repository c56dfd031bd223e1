#include "TileArt.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ledshow::tiles {

namespace {

// Colour keys of the tiles.
constexpr TColor kKeys[4] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF};  // black, red, lime, yellow

constexpr int kFamilies = 11;
constexpr int kPeriods[] = {8, 16, 4, 32, 64, 2};

// One motif: which key (0..3, 0 = background) the band cell (x, j) of a band b rows high takes.
// `v` picks a variant within the family (duty, phase, fill).
int motif(int family, int period, int v, int b, int x, int j) {
    const int p = period;
    const int xm = x % p;
    const int half = p / 2 > 0 ? p / 2 : 1;
    const double centre = (b - 1) / 2.0;
    switch (family) {
        case 0: {  // dashes: a run of on cells per period, several duties
            const int on = std::max(1, p * (1 + v % 3) / 4);
            return (xm + v / 3) % p < on ? 1 + (j % 2) * (v % 2) : 0;
        }
        case 1: {  // chevrons: a V per period, outline or filled
            const int depth = std::abs(xm - half) * std::max(1, b - 1) / half;
            return v % 2 ? (j >= depth ? 1 : 0) : (j == depth ? 1 + v / 2 % 3 : 0);
        }
        case 2: {  // waves: a sine line, one or two cells thick
            const double s = centre + centre * std::sin(2 * M_PI * (x + v) / p);
            return std::fabs(j - s) <= 0.5 + 0.5 * (v % 2) ? 1 + (v / 2) % 3 : 0;
        }
        case 3: {  // checkers: cells of one or two columns per square
            const int cw = std::max(1, p / 4), ch = std::max(1, std::min(b, 1 + v % 3));
            return ((x / cw) + (j / ch)) % 2 == 0 ? 1 + (v / 3) % 3 : 0;
        }
        case 4: {  // ropes: slanted strands
            const int slope = 1 + v % 2;
            return (x + j * slope + (v / 2)) % p < half ? 1 + ((x + j * slope) / half) % 2 * ((v / 2) % 2) : 0;
        }
        case 5: {  // bricks: courses of bricks with mortar lines
            const int ch = std::max(2, b / 2 + (v % 2));
            const int course = j / ch;
            const bool mortar = j % ch == ch - 1 || (x + (course % 2) * half) % p == 0;
            return mortar ? (v / 2 % 2 ? 3 : 0) : 1 + (v / 2 % 2);
        }
        case 6: {  // diamonds
            const double dx = std::fabs(xm - (p - 1) / 2.0) / std::max(1.0, p / 2.0);
            const double dy = b > 1 ? std::fabs(j - centre) / (b / 2.0) : 0;
            const double r = dx + dy;
            if (v % 2) return r <= 1.0 ? (r <= 0.5 ? 3 : 1) : 0;
            return r <= 1.0 && r > 0.55 ? 1 : (r <= 0.3 && v % 3 ? 2 : 0);
        }
        case 7: {  // dots: small blocks on a row or a lattice
            const int size = std::max(1, p / 4);
            const bool row = b < 3 || std::abs(j - (int)centre) < 1 + v % 2;
            return xm < size && row ? 1 + v % 3 : 0;
        }
        case 8: {  // saw teeth: a rising edge per period
            const int level = xm * b / p;
            return (v % 2 ? j <= level : j == level) ? 1 + (v / 2) % 3 : 0;
        }
        case 9: {  // ladders: two rails and rungs
            const bool rail = j == 0 || j == b - 1;
            const bool rung = xm < 1 + v % 2;
            return rail ? 1 : (rung ? 2 + (v % 2) : 0);
        }
        default: {  // braids: two strands crossing
            const double a = centre + centre * std::sin(2 * M_PI * x / p);
            const double c = centre - centre * std::sin(2 * M_PI * x / p);
            if (std::fabs(j - a) < 0.6) return 1;
            if (std::fabs(j - c) < 0.6) return 2 + v % 2;
            return 0;
        }
    }
}

// The b band rows of one candidate, keys already mapped to the set's palette.
std::vector<TColor> band(BorderTileSet set, int family, int period, int v, int b) {
    std::vector<TColor> cells(size_t(kBorderTileWidth) * b);
    // Colored tiles rotate which key plays which part; Single tiles are red on black.
    const int turn = v % 3;
    for (int j = 0; j < b; ++j)
        for (int x = 0; x < kBorderTileWidth; ++x) {
            int k = motif(family, period, v, b, x, j);
            if (set == BorderTileSet::Single) k = k ? 1 : 0;
            else if (k == 1) k = 1 + ((v % 2 ? j : x / std::max(1, period / 2)) + turn) % 3;  // stripes of keys
            else if (k) k = 1 + (k - 1 + turn) % 3;
            cells[size_t(j) * kBorderTileWidth + x] = kKeys[k];
        }
    return cells;
}

bool worthKeeping(BorderTileSet set, const std::vector<TColor>& cells) {
    // The band's outer and inner rows both show, so a tile looks as thick as its caption says.
    const size_t rows = cells.size() / kBorderTileWidth;
    auto rowLit = [&](size_t j) {
        for (int x = 0; x < kBorderTileWidth; ++x)
            if (cells[j * kBorderTileWidth + size_t(x)]) return true;
        return false;
    };
    if (!rowLit(0) || !rowLit(rows - 1)) return false;
    int lit = 0;
    bool keys[4] = {};
    for (TColor c : cells) {
        lit += c != 0;
        for (int k = 0; k < 4; ++k) keys[k] |= c == kKeys[k];
    }
    if (lit == 0) return false;
    // A Colored tile shows at least two of its lit keys, so recolouring shows.
    if (set == BorderTileSet::Colored && int(keys[1]) + keys[2] + keys[3] < 2 && cells.size() > 64) return false;
    return true;
}

}  // namespace

Picture drawTileSheet(BorderTileSet set) {
    const int n = borderTileCount(set);
    Picture sheet(kBorderTileWidth, kBorderTileHeight * n, 0);
    int index = 0;
    while (index < n) {
        const int b = borderTileThickness(set, index);
        int count = 0;
        while (index + count < n && borderTileThickness(set, index + count) == b) ++count;
        std::vector<std::vector<TColor>> kept;
        // Walk the candidates in a fixed order; a band equal to one kept already is passed over.
        for (int v = 0; int(kept.size()) < count; ++v)
            for (int period : kPeriods)
                for (int f = 0; f < kFamilies && int(kept.size()) < count; ++f) {
                    if (int(kept.size()) >= count) break;
                    // Spread the families over the periods so neighbours in the combo differ.
                    const int family = (f + v + b) % kFamilies;
                    std::vector<TColor> cells = band(set, family, period, v, b);
                    if (!worthKeeping(set, cells)) continue;
                    bool seen = false;
                    for (const auto& k : kept) seen |= k == cells;
                    if (!seen) kept.push_back(std::move(cells));
                }
        const int offset = borderTileRowOffset(b);
        for (int t = 0; t < count; ++t)
            for (int j = 0; j < b; ++j)
                for (int x = 0; x < kBorderTileWidth; ++x)
                    sheet.set(x, (index + t) * kBorderTileHeight + offset + j, kept[size_t(t)][size_t(j) * kBorderTileWidth + x]);
        index += count;
    }
    return sheet;
}

}  // namespace ledshow::tiles
