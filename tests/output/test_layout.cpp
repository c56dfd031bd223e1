#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#include <filesystem>
#include <fstream>

#include "output/DesignLayout.h"
#include "support/KilledWrites.h"

using namespace ledshow;

namespace {
// A 2 x 1 layout file whose every field holds a different value.
const std::vector<uint8_t> kTwoPixels = {
    1, 1, 0x02, 0x03, 0x04, 0, 0x06, 0x07, 0x08, 0x09,  // (0,0): rect, hw 0x0302, hh 4, Y 0x0706, X 0x0908
    0, 0, 0x12, 0x13, 0x14, 0, 0x16, 0x17, 0x18, 0x19,  // (1,0): not placed, ellipse
};
}  // namespace

TEST(LayoutFile, DecodesEveryFieldAndRoundTrips) {
    DesignLayout layout;
    layout.resize(2, 1);
    const LayoutLoadResult res = decodeLayoutFile(kTwoPixels, layout);
    EXPECT_TRUE(res.sizeMatches);
    EXPECT_EQ(res.recordsRead, 2u);
    EXPECT_EQ(*layout.at(0, 0), (LayoutRecord{true, 1, 0x0302, 4, 0x0706, 0x0908}));
    EXPECT_EQ(*layout.at(1, 0), (LayoutRecord{false, 0, 0x1312, 0x14, 0x1716, 0x1918}));
    EXPECT_EQ(encodeLayoutFile(layout), kTwoPixels);

    // Rows first: on a 1 x 2 sign the second record is pixel (0, 1). Any non-zero byte 0 is placed.
    std::vector<uint8_t> column = kTwoPixels;
    column[10] = 7;
    layout.resize(1, 2);
    decodeLayoutFile(column, layout);
    EXPECT_TRUE(layout.at(0, 1)->placed);
    EXPECT_EQ(layout.at(0, 1)->x, 0x1918);

    // Centres beyond 16 bits come back as their low 16 bits; a 4 x 2 sign saves 80 bytes.
    DesignLayout big;
    big.resize(4, 2);
    *big.at(3, 1) = {true, 0, 5, 5, 70000, 65536 + 12};
    const auto bytes = encodeLayoutFile(big);
    EXPECT_EQ(bytes.size(), 80u);
    DesignLayout back;
    back.resize(4, 2);
    decodeLayoutFile(bytes, back);
    EXPECT_EQ(*back.at(3, 1), (LayoutRecord{true, 0, 5, 5, 70000 - 65536, 12}));
}

TEST(LayoutFile, ShortAndOversizedFilesAreReadSafely) {
    struct Case {
        size_t bytes;
        size_t read;
        bool matches;
    };
    const Case cases[] = {{0, 0, false}, {15, 1, false}, {20, 2, false}, {40, 4, true}, {47, 4, false}};
    for (const Case& c : cases) {
        DesignLayout layout;
        layout.resize(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) *layout.at(x, y) = {true, 1, 9, 9, 99, 99};
        // An exact-size heap copy, so a read past the end is caught.
        std::vector<uint8_t> file(c.bytes);
        for (size_t i = 0; i < c.bytes; ++i) file[i] = i % 10 == 0 ? 1 : static_cast<uint8_t>(i);
        const LayoutLoadResult res = decodeLayoutFile(file, layout);
        EXPECT_EQ(res.recordsRead, c.read) << c.bytes;
        EXPECT_EQ(res.sizeMatches, c.matches) << c.bytes;
        for (size_t k = 0; k < 4; ++k) {
            const LayoutRecord& r = *layout.at(static_cast<int>(k % 2), static_cast<int>(k / 2));
            if (k < c.read)
                EXPECT_EQ(r.x, static_cast<int32_t>(((10 * k + 9) << 8) | (10 * k + 8))) << c.bytes << " #" << k;
            else
                EXPECT_EQ(r, LayoutRecord{}) << c.bytes << " #" << k;  // missing records are unplaced
        }
    }
    EXPECT_EQ(layoutSizeWarning(15, 2, 2),
              "This layout file does not match the sign: it is 15 bytes long, a 2 x 2 sign needs 40 bytes. "
              "Pixels without a record in the file are left unplaced.");
}

TEST(DesignLayout, ClickSnapsDownToTheGrid) {
    struct Case {
        int clickX, clickY, gridX, gridY, x, y;
    };
    const Case cases[] = {{37, 12, 10, 1, 30, 12}, {37, 12, 1, 1, 37, 12}, {49, 49, 25, 25, 25, 25},
                          {24, 5, 25, 3, 0, 3},    {7, 7, 0, 0, 7, 7}};
    for (const Case& c : cases) {
        DesignLayout layout;
        layout.resize(1, 1);
        PixelRef sel;
        ASSERT_TRUE(placeAtClick(layout, sel, c.clickX, c.clickY, {true, c.gridX, c.gridY, 1, 6, 7}));
        EXPECT_EQ(*layout.at(0, 0), (LayoutRecord{true, 1, 6, 7, c.y, c.x})) << c.clickX << "," << c.clickY;
    }
}

TEST(DesignLayout, PlacementRules) {
    DesignLayout layout;
    layout.resize(2, 2);
    PixelRef sel{1, 1};
    const PlaceSettings place{true, 10, 1, 0, 5, 5};
    // Place takes the first unplaced pixel, rows first.
    ASSERT_TRUE(placeAtClick(layout, sel, 37, 12, place));
    EXPECT_EQ(sel, (PixelRef{0, 0}));
    // The same grid point is refused for another pixel, and the selection stays.
    sel = {1, 0};
    EXPECT_FALSE(placeAtClick(layout, sel, 33, 12, place));
    EXPECT_EQ(sel, (PixelRef{1, 0}));
    EXPECT_FALSE(layout.at(1, 0)->placed);
    ASSERT_TRUE(placeAtClick(layout, sel, 40, 12, place));
    ASSERT_TRUE(placeAtClick(layout, sel, 50, 12, place));
    EXPECT_EQ(sel, (PixelRef{0, 1}));
    ASSERT_TRUE(placeAtClick(layout, sel, 60, 12, place));
    // All placed: Place re-places the selected pixel.
    sel = {1, 0};
    ASSERT_TRUE(placeAtClick(layout, sel, 70, 20, place));
    EXPECT_EQ(sel, (PixelRef{1, 0}));
    EXPECT_EQ(layout.at(1, 0)->x, 70);
    // Edit moves the selected pixel, even when others are unplaced.
    layout.unplace(0, 0);
    EXPECT_EQ(*layout.at(0, 0), LayoutRecord{});
    ASSERT_TRUE(placeAtClick(layout, sel, 80, 20, {false, 1, 1, 1, 3, 4}));
    EXPECT_EQ(*layout.at(1, 0), (LayoutRecord{true, 1, 3, 4, 20, 80}));
    // Resizing keeps the records of pixels that still exist.
    layout.resize(3, 1);
    EXPECT_EQ(layout.at(1, 0)->x, 80);
    EXPECT_EQ(layout.at(2, 0)->placed, false);
    EXPECT_EQ(layout.at(0, 1), nullptr);
}

TEST(LayoutFile, SaveAndLoadOnDisk) {
    const std::string path = testing::TempDir() + "layout_roundtrip.Pos";
    DesignLayout layout;
    layout.resize(2, 1);
    decodeLayoutFile(kTwoPixels, layout);
    ASSERT_EQ(saveLayoutFile(path, layout), "");
    DesignLayout back;
    back.resize(2, 1);
    const LayoutFileLoad load = loadLayoutFile(path, back);
    EXPECT_EQ(load.error, "");
    EXPECT_TRUE(load.result.sizeMatches);
    EXPECT_EQ(encodeLayoutFile(back), kTwoPixels);
    // On a larger sign the same file is short: a warning, and the other pixels unplaced.
    DesignLayout wider;
    wider.resize(3, 1);
    *wider.at(2, 0) = {true, 0, 1, 1, 1, 1};
    const LayoutFileLoad shortLoad = loadLayoutFile(path, wider);
    EXPECT_FALSE(shortLoad.result.sizeMatches);
    EXPECT_EQ(shortLoad.fileBytes, 20u);
    EXPECT_EQ(*wider.at(2, 0), LayoutRecord{});
    // A missing file, or a named pipe (whose open would wait for a writer), changes nothing.
    EXPECT_NE(loadLayoutFile(path + ".missing", back).error, "");
    const std::string pipe = testing::TempDir() + "layout_pipe.Pos";
    ::unlink(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_NE(loadLayoutFile(pipe, back).error, "");
    ::unlink(pipe.c_str());
    EXPECT_EQ(encodeLayoutFile(back), kTwoPixels);
    EXPECT_NE(saveLayoutFile(testing::TempDir() + "no/such/dir/x.Pos", layout), "");
}

// Saving over an old layout file, killed at any step: the name holds the whole old or the whole
// new layout, and the next save leaves nothing else in the folder.
TEST(LayoutFile, KilledSaveLeavesAWholeLayout) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("layout-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "sign.Pos").string();
    DesignLayout older, newer;
    older.resize(2, 1);
    decodeLayoutFile(kTwoPixels, older);
    newer.resize(2, 1);
    *newer.at(0, 0) = {true, 1, 9, 9, 300, 400};
    const std::vector<uint8_t> oldBytes = encodeLayoutFile(older), newBytes = encodeLayoutFile(newer);
    auto bytesOnDisk = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    for (int step = 0; step < test::kReplaceSteps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(saveLayoutFile(path, older), "");
        ASSERT_TRUE(test::runKilledAt(step, [&](const ReplaceStepHook& hook) { saveLayoutFile(path, newer, hook); }));
        EXPECT_EQ(bytesOnDisk(), step == 4 ? newBytes : oldBytes);
        ASSERT_EQ(saveLayoutFile(path, newer), "");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        EXPECT_EQ(bytesOnDisk(), newBytes);
    }
    fs::remove_all(dir);
}
