#pragma once
// The pixel pipeline every media import shares: a colour picture of the sign's size becomes the
// pixel bytes of one frame record. Per pixel, in this order: sample the source (at (x*s, y*s) for
// a snapshot s times larger), grey tint, NonLinear tone curve, reduction to on/off in modes 0..2,
// plane selection by output colour; then the red, green and blue planes as the mode has them.
// Also the mix of an imported picture over an existing frame, a frame drawn back into a picture,
// and the batches that append imported frames to the show or write them as a preview.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/Picture.h"
#include "platform/TColor.h"
#include "show/ByteImage.h"
#include "show/Geometry.h"
#include "show/Show.h"

namespace ledshow {

enum class MixFilter { Linear, NonLinear };

// The NonLinear tone curve, an S-curve: 0 -> 0, 128 -> 125, 255 -> 249.
uint8_t toneCurve(uint8_t v);
// The NonLinear mix curve over s = -160..350 (the sums the mix can make): -160 -> 0, 0 -> 121,
// 350 -> 252. Values outside are held to the ends of the curve's range (0 and 255).
uint8_t mixCurve(int s);
// One channel of an imported pixel over an existing one at mix rate m (0..20, 5 % a step).
uint8_t mixChannel(uint8_t imported, uint8_t existing, int m, MixFilter filter);
TColor mixColor(TColor imported, TColor existing, int m, MixFilter filter);

// The SWF dialog's grey tints, in the order of its radio group.
enum class GreyTint { None, White, Red, Green, Blue, Yellow, Fuchsia, Aqua };
TColor applyGreyTint(TColor c, GreyTint tint);
// Modes 0..2: each channel on (255) above 127, else off.
TColor reduceToColorMode(TColor c);
// The video dialog's output colour: the planes it lacks are written as 0.
enum class OutputColor { Red, Green, Blue, Yellow, Fuchsia, Aqua, White };
TColor selectPlanes(TColor c, OutputColor planes);

struct PixelOptions {
    bool toneCurve = false;  // only for pictures brought in unmixed, when the filter is NonLinear
    GreyTint tint = GreyTint::None;
    OutputColor planes = OutputColor::White;
    int sampleScale = 1;
};

// Runs the pipeline over all W x H pixels of the source into one record's pixel bytes (the planes
// after the two tag bytes, FramePixelBytes long). Source pixels outside the picture read black.
void writeFramePixels(const Picture& source, const SignGeometry& g, const PixelOptions& options,
                      std::span<uint8_t> pixels);
// Frame k of the show as a W x H picture: R | G << 8 | B << 16 from the planes the mode has.
Picture frameToBitmap(const ShowImage& image, const SignGeometry& g, uint32_t k);

// "Progress=" N "%", and N for frame i of the range first..last.
std::string progressText(int percent);
int rangeProgress(int64_t i, int64_t first, int64_t last);

// Bytes 0..1,000,000 of OutputImage are cleared before a preview writes its frames.
constexpr size_t kPreviewClearBytes = 1000001;

// A batch of imported frames: appended to the show, or written into OutputImage as a preview in
// the show's layout. Room is checked per frame; at the limit next() gives an empty span and the
// batch holds the frames written so far. finish() commits the appended frames once (frame count,
// used size, the last frame current) or writes the preview's header.
class FrameBatch {
public:
    static FrameBatch append(Show& show);
    static FrameBatch preview(ByteImage& output, const SignGeometry& g, uint8_t speed);

    std::span<uint8_t> next();
    uint32_t written() const { return written_; }
    bool full() const { return full_; }
    bool isPreview() const { return output_ != nullptr; }
    void finish();
    // Ends the batch without committing anything: appended frames stay out of the show and a
    // preview keeps none.
    void abandon() { finished_ = true; }
    // Why the batch stopped, for the message to the user.
    std::string fullReason() const;

private:
    FrameBatch() = default;
    Show* show_ = nullptr;
    ByteImage* output_ = nullptr;
    SignGeometry g_{};
    uint8_t speed_ = 9;
    uint32_t written_ = 0;
    bool full_ = false;
    bool finished_ = false;
};

// How an import ended, and what the user is told about it (empty when every frame was done).
struct ImportOutcome {
    uint32_t done = 0;
    uint32_t total = 0;
    bool cancelled = false;
    std::string fullReason;  // set when the show or the preview ran out of room
    uint32_t incomplete = 0;  // of the frames done, those whose picture was drawn in part only
};
// Where the frames went: added to the show, changed in place, or written into the preview.
using ImportTarget = FrameTarget;
std::string importOutcomeText(const ImportOutcome& o, ImportTarget target);
// "N of the M frames were drawn incomplete: ...", M the frames done ("1 of the M frames was", "All M
// frames were", and for a single frame "The frame was drawn incomplete: ..."); empty when none was.
std::string incompleteFramesText(const ImportOutcome& o);
// What the user is told after an import: the outcome text, then the frames drawn incomplete, a
// line each; empty when every frame was done whole.
std::string importMessage(const ImportOutcome& o, ImportTarget target);

// Runs an import's frame loop, which counts its frames into `o`, then finishes the batch (if the
// import has one). When memory runs out part-way the import ends at that frame: frames changed in
// place stay changed, the batch's frames are dropped with it, and `o` says how many of how many
// frames were kept and why.
void runImportFrames(ImportOutcome& o, FrameBatch* batch, const std::function<void()>& frames);

}  // namespace ledshow
