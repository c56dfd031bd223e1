// The picture layer against files written by outside encoders (ImageMagick, cjpeg) and against
// djpeg's own decoding, plus damaged files that must be refused without reading past the end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Bytes.h"
#include "platform/Picture.h"
#include "support/CraftedPictures.h"

using namespace ledshow;
namespace fs = std::filesystem;

namespace {

uint32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Every pixel says where it is: red = column, green = row, so a flip or a transposition shows.
Picture coordinatePicture(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, rgb(x * 16 + 8, y * 32 + 16, 100));
    return p;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writePpm(const fs::path& path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (uint32_t c : p.pixels) out.put(char(c & 0xFF)).put(char((c >> 8) & 0xFF)).put(char((c >> 16) & 0xFF));
}

// Binary PPM as the outside tools write it (P6, maxval 255, one whitespace after the header).
Picture readPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    Picture p(w, h);
    for (auto& c : p.pixels) {
        const int r = in.get(), g = in.get(), b = in.get();
        c = rgb(r, g, b);
    }
    return in ? p : Picture();
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "picture-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        source = coordinatePicture(13, 7);  // odd width: every bitmap row needs padding
        writePpm(dir / "in.ppm", source);
    }
    void TearDown() override { fs::remove_all(dir); }
    void run(const std::string& command) {
        ASSERT_EQ(std::system(("cd '" + dir.string() + "' && " + command).c_str()), 0) << command;
    }
    fs::path dir;
    Picture source;
};

void expectSame(const Picture& got, const Picture& want) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << "pixel (" << x << ", " << y << ")";
}

}  // namespace

// Each kind of bitmap ImageMagick writes, decoded by us and compared with ImageMagick's own reading.
TEST_F(PictureFiles, BitmapsOfEveryDepthMatchTheEncodersReading) {
    const struct {
        const char* name;
        const char* options;
        int bpp;
    } cases[] = {
        {"24.bmp", "BMP3:", 24},
        {"os2.bmp", "-type truecolor BMP2:", 24},
        {"8.bmp", "-type palette BMP3:", 8},
        {"4.bmp", "-colors 12 -type palette BMP3:", 4},
        {"1.bmp", "-monochrome BMP3:", 1},
        {"rle8.bmp", "-type palette -compress RLE BMP3:", 8},
        {"32.bmp", "-alpha on BMP:", 32},
        {"16.bmp", "-define bmp:subtype=RGB565 BMP:", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string("convert in.ppm ") + c.options + c.name + " && convert " + c.name + " -alpha off -depth 8 ppm:" +
            c.name + ".ppm");
        const std::vector<uint8_t> file = readFile(dir / c.name);
        const uint32_t headerSize = getLe32(&file[14]);
        ASSERT_EQ(headerSize == 12 ? getLe16(&file[24]) : getLe16(&file[28]), c.bpp);
        const PictureResult r = loadPicture((dir / c.name).string());
        ASSERT_TRUE(r.ok()) << r.error;
        expectSame(r.picture, readPpm(dir / (std::string(c.name) + ".ppm")));
    }
    // The true-colour ones are lossless: they give the very pixels we wrote.
    expectSame(loadPicture((dir / "24.bmp").string()).picture, source);
    expectSame(loadPicture((dir / "32.bmp").string()).picture, source);
}

TEST_F(PictureFiles, TopDownBitmapReadsLikeBottomUpAndOurWriterRoundTrips) {
    std::vector<uint8_t> file = encodeBmp24(source);
    expectSame(decodeBmp(file).picture, source);
    // Flip the rows and negate the height: the same picture stored top-down.
    const size_t stride = (13 * 3 + 3) & ~3u;
    std::vector<uint8_t> topDown(file.begin(), file.begin() + 54);
    for (int row = 6; row >= 0; --row)
        topDown.insert(topDown.end(), file.begin() + 54 + row * stride, file.begin() + 54 + (row + 1) * stride);
    putLe32(&topDown[22], static_cast<uint32_t>(-7));
    expectSame(decodeBmp(topDown).picture, source);
}

TEST(Picture, Rle4CodesAndSkipsAreDecoded) {
    // 4 x 2, 4 bits. Bottom row: a run of one pixel, then a literal of three; top row: a delta
    // skips one pixel, then a run of one.
    std::vector<uint8_t> f(54 + 16 * 4, 0);
    f[0] = 'B', f[1] = 'M';
    putLe32(&f[10], static_cast<uint32_t>(f.size()));
    putLe32(&f[14], 40), putLe32(&f[18], 4), putLe32(&f[22], 2), putLe16(&f[26], 1), putLe16(&f[28], 4);
    putLe32(&f[30], 2);
    putLe32(&f[54 + 4], 0x0000FF);   // index 1: blue
    putLe32(&f[54 + 8], 0x00FF00);   // index 2: green
    putLe32(&f[54 + 12], 0xFF0000);  // index 3: red
    const std::vector<uint8_t> codes = {1, 0x10, 0, 3, 0x23, 0x10, 0, 0, 0, 2, 1, 0, 1, 0x30, 0, 1};
    f.insert(f.end(), codes.begin(), codes.end());
    const PictureResult r = decodeBmp(f);
    ASSERT_TRUE(r.ok()) << r.error;
    const uint32_t blue = rgb(0, 0, 255), green = rgb(0, 255, 0), red = rgb(255, 0, 0);
    // Row 0 of the file is the bottom row.
    EXPECT_EQ(r.picture.pixels, (std::vector<uint32_t>{0, red, 0, 0, blue, green, red, blue}));
}

// Damaged bitmaps are refused with a message; none may be read past its end (ASan watches).
TEST(Picture, DamagedBitmapsAreRefused) {
    const std::vector<uint8_t> good = encodeBmp24(coordinatePicture(5, 3));
    ASSERT_TRUE(decodeBmp(good).ok());
    // Only the last row's padding byte may be missing.
    EXPECT_TRUE(decodeBmp(std::span(good).first(good.size() - 1)).ok());
    for (size_t n = 0; n < good.size() - 1; ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        const PictureResult r = decodeBmp(cut);
        EXPECT_FALSE(r.ok()) << "cut at " << n;
        EXPECT_TRUE(r.picture.empty());
    }
    const struct {
        size_t at;
        uint32_t value;
        int bytes;
        const char* says;
    } damage[] = {
        {10, 0xFFFFFFF0u, 4, "missing"},    // pixel offset past the end
        {14, 1000, 4, "header"},            // header size
        {18, 0, 4, "no pixels"},            // width 0
        {18, 0x7FFFFFFF, 4, "too large"},   // width
        {22, 0x80000000u, 4, "too large"},  // height -2^31
        {28, 7, 2, "not supported"},        // bits per pixel
        {30, 9, 4, "not supported"},        // compression
        {28, 8, 2, "colour table"},         // 8 bits: a table of 256 entries that is not there
    };
    for (const auto& d : damage) {
        std::vector<uint8_t> bad = good;
        if (d.bytes == 4) putLe32(&bad[d.at], d.value);
        else putLe16(&bad[d.at], static_cast<uint16_t>(d.value));
        const PictureResult r = decodeBmp(bad);
        EXPECT_NE(r.error.find(d.says), std::string::npos) << d.at << ": " << r.error;
    }
    EXPECT_FALSE(decodePicture(std::vector<uint8_t>{'G', 'I', 'F', '8'}).ok());
    EXPECT_NE(loadPicture("/nonexistent/x.bmp").error.find("/nonexistent/x.bmp"), std::string::npos);
}

TEST_F(PictureFiles, JpegMatchesDjpegAndDamageIsRefused) {
    for (const char* options : {"-quality 90", "-grayscale", "-progressive -quality 60"}) {
        SCOPED_TRACE(options);
        run(std::string("cjpeg ") + options + " in.ppm > a.jpg && djpeg -pnm a.jpg > a.pnm && convert a.pnm ppm:a.ppm");
        const PictureResult r = loadPicture((dir / "a.jpg").string());
        ASSERT_TRUE(r.ok()) << r.error;
        expectSame(r.picture, readPpm(dir / "a.ppm"));
    }
    const std::vector<uint8_t> jpeg = readFile(dir / "a.jpg");
    for (size_t n : {size_t{2}, size_t{3}, size_t{20}, size_t{100}}) {
        const PictureResult r = decodeJpeg(std::span(jpeg).first(n));
        EXPECT_FALSE(r.ok()) << n;
        EXPECT_NE(r.error.find("JPEG"), std::string::npos) << r.error;
    }
}

TEST(Picture, StretchRepeatsAndDropsWholePixels) {
    const Picture src = coordinatePicture(3, 2);
    const Picture big = stretchPicture(src, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(big.at(x, y), src.at(x / 2, y / 2));
    const Picture small = stretchPicture(big, 3, 2);
    EXPECT_EQ(small.pixels, src.pixels);
}

// PNG: every colour type and depth ImageMagick writes, against ImageMagick's own reading.
TEST_F(PictureFiles, PngOfEveryKindMatchesTheEncodersReading) {
    const struct {
        const char* name;
        const char* options;
    } cases[] = {
        {"rgb.png", "PNG24:"},          {"rgba.png", "-alpha on PNG32:"},       {"palette.png", "PNG8:"},
        {"gray.png", "-colorspace gray PNG:"}, {"gray1.png", "-monochrome PNG:"}, {"interlaced.png", "-interlace PNG PNG24:"},
        {"rgb48.png", "PNG48:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string("convert in.ppm ") + c.options + c.name + " && convert " + c.name + " -alpha off -depth 8 ppm:" +
            c.name + ".ppm");
        const PictureResult r = decodePng(readFile(dir / c.name));
        ASSERT_TRUE(r.ok()) << r.error;
        expectSame(r.picture, readPpm(dir / (std::string(c.name) + ".ppm")));
    }
    expectSame(decodePng(readFile(dir / "rgb.png")).picture, source);
    // Built-in pictures only: Load Picture does not take PNG.
    EXPECT_FALSE(decodePicture(readFile(dir / "rgb.png")).ok());
}

TEST_F(PictureFiles, DamagedPngIsRefused) {
    run("convert in.ppm PNG24:good.png");
    const std::vector<uint8_t> good = readFile(dir / "good.png");
    ASSERT_TRUE(decodePng(good).ok());
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});
    bad.push_back({good.begin(), good.begin() + 8});
    bad.push_back({good.begin(), good.end() - 20});  // cut inside the image data
    std::vector<uint8_t> flipped = good;
    flipped[good.size() - 20] ^= 0x55;  // a byte of the last data chunk: its CRC no longer holds
    bad.push_back(flipped);
    std::vector<uint8_t> signature = good;
    signature[1] = 'Q';
    bad.push_back(signature);
    // An IHDR that claims 60000 x 60000 pixels (with a correct CRC) is refused before any memory
    // is taken for it.
    std::vector<uint8_t> huge = good;
    putLe32(&huge[16], 0);
    huge[16] = 0, huge[17] = 0, huge[18] = 0xEA, huge[19] = 0x60;
    huge[20] = 0, huge[21] = 0, huge[22] = 0xEA, huge[23] = 0x60;
    const uint32_t crc = uint32_t(crc32(0, &huge[12], 17));
    huge[29] = uint8_t(crc >> 24), huge[30] = uint8_t(crc >> 16), huge[31] = uint8_t(crc >> 8), huge[32] = uint8_t(crc);
    bad.push_back(huge);
    for (size_t i = 0; i < bad.size(); ++i) {
        const PictureResult r = decodePng(bad[i]);
        EXPECT_FALSE(r.ok()) << i << " " << r.error;
        EXPECT_TRUE(r.picture.pixels.empty()) << i;
    }
    EXPECT_NE(decodePng(huge).error.find("too large"), std::string::npos) << decodePng(huge).error;
}

// Files made to cost far more than they show: refused with the reason, while their honest twins
// decode.
TEST(Picture, CostlyJpegAndPngAreRefused) {
    std::vector<test::CostlyPicture> cases = test::costlyPictures();
    // Few enough scans, but together too many passes over a picture this large.
    cases.push_back(
        {"120 scans over 8192 x 8192 pixels", test::manyScanJpeg(8192, 8192, 119),
         "The JPEG picture cannot be read: it needs too much decoding work for a picture of its size."});
    for (const auto& c : cases) {
        const bool png = c.file[0] == 0x89;
        const PictureResult r = png ? decodePng(c.file) : decodeJpeg(c.file);
        if (*c.says) {
            EXPECT_FALSE(r.ok()) << c.what;
            EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
            EXPECT_TRUE(r.picture.pixels.empty()) << c.what;
        } else {
            ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
            EXPECT_EQ(r.picture.at(r.picture.width - 1, r.picture.height - 1),
                      png ? rgb(200, 200, 200) : rgb(128, 128, 128))
                << c.what;
        }
    }
}
