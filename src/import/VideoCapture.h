#pragma once
// The capture of the video import: frames From .. To - 1 of a video, each the exact frame i
// counted from 0, drawn onto the sign through the zoom and the picture adjustments, then through
// the media frame pipeline (tone curve, colour mode, the output colour's planes), appended to the
// show and committed once. The capture never waits: the end of the file or a decoding error ends
// it, and the frames captured so far are kept and the user told why there are fewer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "import/FrameWriter.h"
#include "import/VideoProcessing.h"
#include "platform/VideoSource.h"
#include "show/Show.h"

namespace ledshow {

// What a choice of output colour becomes: one-plane modes (0 and 3) offer only Red and White.
OutputColor allowedOutputColor(OutputColor chosen, int colorMode);

struct CaptureSettings {
    VideoAdjust adjust;
    VideoZoom zoom;
    bool nonLinear = true;                 // the "NonLinear" tone curve
    OutputColor color = OutputColor::White;  // the item of "Output Color"
    // The planes written: the output colour's while greyscale is on, all of them otherwise.
    OutputColor planes() const { return adjust.greyscale ? color : OutputColor::White; }
};

struct CaptureRange {
    int64_t from = 1, to = 1;
};
inline constexpr const char* kRangeNotWhole = "From and To must be whole numbers.";
// Both texts as whole numbers (blanks around them allowed), or nothing.
std::optional<CaptureRange> parseCaptureRange(std::string_view from, std::string_view to);
// "OK"'s reading of From: a text that is not a number counts as 1.
int64_t reachFrameNumber(std::string_view from);

// The log lines.
std::string totalFramesLine(int64_t count);      // "Total frame #" count
std::string frameLine(int64_t i, int64_t count);  // "frame #" i "of " count

class VideoCapture {
public:
    using Log = std::function<void(const std::string&)>;
    VideoCapture(Show& show, VideoSource& source, const CaptureSettings& settings, Log log);
    ~VideoCapture();
    VideoCapture(const VideoCapture&) = delete;
    VideoCapture& operator=(const VideoCapture&) = delete;

    // Holds To to the video's frame count (and says so) and moves the video to From. False with the
    // reason when the video cannot be moved there; an empty range starts and captures nothing.
    bool start(const CaptureRange& range, std::string& error);
    // Captures the next frame. False once the run is over: the range done, the end of the video, a
    // decoding error or a show that cannot grow (see outcome()).
    bool step();
    // The user ends the capture before the range is done; the frames captured so far stay.
    void stop() { stopped_ = !over_; over_ = true; }
    // Appends the captured frames to the show (once; later calls do nothing) and returns how many.
    uint32_t finish();

    int64_t captured() const { return captured_; }
    // The last frame captured, as the sign gets it before the colour mode.
    const Picture& picture() const { return picture_; }
    int64_t remaining() const { return to_ - next_; }
    // What the user is told when fewer frames were captured than From .. To - 1 asks for: "Only N of
    // M frames were added: " and why (the video ends sooner, a decoding error, the show's limit), or
    // "Stopped: ..." after stop(); empty when every frame asked for was captured.
    std::string outcome() const;

private:
    Show& show_;
    VideoSource& source_;
    CaptureSettings settings_;
    Log log_;
    std::optional<FrameBatch> batch_;
    int64_t next_ = 0, to_ = 0, wanted_ = 0, captured_ = 0;
    bool over_ = true, stopped_ = false;
    std::string why_;  // why the capture ended before the range was done
    Picture picture_;
};

}  // namespace ledshow
