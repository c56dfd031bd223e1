#pragma once
// Message blocks: what an editor hands its player. One byte image holds the header, the message
// (the display-order copy of the byte stream, or the window-font or image record), the item table
// with repeat and hold (or pause) and the picture directory with the used picture slots. Preview
// blocks carry the message with the single item 91, which draws it into the preview strip.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "message/EffectItems.h"

namespace ledshow {

constexpr size_t kMessageBlock16Size = 131073;
constexpr size_t kMessageBlock32Size = 100001;
constexpr size_t kPage16Offset = 20;     // the page of a 16-row block
constexpr size_t kMessage32Offset = 40;  // the message of a 32-row block
constexpr int kPictureSlotCount = 5;

// A picture slot record: width, height, plane count, then width x height x planes / 8 bytes.
// An empty span stands for an empty slot.
using PictureSlots = std::array<std::span<const uint8_t>, kPictureSlotCount>;
using SlotFlags = std::array<bool, kPictureSlotCount>;

enum class BlockError {
    None,
    NoEndMarker,    // the display copy has no 255 within its bytes
    BadRecord,      // a window-font or image record whose length does not fit its bytes
    EmptyImage,     // an image record without a lit cell (bottom not below top)
    TooLarge,       // past the block buffer, or a directory offset past 16 bits
};

struct MessageBlock {
    std::vector<uint8_t> bytes;  // the whole buffer, as the player copies it
    size_t end = 0;              // the block's end (32 rows: its length)
    BlockError error = BlockError::None;
    bool ok() const { return error == BlockError::None; }
};

// The slots the BMP-scroll items (code 80) name in bits 0..2 of their parameter byte.
SlotFlags usedPictureSlots16(const EffectTable16& items);
SlotFlags usedPictureSlots32(const EffectTable32& items);

// Writes the picture directory at d and the flagged slots behind it, slot 1 first; bytes 2..3 of
// the 16-row block get d. Returns the end, or 0 when a slot does not fit the buffer or an offset
// does not fit 16 bits.
size_t AppendPictureSlots16(std::span<uint8_t> block, size_t d, const SlotFlags& used, const PictureSlots& slots);
size_t AppendPictureSlots32(std::span<uint8_t> block, size_t d, const SlotFlags& used, const PictureSlots& slots);
// The preview's empty directory at d, its offset in bytes 9..10; returns d + 10.
size_t AppendPreviewPictureSlots32(std::span<uint8_t> block, size_t d);

MessageBlock BuildMessageBlock16(std::span<const uint8_t> display, const EffectTable16& items,
                                 const PictureSlots& slots = {});
// The preview block up to and including its hold byte.
MessageBlock BuildPreviewBlock16(std::span<const uint8_t> display);

MessageBlock BuildMessageBlock32(std::span<const uint8_t> display, const EffectTable32& items, int signHeight,
                                 int signWidth, const PictureSlots& slots = {});
// The preview block up to the end of its empty directory.
MessageBlock BuildPreviewBlock32(std::span<const uint8_t> display);

// The length of the message at the start of a display copy, with its end marker where it has one:
// a text up to and including 255, a window-font record (16 rows) or an image record (32 rows).
struct MessageSpan {
    size_t length = 0;
    BlockError error = BlockError::None;
};
MessageSpan messageSpan16(std::span<const uint8_t> display);
MessageSpan messageSpan32(std::span<const uint8_t> display);

}  // namespace ledshow
