#pragma once
// The GIF dialog's work without its window: every GIF frame appended to the show ("New Movie") or
// mixed into a range of show frames ("Background"), or the same written as a preview into
// OutputImage. Frames are composed as the file says (offsets, disposal, transparency) and the
// screen is stretched to the sign.
#include <cstdint>
#include <functional>

#include "import/FrameWriter.h"
#include "platform/GifAnimation.h"
#include "show/Show.h"

namespace ledshow {

// What a long import reports and asks between frames.
struct ImportControl {
    std::function<void(int percent)> progress;  // Background only: after each frame
    std::function<bool()> stopRequested;        // asked after each frame
};

// The text when there is nothing to import.
inline constexpr const char* kLoadGifFirst = "Load a GIF file first.";

// GIF frame k composed and stretched to W x H.
Picture gifFrameForSign(GifAnimation& gif, size_t k, int width, int height);

// "New Movie": frames 0 .. Count - 1 through the pipeline into the batch (appended or previewed),
// through the tone curve when the filter is NonLinear. The batch is finished (committed once).
ImportOutcome writeGifFrames(GifAnimation& gif, FrameBatch& batch, const SignGeometry& g, MixFilter filter,
                             const ImportControl& control = {});

// The work bitmap (show frame) with GIF frame j mod Count mixed over it at rate m.
void mixGifFrame(GifAnimation& gif, size_t j, Picture& work, int m, MixFilter filter);

// "Background": show frames first..last, each mixed with GIF frame (i - first) mod Count, written
// back over frame i, or into the preview batch when one is given (the show is then unchanged).
ImportOutcome mixGifIntoRange(GifAnimation& gif, Show& show, int first, int last, int m, MixFilter filter,
                              FrameBatch* preview, const ImportControl& control = {});

}  // namespace ledshow
