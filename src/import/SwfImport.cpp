/*
 * Turns the frames of a movie reached through MovieFrames into show frames, either appending every
 * snapshot or combining snapshots with a range of show frames by overlay, underlay or mix. The
 * composers read sign pixel (x, y) from snapshot (x*s, y*s), and a sample outside the snapshot
 * reads as black. Each frame needs gotoFrame before snapshot; the result goes through
 * writeFramePixels inside runImportFrames, and snapshotIncomplete is asked after each frame to
 * count partly drawn ones. Loops end when the batch gives an empty record or when stop is asked
 * before the last frame.
 */
#include "import/SwfImport.h"

#include <algorithm>
#include <array>

namespace ledshow {
namespace {

// A channel must exceed this, so a channel of exactly 50 is unlit.
constexpr int kLitAbove = 50;

bool stopAsked(const ImportControl& c) { return c.stopRequested && c.stopRequested(); }
void report(const ImportControl& c, int percent) {
    if (c.progress) c.progress(percent);
}

bool inside(const Picture& p, int x, int y) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }
// A snapshot smaller than asked for reads black (unlit) where it has no pixels.
TColor sampleAt(const Picture& p, int x, int y) { return inside(p, x, y) ? p.at(x, y) : kBlack; }

// Every entry only sets black, so the order of the eight offsets does not change the result.
constexpr std::array<std::array<int, 2>, 8> kNeighbours{
    {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}}};

}  // namespace

// E.g. a 384-column sign gives 2, a 385-column sign gives 1.
int swfSampleScale(int signWidth) { return signWidth <= 384 ? 2 : 1; }

bool isLit(TColor c) { return redOf(c) > kLitAbove || greenOf(c) > kLitAbove || blueOf(c) > kLitAbove; }

// E.g. with 5 frames, k = 0..4 gives 0, 25, 50, 75, 100; the 64-bit product keeps k * 100 from
// overflowing.
int newMovieProgress(int k, int frames) { return frames <= 1 ? 100 : static_cast<int>(int64_t(k) * 100 / (frames - 1)); }

int foregroundEnd(int first, int movieFrames, int lastFrame) {
    // E.g. first 8, 5 movie frames and last frame 10 give 12, held to 10; the 64-bit sum cannot
    // overflow.
    return static_cast<int>(std::min<int64_t>(int64_t(first) + movieFrames - 1, lastFrame));
}

void overlaySwfFrame(const Picture& snapshot, int s, Picture& work) {
    // Pass 1 outlines every lit sample before pass 2 lays any of them, so a lit neighbour's
    // outline never hides a lit pixel.
    for (int x = 0; x < work.width; ++x)
        for (int y = 0; y < work.height; ++y) {
            if (!isLit(sampleAt(snapshot, x * s, y * s))) continue;
            // Neighbours outside the work are skipped, so pixels on the edge get a partial
            // outline.
            for (auto [dx, dy] : kNeighbours)
                if (inside(work, x + dx, y + dy)) work.set(x + dx, y + dy, kBlack);
        }
    for (int x = 0; x < work.width; ++x)
        for (int y = 0; y < work.height; ++y) {
            const TColor c = sampleAt(snapshot, x * s, y * s);
            if (isLit(c)) work.set(x, y, c);
        }
}

void underlaySwfFrame(Picture& snapshot, int s, Picture& work) {
    for (int x = 0; x < work.width; ++x)
        for (int y = 0; y < work.height; ++y) {
            // Here lit is judged on the show frame, not on the movie.
            if (!isLit(work.at(x, y))) continue;
            for (auto [dx, dy] : kNeighbours) {
                // The offsets are in sign pixels and then scaled, so with s = 2 the blackened
                // samples lie two snapshot pixels away, on the sampled grid.
                const int sx = (x + dx) * s, sy = (y + dy) * s;
                if (inside(snapshot, sx, sy)) snapshot.set(sx, sy, kBlack);
            }
        }
    for (int x = 0; x < work.width; ++x)
        for (int y = 0; y < work.height; ++y) {
            const int sx = x * s, sy = y * s;
            // The lit work pixel is painted into the snapshot and then read back, so lit show
            // pixels survive and the movie shows elsewhere; where the sample falls outside the
            // snapshot the work pixel turns black, lit or not.
            if (isLit(work.at(x, y)) && inside(snapshot, sx, sy)) snapshot.set(sx, sy, work.at(x, y));
            work.set(x, y, sampleAt(snapshot, sx, sy));
        }
}

void mixSwfFrame(const Picture& snapshot, int s, Picture& work, int m, MixFilter filter) {
    for (int x = 0; x < work.width; ++x)
        for (int y = 0; y < work.height; ++y)
            work.set(x, y, mixColor(sampleAt(snapshot, x * s, y * s), work.at(x, y), m, filter));
}

ImportOutcome appendSwfFrames(MovieFrames& movie, FrameBatch& batch, const SignGeometry& g, const SwfOptions& o,
                              const ImportControl& control) {
    ImportOutcome out;
    // A negative frame count is treated as no frames.
    const int frames = std::max(movie.frameCount(), 0);
    out.total = static_cast<uint32_t>(frames);
    // The scale goes to writeFramePixels as sampleScale, so the pipeline samples the full-size
    // snapshot itself.
    const PixelOptions options{.toneCurve = o.filter == MixFilter::NonLinear, .tint = o.tint, .sampleScale = o.scale};
    runImportFrames(out, &batch, [&] {
        for (int k = 0; k < frames; ++k) {
            const std::span<uint8_t> record = batch.next();
            if (record.empty()) {
                out.fullReason = batch.fullReason();
                break;
            }
            // Progress is reported before the frame is written, so frame 0 reports 0.
            report(control, newMovieProgress(k, frames));
            // gotoFrame must come first so that the snapshot shows frame k.
            movie.gotoFrame(k);
            writeFramePixels(movie.snapshot(), g, options, record);
            ++out.done;
            // The bool adds 0 or 1.
            out.incomplete += movie.snapshotIncomplete();
            if (k + 1 < frames && stopAsked(control)) {
                out.cancelled = true;
                break;
            }
        }
    });
    return out;
}

ImportOutcome composeSwfIntoRange(MovieFrames& movie, Show& show, SwfLoadType type, int first, int last,
                                  const SwfOptions& o, FrameBatch* preview, const ImportControl& control) {
    ImportOutcome out;
    const SignGeometry& g = show.geometry;
    const int frames = movie.frameCount();
    const int64_t lastFrame = static_cast<int64_t>(show.image.frameCount()) - 1;
    // New Movie is not composed here; it returns with total 0, and a given preview is still
    // finished.
    if (frames <= 0 || lastFrame < 0 || type == SwfLoadType::NewMovie) {
        if (preview) preview->finish();
        return out;
    }
    // lastFrame is at least 0 here, so the clamp bounds are valid.
    first = static_cast<int>(std::clamp<int64_t>(first, 0, lastFrame));
    // Foreground ignores the given last and runs for the movie's length.
    last = type == SwfLoadType::Foreground ? foregroundEnd(first, frames, static_cast<int>(lastFrame))
                                           : static_cast<int>(std::clamp<int64_t>(last, first, lastFrame));
    out.total = static_cast<uint32_t>(last - first + 1);
    // Neither a tone curve nor a sample scale is set, because the work is already at the sign's
    // size.
    const PixelOptions writeBack{.tint = o.tint};
    runImportFrames(out, preview, [&] {
        for (int i = first; i <= last; ++i) {
            const std::span<uint8_t> record =
                preview ? preview->next() : show.image.framePixels(static_cast<uint32_t>(i), g);
            if (record.empty()) {
                // Without a preview, an empty record means the show gave no storage for frame i.
                out.fullReason = preview ? preview->fullReason() : "the frame is outside the show.";
                break;
            }
            Picture work = frameToBitmap(show.image, g, static_cast<uint32_t>(i));
            // Foreground plays the movie once from frame 0, since foregroundEnd keeps i - first
            // below frames. The other modes wrap, e.g. 3 movie frames give show frame first + 4
            // movie frame 1.
            const int k = type == SwfLoadType::Foreground ? i - first : (i - first) % frames;
            movie.gotoFrame(k);
            // A local copy, because underlaySwfFrame writes into it.
            Picture snapshot = movie.snapshot();
            switch (type) {
                case SwfLoadType::Foreground: overlaySwfFrame(snapshot, o.scale, work); break;
                case SwfLoadType::Background: underlaySwfFrame(snapshot, o.scale, work); break;
                case SwfLoadType::Mix: mixSwfFrame(snapshot, o.scale, work, o.mixRate, o.filter); break;
                // New Movie returned before the loop, so this case does nothing.
                case SwfLoadType::NewMovie: break;
            }
            writeFramePixels(work, g, writeBack, record);
            ++out.done;
            out.incomplete += movie.snapshotIncomplete();
            report(control, rangeProgress(i, first, last));
            if (i < last && stopAsked(control)) {
                out.cancelled = true;
                break;
            }
        }
    });
    return out;
}

ImportOutcome importReadyEffect(MovieFrames& movie, Show& show, int scale, const ImportControl& control) {
    // The window's frame counter and bar are brought in line with the header before the append.
    show.setFrameCount(show.image.frameCount());
    // Moves navigation to its end before the batch appends.
    show.nav.setPosition(show.nav.max);
    FrameBatch batch = FrameBatch::append(show);
    // No tint and a linear filter: the reduction is all the pipeline does.
    return appendSwfFrames(movie, batch, show.geometry, SwfOptions{.scale = scale}, control);
}

}  // namespace ledshow
