/*
 * Builds the custom transition's records in a show. framePicture and cellsPicture turn a stored
 * record or the editor's cell grid into a Picture. captureTransition opens records with
 * insertRecords and renders each step into one reused Picture. writeRecord then lays out each step
 * as two zero tag bytes plus the mode's colour planes, the same plane layout framePicture reads.
 * framesAfterTransition uses the same opened count, so its answer matches what a capture would
 * leave.
 */
#include "effects/TransitionCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/Transitions.h"
#include "show/FrameOps.h"

namespace ledshow {

int transitionCellSize(int boxWidth, int boxHeight, int signWidth, int signHeight) {
    if (signWidth <= 0 || signHeight <= 0) return 1;
    int s = (boxHeight - 10) / signHeight;
    // Example: a 600 x 300 box and a 64 x 32 sign give s = 290 / 32 = 9. 64 x 9 = 576 fits in 590,
    // so 9 stays. A 500-wide box gives 490 / 64 = 7. The 64-bit product keeps huge cells from
    // overflowing.
    if (static_cast<int64_t>(signWidth) * s > boxWidth - 10) s = (boxWidth - 10) / signWidth;
    return std::max(s, 1);
}

Picture framePicture(const Show& show, int64_t k) {
    const SignGeometry& g = show.geometry;
    Picture out(g.width, g.height);
    if (!g.valid() || k < 0 || k >= show.image.frameCount()) return out;
    // Reads nothing when the record would end past the image's capacity; the picture stays black.
    if (ShowImage::recordOffset(static_cast<uint64_t>(k), g) + g.recordSize() > show.image.capacity()) return out;
    const auto px = show.image.framePixels(static_cast<uint32_t>(k), g);
    const uint32_t plane = g.planeBytes();
    const int planes = g.planeCount();
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            const uint32_t i = g.pixelIndex(x, y);
            TColor c = px[i];
            // Red is always present; green is added from two planes and blue with three.
            if (planes >= 2) c |= static_cast<TColor>(px[plane + i]) << 8;
            if (planes == 3) c |= static_cast<TColor>(px[2 * plane + i]) << 16;
            out.set(x, y, c);
        }
    return out;
}

// Clamped at 0, so a current frame 0 transitions from itself.
Picture previousFramePicture(const Show& show) { return framePicture(show, std::max(show.current() - 1, 0)); }

Picture cellsPicture(std::span<const TColor> cells, int width, int height) {
    Picture out(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) out.set(x, y, cells[static_cast<size_t>(x) * kMapSide + y]);
    return out;
}

namespace {

// Record k := the picture (which has the sign's size): tags 0, then the mode's planes.
void writeRecord(Show& show, uint32_t k, const Picture& p) {
    const SignGeometry& g = show.geometry;
    uint8_t* rec = show.image.data() + ShowImage::recordOffset(k, g);
    rec[0] = rec[1] = 0;
    uint8_t* px = rec + 2;
    const uint32_t plane = g.planeBytes();
    const int planes = g.planeCount();
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            const uint32_t i = g.pixelIndex(x, y);
            // A picture smaller than the sign is padded with black.
            const TColor c = x < p.width && y < p.height ? p.at(x, y) : kBlack;
            px[i] = redOf(c);
            if (planes >= 2) px[plane + i] = greenOf(c);
            if (planes == 3) px[2 * plane + i] = blueOf(c);
        }
    // Marks the image written up to the end of record k.
    show.image.markWritten(ShowImage::recordOffset(k + 1, g));
}

}  // namespace

uint64_t framesAfterTransition(const Show& show) {
    const uint32_t count = show.image.frameCount();
    // Example: a 10-frame show ends with 64 frames and an empty one with 55.
    return uint64_t(count) + (count == 0 ? kTransitionFrames : kTransitionFrames - 1);
}

bool captureTransition(Show& show, int style, const Picture& previous, const Picture& next,
                       const TransitionRenderer& render) {
    if (!show.geometry.valid()) return false;
    const uint32_t count = show.image.frameCount();
    // The current frame is rewritten in place; a show with no frame gets all 55 as new records.
    const uint32_t opened = count == 0 ? kTransitionFrames : kTransitionFrames - 1;
    const int64_t firstNew = insertRecords(show, opened);
    if (firstNew < 0) return false;
    // Steps begin at the current frame, which is overwritten; the 54 opened records follow it. A
    // negative firstNew means no room, and the function returns before any write.
    const uint32_t first = count == 0 ? 0 : static_cast<uint32_t>(show.current());
    Picture frame;
    for (int i = 0; i < kTransitionSteps; ++i) {
        // Steps 0 .. 49 map to progress 2 .. 100.
        const int progress = 2 * (i + 1);
        // An empty function falls back to renderTransition.
        if (render) render(style, previous, next, progress, frame);
        else renderTransition(style, previous, next, progress, frame);
        writeRecord(show, first + i, frame);
    }
    // The last step's picture is held for the rest.
    for (int i = kTransitionSteps; i < kTransitionFrames; ++i) writeRecord(show, first + i, frame);
    show.modified = true;
    return true;
}

}  // namespace ledshow
