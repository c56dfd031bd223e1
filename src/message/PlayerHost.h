#pragma once
// The one seam between a message player and whatever shows its frames: a window that paces the
// frames with a short nested event loop, or a recording host in tests and benchmarks.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Clock.h"
#include "platform/TColor.h"

namespace ledshow {

// One shown frame of the 16-row player: the two planes of LED columns (column 0 the sign's
// right-most column, bit r = row r) and the colours a lit pixel takes.
struct PlayerFrame16 {
    std::span<const uint16_t> color1, color2;  // W columns each
    std::array<TColor, 3> colors{};            // Color1 plane alone, Color2 plane alone, both
    int width() const { return static_cast<int>(color1.size()); }
    // The colour of sign pixel (x, y), x from the left edge: column W - 1 - x, row y; black when off.
    TColor pixel(int x, int y) const;
};

// Writes a frame's pixel bytes (plane p of pixel (x, y) at p x W x H + x x H + y): red in plane 0,
// green in plane 1 and blue in plane 2 where the show has them; rows below 16 stay dark.
void framePixels16(const PlayerFrame16& frame, int signWidth, int signHeight, int planeCount,
                   std::span<uint8_t> out);

// One shown frame of the 32..96-row player: W x H colours (red in bits 0..7), pixel (x, y) at
// y x W + x, column 0 the sign's left-most.
struct PlayerFrame32 {
    int width = 0, height = 0;
    std::vector<TColor> pixels;
    TColor at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const PlayerFrame32&) const = default;
};

// Writes a frame's pixel bytes as the 16-row writer does: plane p of pixel (x, y) at
// p x W x H + x x H + y, red, green and blue as the show has planes.
void framePixels32(const PlayerFrame32& frame, int signWidth, int signHeight, int planeCount,
                   std::span<uint8_t> out);

class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    // Sleeps ms milliseconds while the user interface stays alive.
    virtual void wait(int64_t ms) = 0;
    // Lets pending events run; true when a stop was requested meanwhile.
    virtual bool pump() = 0;
    // Shows a frame on the simulated sign.
    virtual void present(const PlayerFrame16& frame) = 0;
    // Keeps a frame (Apply); false when it did not fit, which ends the capture.
    virtual bool capture(const PlayerFrame16& frame) = 0;
    // The 32..96-row player's frames; a host that serves only the 16-row player shows nothing and
    // keeps nothing.
    virtual void present(const PlayerFrame32& frame) { (void)frame; }
    virtual bool capture(const PlayerFrame32& frame) {
        (void)frame;
        return false;
    }
    // The editor's preview strip: 581 x 32 colours, row by row.
    virtual void presentPreview(std::span<const TColor> pixels) { (void)pixels; }
    virtual Clock& clock() = 0;
    virtual Random& random() = 0;
};

}  // namespace ledshow
