#pragma once
// What the preview player and the run view share: which frame of OutputImage comes next, how long
// each frame stays up, and the conversion of a frame's colour planes to RGB. No windows here, so
// all of it runs in tests.
//
// OutputImage holds frames in the show image's layout: byte 1..4 frame count, 5..8 used size,
// 9 speed, records from byte 20. Both players show frames 0 .. N-2 and then start again from
// frame 0 (a show of one or two frames shows frame 0 only).
#include <cstdint>
#include <span>
#include <vector>

#include "show/ByteImage.h"
#include "show/Geometry.h"
#include "show/ShowImage.h"

namespace ledshow {

// A damaged file can carry any speed byte; the players hold it to 1..10.
int clampSpeed(int speed);
int previewDelayMs(int speed);  // (10 - speed) * 10 + 1
int runViewDelayMs(int speed);  // (10 - speed) * 20 + 6

// Steps through the frame records of a player's image. The header is read once, at the start.
class FrameStepper {
public:
    FrameStepper(const ByteImage& image, const SignGeometry& g);

    uint32_t frameIndex() const { return index_; }
    int speed() const { return speed_; }
    // The pixel bytes of the current frame, or an empty span when its record does not lie wholly
    // inside both the used size and the image (such a frame shows black).
    std::span<const uint8_t> framePixels() const;
    // Moves to the next frame, wrapping as described above.
    void advance();
    // Back to frame 0.
    void restart() { index_ = 0; }

private:
    const ByteImage& image_;
    SignGeometry g_;
    int64_t frameCount_;
    uint64_t usedSize_;
    int speed_;
    uint32_t index_ = 0;
};

// One frame's planes as 0xFFRRGGBB values, row by row (y * W + x): what QImage::Format_RGB32
// takes as it stands. Planes the colour mode lacks are 0; an empty span gives black.
void frameToArgb(std::span<const uint8_t> framePixels, const SignGeometry& g, std::span<uint32_t> out);

// The preview player's window: scale factors and the sizes of the form and its two inner panels.
struct PreviewWindowSize {
    int fx = 1, fy = 1;
    int formWidth = 0, formHeight = 0;
    int outerPanelWidth = 0, outerPanelHeight = 0;  // Pdemo
    int innerPanelWidth = 0, innerPanelHeight = 0;  // PPDemo
};
PreviewWindowSize previewWindowSize(int width, int height);

// Demo and Run View play a copy of the show: UsedSize + 1 bytes (bounded by both images), then
// byte 0 cleared.
void copyShowForPlayers(const ShowImage& show, ByteImage& output);

// Generator previews: frames written into OutputImage in the show image's layout.
// How many of `wanted` records of this sign fit after the header.
uint32_t previewRecordsThatFit(const ByteImage& output, const SignGeometry& g, uint64_t wanted);
// The pixel bytes of preview record k with its tags set to 0 (the caller has checked it fits).
std::span<uint8_t> previewRecordPixels(ByteImage& output, const SignGeometry& g, uint32_t k);
// The preview's header: frame count, the end of the records and the speed; the other bytes 0.
void writePreviewHeader(ByteImage& output, const SignGeometry& g, uint32_t count, uint8_t speed);

}  // namespace ledshow
