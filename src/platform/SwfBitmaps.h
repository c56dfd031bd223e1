#pragma once
// The bitmaps of an SWF movie: JPEG (with the movie's shared tables), PNG and GIF data inside the
// JPEG tags, JPEG with a zlib alpha plane, and the zlib lossless formats. Decoders return an error
// instead of exiting; no bitmap is larger than kMaxBitmapPixels.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/SwfTypes.h"

namespace ledshow::swf {

constexpr int64_t kMaxBitmapPixels = 16'000'000;

struct BitmapSource {
    enum Kind : uint8_t { Jpeg, Lossless } kind = Jpeg;
    std::span<const uint8_t> tables;  // JPEGTables for DefineBits
    std::span<const uint8_t> image;   // picture data, or the zlib stream of a lossless bitmap
    std::span<const uint8_t> alpha;   // zlib alpha plane of DefineBitsJPEG3/4
    // Lossless bitmaps: version 1 or 2, format 3, 4 or 5, size and colour table length.
    int version = 1, format = 5, width = 0, height = 0, tableSize = 0;
};

// The size the data declares, read without decoding. False when it cannot be read.
bool bitmapSize(const BitmapSource& src, int& width, int& height);
// Decodes the bitmap; null with a reason when the data is damaged or too large.
BitmapPtr decodeBitmap(const BitmapSource& src, std::string& error);

// Inflates a zlib stream into at most `limit` bytes (fewer when the stream ends or breaks first);
// false when the stream is damaged before it ends.
bool inflateZlib(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out);

}  // namespace ledshow::swf
