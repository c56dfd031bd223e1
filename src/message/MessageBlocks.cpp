/*
 * Builds the byte images for 16-row and 32-row signs, both for playback and for preview. Each
 * builder measures the message at the start of the display copy with messageSpan16 or
 * messageSpan32 and fills a fixed-size buffer with 255. It then sets header bytes, copies the
 * message and the effect item table behind it, and appends the picture directory with the slots
 * that BMP-scroll items name. Preview builders write one preview item with its repeat and hold or
 * pause bytes in place of the item table, and no slots. Any failure is reported in
 * MessageBlock::error, with end left at 0 when the picture step fails.
 */
#include "message/MessageBlocks.h"

#include <algorithm>

namespace ledshow {

namespace {

// The largest value a two-byte little-endian offset can hold; any directory offset above it is
// rejected.
constexpr size_t kMaxOffset16 = 0xFFFF;
// Two bytes per picture slot, so the directory for five slots takes 10 bytes.
constexpr size_t kDirectoryBytes = 2 * kPictureSlotCount;
// Starting buffer lengths for preview blocks; the builders then cut the buffer back to the block's
// end.
constexpr size_t kPreviewFill16 = 601;
constexpr size_t kPreviewFill32 = 1301;

// A window-font record has a first byte other than 255 and bit 7 of its third byte set. An image
// record starts with 254 and has bit 7 of its second byte set.
bool windowFontRecord(std::span<const uint8_t> d) { return d.size() >= 3 && d[0] != 255 && (d[2] & 0x80); }
bool imageRecord(std::span<const uint8_t> d) { return d.size() >= 2 && d[0] == 254 && (d[1] & 0x80); }

// Stores the low 16 bits of v little-endian in b[at] and b[at + 1].
void put16(std::span<uint8_t> b, size_t at, size_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The length includes the 255 itself, so a lone 255 gives length 1. With no 255 the length is 0
// and the error is NoEndMarker.
MessageSpan textSpan(std::span<const uint8_t> d) {
    const auto end = std::find(d.begin(), d.end(), uint8_t{255});
    if (end == d.end()) return {0, BlockError::NoEndMarker};
    return {static_cast<size_t>(end - d.begin()) + 1, BlockError::None};
}

// The page a 16-row block carries: a window-font record keeps 254, 0, 128 and its part from the
// last-column field on (the font settings and name stay behind); a text is copied as it stands.
std::vector<uint8_t> page16(std::span<const uint8_t> display, BlockError& error) {
    const MessageSpan s = messageSpan16(display);
    error = s.error;
    // Every error path of messageSpan16 gives length 0, so a failed measurement returns an empty
    // page with the error already set.
    if (!s.length) return {};
    if (!windowFontRecord(display)) return {display.begin(), display.begin() + s.length};
    // Byte 12 holds the name length n, and the last-column field follows the name at 13 + n. For
    // example, a 4-byte name makes the copy start at byte 17.
    const size_t nameEnd = 13 + display[12];
    std::vector<uint8_t> page{254, 0, 128};
    page.insert(page.end(), display.begin() + nameEnd, display.begin() + s.length);
    return page;
}

template <int N>
SlotFlags usedSlots(const EffectTable<N>& items) {
    SlotFlags used{};
    // Checks every row up to kMaxEffectItems. Slot numbers in the item are 1-based and the flags
    // 0-based, so the values 0, 6 and 7 mark nothing.
    for (int r = 0; r < kMaxEffectItems; ++r) {
        if (items.code(r) != kBmpScrollCode) continue;
        const int slot = items.item(r)[1] & 7;
        if (slot >= 1 && slot <= kPictureSlotCount) used[slot - 1] = true;
    }
    return used;
}

size_t appendSlots(std::span<uint8_t> block, size_t d, const SlotFlags& used, const PictureSlots& slots) {
    if (d + kDirectoryBytes > block.size()) return 0;
    // Every directory entry starts as 0xFFFF, and only the used slots get an offset written over
    // it.
    std::fill_n(block.begin() + d, kDirectoryBytes, uint8_t{255});
    size_t at = d + kDirectoryBytes;
    for (int s = 0; s < kPictureSlotCount; ++s) {
        if (!used[s]) continue;
        static constexpr uint8_t kEmpty[3] = {0, 0, 0};
        // A used slot with fewer than three bytes is written as a three-byte all-zero header with
        // no bitmap.
        const std::span<const uint8_t> rec = slots[s].size() >= 3 ? slots[s] : std::span<const uint8_t>(kEmpty);
        // The size is the header plus width × height × planes / 8, truncated. For example, 32 × 16
        // × 2 / 8 + 3 = 131 bytes, and the record must hold at least that many.
        const size_t bytes = size_t(rec[0]) * rec[1] * rec[2] / 8 + 3;
        // The directory holds 16-bit offsets: a slot starting past them could never be found.
        if (bytes > rec.size() || at > kMaxOffset16 || at + bytes > block.size()) return 0;
        put16(block, d + 2 * s, at);
        std::copy_n(rec.begin(), bytes, block.begin() + at);
        at += bytes;
    }
    // Returns the first byte past the last packed slot, or d + 10 when no slot is used.
    return at;
}

}  // namespace

MessageSpan messageSpan16(std::span<const uint8_t> d) {
    if (!windowFontRecord(d)) return textSpan(d);
    // 254, 0, 128, length (2), settings (7), n, name, last column (2), columns.
    if (d.size() < 13) return {0, BlockError::BadRecord};
    // The record's own length, in bytes 3..4 little-endian, must fit the given bytes. It must also
    // cover the 13 fixed bytes, the name and at least 4 more bytes.
    const size_t length = d[3] | size_t(d[4]) << 8;
    if (length > d.size() || length < size_t(13) + d[12] + 4) return {0, BlockError::BadRecord};
    return {length, BlockError::None};
}

MessageSpan messageSpan32(std::span<const uint8_t> d) {
    if (!imageRecord(d)) return textSpan(d);
    // 254, 128, top, left, bottom, right + 1 (0 for 256), colour flag, bitmap.
    if (d.size() < 7) return {0, BlockError::BadRecord};
    // The right edge is stored plus one, so 0 stands for 256 and an image can reach column 255.
    const int top = d[2], left = d[3], bottom = d[4], right1 = d[5] == 0 ? 256 : d[5];
    if (bottom <= top || right1 <= left) return {0, BlockError::EmptyImage};
    // For example, with top 0, bottom 16, left 0 and a stored right of 0, the bitmap is 256 × 16 /
    // 8 = 512 bytes. That gives 519 bytes in all, or 1031 when the colour flag doubles the bitmap.
    const size_t length = 7 + size_t(right1 - left) * size_t(bottom - top) / 8 * (d[6] ? 2 : 1);
    if (length > d.size()) return {0, BlockError::BadRecord};
    return {length, BlockError::None};
}

SlotFlags usedPictureSlots16(const EffectTable16& items) { return usedSlots(items); }
SlotFlags usedPictureSlots32(const EffectTable32& items) { return usedSlots(items); }

size_t AppendPictureSlots16(std::span<uint8_t> block, size_t d, const SlotFlags& used, const PictureSlots& slots) {
    // The directory offset goes into header bytes 2..3 before packing, so it must fit 16 bits.
    if (d > kMaxOffset16) return 0;
    put16(block, 2, d);
    return appendSlots(block, d, used, slots);
}

// Nothing is written to the header here; BuildMessageBlock32 later stores the block's length in
// bytes 2..3 and 9.
size_t AppendPictureSlots32(std::span<uint8_t> block, size_t d, const SlotFlags& used, const PictureSlots& slots) {
    return appendSlots(block, d, used, slots);
}

size_t AppendPreviewPictureSlots32(std::span<uint8_t> block, size_t d) {
    // This check keeps the offset within the two bytes it gets at 9..10 and the directory within
    // the buffer.
    if (d > kMaxOffset16 || d + kDirectoryBytes > block.size()) return 0;
    std::fill_n(block.begin() + d, kDirectoryBytes, uint8_t{255});
    put16(block, 9, d);
    return d + kDirectoryBytes;
}

MessageBlock BuildMessageBlock16(std::span<const uint8_t> display, const EffectTable16& items,
                                 const PictureSlots& slots) {
    MessageBlock b;
    const std::vector<uint8_t> page = page16(display, b.error);
    if (!b.ok()) return b;
    // The whole buffer starts 255, so no directory entry keeps stale bytes.
    b.bytes.assign(kMessageBlock16Size, 255);
    b.bytes[1] = 1;
    // This covers only the page and the item table; the picture step checks its own room and the
    // 16-bit offset.
    if (kPage16Offset + page.size() + items.bytes.size() > b.bytes.size()) {
        b.error = BlockError::TooLarge;
        return b;
    }
    std::copy(page.begin(), page.end(), b.bytes.begin() + kPage16Offset);
    // pageEnd is the page's last byte, which for a text is its 255. The item table starts right
    // after it.
    const size_t pageEnd = kPage16Offset + page.size() - 1;
    std::copy(items.bytes.begin(), items.bytes.end(), b.bytes.begin() + pageEnd + 1);
    b.end = AppendPictureSlots16(b.bytes, pageEnd + 11, usedPictureSlots16(items), slots);
    // A 0 end means either the slots did not fit the buffer or an offset passed 16 bits; both are
    // reported as TooLarge.
    if (!b.end) b.error = BlockError::TooLarge;
    return b;
}

MessageBlock BuildPreviewBlock16(std::span<const uint8_t> display) {
    MessageBlock b;
    const std::vector<uint8_t> page = page16(display, b.error);
    if (!b.ok()) return b;
    // hold is the index of the hold byte. The preview item code sits right after the page, its
    // item bytes follow, and the repeat byte sits just before hold. For example, a 10-byte page
    // with K item bytes gives hold = 20 + 10 + K + 1 = 31 + K.
    const size_t hold = kPage16Offset + page.size() + EffectTable16::kItemBytes + 1;
    b.bytes.assign(std::max(kPreviewFill16, hold + 1), 255);
    b.bytes[1] = 1;
    std::copy(page.begin(), page.end(), b.bytes.begin() + kPage16Offset);
    b.bytes[kPage16Offset + page.size()] = kPreviewItemCode;
    b.bytes[hold - 1] = 1;  // repeat
    b.bytes[hold] = 1;      // hold
    // Cutting the buffer at the hold byte makes its size equal to end.
    b.bytes.resize(hold + 1);
    b.end = hold + 1;
    return b;
}

MessageBlock BuildMessageBlock32(std::span<const uint8_t> display, const EffectTable32& items, int signHeight,
                                 int signWidth, const PictureSlots& slots) {
    MessageBlock b;
    const MessageSpan m = messageSpan32(display);
    b.error = m.error;
    if (!b.ok()) return b;
    b.bytes.assign(kMessageBlock32Size, 255);
    b.bytes[1] = 1;
    b.bytes[6] = static_cast<uint8_t>(signHeight);
    b.bytes[7] = static_cast<uint8_t>(signWidth & 0xFF);  // 256 columns give 0
    b.bytes[11] = 13;
    b.bytes[12] = 0;
    b.bytes[13] = 0;
    if (kMessage32Offset + m.length + items.bytes.size() > b.bytes.size()) {
        b.error = BlockError::TooLarge;
        return b;
    }
    std::copy_n(display.begin(), m.length, b.bytes.begin() + kMessage32Offset);
    const size_t end = kMessage32Offset + m.length - 1;
    std::copy(items.bytes.begin(), items.bytes.end(), b.bytes.begin() + end + 1);
    b.end = AppendPictureSlots32(b.bytes, end + 35, usedPictureSlots32(items), slots);
    if (!b.end) {
        b.error = BlockError::TooLarge;
        return b;
    }
    // The length is split across bytes 2..3 (low 16 bits) and byte 9 (bits 16..23);
    // kMessageBlock32Size keeps it well within 24 bits.
    put16(b.bytes, 2, b.end & 0xFFFF);
    b.bytes[9] = static_cast<uint8_t>((b.end >> 16) & 0xFF);
    return b;
}

MessageBlock BuildPreviewBlock32(std::span<const uint8_t> display) {
    MessageBlock b;
    const MessageSpan m = messageSpan32(display);
    b.error = m.error;
    if (!b.ok()) return b;
    const size_t end = kMessage32Offset + m.length - 1;
    // The item code goes at end + 1, then its K item bytes, then repeat at d - 2 and pause at d -
    // 1. The empty directory starts at d.
    const size_t d = end + EffectTable32::kItemBytes + 3;
    b.bytes.assign(std::max(kPreviewFill32, d + kDirectoryBytes), 255);
    b.bytes[1] = 1;
    std::copy_n(display.begin(), m.length, b.bytes.begin() + kMessage32Offset);
    b.bytes[end + 1] = kPreviewItemCode;
    b.bytes[d - 2] = 1;  // repeat
    b.bytes[d - 1] = 1;  // pause
    b.end = AppendPreviewPictureSlots32(b.bytes, d);
    if (!b.end) {
        b.error = BlockError::TooLarge;
        return b;
    }
    // The block ends with the empty directory, so its length is end.
    b.bytes.resize(b.end);
    return b;
}

}  // namespace ledshow
