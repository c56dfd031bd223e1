/*
 * Decodes the BMP stream and finds how far right and down any non-white pixel reaches. It then
 * copies that top-left block into a stamp in which only exact ink pixels take ink.
 */
#include "show/TextStamp.h"

#include <algorithm>

namespace ledshow {

TextStamp prepareTextStamp(std::span<const uint8_t> stream, TColor ink, TColor paper) {
    const PictureResult decoded = decodeBmp(stream);
    if (!decoded.ok()) return {};
    const Picture& p = decoded.picture;
    int right = 0, bottom = 0;  // one past the last non-white column and row
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != kTextPaper) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    TextStamp s;
    // An all-white picture still gives a 1 x 1 stamp of paper.
    s.width = std::max(right, 1);
    s.height = std::max(bottom, 1);
    s.cells.resize(static_cast<size_t>(s.width) * s.height);
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) s.cells[static_cast<size_t>(r) * s.width + c] = p.at(c, r) == kTextInk ? ink : paper;
    return s;
}

}  // namespace ledshow
