#pragma once
// Proof sheets: LED lines drawn as dots into a PNG picture, so the generated data can be looked at.
#include <QImage>
#include <cstdint>
#include <vector>

namespace ledfonts {

// One line of a proof sheet in sign order: column 0 is the right-most column; `rows` rows, bit r
// = row r. Colour planes: a dot lit in plane 1 alone is red, in plane 2 alone green, in both amber.
struct ProofLine {
    std::vector<uint32_t> plane1, plane2;
    int rows = 16;
};

// Lines stacked top to bottom, right-aligned like the sign, each dot `dot` pixels wide.
QImage proofSheet(const std::vector<ProofLine>& lines, int dot);

}  // namespace ledfonts
