#pragma once
// Small stand-ins for the LED tables: every slot has its own width and its columns name the slot
// (slot x 16 + column + 1), so a fetch that lands one slot off, or copies too few columns, shows.
#include <vector>

#include "message/LedTables.h"

namespace ledshow::testing {

struct GlyphSetFixture {
    std::vector<uint16_t> boundaries, columns;
    GlyphSetView view() const { return {boundaries, columns}; }
    // width(slot) columns per slot; a width of 0 makes the slot empty.
    template <class Width>
    GlyphSetFixture(int slots, Width width) {
        boundaries.push_back(0);
        for (int s = 0; s < slots; ++s) {
            for (int j = 0; j < width(s); ++j) columns.push_back(static_cast<uint16_t>(s * 16 + j + 1));
            boundaries.push_back(static_cast<uint16_t>(columns.size()));
        }
    }
    static uint16_t column(int slot, int j) { return static_cast<uint16_t>(slot * 16 + j + 1); }
};

inline std::vector<uint8_t> spacingFlagsFixture() {
    std::vector<uint8_t> f(256, kSpacedFlag);
    for (uint8_t c : kJoiningGlyphCodes) f[c] = 0;
    return f;
}

}  // namespace ledshow::testing
