#include "import/GifImport.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace ledshow {
namespace {

bool stopAsked(const ImportControl& c) { return c.stopRequested && c.stopRequested(); }

}  // namespace

Picture gifFrameForSign(GifAnimation& gif, size_t k, int width, int height) {
    const Picture& screen = gif.composed(k);
    if (screen.width == width && screen.height == height) return screen;
    return stretchPicture(screen, width, height);
}

ImportOutcome writeGifFrames(GifAnimation& gif, FrameBatch& batch, const SignGeometry& g, MixFilter filter,
                             const ImportControl& control) {
    ImportOutcome o;
    o.total = static_cast<uint32_t>(gif.frameCount());
    const PixelOptions options{.toneCurve = filter == MixFilter::NonLinear};
    // Composing is sequential (each screen builds on the one before); writing a composed frame into
    // its record is not, so the records are written on the other cores while the next frames are
    // composed.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> pending;
    auto drain = [&pending](size_t keep) {
        while (pending.size() > keep) {
            pending.front().get();
            pending.erase(pending.begin());
        }
    };
    for (size_t k = 0; k < gif.frameCount(); ++k) {
        const std::span<uint8_t> record = batch.next();
        if (record.empty()) {
            o.fullReason = batch.fullReason();
            break;
        }
        Picture frame = gifFrameForSign(gif, k, g.width, g.height);
        drain(workers - 1);
        pending.push_back(std::async(std::launch::async, [frame = std::move(frame), g, options, record] {
            writeFramePixels(frame, g, options, record);
        }));
        ++o.done;
        if (k + 1 < gif.frameCount() && stopAsked(control)) {
            o.cancelled = true;
            break;
        }
    }
    drain(0);
    batch.finish();
    return o;
}

void mixGifFrame(GifAnimation& gif, size_t j, Picture& work, int m, MixFilter filter) {
    if (gif.empty()) return;
    const Picture frame = gifFrameForSign(gif, j % gif.frameCount(), work.width, work.height);
    for (size_t i = 0; i < work.pixels.size(); ++i) work.pixels[i] = mixColor(frame.pixels[i], work.pixels[i], m, filter);
}

ImportOutcome mixGifIntoRange(GifAnimation& gif, Show& show, int first, int last, int m, MixFilter filter,
                              FrameBatch* preview, const ImportControl& control) {
    ImportOutcome o;
    const SignGeometry& g = show.geometry;
    const int64_t lastFrame = static_cast<int64_t>(show.image.frameCount()) - 1;
    first = static_cast<int>(std::clamp<int64_t>(first, 0, std::max<int64_t>(lastFrame, 0)));
    last = static_cast<int>(std::clamp<int64_t>(last, first, std::max<int64_t>(lastFrame, 0)));
    o.total = static_cast<uint32_t>(last - first + 1);
    if (gif.empty() || lastFrame < 0) {
        o.total = 0;
        if (preview) preview->finish();
        return o;
    }
    for (int i = first; i <= last; ++i) {
        std::span<uint8_t> record = preview ? preview->next() : show.image.framePixels(static_cast<uint32_t>(i), g);
        if (record.empty()) {
            o.fullReason = preview->fullReason();
            break;
        }
        Picture work = frameToBitmap(show.image, g, static_cast<uint32_t>(i));
        mixGifFrame(gif, static_cast<size_t>(i - first), work, m, filter);
        writeFramePixels(work, g, {}, record);
        ++o.done;
        if (control.progress) control.progress(rangeProgress(i, first, last));
        if (i < last && stopAsked(control)) {
            o.cancelled = true;
            break;
        }
    }
    if (preview) preview->finish();
    return o;
}

}  // namespace ledshow
