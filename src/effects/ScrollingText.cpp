/*
 * Turns text drawn on a surface into scroll frames. correctContour first recolours the surface's
 * smoothed edge pixels, and rasterize then copies its colour channels into the column-major
 * TextStrip. buildScrollFrame cuts one frame's sign columns out of the strip at an offset set by
 * the speed, the direction and the frame number. scrollLastFrame gives N from the speed item and
 * the two widths. renderScrollDemo (into the preview image) and appendScrollFrames (onto the show)
 * both build frames 0 .. N this way.
 */
#include "effects/ScrollingText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "output/FramePlayer.h"
#include "show/FrameOps.h"

namespace ledshow {

namespace {

// Indexed by speed item as {columns, framesPerStep}. Items 0 to 2 move one column every 4, 3 or 2
// frames, item 3 one column per frame, and items 4 to 6 move 2, 3 or 4 columns per frame.
constexpr ScrollSpeed kSpeeds[kScrollSpeedCount] = {{1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};

// Demo clears this much of OutputImage before it writes the run.
constexpr size_t kDemoClearBytes = 10000001;

// Frames are numbered 0 .. N, hence N + 1.
uint32_t frameCountOf(const TextStrip& strip, const SignGeometry& g, const ScrollRun& run) {
    return scrollLastFrame(run.speedItem, g.width, strip.width()) + 1;
}

}  // namespace

ScrollSpeed scrollSpeed(int item) {
    // An unknown item yields the default {1, 1} rather than failing.
    if (item < 0 || item >= kScrollSpeedCount) return {};
    return kSpeeds[item];
}

uint32_t scrollLastFrame(int item, int signWidth, int textWidth) {
    if (item < 0 || item >= kScrollSpeedCount) return 0;
    // Negative widths count as 0. Example: W = 64 and A = 100 give span 164. Item 0 {1,4} gives
    // 656, and item 5 {3,1} gives 164 / 3 = 54, rounded down.
    const uint32_t span = uint32_t(std::max(0, signWidth)) + uint32_t(std::max(0, textWidth));
    const ScrollSpeed s = kSpeeds[item];
    return s.columns == 1 ? span * uint32_t(s.framesPerStep) : span / uint32_t(s.columns);
}

void correctContour(Picture& surface, int textWidth, TColor text, TColor back, ContourMode mode) {
    if (mode == ContourMode::Disable) return;
    const TColor to = mode == ContourMode::Black ? kBlack : text;
    const int w = std::min(textWidth, surface.width);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < w; ++x) {
            // Only the low 24 bits are compared, so bits above the colour do not turn a text or
            // background pixel into an edge. Columns at and past textWidth are left as they are.
            const TColor c = surface.at(x, y) & 0xFFFFFF;
            if (c != text && c != back) surface.set(x, y, to);
        }
}

void TextStrip::rasterize(const Picture& surface, int textWidth, int rows) {
    // Columns are clamped to both the strip and the surface, and rows likewise. Rows h .. 127 of
    // the taken columns stay zero after the clear, which gives the black below short text.
    const int a = std::clamp(textWidth, 0, std::min(kStripColumns, std::max(0, surface.width)));
    const int h = std::clamp(rows, 0, std::min(kStripRows, std::max(0, surface.height)));
    width_ = a;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < a; ++q) std::memset(&planes_[index(p, 0, q)], 0, kStripRows);
    for (int q = 0; q < a; ++q)
        for (int y = 0; y < h; ++y) {
            const TColor c = surface.at(q, y);
            set(0, y, q, redOf(c));
            set(1, y, q, greenOf(c));
            set(2, y, q, blueOf(c));
        }
}

void buildScrollFrame(const TextStrip& strip, const SignGeometry& g, const ScrollRun& run, uint32_t f,
                      std::span<uint8_t> pixels) {
    const ScrollSpeed sp = scrollSpeed(run.speedItem);
    const int64_t w = g.width, h = std::min<int>(g.height, kStripRows), a = strip.width();
    const int64_t n = scrollLastFrame(run.speedItem, g.width, strip.width());
    const int64_t s = f / uint32_t(sp.framesPerStep);
    // first is the strip column shown at sign column 0. For Left at step 0 it is 1 - W, so only
    // strip column 0 shows, at the sign's last column, and the text enters from the right. Right
    // counts steps down from n / b, visiting the same offsets in reverse order.
    const int64_t first = run.direction == ScrollDirection::Left ? sp.columns * s - w + 1
                                                                 : (n / sp.framesPerStep - s) * sp.columns - w + 1;
    const size_t plane = g.planeBytes(), column = g.height;
    if (pixels.size() < g.framePixelBytes()) return;
    // Sign columns x0 .. x1-1 show strip columns first + x; the others, and rows below the strip's,
    // are black. Every byte is written once.
    const int64_t x0 = std::clamp<int64_t>(-first, 0, w), x1 = std::clamp<int64_t>(a - first, x0, w);
    for (int p = 0; p < g.planeCount(); ++p) {
        uint8_t* out = pixels.data() + p * plane;
        std::memset(out, 0, size_t(x0) * column);
        // With 128-row frames the strip's column stride equals the frame's, so the whole visible
        // range is contiguous in both.
        if (column == size_t(kStripRows)) {
            // The strip's columns lie one after the other as the frame's do: one copy.
            if (x1 > x0) std::memcpy(out + x0 * column, strip.column(p, int(first + x0)), size_t(x1 - x0) * column);
        } else {
            // Otherwise each column copies its h strip rows and zeroes any rows the sign has
            // beyond 128.
            for (int64_t x = x0; x < x1; ++x) {
                uint8_t* dst = out + x * column;
                std::memcpy(dst, strip.column(p, int(first + x)), size_t(h));
                std::memset(dst + h, 0, column - size_t(h));
            }
        }
        std::memset(out + x1 * column, 0, size_t(w - x1) * column);
    }
}

ScrollResult renderScrollDemo(const TextStrip& strip, const SignGeometry& g, const ScrollRun& run, ByteImage& output,
                              uint8_t speed) {
    ScrollResult r;
    r.wanted = frameCountOf(strip, g, run);
    // The output is cleared and the fitting count found before any frame is built. The header is
    // written last, with the count actually written, not the count wanted.
    output.zero(0, kDemoClearBytes);
    r.written = previewRecordsThatFit(output, g, r.wanted);
    for (uint32_t f = 0; f < r.written; ++f) buildScrollFrame(strip, g, run, f, previewRecordPixels(output, g, f));
    writePreviewHeader(output, g, r.written, speed);
    return r;
}

ScrollResult appendScrollFrames(const TextStrip& strip, Show& show, const ScrollRun& run) {
    ScrollResult r;
    r.wanted = frameCountOf(strip, show.geometry, run);
    // The largest run the growth guard lets through.
    uint32_t lo = 0, hi = r.wanted;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo + 1) / 2;
        if (canAppendFrames(show, mid)) lo = mid;
        else hi = mid - 1;
    }
    r.written = lo;
    // Nothing fits: nothing is committed.
    if (r.written == 0) return r;
    for (uint32_t f = 0; f < r.written; ++f) {
        const std::span<uint8_t> px = pendingFramePixels(show, f);
        px.data()[-1] = px.data()[-2] = 0;  // the record's tags
        buildScrollFrame(strip, show.geometry, run, f, px);
    }
    // Committed only after every new frame's bytes are built.
    commitAppendedFrames(show, r.written, true);
    return r;
}

}  // namespace ledshow
