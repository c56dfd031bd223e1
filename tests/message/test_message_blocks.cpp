// Message blocks against fixtures typed byte by byte from the block layouts.
#include <gtest/gtest.h>

#include <vector>

#include "message/MessageBlocks.h"

using namespace ledshow;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes slice(const MessageBlock& b, size_t from, size_t to) { return Bytes(b.bytes.begin() + from, b.bytes.begin() + to); }
Bytes ff(size_t n) { return Bytes(n, 255); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// "ab" in display order under the first English font.
const Bytes kAb = {254, 10, 0, 125, 124, 255};

EffectTable16 items16(std::initializer_list<std::pair<uint8_t, uint8_t>> items) {
    EffectTable16 t;
    int r = 0;
    for (auto [code, param] : items) {
        t.item(r)[0] = code;
        t.item(r)[1] = param;
        ++r;
    }
    return t;
}

}  // namespace

TEST(MessageBlock16, TextWithoutPicturesPutsTheEmptyDirectoryAfterHold) {
    const MessageBlock b = BuildMessageBlock16(kAb, items16({{2, 15}, {24, 25}}));
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(b.bytes.size(), kMessageBlock16Size);
    const Bytes expected = cat({{255, 1, 36, 0}, ff(16), kAb, {2, 15, 24, 25}, ff(4), {1, 1}, ff(10)});
    EXPECT_EQ(slice(b, 0, 46), expected);
    EXPECT_EQ(b.end, 46u);
    EXPECT_EQ(b.bytes[46], 255);
    EXPECT_EQ(b.bytes.back(), 255);
}

TEST(MessageBlock16, UsedSlotsFollowTheDirectorySlotOneFirst) {
    // Slot records as the slot store keeps them: the bytes past width x height x planes / 8 are
    // not the picture's and stay out of the block.
    const Bytes slot1 = {2, 8, 1, 0xAA, 0x55, 9, 9, 9};
    const Bytes slot3 = {1, 16, 2, 1, 2, 3, 4, 9};
    PictureSlots slots{};
    slots[0] = slot1;
    slots[2] = slot3;
    slots[1] = slot1;  // not named by an item: stays out
    const MessageBlock b = BuildMessageBlock16(kAb, items16({{80, 3}, {80, 0xC1}}), slots);
    ASSERT_TRUE(b.ok());
    const Bytes expected = cat({{255, 1, 36, 0}, ff(16), kAb, {80, 3, 80, 0xC1}, ff(4), {1, 1},
                                {46, 0, 255, 255, 51, 0, 255, 255, 255, 255},
                                {2, 8, 1, 0xAA, 0x55}, {1, 16, 2, 1, 2, 3, 4}});
    EXPECT_EQ(slice(b, 0, 58), expected);
    EXPECT_EQ(b.end, 58u);
    EXPECT_EQ(b.bytes[58], 255);
}

TEST(MessageBlock16, WindowFontPageKeepsTheColumnsOnly) {
    // Record: 254, 0, 128, length 23, size 12, Regular, no underline, 128, shift 0, RED, no invert,
    // the name "Ab", last column 2 and columns 0..2.
    const Bytes record = {254, 0, 128, 23, 0, 12, 0, 0, 128, 32, 0, 0, 2, 'A', 'b', 2, 0,
                          0x01, 0x00, 0x02, 0x80, 0xFF, 0xFF};
    const MessageBlock b = BuildMessageBlock16(record, items16({{41, 0}}));
    ASSERT_TRUE(b.ok());
    const Bytes expected = cat({{255, 1, 41, 0}, ff(16), {254, 0, 128, 2, 0, 1, 0, 2, 128, 255, 255},
                                {41, 0}, ff(6), {1, 1}, ff(10)});
    EXPECT_EQ(slice(b, 0, 51), expected);
}

TEST(MessageBlock16, PreviewCarriesItemNinetyOneUpToHold) {
    const MessageBlock b = BuildPreviewBlock16(kAb);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.bytes, cat({{255, 1}, ff(18), kAb, {91, 255}, ff(6), {1, 1}}));
}

TEST(MessageBlock32, TextOnASignTwoHundredFiftySixWide) {
    const Bytes text = {254, 1, 9, 0, 0, 0, 0, 50, 255};
    EffectTable32 items;
    const Bytes item = {1, 15, 0, 0, 16, 0, 255, 255};  // Roll Down over the upper half
    std::copy(item.begin(), item.end(), items.item(0).begin());
    const MessageBlock b = BuildMessageBlock32(text, items, 32, 256);
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(b.bytes.size(), kMessageBlock32Size);
    const Bytes expected = cat({{255, 1, 93, 0, 255, 255, 32, 0, 255, 0, 255, 13, 0, 0}, ff(26), text, item, ff(24),
                                {1, 1}, ff(10)});
    EXPECT_EQ(slice(b, 0, 93), expected);
    EXPECT_EQ(b.end, 93u);

    const MessageBlock narrow = BuildMessageBlock32(text, items, 48, 192);
    EXPECT_EQ(narrow.bytes[6], 48);
    EXPECT_EQ(narrow.bytes[7], 192);
}

TEST(MessageBlock32, ImageRecordIsFollowedDirectlyByItsItems) {
    // One mono cell at row 13, column 5.
    const Bytes image = {254, 128, 8, 5, 16, 6, 0, 32};
    EffectTable32 items;
    items.item(0)[0] = 68;
    const MessageBlock b = BuildMessageBlock32(image, items, 32, 128);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(slice(b, 40, 49), cat({image, {68}}));
    EXPECT_EQ(b.end, 92u);
    EXPECT_EQ(b.bytes[2], 92);

    // Colour, right + 1 stored as 0 (256): 7 + (256 - 248) x 8 / 8 x 2 bytes.
    Bytes wide = {254, 128, 0, 248, 8, 0, 3};
    for (int i = 0; i < 16; ++i) wide.push_back(uint8_t(i));
    const MessageBlock c = BuildMessageBlock32(wide, items, 32, 256);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(slice(c, 40, 40 + wide.size() + 1), cat({wide, {68}}));
}

TEST(MessageBlock32, PreviewWritesItsDirectoryOffsetInBytesNineAndTen) {
    const Bytes text = {254, 1, 9, 0, 0, 0, 0, 50, 255};
    const MessageBlock b = BuildPreviewBlock32(text);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.bytes, cat({{255, 1}, ff(7), {83, 0}, ff(29), text, {91}, ff(31), {1, 1}, ff(10)}));
}

TEST(MessageBlocks, RefuseWhatThePlayerCannotRead) {
    EXPECT_EQ(BuildMessageBlock16(Bytes{5, 6, 7}, {}).error, BlockError::NoEndMarker);
    EXPECT_EQ(BuildPreviewBlock32(Bytes{}).error, BlockError::NoEndMarker);
    // A window-font record claiming more bytes than it has.
    EXPECT_EQ(BuildMessageBlock16(Bytes{254, 0, 128, 40, 0, 12, 0, 0, 128, 32, 0, 0, 0, 1, 0, 0, 0}, {}).error,
              BlockError::BadRecord);
    // An empty drawing's record has its bottom above its top.
    EXPECT_EQ(BuildMessageBlock32(Bytes{254, 128, 248, 255, 8, 0, 0}, {}, 32, 256).error, BlockError::EmptyImage);
    EXPECT_EQ(BuildMessageBlock32(Bytes{254, 128, 0, 0, 8, 8, 1, 1}, {}, 32, 64).error, BlockError::BadRecord);

    // A page long enough to push the directory past 16-bit offsets.
    Bytes longText(70000, 5);
    longText.push_back(255);
    EXPECT_EQ(BuildMessageBlock16(longText, {}).error, BlockError::TooLarge);
    Bytes fits(65400, 5);
    fits.push_back(255);
    const MessageBlock b = BuildMessageBlock16(fits, items16({{80, 1}}));
    ASSERT_TRUE(b.ok());
    const size_t d = 20 + fits.size() + 10;
    EXPECT_EQ(b.bytes[2] | b.bytes[3] << 8, int(d));
    // Slot 1 is named but empty: a header of zeros. Every other entry is 255, 255, far past the
    // first 1,601 bytes too.
    EXPECT_EQ(slice(b, d, d + 13), cat({{uint8_t((d + 10) & 255), uint8_t((d + 10) >> 8)}, ff(8), {0, 0, 0}}));
}
