#pragma once
// Pictures made to cost far more than they show, built byte by byte: a progressive JPEG of
// repeated scans.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ledshow::test {

using PictureBytes = std::vector<uint8_t>;

// A grey progressive JPEG of w x h (multiples of 8): a DC scan, then `acScans` identical AC scans
// that say "nothing here" for every block in runs of up to 32767 blocks, so each scan is a few
// bytes and still a pass over the whole picture. The picture is mid grey.
inline PictureBytes manyScanJpeg(int w, int h, int acScans) {
    PictureBytes j{0xFF, 0xD8};
    const auto segment = [&](uint8_t marker, const PictureBytes& body) {
        j.insert(j.end(), {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)});
        j.insert(j.end(), body.begin(), body.end());
    };
    PictureBytes dqt{0};
    dqt.insert(dqt.end(), 64, 1);
    segment(0xDB, dqt);
    segment(0xC2, {8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0});
    // DC table: the single 1-bit code 0 for "no difference". AC table: 4-bit codes 0..14 for the
    // end-of-band runs of 2^0 .. 2^14 blocks.
    segment(0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
    PictureBytes dht{0x10, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int r = 0; r < 15; ++r) dht.push_back(uint8_t(r << 4));
    segment(0xC4, dht);
    const size_t blocks = size_t(w / 8) * size_t(h / 8);
    segment(0xDA, {1, 1, 0x00, 0, 0, 0});
    j.insert(j.end(), (blocks + 7) / 8, 0);
    // The AC scan's bits, most significant first.
    PictureBytes ac;
    int used = 8;
    const auto bits = [&](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (used == 8) ac.push_back(0), used = 0;
            if ((v >> i) & 1) ac.back() |= uint8_t(0x80 >> used);
            ++used;
        }
    };
    for (size_t left = blocks; left > 0;) {
        const size_t run = std::min<size_t>(left, 32767);
        int r = 0;
        while ((size_t(2) << r) <= run) ++r;
        bits(uint32_t(r), 4);
        if (r > 0) bits(uint32_t(run - (size_t(1) << r)), r);
        left -= run;
    }
    PictureBytes stuffed;
    for (uint8_t c : ac) {
        stuffed.push_back(c);
        if (c == 0xFF) stuffed.push_back(0);
    }
    for (int s = 0; s < acScans; ++s) {
        segment(0xDA, {1, 1, 0x00, 1, 63, 0});
        j.insert(j.end(), stuffed.begin(), stuffed.end());
    }
    j.insert(j.end(), {0xFF, 0xD9});
    return j;
}

}  // namespace ledshow::test
