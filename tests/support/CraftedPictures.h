#pragma once
// Pictures made to cost far more than they show, built byte by byte: a progressive JPEG of
// repeated scans and a PNG whose compressed stream runs on past its rows.
#include <zlib.h>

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

// A grey 8-bit PNG of w x h, every pixel `level`, whose zlib stream goes on for `extraZeros`
// bytes of zeros after the rows (packed a megabyte at a time, each megabyte the same kilobyte).
inline PictureBytes runOnPng(uint32_t w, uint32_t h, uint8_t level, uint64_t extraZeros) {
    PictureBytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto chunk = [&](const char* type, const PictureBytes& data) {
        const auto be = [&](uint32_t v) {
            png.insert(png.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        };
        be(static_cast<uint32_t>(data.size()));
        const size_t from = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        be(static_cast<uint32_t>(crc32(0, png.data() + from, static_cast<uInt>(png.size() - from))));
    };
    chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
                   uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 8, 0, 0, 0, 0});
    z_stream z{};
    deflateInit(&z, 9);
    PictureBytes buffer(1 << 22);
    const auto pack = [&](const PictureBytes& in, int flush) {
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        deflate(&z, flush);
        return PictureBytes(buffer.data(), z.next_out);
    };
    PictureBytes rows;
    for (uint32_t y = 0; y < h; ++y) rows.push_back(0), rows.insert(rows.end(), w, level);
    PictureBytes stream = pack(rows, Z_FULL_FLUSH);
    uLong adler = adler32(1, rows.data(), static_cast<uInt>(rows.size()));
    const PictureBytes megabyte(1 << 20, 0);
    const PictureBytes packedMegabyte =
        extraZeros >= megabyte.size() ? pack(megabyte, Z_FULL_FLUSH) : PictureBytes{};
    const uLong megabyteAdler = adler32(1, megabyte.data(), static_cast<uInt>(megabyte.size()));
    for (; extraZeros >= megabyte.size(); extraZeros -= megabyte.size()) {
        stream.insert(stream.end(), packedMegabyte.begin(), packedMegabyte.end());
        adler = adler32_combine(adler, megabyteAdler, static_cast<z_off_t>(megabyte.size()));
    }
    const PictureBytes rest(extraZeros, 0);
    PictureBytes tail = pack(rest, Z_FINISH);
    deflateEnd(&z);
    adler = adler32_combine(adler, adler32(1, rest.data(), static_cast<uInt>(rest.size())),
                            static_cast<z_off_t>(rest.size()));
    tail.resize(tail.size() - 4);  // the check value of what the packer saw, not of the whole stream
    tail.insert(tail.end(),
                {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)});
    stream.insert(stream.end(), tail.begin(), tail.end());
    chunk("IDAT", stream);
    chunk("IEND", {});
    return png;
}

// Costly pictures and their honest twins, for the picture layer and the movies' bitmaps alike:
// `says` is part of the refusal, or empty for a picture that decodes (mid grey for JPEG, level
// 200 for PNG).
struct CostlyPicture {
    const char* what;
    PictureBytes file;
    const char* says;
};

inline std::vector<CostlyPicture> costlyPictures() {
    std::vector<CostlyPicture> cases;
    cases.push_back({"a DC scan and 1000 AC scans", manyScanJpeg(64, 64, 1000), "too many scans"});
    cases.push_back({"a DC scan and 999 AC scans", manyScanJpeg(64, 64, 999), ""});
    cases.push_back({"a 1 x 1 PNG whose stream goes on for 256 MB", runOnPng(1, 1, 200, 256u << 20),
                     "far larger than its rows need"});
    cases.push_back({"a 256 x 256 PNG whose stream goes on for 16 MB", runOnPng(256, 256, 200, 16u << 20),
                     "runs on past its rows"});
    cases.push_back({"a 256 x 256 PNG with 32 KB to spare", runOnPng(256, 256, 200, 32u << 10), ""});
    cases.push_back({"a 256 x 256 PNG", runOnPng(256, 256, 200, 0), ""});
    return cases;
}

}  // namespace ledshow::test
