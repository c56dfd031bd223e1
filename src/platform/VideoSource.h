#pragma once
// What the video import needs of a video file: its size, rate and exact frame count, exact seeking
// to a frame, and the next frame as a picture of the size asked for, cut from a window of the
// video's own picture. Frames are numbered from 0 in presentation order. The FFmpeg reader
// implements it; tests script it.
#include <cstdint>
#include <string>

#include "platform/Picture.h"

namespace ledshow {

// A rectangle of the video's picture, in the video's pixels.
struct CropWindow {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CropWindow&) const = default;
};

enum class ReadStatus { Frame, End, Error };

class VideoSource {
public:
    virtual ~VideoSource() = default;

    // Opens the file's video; on failure returns false with the reason and the source is closed.
    virtual bool open(const std::string& path, std::string& error) = 0;
    virtual bool isOpen() const = 0;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double frameRate() const = 0;  // frames a second, > 0 once open
    virtual int64_t frameCount() const = 0;

    // The next nextFrame gives frame n (0-based). False with the reason when n cannot be reached.
    virtual bool seekToFrame(int64_t n, std::string& error) = 0;
    // The number of the frame the next nextFrame gives.
    virtual int64_t position() const = 0;

    // Decodes the next frame and draws the crop window onto a width x height picture (nearest
    // pixel). End of stream and errors leave the picture as it was.
    virtual ReadStatus nextFrame(Picture& out, const CropWindow& crop, int width, int height, std::string& error) = 0;
    // Draws the frame nextFrame gave last again (after the zoom changed); false when there is none.
    virtual bool lastFrameAgain(Picture& out, const CropWindow& crop, int width, int height) = 0;
};

}  // namespace ledshow
