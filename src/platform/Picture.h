#pragma once
// Pictures the user loads (BMP and JPEG) decoded into one plain RGB buffer, and the few operations
// the windows need on them. Every file is untrusted: each size and offset is checked against the
// file before it is used, and a damaged file is refused with a message the user can read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ledshow {

// Pixels are 0x00BBGGRR (red in the low byte, as the show's colours), rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, uint32_t c) { pixels[static_cast<size_t>(y) * width + x] = c; }
};

// A decoded picture, or why there is none.
struct PictureResult {
    Picture picture;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// The largest picture we decode: anything bigger is refused before memory is taken for it.
constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

// BMP: 1, 4, 8, 16, 24 and 32 bits, uncompressed, RLE4/RLE8 and bit fields, bottom-up or top-down.
PictureResult decodeBmp(std::span<const uint8_t> file);
// JPEG through libjpeg (greyscale, YCbCr and CMYK files).
PictureResult decodeJpeg(std::span<const uint8_t> file);
// PNG through libpng (every colour type and bit depth; transparent parts come out on black). Only
// the program's own built-in pictures are PNG: Load Picture does not offer it.
PictureResult decodePng(std::span<const uint8_t> file);
// Why a PNG's compressed image data may not be handed to libpng, or empty when it may: it holds
// far more than the rows can need, or its stream runs on past the rows (libpng would inflate all
// that follows them, gigabytes of zeros if asked). Expects a file whose size was found acceptable.
std::string pngImageDataProblem(std::span<const uint8_t> file);
// Picks the decoder (BMP or JPEG) by the file's first bytes.
PictureResult decodePicture(std::span<const uint8_t> file);
// Reads and decodes a file; the error names the file.
PictureResult loadPicture(const std::string& path);

// A 24-bit bottom-up BMP file image of the picture.
std::vector<uint8_t> encodeBmp24(const Picture& picture);

// The picture stretched (or shrunk) onto w x h pixels by nearest pixel, as a bitmap stretch does.
Picture stretchPicture(const Picture& source, int w, int h);

}  // namespace ledshow
