#pragma once
// Turns the show and the wiring into the controller data image:
//   header: byte 0 = 0, bytes 1..4 FrameCount and byte 9 Speed copied from the show header,
//           bytes 5..8 UsedSize, bytes 10..11 PixelsPerOutput (the longest chain encoded),
//           byte 12 the chip code, byte 13 the colour mode, bytes 14..19 = 0
//   then, frame after frame, for k = 1 .. PixelsPerOutput the bytes of the k-th pixel of every
//   output encoded. A shorter chain is padded with pixel (0, 0) in that pixel's colour order.
// Layouts per pixel index k:
//   one output    c1 c2 c3 (colour) or the level (mono)
//   two outputs   c1a c1b c2a c2b c3a c3b (colour) or level a, level b (mono)
//   eight outputs the c1 bytes of the eight outputs as eight port bytes, then c2, then c3
//                 (mono: the levels as eight port bytes); port byte i holds bit 7 - i of every
//                 output, output j in bit j
//   sixteen       no pixel data at all: the image is the header alone
// The link and the card writer read past UsedSize; those bytes are always zero.
#include <cstdint>
#include <string>

#include "show/ByteImage.h"
#include "show/Show.h"
#include "show/WiringData.h"

namespace ledshow {

constexpr uint32_t kOutputHeaderSize = 20;
// The serial link sends L / 512 + 2 packets of 512 bytes with L = UsedSize - UsedSize % 2048 +
// 4096, so it reads up to this many bytes past UsedSize; the card writer reads less.
constexpr uint32_t kOutputReadTail = 5120;

// The length the link and the card writer take from an image of this UsedSize.
inline uint64_t outputTransferLength(uint64_t usedSize) { return usedSize - usedSize % 2048 + 4096; }

struct EncodeResult {
    bool ok = false;
    uint32_t usedSize = 0;
    uint16_t pixelsPerOutput = 0;
    std::string refusal;  // why nothing was built (ok false); the output image is unchanged
    std::string warning;  // built, but the image carries no pixel data: tell the user before sending
};

// The image Send and Write to MMC deliver, for the board row in the wiring's settings: one, two,
// eight or sixteen outputs by row; colour mode 3 (one plane of levels) takes the mono layouts. For
// a synchronised board (rows 12..15) it is the image of controller 1.
EncodeResult buildOutputImage(const Show& show, const WiringData& wiring, ByteImage& out);

// The image of one controller of a synchronised board: lists first .. first + outputs - 1 with
// outputs 1, 2 or 8, in the colour layouts whatever the colour mode.
EncodeResult encodeControllerImage(const Show& show, const WiringData& wiring, int firstList, int outputs,
                                   ByteImage& out);

// Port bytes from eight line bytes (line j in byte j of `lines`): bit j of port byte i is bit
// 7 - i of line j; port byte i lands in byte i of the result.
uint64_t transposeLineBytes(uint64_t lines);

// Colour orders read from a damaged file may be above 5; they count as 0 (RGB).
inline uint8_t validColorOrder(uint8_t order) { return order <= 5 ? order : 0; }
// The channel (0 red, 1 green, 2 blue) a pixel of this colour order sends as byte 1, 2 or 3.
int channelOfByte(uint8_t order, int byteIndex);

}  // namespace ledshow
