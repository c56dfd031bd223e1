/*
 * Reads and writes the two-word headers of built-in graphics and splits a record into column lists
 * per plane. graphicRecord cuts record n out of a list by its offsets, and expandGraphic decodes
 * that record's header and copies its frames into GraphicFrames.
 */
#include "message/LedGraphics.h"

#include <algorithm>

namespace ledshow {

GraphicHeader decodeGraphicHeader(uint16_t word0, uint16_t word1) {
    GraphicHeader h;
    // The low byte reverses to 2 x C, so shifting right by one gives C: for C = 5, 0x50 reverses
    // to 0x0A, which gives 5. Any high byte in word 1 other than 0xC0 reads as one plane, and the
    // colour tag is not read.
    h.columns = (ReverseBits8(static_cast<uint8_t>(word0)) >> 1) & 0x7F;
    h.frames = ReverseBits8(static_cast<uint8_t>(word1));
    h.twoPlanes = (word1 >> 8) == kTwoPlaneFlag;
    return h;
}

std::array<uint16_t, 2> encodeGraphicHeader(const GraphicHeader& h, bool colour) {
    const auto c2 = static_cast<uint8_t>(2 * h.columns);
    return {static_cast<uint16_t>((colour ? kColourRecordTag : kMonoRecordTag) << 8 | ReverseBits8(c2)),
            static_cast<uint16_t>((h.twoPlanes ? kTwoPlaneFlag : kOnePlaneFlag) << 8 |
                                  ReverseBits8(static_cast<uint8_t>(h.frames)))};
}

std::span<const uint16_t> graphicRecord(const GraphicListView& list, int n) {
    // Record n spans offsets[n] to offsets[n + 1], so n + 1 must also be an offset.
    if (n < 0 || static_cast<size_t>(n) + 1 >= list.offsets.size()) return {};
    const size_t begin = list.offsets[n], end = list.offsets[n + 1];
    if (begin > end || end > list.data.size()) return {};
    return list.data.subspan(begin, end - begin);
}

GraphicFrames expandGraphic(std::span<const uint16_t> record, bool colour) {
    GraphicFrames g;
    g.colour = colour;
    if (record.size() < 2) return g;
    const GraphicHeader h = decodeGraphicHeader(record[0], record[1]);
    if (h.words() > record.size() || h.columns == 0 || h.frames == 0) return g;
    g.columns = h.columns;
    g.frames = h.frames;
    const auto frame = [&](int f, int plane) {
        // Frames follow the header back to back, each made of one or two planes of C words. For C
        // = 4 with two planes, frame 1's Color2 starts at 2 + 8 + 4 = 14.
        const size_t at = 2 + static_cast<size_t>(f) * h.columns * (h.twoPlanes ? 2 : 1) + plane * h.columns;
        return record.subspan(at, h.columns);
    };
    for (int f = 0; f < h.frames; ++f) {
        const auto one = frame(f, 0);
        g.color1.insert(g.color1.end(), one.begin(), one.end());
        // Read as mono, a two-plane record gives only its Color1 columns.
        if (!colour) continue;
        const auto two = h.twoPlanes ? frame(f, 1) : one;
        g.color2.insert(g.color2.end(), two.begin(), two.end());
    }
    return g;
}

}  // namespace ledshow
