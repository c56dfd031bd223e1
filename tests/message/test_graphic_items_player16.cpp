// Graphic items and BMP Scroll as the 16-row player plays them from a message block.
#include <gtest/gtest.h>

#include <algorithm>

#include "message/GraphicEffects16.h"
#include "message/PictureSlots.h"
#include "support/PlayerRecording.h"

namespace ledshow {
namespace {

// Colour table handed to every player; the tests below check frame counts, pauses and one lit
// column, never which of these colours appears.
const std::array<TColor, 3> kColours{0x0000FF, 0x00FF00, 0x00FFFF};

// A block of one image page (Color1 columns) with one item, and the picture directory behind it.
std::vector<uint8_t> itemBlock(uint8_t code, uint8_t param, const PictureSlot* slot = nullptr) {
    // Twenty zeroed header bytes. Byte 1 is set to 1, and bytes 2 and 3 later receive the
    // little-endian offset of the picture directory.
    std::vector<uint8_t> b(20, 0);
    b[1] = 1;
    const std::vector<uint8_t> page{254, 0, 0x80, 3, 0, 1, 0, 2, 0, 4, 0, 8, 0};
    b.insert(b.end(), page.begin(), page.end());
    std::array<uint8_t, 10> t;
    t.fill(255);
    // The ten item bytes are all 255 except the code, the parameter, byte 8 (1) and byte 9 (0).
    t[0] = code, t[1] = param, t[8] = 1, t[9] = 0;
    b.insert(b.end(), t.begin(), t.end());
    // The directory starts right after header, page and item: d = 20 + 13 + 10 = 43, and it is ten
    // bytes of 255.
    const size_t d = b.size();
    b[2] = uint8_t(d), b[3] = uint8_t(d >> 8);
    b.resize(d + 10, 255);
    // With a slot, directory entry 1 (bytes d and d + 1) points at the record appended at 53;
    // every other entry keeps 255, 255.
    if (slot) {
        const size_t at = b.size();
        b[d] = uint8_t(at), b[d + 1] = uint8_t(at >> 8);
        const auto rec = slot->record();
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

TEST(GraphicItemsInThePlayer, EveryGraphicCodePlaysWithItsPause) {
    for (bool oneColour : {false, true})
        for (uint8_t code = 71; code <= 79; ++code)
            for (uint8_t speed : {uint8_t(0x80), uint8_t(0)}) {
                test::RecordingHost host;
                MessagePlayer16 p(host, {96, oneColour, 0, &kColours}, ledTables16());
                p.play(itemBlock(code, uint8_t(speed | 1)), false);
                ASSERT_FALSE(host.presented.empty()) << int(code);
                // With the 0x80 speed bit the expected pause is 31 (121 for code 79), without it
                // 11 (51). Their count must equal the number of presented frames, in both colour
                // modes.
                const int64_t want = code == 79 ? (speed ? 121 : 51) : (speed ? 31 : 11);
                EXPECT_EQ(std::count(host.waits.begin(), host.waits.end(), want), int64_t(host.presented.size()))
                    << int(code) << " one colour " << oneColour;
            }
}

TEST(GraphicItemsInThePlayer, BmpScrollFindsItsSlotThroughTheDirectory) {
    Picture pic(10, 16, 0x0000FF);
    const PictureSlot slot = ConvertPictureToSlot16(pic, 96, true);
    for (uint8_t speed : {uint8_t(3), uint8_t(0)}) {
        test::RecordingHost host;
        MessagePlayer16 p(host, {96, false, 0, &kColours}, ledTables16());
        // Speed 3 gives parameter 1 and speed 0 gives 1 | 0xC0 = 193; the low bits pick directory
        // entry 1.
        p.play(itemBlock(80, uint8_t(1 | (3 - speed) << 6), &slot), false);
        ASSERT_EQ(host.presented.size(), 33u);
        EXPECT_EQ(host.waits.front(), speed == 3 ? 11 : 131);
        EXPECT_EQ(host.presented[15].c1[43], 0xFFFF);  // x0 = (96 - 10) / 2 = 43
    }
    test::RecordingHost host;
    MessagePlayer16 p(host, {96, false, 0, &kColours}, ledTables16());
    p.play(itemBlock(80, 2, &slot), false);  // slot 2 is not in the block
    EXPECT_TRUE(host.presented.empty());
}

}  // namespace
}  // namespace ledshow
