// The bitmaps inside SWF movies: JPEG, PNG and GIF data written by outside encoders (cjpeg and
// ImageMagick), JPEG split into shared tables and picture, JPEG with a zlib alpha plane, and each
// lossless format; damaged data is refused without exiting.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/SwfBitmaps.h"
#include "support/CraftedPictures.h"

namespace ledshow::swf {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// At 16 x 8 a JPEG alpha plane is kW * kH = 128 bytes. The tested columns 2 and 13 sit well away
// from the seam at column 8, where JPEG blurs the colours together.
constexpr int kW = 16, kH = 8;
// Left half (200, 40, 40), right half (40, 40, 200).
const uint8_t kLeft[3] = {200, 40, 40}, kRight[3] = {40, 40, 200};

// The suite setup writes every source picture once into a temporary directory, and each test reads
// them back through file().
class Encoded : public ::testing::Test {
protected:
    // Writes a binary PPM (the P6 header, then three bytes a pixel, top row first) and converts it
    // with cjpeg and convert. Any tool that exits with a non-zero status stops the setup.
    static void SetUpTestSuite() {
        // The process id keeps two runs at the same time from sharing one directory.
        dir_ = fs::temp_directory_path() / ("swfbmp-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream ppm(dir_ / "in.ppm", std::ios::binary);
        ppm << "P6\n" << kW << " " << kH << "\n255\n";
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) ppm.write(reinterpret_cast<const char*>(x < kW / 2 ? kLeft : kRight), 3);
        // Closing flushes the PPM before the outside tools read it.
        ppm.close();
        const std::string in = (dir_ / "in.ppm").string();
        ASSERT_EQ(std::system(("cjpeg -quality 95 '" + in + "' > '" + (dir_ / "a.jpg").string() + "'").c_str()), 0);
        ASSERT_EQ(std::system(("convert '" + in + "' '" + (dir_ / "a.png").string() + "'").c_str()), 0);
        // Alpha at 50% comes out near 128, which is the alpha the PNG-with-alpha case expects.
        ASSERT_EQ(std::system(("convert '" + in + "' -alpha set -channel A -evaluate set 50% '" +
                               (dir_ / "alpha.png").string() + "'").c_str()), 0);
        ASSERT_EQ(std::system(("convert '" + in + "' '" + (dir_ / "a.gif").string() + "'").c_str()), 0);
        // Interlaced rows arrive out of order: this one is kLeft above and kRight below.
        std::ofstream rows(dir_ / "rows.ppm", std::ios::binary);
        rows << "P6\n" << kW << " " << kH << "\n255\n";
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) rows.write(reinterpret_cast<const char*>(y < kH / 2 ? kLeft : kRight), 3);
        rows.close();
        // The top and bottom halves differ, so a decoder that kept the interlaced passes in stored
        // order would put colours in the wrong rows.
        ASSERT_EQ(std::system(("convert '" + (dir_ / "rows.ppm").string() + "' -interlace GIF '" +
                               (dir_ / "interlaced.gif").string() + "'").c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // Reads a generated file whole; a missing file gives empty bytes.
    static Bytes file(const char* name) {
        std::ifstream f(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    static inline fs::path dir_;
};

// The buffer is sized by compressBound and then shrunk to the length compress() wrote, giving the
// zlib stream that lossless tags and JPEG alpha planes carry.
Bytes zlib(const Bytes& raw) {
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(n);
    compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(n);
    return out;
}

// Premultiplied 0xAARRGGBB near the colour at `alpha`.
void expectPixel(const Bitmap& b, int x, int y, const uint8_t rgb[3], int alpha, int tol, const std::string& what) {
    // Pixels are stored row by row: (13, 4) at width 16 is index 4 * 16 + 13 = 77.
    const uint32_t px = b.argb[static_cast<size_t>(y) * b.width + x];
    EXPECT_NEAR(int(px >> 24), alpha, 2) << what;
    // Colours are expected premultiplied. Red 200 at alpha 128 gives 200 * 128 / 255 = 100.
    EXPECT_NEAR(int((px >> 16) & 0xFF), rgb[0] * alpha / 255, tol) << what;
    EXPECT_NEAR(int((px >> 8) & 0xFF), rgb[1] * alpha / 255, tol) << what;
    EXPECT_NEAR(int(px & 0xFF), rgb[2] * alpha / 255, tol) << what;
}

// Decodes `src` and checks its size and one pixel from each half. A failed ASSERT here returns
// from this helper only, and the caller's later cases still run.
void expectHalves(const BitmapSource& src, int alpha, int tol, const std::string& what) {
    std::string error;
    BitmapPtr b = decodeBitmap(src, error);
    ASSERT_TRUE(b) << what << ": " << error;
    ASSERT_EQ(b->width, kW) << what;
    ASSERT_EQ(b->height, kH) << what;
    expectPixel(*b, 2, 3, kLeft, alpha, tol, what + " left");
    expectPixel(*b, 13, 4, kRight, alpha, tol, what + " right");
}

// The picture's DQT and DHT segments moved into a tables-only stream, as DefineBits stores them.
std::pair<Bytes, Bytes> splitTables(const Bytes& jpg) {
    Bytes tables{0xFF, 0xD8}, image{0xFF, 0xD8};
    // Each segment after SOI is FF, a marker byte, then a big-endian length that counts itself, so
    // it spans 2 + length bytes. A DQT with length bytes 00 43 spans 69 bytes.
    size_t i = 2;
    while (i + 4 <= jpg.size()) {
        const uint8_t m = jpg[i + 1];
        if (m == 0xDA) break;  // start of scan: the rest is the picture
        const size_t len = 2 + ((jpg[i + 2] << 8) | jpg[i + 3]);
        // DQT (DB) and DHT (C4) go to the tables stream, and every other segment stays with the
        // picture.
        Bytes& to = (m == 0xDB || m == 0xC4) ? tables : image;
        to.insert(to.end(), jpg.begin() + std::ptrdiff_t(i), jpg.begin() + std::ptrdiff_t(i + len));
        i += len;
    }
    // From the start of scan on, the scan data and the closing EOI are copied to the picture
    // unchanged.
    image.insert(image.end(), jpg.begin() + std::ptrdiff_t(i), jpg.end());
    // The tables stream gets its own EOI, so each stream is bracketed by SOI and EOI.
    tables.insert(tables.end(), {0xFF, 0xD9});
    return {tables, image};
}

TEST_F(Encoded, PicturesInsideJpegTags) {
    const Bytes jpg = file("a.jpg");
    BitmapSource src;
    src.image = jpg;
    expectHalves(src, 255, 12, "JPEG");

    // An end marker and a start marker ahead of the real stream must still decode to the same
    // picture.
    Bytes stray{0xFF, 0xD9, 0xFF, 0xD8};
    stray.insert(stray.end(), jpg.begin(), jpg.end());
    src.image = stray;
    expectHalves(src, 255, 12, "JPEG after a stray end-and-start pair");

    const auto [tables, image] = splitTables(jpg);
    BitmapSource split;
    split.tables = tables;
    split.image = image;
    expectHalves(split, 255, 12, "JPEG with shared tables");

    // A plane of 128 bytes, each 128, sets alpha 128 on every pixel. The tolerance of 8 allows for
    // JPEG error scaled down by premultiplying.
    const Bytes alpha = zlib(Bytes(kW * kH, 128));
    src.image = jpg;
    src.alpha = alpha;
    expectHalves(src, 128, 8, "JPEG with an alpha plane");

    const Bytes png = file("a.png"), alphaPng = file("alpha.png"), gif = file("a.gif"), interlaced = file("interlaced.gif");
    BitmapSource other;
    other.image = png;
    expectHalves(other, 255, 0, "PNG");
    other.image = alphaPng;
    expectHalves(other, 128, 2, "PNG with alpha");
    other.image = gif;
    expectHalves(other, 255, 0, "GIF");
    other.image = interlaced;
    std::string error;
    const BitmapPtr rows = decodeBitmap(other, error);
    ASSERT_TRUE(rows) << error;
    // Column 5 of each row is checked: the top four rows are kLeft and the bottom four kRight, as
    // rows.ppm was written.
    for (int y = 0; y < kH; ++y) expectPixel(*rows, 5, y, y < kH / 2 ? kLeft : kRight, 255, 0, "interlaced GIF row " + std::to_string(y));
}

TEST(SwfBitmap, LosslessFormats) {
    struct Case {
        const char* what;
        int version, format, tableSize;
        Bytes raw;
        int alpha;
    };
    // The colour table comes before the indices. Version 2 entries are RGBA, already premultiplied
    // at alpha 128: 200 * 128 / 255 = 100 and 40 * 128 / 255 = 20.
    Bytes cmap1{200, 40, 40, 40, 40, 200}, cmap2{100, 20, 20, 128, 20, 20, 100, 128};  // v2 stored premultiplied
    Bytes pix15, pix24, argb;
    for (int y = 0; y < kH; ++y) {
        const size_t row = cmap1.size();
        (void)row;
        for (int x = 0; x < kW; ++x) {
            const bool left = x < kW / 2;
            cmap1.push_back(left ? 0 : 1);
            cmap2.push_back(left ? 0 : 1);
            const uint8_t* c = left ? kLeft : kRight;
            // Keeps the top five bits of each channel, with red highest, stored big-endian. For
            // kLeft that is 25 << 10 | 5 << 5 | 5 = 25765.
            const uint16_t v = static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
            pix15.insert(pix15.end(), {uint8_t(v >> 8), uint8_t(v)});
            // Each 24-bit pixel takes four bytes, the first of them 0.
            pix24.insert(pix24.end(), {0, c[0], c[1], c[2]});
            // Alpha 128 with colours already premultiplied: the same values expectPixel derives.
            argb.insert(argb.end(), {128, uint8_t(c[0] * 128 / 255), uint8_t(c[1] * 128 / 255), uint8_t(c[2] * 128 / 255)});
        }
    }
    const Case cases[] = {
        {"colour-mapped RGB", 1, 3, 2, cmap1, 255},
        {"colour-mapped RGBA", 2, 3, 2, cmap2, 128},
        {"15-bit", 1, 4, 0, pix15, 255},
        {"24-bit", 1, 5, 0, pix24, 255},
        {"premultiplied ARGB", 2, 5, 0, argb, 128},
    };
    for (const Case& c : cases) {
        const Bytes packed = zlib(c.raw);
        BitmapSource src;
        src.kind = BitmapSource::Lossless;
        src.version = c.version, src.format = c.format, src.tableSize = c.tableSize;
        src.width = kW, src.height = kH;
        src.image = packed;
        expectHalves(src, c.alpha, 8, c.what);

        // Cut short: refused, not read past.
        src.image = std::span(packed).first(packed.size() / 2);
        std::string error;
        EXPECT_FALSE(decodeBitmap(src, error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SwfBitmap, DamagedPicturesAreRefused) {
    // Each of these truncated or bare streams, the empty one last, must give null and a non-empty
    // error.
    const Bytes cases[] = {
        {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03},  // a frame header, then nothing
        {0xFF, 0xD8, 0xFF, 0xD9},
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
        {'G', 'I', 'F', '8', '9', 'a', 16, 0, 8, 0},
        {},
    };
    for (const Bytes& c : cases) {
        BitmapSource src;
        src.image = c;
        std::string error;
        EXPECT_FALSE(decodeBitmap(src, error)) << c.size();
        EXPECT_FALSE(error.empty());
    }
    // A frame header claiming 60000 x 60000 pixels is refused before any decoding.
    BitmapSource huge;
    // In the frame header, the precision byte 08 is followed by the big-endian height and then the
    // width.
    const Bytes big{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xEA, 0x60, 0xEA, 0x60, 0x03};
    huge.image = big;
    std::string error;
    EXPECT_FALSE(decodeBitmap(huge, error));
    // The failure must name the size limit, not merely happen.
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// The picture layer's bounds hold inside movies too: too many JPEG scans, PNG data far larger
// than its rows or running on past them.
TEST(SwfBitmap, CostlyPicturesAreRefused) {
    for (const test::CostlyPicture& c : test::costlyPictures()) {
        BitmapSource src;
        src.image = c.file;
        std::string error;
        const BitmapPtr b = decodeBitmap(src, error);
        // A non-empty `says` means the picture must be refused with that text in its error. An
        // empty one means it must decode.
        if (*c.says) {
            EXPECT_FALSE(b) << c.what;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        } else {
            ASSERT_TRUE(b) << c.what << ": " << error;
            // Masking off alpha, the last pixel is compared with one grey for files that start
            // with 0x89, the first byte of the PNG signature, and another grey for all other
            // files.
            EXPECT_EQ(b->argb.back() & 0xFFFFFF, c.file[0] == 0x89 ? 0xC8C8C8u : 0x808080u) << c.what;
        }
    }
}

}  // namespace
}  // namespace ledshow::swf
