// Graphic records: header decoding, bit reversal, lookup and expansion of one- and two-plane
// records.
#include <gtest/gtest.h>

#include "message/LedGraphics.h"

using namespace ledshow;

namespace {

// Checks all 256 bytes: each bit b of v is expected at bit 7 − b.
TEST(LedGraphics, ReverseBits8TurnsEveryByteAround) {
    for (int v = 0; v < 256; ++v) {
        int want = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v >> bit & 1) want |= 0x80 >> bit;
        ASSERT_EQ(ReverseBits8(uint8_t(v)), want) << v;
    }
}

TEST(LedGraphics, HeaderDecodesColumnsFramesAndPlanes) {
    // decodeGraphicHeader reads two 16-bit header words. The expected words() is the 2 header
    // words plus planes × frames × columns, here 2 + 2 × 4 × 92 = 738.
    const GraphicHeader h = decodeGraphicHeader(0x081D, 0xC020);
    EXPECT_EQ(h.columns, 92);
    EXPECT_EQ(h.frames, 4);
    EXPECT_TRUE(h.twoPlanes);
    EXPECT_EQ(h.words(), 2u + 2 * 4 * 92);
    // Only the plane count is checked here. Without the second plane, words() is 2 + 4 × 92 = 370.
    const GraphicHeader m = decodeGraphicHeader(0x301D, 0x8020);
    EXPECT_FALSE(m.twoPlanes);
    EXPECT_EQ(m.words(), 2u + 4 * 92);
    EXPECT_EQ(decodeGraphicHeader(0x08FF, 0x80FF).columns, 127) << "C keeps 7 bits";
}

// A record whose frame words name themselves: frame f, plane p, column c = f*100 + p*50 + c + 1.
std::vector<uint16_t> record(int c, int f, bool two, bool colour) {
    // The header words from encodeGraphicHeader come first, then every frame's planes of column
    // words in frame, plane, column order.
    const auto h = encodeGraphicHeader({c, f, two}, colour);
    std::vector<uint16_t> r(h.begin(), h.end());
    for (int i = 0; i < f; ++i)
        for (int p = 0; p < (two ? 2 : 1); ++p)
            for (int k = 0; k < c; ++k) r.push_back(uint16_t(i * 100 + p * 50 + k + 1));
    return r;
}

TEST(LedGraphics, ExpansionServesPlanesByRecordKind) {
    // Two planes with 3 columns each: frame 1's plane 2, column 2 is 100 + 50 + 2 + 1 = 153.
    const auto two = expandGraphic(record(3, 2, true, true), true);
    ASSERT_EQ(two.frames, 2);
    EXPECT_EQ(two.plane1(1)[0], 101);
    EXPECT_EQ(two.plane2(1)[2], 153);

    // The same record without its second plane, expanded for a colour sign, returns frame 1's
    // single plane through both plane1 and plane2.
    const auto one = expandGraphic(record(3, 2, false, true), true);
    ASSERT_EQ(one.frames, 2);
    EXPECT_EQ(one.plane1(1)[2], 103);
    EXPECT_EQ(one.plane2(1)[2], 103) << "a one-plane colour record serves both planes";

    // A mono record expanded with false leaves color2 empty.
    const auto mono = expandGraphic(record(3, 2, false, false), false);
    EXPECT_EQ(mono.plane1(1)[0], 101);
    EXPECT_TRUE(mono.color2.empty());

    auto cut = record(3, 2, true, true);
    // Removing the last word leaves one word fewer than the header's words() requires, so
    // expansion returns nothing.
    cut.pop_back();
    EXPECT_TRUE(expandGraphic(cut, true).empty()) << "a record shorter than its header says";
    EXPECT_TRUE(expandGraphic({}, true).empty());
}

TEST(LedGraphics, LookupStaysInsideItsList) {
    // Record a has 2 columns in 1 frame and record b has 4 columns in 3 frames, both one-plane
    // mono.
    const auto a = record(2, 1, false, false), b = record(4, 3, false, false);
    std::vector<uint16_t> data(a);
    data.insert(data.end(), b.begin(), b.end());
    // offsets holds where each record starts plus the end of the data, so this list has two
    // records.
    const std::vector<uint16_t> offsets{0, uint16_t(a.size()), uint16_t(data.size())};
    const GraphicListView list{offsets, data, false};
    // graphicRecord16 counts from 0, so number 1 is b.
    EXPECT_EQ(graphicRecord16(list, 1).size(), b.size());
    EXPECT_EQ(graphicRecord32(list, 1).size(), a.size()) << "the 32-row family counts from 1";
    // Numbers −1, 2 and 99 lie outside a two-record list for the 16-row count, and 0 and 3 lie
    // outside it for the 32-row count.
    for (int n : {-1, 2, 99}) EXPECT_TRUE(graphicRecord16(list, n).empty()) << n;
    for (int n : {0, 3}) EXPECT_TRUE(graphicRecord32(list, n).empty()) << n;
    const std::vector<uint16_t> bad{0, 500};
    // A record that would end at word 500 lies past the data and is refused, returning an empty
    // record.
    EXPECT_TRUE(graphicRecord({bad, data, false}, 0).empty()) << "an offset past the data";
    // The committed lists.
    EXPECT_EQ(graphicRecord16(ledTables16().colourGraphics, 102).size(), 0u);
    // These pin the committed lists: record 70 of the 32-row mono list exists, while 71 of it and
    // 102 of the 16-row colour list give nothing.
    EXPECT_EQ(graphicRecord32(ledTables32().monoGraphics, 71).size(), 0u);
    EXPECT_FALSE(graphicRecord32(ledTables32().monoGraphics, 70).empty());
}

}  // namespace
