// BMP-scroll picture slots: pixel classes, the reduction of a picture, invert, and files written
// and read by outside tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "message/PictureSlots.h"
#include "../support/RunCommand.h"

namespace ledshow {
namespace {

namespace fs = std::filesystem;
// Packs red into the low byte, green into the next and blue above, so rgb(255, 0, 0) is 0x0000FF.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// The cases probe 127, 128 and 129 in red and green. By the plane checks below, class bit 1 is the
// red plane and bit 2 the green one. In these cases a channel at exactly 128 gives class 0, even
// beside a 255.
TEST(PictureSlots, PixelClassesOnBothSignKinds) {
    struct Case {
        uint32_t r, g;
        int cls;
    };
    const Case cases[] = {{129, 127, 1}, {129, 129, 3}, {127, 129, 2}, {128, 0, 0}, {255, 128, 0},
                          {128, 255, 0}, {127, 127, 0}, {255, 255, 3}};
    for (const Case& c : cases) {
        // Blue is held at 77 so only red and green decide the class.
        const uint32_t px = rgb(c.r, c.g, 77);
        EXPECT_EQ(ClassifySlotPixel16(px), c.cls) << c.r << "," << c.g;
        // The same one-column, eight-row picture is reduced for a two-plane colour sign and a
        // one-plane sign 48 columns wide.
        const PictureSlot colour = ConvertPictureToSlot16(Picture(1, 8, px), 48, true);
        const PictureSlot mono = ConvertPictureToSlot16(Picture(1, 8, px), 48, false);
        EXPECT_EQ(slotPixel(colour, 0, 3, 1), (c.cls & 1) != 0);
        EXPECT_EQ(slotPixel(colour, 0, 3, 2), (c.cls & 2) != 0);
        // One colour: only red (class 1) lights; yellow and green load blank.
        EXPECT_EQ(slotPixel(mono, 0, 3, 1), c.cls == 1);
        EXPECT_EQ(mono.header().planes, 1);
    }
}

// The 12 rows are padded to two 8-row bands, so the record is 3 header bytes plus 20 × 16 × 2 / 8
// = 80 data bytes.
TEST(PictureSlots, ReductionKeepsBandsColumnsAndLimits) {
    // 20 x 12: red where x == y, green on the bottom row; height goes to 16, rows 12..15 off.
    Picture p(20, 12, 0);
    for (int i = 0; i < 12; ++i) p.set(i, i, rgb(255, 0, 0));
    p.set(19, 11, rgb(0, 255, 0));
    const PictureSlot s = ConvertPictureToSlot16(p, 96, true);
    const SlotHeader h = s.header();
    EXPECT_EQ(h.width, 20);
    EXPECT_EQ(h.height, 16);
    EXPECT_EQ(h.planes, 2);
    EXPECT_EQ(s.record().size(), 3u + 20 * 16 * 2 / 8);
    // Band 0: plane 1 bytes, then plane 2 bytes; band 1 behind them.
    EXPECT_EQ(s.data()[3], 1 << 3);
    EXPECT_EQ(s.data()[40 + 9], 1 << 1);          // (9, 9) in band 1 plane 1
    EXPECT_EQ(s.data()[40 + 20 + 19], 1 << 3);    // (19, 11) in band 1 plane 2
    for (int y = 12; y < 16; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_FALSE(slotPixel(s, x, y, 1) || slotPixel(s, x, y, 2));

    // The cases cover the width limits: a picture as wide as the sign loses two columns (48 to 46)
    // and width stops at 255. They also cover height, which stops at 160. Each result must fit in
    // kSlotDataBytes.
    struct Case {
        int w, h, signWidth;
        bool colour;
        int wantW, wantH;
    };
    const Case cases[] = {
        {48, 8, 48, true, 46, 8},        // as wide as the sign: W - 2
        {47, 8, 48, true, 47, 8},
        {400, 16, 512, false, 255, 16},  // the 8-bit width
        {300, 300, 512, true, 160, 160}, // 6,401 bytes at 160 rows on two planes
        {300, 300, 512, false, 255, 160},
        {10, 161, 48, true, 10, 160},
    };
    for (const Case& c : cases) {
        const SlotHeader got = ConvertPictureToSlot16(Picture(c.w, c.h, rgb(255, 0, 0)), c.signWidth, c.colour).header();
        EXPECT_EQ(got.width, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(got.height, c.wantH) << c.w << "x" << c.h;
        EXPECT_LE(got.dataBytes(), kSlotDataBytes);
    }
}

// Pixel (2, 7) is yellow, lit in both planes, so inverting darkens it. Padding row 15 is inverted
// too, which lights it. The byte just past the data must stay zero.
TEST(PictureSlots, InvertTwiceAndClear) {
    Picture p(13, 9, 0);
    p.set(2, 7, rgb(255, 255, 0));
    PictureSlot s = ConvertPictureToSlot16(p, 48, true);
    const PictureSlot before = s;
    invertSlot(s);
    EXPECT_FALSE(slotPixel(s, 2, 7, 1));
    EXPECT_TRUE(slotPixel(s, 0, 15, 2));
    EXPECT_EQ(s.bytes[3 + s.header().dataBytes()], 0) << "nothing past the data changes";
    invertSlot(s);
    EXPECT_EQ(s, before);
    // Clearing leaves only the 3-byte header in the record.
    clearSlot(s);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.record().size(), 3u);
}

// The picture is centred in a 193 × 169 frame. Yellow draws as (255, 150, 9) and green as (0, 168,
// 0). An unlit LED of the colour slot is white.
TEST(PictureSlots, DrawingCentresTheSlotInsideItsFrame) {
    Picture p(4, 8, 0);
    p.set(0, 0, rgb(255, 255, 0));
    p.set(1, 0, rgb(0, 255, 0));
    Picture image;
    DrawSlotPicture16(ConvertPictureToSlot16(p, 48, true), image);
    ASSERT_EQ(image.width, 193);
    const int ox = (193 - 4) / 2, oy = (169 - 8) / 2;
    EXPECT_EQ(image.at(ox, oy), rgb(255, 150, 9));
    EXPECT_EQ(image.at(ox + 1, oy), rgb(0, 168, 0));
    EXPECT_EQ(image.at(ox + 2, oy), rgb(255, 255, 255));
    // The frame is prefilled to show which pixels a one-colour slot paints: its red LEDs, and the
    // white area outside the slot, while its unlit LEDs keep the fill.
    Picture mono(193, 169, rgb(1, 2, 3));
    DrawSlotPicture16(ConvertPictureToSlot16(Picture(4, 8, rgb(255, 0, 0)), 48, false), mono);
    EXPECT_EQ(mono.at(ox, oy), rgb(255, 0, 0));
    mono = Picture(193, 169, rgb(1, 2, 3));
    DrawSlotPicture16(ConvertPictureToSlot16(Picture(4, 8, 0), 48, false), mono);
    EXPECT_EQ(mono.at(ox, oy), rgb(1, 2, 3)) << "unlit LEDs of a one-colour sign stay unpainted";
    EXPECT_EQ(mono.at(169, 50), rgb(255, 255, 255));
}

// Each test gets its own fresh directory under the system temp path, removed afterwards. run()
// changes into it first, so tools can use bare file names. It merges stderr so that error text is
// returned as output too.
class SlotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "slots-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the buffer itself, which is why the string's own data is
        // passed; a null result means no directory was made.
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string run(const std::string& cmd) const { return test::runCommand("cd '" + dir_.string() + "' && " + cmd + " 2>&1"); }
    fs::path dir_;
};

TEST_F(SlotFiles, SaveThenLoadRoundTripsAndImageMagickReadsThePixels) {
    Picture p(6, 8, 0);
    p.set(0, 0, rgb(255, 0, 0));
    p.set(5, 7, rgb(0, 255, 0));
    p.set(2, 3, rgb(255, 255, 0));
    const PictureSlot s = ConvertPictureToSlot16(p, 48, true);
    // An empty string from saveSlotBitmap or loadSlotPicture means success; any other string is
    // the error message.
    ASSERT_EQ(saveSlotBitmap(s, path("a.bmp")), "");
    // ImageMagick must read the saved pixels in the colours DrawSlotPicture16 uses: red, green as
    // (0, 168, 0), yellow as (255, 150, 9), and unlit as black.
    EXPECT_EQ(run("convert a.bmp -format '%[pixel:p{0,0}] %[pixel:p{5,7}] %[pixel:p{2,3}] %[pixel:p{1,1}]' info:"),
              "srgb(255,0,0) srgb(0,168,0) srgb(255,150,9) srgb(0,0,0)");
    PictureSlot back;
    ASSERT_EQ(loadSlotPicture(path("a.bmp"), 48, true, back), "");
    EXPECT_EQ(back, s);
    // Saving an empty slot fails and writes no file. Saving into a directory that does not exist
    // also fails.
    EXPECT_NE(saveSlotBitmap(PictureSlot{}, path("empty.bmp")), "");
    EXPECT_FALSE(fs::exists(path("empty.bmp")));
    EXPECT_NE(saveSlotBitmap(s, path("missing/a.bmp")), "");
}

// The PPM is written by hand and turned into a JPEG by cjpeg. That JPEG is then copied under a
// second name, so the same content loads through both extensions.
TEST_F(SlotFiles, JpegsLoadWhateverTheirExtensionAndBadFilesLeaveTheSlot) {
    // A red top half over a green bottom half, 24 x 16, through cjpeg at full quality.
    std::ofstream ppm(path("in.ppm"), std::ios::binary);
    ppm << "P6\n24 16\n255\n";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) ppm.put(char(y < 8 ? 255 : 0)).put(char(y < 8 ? 0 : 255)).put(0);
    ppm.close();
    run("cjpeg -quality 100 in.ppm > a.JPG && cp a.JPG b.jpeg");
    for (const char* name : {"a.JPG", "b.jpeg"}) {
        PictureSlot s;
        ASSERT_EQ(loadSlotPicture(path(name), 96, true, s), "") << name;
        EXPECT_EQ(s.header().width, 24);
        // Column 12 is tested at row 2 and row 13, inside each half, where the JPEG must still
        // classify as pure red or pure green.
        EXPECT_TRUE(slotPixel(s, 12, 2, 1) && !slotPixel(s, 12, 2, 2));
        EXPECT_TRUE(slotPixel(s, 12, 13, 2) && !slotPixel(s, 12, 13, 1));
    }
    std::ofstream(path("bad.bmp")) << "BM not a picture";
    PictureSlot kept = ConvertPictureToSlot16(Picture(8, 8, rgb(255, 0, 0)), 48, true);
    const PictureSlot before = kept;
    // A file that fails to load returns an error naming it and leaves the slot passed in
    // unchanged.
    const std::string why = loadSlotPicture(path("bad.bmp"), 48, true, kept);
    EXPECT_NE(why.find("bad.bmp"), std::string::npos) << why;
    EXPECT_EQ(kept, before);
}

}  // namespace
}  // namespace ledshow
