#pragma once
// The 16-row editor's five BMP-scroll picture slots: a picture reduced to one or two LED planes in
// 8-row bands. A slot is 6,404 bytes: width, height (a multiple of 8, at most 160), planes (1 on a
// one-colour sign, 2 on a colour sign, 0 when empty), then for each band from the top one byte per
// column of plane 1 and, on two planes, one of plane 2; bit j is row j of the band.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/Picture.h"

namespace ledshow {

constexpr int kPictureSlots = 5;
constexpr size_t kSlotBytes = 6404;
constexpr size_t kSlotDataBytes = kSlotBytes - 3;
constexpr int kMaxSlotHeight = 160;
constexpr int kMaxSlotWidth = 255;

struct SlotHeader {
    int width = 0, height = 0, planes = 0;
    size_t dataBytes() const { return size_t(width) * height * planes / 8; }
    bool valid() const {
        return (planes == 1 || planes == 2) && height % 8 == 0 && height <= kMaxSlotHeight && dataBytes() <= kSlotDataBytes;
    }
    bool empty() const { return width == 0 || height == 0 || planes == 0; }
};

struct PictureSlot {
    std::array<uint8_t, kSlotBytes> bytes{};
    SlotHeader header() const { return {bytes[0], bytes[1], bytes[2]}; }
    bool empty() const { return header().empty(); }
    // The record a message block carries: the header and the data.
    std::span<const uint8_t> record() const { return {bytes.data(), 3 + header().dataBytes()}; }
    std::span<uint8_t> data() { return {bytes.data() + 3, header().dataBytes()}; }
    std::span<const uint8_t> data() const { return {bytes.data() + 3, header().dataBytes()}; }
    bool operator==(const PictureSlot&) const = default;
};

// The five slots, the current one (1..5) and which hold a loaded picture; kept for the whole run.
struct PictureSlotSet {
    std::array<PictureSlot, kPictureSlots> pictures{};
    std::array<bool, kPictureSlots> used{};
    int current = 1;
};

// The class of a pixel ($00BBGGRR) from its red and green bytes: 1 Color1, 2 Color2, 3 both, 0 off.
int ClassifySlotPixel16(uint32_t pixel);

// Reduces a picture to a slot for a sign of the given width: narrower than the sign it keeps its
// width, else it takes W - 2 columns; its height goes up to the next multiple of 8 (the added rows
// off), at most 160. The width is further held to 255 and to what 6,401 bytes hold at that height.
// A one-colour sign keeps only the red pixels (class 1).
PictureSlot ConvertPictureToSlot16(const Picture& picture, int signWidth, bool colourSign);

void invertSlot(PictureSlot& slot);
void clearSlot(PictureSlot& slot);
// Whether pixel (x, y) lights plane 1 or plane 2.
bool slotPixel(const PictureSlot& slot, int x, int y, int plane);

// The slot as a w x h picture: plane 1 alone red, plane 2 alone green (0, 168, 0), both orange
// (255, 150, 9), neither `unlit`; on one plane lit pixels red.
Picture slotPicture(const PictureSlot& slot, uint32_t unlit);

// The slot's view in the 193 x 169 image: a white frame from (0, 0) to (169, 169) and the slot
// centred, one pixel per LED; on a one-colour sign unlit pixels are left as they were.
void DrawSlotPicture16(const PictureSlot& slot, Picture& image);
constexpr int kSlotImageWidth = 193, kSlotImageHeight = 169;

// Loads a bmp or jpg file (told apart by content, whatever its extension) into the slot; on
// failure the slot is left as it was and the message names the file and the reason.
std::string loadSlotPicture(const std::string& path, int signWidth, bool colourSign, PictureSlot& slot);

// Writes the slot as a 24-bit bitmap (unlit pixels black) in place of the file; the reason when it
// could not, empty on success. An empty slot writes nothing and says so.
std::string saveSlotBitmap(const PictureSlot& slot, const std::string& path);

}  // namespace ledshow
