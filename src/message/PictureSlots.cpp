/*
 * Converts between pictures and the 16-row editor's picture slots. A slot holds a width, height
 * and plane count, then band bytes, each covering eight rows of one column. Conversion sorts each
 * pixel by its red and green into off, plane 1, plane 2 or both; slotPixel reads single bits back,
 * and slotPicture and DrawSlotPicture16 render a slot for display. The load and save functions
 * wrap these with file input and output and return an error text, empty on success.
 */
#include "message/PictureSlots.h"

#include <algorithm>

#include "platform/FileWrite.h"

namespace ledshow {

namespace {

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Plane 2's bytes follow plane 1's inside each band; for width 40 with 2 planes, band 1 plane 2
// starts at 1*40*2+40 = 120. Any plane but 2 reads plane 1.
size_t bandOffset(const SlotHeader& h, int band, int plane) {
    return size_t(band) * h.width * h.planes + (plane == 2 ? h.width : 0);
}

}  // namespace

// Blue is ignored and 128 in either channel matches no test, so the pixel is off; (200, 50) gives
// 1, (200, 200) gives 3, (50, 200) gives 2.
int ClassifySlotPixel16(uint32_t pixel) {
    const int r = pixel & 0xFF, g = pixel >> 8 & 0xFF;
    if (r >= 129 && g <= 127) return 1;
    if (r >= 129 && g >= 129) return 3;
    if (r <= 127 && g >= 129) return 2;
    return 0;
}

PictureSlot ConvertPictureToSlot16(const Picture& picture, int signWidth, bool colourSign) {
    PictureSlot slot;
    if (picture.empty()) return slot;
    const int planes = colourSign ? 2 : 1;
    // A picture narrower than the sign keeps its width; otherwise the slot is two columns narrower
    // than the sign.
    int w = picture.width < signWidth ? picture.width : signWidth - 2;
    int h = std::min(picture.height, kMaxSlotHeight);
    // Rounds the height up to whole bands: 13 becomes 16, 16 stays 16.
    h += (8 - h % 8) % 8;  // rows past the picture are off
    w = std::clamp(w, 0, kMaxSlotWidth);
    // Caps the width so every column's height x planes bits fit in the data bytes.
    w = std::min<int>(w, int(kSlotDataBytes * 8 / (size_t(h) * planes)));
    if (w <= 0) return slot;
    slot.bytes[0] = uint8_t(w);
    slot.bytes[1] = uint8_t(h);
    slot.bytes[2] = uint8_t(planes);
    const SlotHeader hd = slot.header();
    auto data = slot.data();
    for (int b = 0; b < h / 8; ++b)
        for (int i = 0; i < w; ++i) {
            uint8_t p1 = 0, p2 = 0;
            for (int j = 0; j < 8; ++j) {
                const int y = 8 * b + j;
                // Rows and columns past the picture leave their bits 0.
                if (y >= picture.height || i >= picture.width) continue;
                const int c = ClassifySlotPixel16(picture.at(i, y));
                if (colourSign) {
                    p1 |= uint8_t((c & 1) << j);
                    p2 |= uint8_t((c >> 1 & 1) << j);
                } else if (c == 1) {
                    p1 |= uint8_t(1 << j);
                }
            }
            data[bandOffset(hd, b, 1) + i] = p1;
            if (colourSign) data[bandOffset(hd, b, 2) + i] = p2;
        }
    return slot;
}

void invertSlot(PictureSlot& slot) {
    // A slot with an invalid header is left as it is; otherwise every data byte flips, padding
    // rows included.
    if (!slot.header().valid()) return;
    for (uint8_t& b : slot.data()) b = uint8_t(~b);
}

void clearSlot(PictureSlot& slot) { slot.bytes.fill(0); }

bool slotPixel(const PictureSlot& slot, int x, int y, int plane) {
    const SlotHeader h = slot.header();
    // Out-of-range coordinates and plane 2 of a one-plane slot read as unlit.
    if (!h.valid() || plane > h.planes || x < 0 || x >= h.width || y < 0 || y >= h.height) return false;
    // Row y is bit y % 8 of band y / 8.
    return slot.data()[bandOffset(h, y / 8, plane) + x] >> (y % 8) & 1;
}

Picture slotPicture(const PictureSlot& slot, uint32_t unlit) {
    const SlotHeader h = slot.header();
    if (!h.valid() || h.empty()) return {};
    Picture p(h.width, h.height, unlit);
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            const bool a = slotPixel(slot, x, y, 1), b = h.planes == 2 && slotPixel(slot, x, y, 2);
            if (a && b) p.set(x, y, rgb(255, 150, 9));
            else if (a) p.set(x, y, rgb(255, 0, 0));
            else if (b) p.set(x, y, rgb(0, 168, 0));
        }
    return p;
}

void DrawSlotPicture16(const PictureSlot& slot, Picture& image) {
    if (image.width != kSlotImageWidth || image.height != kSlotImageHeight)
        image = Picture(kSlotImageWidth, kSlotImageHeight, rgb(255, 255, 255));
    const uint32_t white = rgb(255, 255, 255);
    // Paints a white frame on rows and columns 0 and 169 where the image reaches them.
    for (int i = 0; i <= 169; ++i) {
        if (i < image.width) {
            image.set(i, 0, white);
            if (169 < image.height) image.set(i, 169, white);
        }
        if (i < image.height) {
            image.set(0, i, white);
            if (169 < image.width) image.set(169, i, white);
        }
    }
    // A colour that no pixel has marks what a one-colour sign leaves unpainted.
    constexpr uint32_t kUnpainted = 0xFF000000;
    const SlotHeader h = slot.header();
    // Two-plane slots paint their unlit pixels white; one-plane slots leave the image's own pixels
    // there.
    const Picture p = slotPicture(slot, h.planes == 2 ? white : kUnpainted);
    // Centres the picture; a larger picture gets negative offsets and the bounds test clips it.
    const int ox = (image.width - p.width) / 2, oy = (image.height - p.height) / 2;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int px = ox + x, py = oy + y;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height || p.at(x, y) == kUnpainted) continue;
            image.set(px, py, p.at(x, y));
        }
}

std::string loadSlotPicture(const std::string& path, int signWidth, bool colourSign, PictureSlot& slot) {
    const PictureResult r = loadPicture(path);
    if (!r.ok()) return r.error;
    const PictureSlot made = ConvertPictureToSlot16(r.picture, signWidth, colourSign);
    // Only a conversion that left no column comes back empty.
    if (made.empty()) return path + ": the picture leaves no column on this sign.";
    slot = made;
    return {};
}

std::string saveSlotBitmap(const PictureSlot& slot, const std::string& path) {
    const Picture p = slotPicture(slot, 0);
    if (p.empty()) return "The picture slot is empty: there is nothing to save.";
    const std::vector<uint8_t> bmp = encodeBmp24(p);
    // An empty reason from replaceFile means the file was written.
    const std::string why = replaceFile(path, bmp);
    return why.empty() ? std::string() : "Cannot save " + path + ": " + why;
}

}  // namespace ledshow
