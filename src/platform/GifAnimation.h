#pragma once
// Animated GIF files, decoded with giflib through our own record loop so that a damaged frame keeps
// the frames before it. Frames stay as colour indices and are composed on demand onto the logical
// screen, which starts black: each frame is drawn into its own rectangle (clipped to the screen),
// transparent pixels keep what lies under them, and the frame's disposal says what the next frame
// finds: 0 and 1 keep it, 2 clears its rectangle to black, 3 restores the screen from before it.
//
// Every file is untrusted: the screen and each frame hold at most 16 million pixels, a file at most
// 65,535 frames and 256 MB of decoded indices (a frame counts whole, also where it lies off the
// screen, since all of it is decoded); a file is parsed into a new animation, so a refused
// file changes nothing the caller holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow {

constexpr int64_t kMaxGifPixels = 16LL * 1024 * 1024;
constexpr size_t kMaxGifFrames = 65535;
constexpr uint64_t kMaxGifDecodedBytes = 256ULL * 1024 * 1024;

struct GifFrame {
    // The part of the frame's rectangle that lies on the screen, and its indices row by row.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<TColor> colors;  // the local colour map, else the global one
    int transparent = -1;        // index drawn as "keep what is under", or -1
    int disposal = 0;
    int delayCs = 0;             // hundredths of a second, from the Graphic Control Extension
};

class GifAnimation {
public:
    GifAnimation(int width, int height, std::vector<GifFrame> frames, bool loop);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t frameCount() const { return frames_.size(); }
    bool empty() const { return frames_.empty(); }
    // The file asks to be played in a loop (a NETSCAPE2.0 or ANIMEXTS1.0 block).
    bool loop() const { return loop_; }
    const GifFrame& frame(size_t i) const { return frames_[i]; }

    // The screen once frame i is drawn. The last screen is kept, so stepping forward draws one frame;
    // going back replays from frame 0.
    const Picture& composed(size_t i);
    // Pixels held to undo the current frame when its disposal restores what was under it: its own
    // rectangle, never the whole screen.
    size_t heldForRestore() const { return underCurrent_.size(); }

private:
    void reset();
    void draw(const GifFrame& f);
    void dispose(const GifFrame& f);
    void keepUnder(const GifFrame& f);

    int width_, height_;
    std::vector<GifFrame> frames_;
    bool loop_;
    Picture screen_;
    std::vector<uint32_t> underCurrent_;  // what the current frame's rectangle covered, for disposal 3
    size_t current_ = SIZE_MAX;
};

struct GifLoad {
    std::unique_ptr<GifAnimation> animation;  // null when the file was refused
    std::string error;                        // why it was refused
    std::string warning;                      // a damaged frame: what was dropped, what was kept
    bool ok() const { return animation != nullptr; }
};

GifLoad decodeGif(std::span<const uint8_t> file);
// Reads and decodes a file; messages name the file.
GifLoad loadGif(const std::string& path);

}  // namespace ledshow
