/*
 * Turns the frames of a GIF animation into show frames, either appending each composed frame as a
 * new record or mixing it into a range of existing show frames. Both paths take frames from
 * gif.composed, stretch them only when the GIF's screen differs from the sign's size, and write
 * them with writeFramePixels inside runImportFrames. Each loop ends early when the batch hands
 * back an empty record, keeping the batch's reason, or when the stop callback answers true. Stop
 * is never asked after the last frame.
 */
#include "import/GifImport.h"

#include <algorithm>
#include <vector>

namespace ledshow {
namespace {

// A missing stop callback counts as not asked.
bool stopAsked(const ImportControl& c) { return c.stopRequested && c.stopRequested(); }

}  // namespace

Picture gifFrameForSign(GifAnimation& gif, size_t k, int width, int height) {
    const Picture& screen = gif.composed(k);
    // When the sizes match, the composed screen is returned as it is and the stretch is skipped.
    if (screen.width == width && screen.height == height) return screen;
    return stretchPicture(screen, width, height);
}

ImportOutcome writeGifFrames(GifAnimation& gif, FrameBatch& batch, const SignGeometry& g, MixFilter filter,
                             const ImportControl& control) {
    ImportOutcome o;
    o.total = static_cast<uint32_t>(gif.frameCount());
    const PixelOptions options{.toneCurve = filter == MixFilter::NonLinear};
    // Decided once for the whole run rather than per frame.
    const bool signSized = gif.width() == g.width && gif.height() == g.height;
    runImportFrames(o, &batch, [&] {
        for (size_t k = 0; k < gif.frameCount(); ++k) {
            const std::span<uint8_t> record = batch.next();
            // An empty record means the batch has no more room; done counts only the frames
            // actually written.
            if (record.empty()) {
                o.fullReason = batch.fullReason();
                break;
            }
            // A screen of the sign's size goes straight from the composed screen into the record.
            if (signSized)
                writeFramePixels(gif.composed(k), g, options, record);
            else
                writeFramePixels(stretchPicture(gif.composed(k), g.width, g.height), g, options, record);
            ++o.done;
            // Stop is not asked after the last frame, so a late request cannot mark a finished
            // import as cancelled.
            if (k + 1 < gif.frameCount() && stopAsked(control)) {
                o.cancelled = true;
                break;
            }
        }
    });
    return o;
}

void mixGifFrame(GifAnimation& gif, size_t j, Picture& work, int m, MixFilter filter) {
    if (gif.empty()) return;
    // The frame index wraps, e.g. 3 GIF frames and j = 7 give frame 1; the empty check above keeps
    // the modulo from dividing by zero.
    const Picture frame = gifFrameForSign(gif, j % gif.frameCount(), work.width, work.height);
    // The frame has work's size because gifFrameForSign stretched it to work.width x work.height,
    // so both share indices; the GIF pixel is passed first and the show pixel second.
    for (size_t i = 0; i < work.pixels.size(); ++i) work.pixels[i] = mixColor(frame.pixels[i], work.pixels[i], m, filter);
}

ImportOutcome mixGifIntoRange(GifAnimation& gif, Show& show, int first, int last, int m, MixFilter filter,
                              FrameBatch* preview, const ImportControl& control) {
    ImportOutcome o;
    const SignGeometry& g = show.geometry;
    // Signed, so an empty show gives -1 instead of wrapping.
    const int64_t lastFrame = static_cast<int64_t>(show.image.frameCount()) - 1;
    // The max with 0 keeps the clamp's upper bound at or above its lower bound on an empty show.
    // With 10 frames, first -3 and last 40 become 0 and 9; a last below first becomes first.
    first = static_cast<int>(std::clamp<int64_t>(first, 0, std::max<int64_t>(lastFrame, 0)));
    last = static_cast<int>(std::clamp<int64_t>(last, first, std::max<int64_t>(lastFrame, 0)));
    o.total = static_cast<uint32_t>(last - first + 1);
    // Nothing is imported, but a given preview is still finished.
    if (gif.empty() || lastFrame < 0) {
        o.total = 0;
        if (preview) preview->finish();
        return o;
    }
    runImportFrames(o, preview, [&] {
        for (int i = first; i <= last; ++i) {
            std::span<uint8_t> record =
                preview ? preview->next() : show.image.framePixels(static_cast<uint32_t>(i), g);
            if (record.empty()) {
                o.fullReason = preview->fullReason();
                break;
            }
            // The show frame is read even when previewing, so a preview mixes over the show's
            // current frames.
            Picture work = frameToBitmap(show.image, g, static_cast<uint32_t>(i));
            // GIF frames count from first: show frame first gets GIF frame 0.
            mixGifFrame(gif, static_cast<size_t>(i - first), work, m, filter);
            // No tone curve on the write-back; the filter was already used by mixColor.
            writeFramePixels(work, g, {}, record);
            ++o.done;
            if (control.progress) control.progress(rangeProgress(i, first, last));
            if (i < last && stopAsked(control)) {
                o.cancelled = true;
                break;
            }
        }
    });
    return o;
}

}  // namespace ledshow
