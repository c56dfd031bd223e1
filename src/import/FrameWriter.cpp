/*
 * Turns imported pictures into the pixel bytes of frame records and manages where those bytes go.
 * The tone and mix curves are built once into lookup tables. `writeFramePixels` picks one
 * instantiation of `writePlanes` by plane count, tint and whether a table is needed, so the
 * per-pixel loop has no run-time branches on those. `FrameBatch` hands out one frame's pixel span
 * per `next()`, either from the show's pending frames or directly inside the preview image.
 * `finish()` then commits those frames or writes the preview header, once. `runImportFrames` wraps
 * a frame loop so that running out of memory becomes a reason in the outcome rather than an
 * exception.
 */
#include "import/FrameWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numbers>

#include "output/FramePlayer.h"
#include "show/FrameOps.h"

namespace ledshow {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMixLow = -160, kMixHigh = 350;

// Worked ends: at v = 0, t is about 0.12 and rounds to 0; at v = 255, t is about 249.4 and rounds
// to 249. `labs` folds any negative rounded value to its magnitude.
uint8_t toneCurveFormula(int v) {
    const double a = std::atan((v - 128) * 0.035);
    const double t = (a + kPi / 2 - 0.0015) * 290 / kPi - 20;
    return static_cast<uint8_t>(std::labs(std::lround(t)));
}

uint8_t mixCurveFormula(int s) {
    // Worked: s = 0 gives about 121.4, rounded to 121. Very large s tends to 259 and very negative
    // s to about -16, so the clamp keeps every s inside 0..255.
    const long r = std::lround((std::atan(s * 0.035) + kPi / 2 - 0.0015) * 275 / kPi - 16);
    return static_cast<uint8_t>(std::clamp<long>(r, 0, 255));
}

// Built on first use as a function-local static, so every later call only reads it.
const std::array<uint8_t, 256>& toneTable() {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v) t[v] = toneCurveFormula(v);
        return t;
    }();
    return table;
}

// Indexed by s - kMixLow, so the 511 entries cover s = -160..350.
const std::array<uint8_t, kMixHigh - kMixLow + 1>& mixTable() {
    static const auto table = [] {
        std::array<uint8_t, kMixHigh - kMixLow + 1> t{};
        for (int s = kMixLow; s <= kMixHigh; ++s) t[s - kMixLow] = mixCurveFormula(s);
        return t;
    }();
    return table;
}

// The per-channel steps (tone curve, then reduction) fused into one table.
std::array<uint8_t, 256> channelTable(bool tone, bool reduce) {
    // Reduction is applied to the toned value, so its 127 threshold tests the curve's output, not
    // the source level.
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        uint8_t c = tone ? toneTable()[v] : static_cast<uint8_t>(v);
        if (reduce) c = c > 127 ? 255 : 0;
        t[v] = c;
    }
    return t;
}

// Which planes the output colour keeps, as a mask over a TColor.
TColor planeMask(OutputColor o) {
    // The masks assume red in the low byte and blue in the high byte, matching `frameToBitmap`'s R
    // | G << 8 | B << 16. White, and any value not listed, keeps all three planes.
    switch (o) {
        case OutputColor::Red: return 0x0000FF;
        case OutputColor::Green: return 0x00FF00;
        case OutputColor::Blue: return 0xFF0000;
        case OutputColor::Yellow: return 0x00FFFF;
        case OutputColor::Fuchsia: return 0xFF00FF;
        case OutputColor::Aqua: return 0xFFFF00;
        case OutputColor::White: break;
    }
    return 0xFFFFFF;
}

}  // namespace

uint8_t toneCurve(uint8_t v) { return toneTable()[v]; }

uint8_t mixCurve(int s) {
    // Sums outside the table's span fall back to the formula, whose clamp gives 0 or 255 there.
    if (s < kMixLow || s > kMixHigh) return mixCurveFormula(s);
    return mixTable()[s - kMixLow];
}

uint8_t mixChannel(uint8_t imported, uint8_t existing, int m, MixFilter filter) {
    m = std::clamp(m, 0, 20);
    // Each term is divided separately, so truncation adds up: imported 255 over existing 0 at m =
    // 10 gives 127.
    if (filter == MixFilter::Linear) return static_cast<uint8_t>(imported * m / 20 + existing * (20 - m) / 20);
    // With channels 0..255 and m 0..20, the two terms sum to 0..510; minus 160 this is exactly the
    // table's span -160..350. Both channels at 255 give 510 - 160 = 350, which maps to 252.
    return mixCurve(imported * m / 10 + existing * (20 - m) / 10 - 160);
}

TColor mixColor(TColor imported, TColor existing, int m, MixFilter filter) {
    return makeColor(mixChannel(redOf(imported), redOf(existing), m, filter),
                     mixChannel(greenOf(imported), greenOf(existing), m, filter),
                     mixChannel(blueOf(imported), blueOf(existing), m, filter));
}

TColor applyGreyTint(TColor c, GreyTint tint) {
    if (tint == GreyTint::None) return c;
    // The grey level is the truncated average of the three channels.
    const auto g = static_cast<uint8_t>((redOf(c) + greenOf(c) + blueOf(c)) / 3);
    switch (tint) {
        case GreyTint::White: return makeColor(g, g, g);
        case GreyTint::Red: return makeColor(g, 0, 0);
        case GreyTint::Green: return makeColor(0, g, 0);
        case GreyTint::Blue: return makeColor(0, 0, g);
        case GreyTint::Yellow: return makeColor(g, g, 0);
        case GreyTint::Fuchsia: return makeColor(g, 0, g);
        case GreyTint::Aqua: return makeColor(0, g, g);
        case GreyTint::None: break;
    }
    return c;
}

TColor reduceToColorMode(TColor c) {
    auto on = [](uint8_t v) -> uint8_t { return v > 127 ? 255 : 0; };
    return makeColor(on(redOf(c)), on(greenOf(c)), on(blueOf(c)));
}

TColor selectPlanes(TColor c, OutputColor planes) { return c & planeMask(planes); }

namespace {

// The pixel loop with the plane count and the tint known at compile time: it runs for every pixel
// of every imported frame. With a table, each plane has its own, the output colour's mask folded in.
template <int Planes, bool Tint, bool Lut>
void writePlanes(const Picture& source, const SignGeometry& g, const PixelOptions& o,
                 const std::array<uint8_t, 256>& lut, uint8_t* red) {
    // A sample scale of 0 or below is treated as 1, so the source is then read pixel for pixel.
    const int w = g.width, h = g.height, s = std::max(o.sampleScale, 1);
    // The red, green and blue planes lie one after another, each planeBytes long. Within a plane,
    // pixel (x, y) sits at x * h + y.
    const size_t plane = g.planeBytes();
    uint8_t* green = red + plane;
    uint8_t* blue = green + plane;
    const TColor mask = planeMask(o.planes);
    // A plane the output colour drops gets an all-zero table, so the lookup also does the masking.
    std::array<uint8_t, 256> lutR{}, lutG{}, lutB{};
    if constexpr (Lut) {
        for (int v = 0; v < 256; ++v) {
            lutR[v] = redOf(mask) ? lut[v] : 0;
            lutG[v] = greenOf(mask) ? lut[v] : 0;
            lutB[v] = blueOf(mask) ? lut[v] : 0;
        }
    }
    // The tint comes before the table or mask, following the pipeline order in the header.
    auto put = [&](TColor c, size_t at) {
        if constexpr (Tint) c = applyGreyTint(c, o.tint);
        if constexpr (Lut) {
            red[at] = lutR[redOf(c)];
            if constexpr (Planes >= 2) green[at] = lutG[greenOf(c)];
            if constexpr (Planes == 3) blue[at] = lutB[blueOf(c)];
        } else {
            c &= mask;
            red[at] = redOf(c);
            if constexpr (Planes >= 2) green[at] = greenOf(c);
            if constexpr (Planes == 3) blue[at] = blueOf(c);
        }
    };
    // Rows of the sign that fall inside the source; the rest read black.
    const int insideRows = std::clamp((source.height + s - 1) / s, 0, h);
    const size_t stride = static_cast<size_t>(source.width) * s;
    // A few sign columns at a time: the source is read along its rows and each plane is written down
    // those columns, so neither side strides through memory a pixel at a time.
    constexpr int kColumns = 8;
    for (int x0 = 0; x0 < w; x0 += kColumns) {
        const int x1 = std::min(w, x0 + kColumns);
        // The usual case, a picture of the sign's size or larger: a whole block read without checks.
        const bool whole = x1 - x0 == kColumns && (x1 - 1) * s < source.width;
        for (int y = 0; y < h; ++y) {
            // A null row marks a sign row below the source, which is written as black.
            const uint32_t* row = y < insideRows ? source.pixels.data() + static_cast<size_t>(y) * stride : nullptr;
            if (whole && row) {
                for (int i = 0; i < kColumns; ++i)
                    put(row[static_cast<size_t>(x0 + i) * s], static_cast<size_t>(x0 + i) * h + y);
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const int sx = x * s;
                put(row && sx < source.width ? row[sx] : kBlack, static_cast<size_t>(x) * h + y);
            }
        }
    }
}

}  // namespace

void writeFramePixels(const Picture& source, const SignGeometry& g, const PixelOptions& o,
                      std::span<uint8_t> pixels) {
    // A span shorter than one frame's pixel bytes is left untouched.
    if (pixels.size() < g.framePixelBytes()) return;
    const auto lut = channelTable(o.toneCurve, g.colorMode <= 2);
    const bool tint = o.tint != GreyTint::None;
    // Linear levels pass unchanged: no table to look up.
    const bool identity = !o.toneCurve && g.colorMode > 2;
    uint8_t* red = pixels.data();
    auto run = [&]<int P, bool T>() {
        if (identity) writePlanes<P, T, false>(source, g, o, lut, red);
        else writePlanes<P, T, true>(source, g, o, lut, red);
    };
    // planeCount 1..3 and the tint bit give the selectors 2..7. The default case covers 7 and any
    // other value with three tinted planes.
    switch (g.planeCount() * 2 + (tint ? 1 : 0)) {
        case 2: run.template operator()<1, false>(); break;
        case 3: run.template operator()<1, true>(); break;
        case 4: run.template operator()<2, false>(); break;
        case 5: run.template operator()<2, true>(); break;
        case 6: run.template operator()<3, false>(); break;
        default: run.template operator()<3, true>(); break;
    }
}

Picture frameToBitmap(const ShowImage& image, const SignGeometry& g, uint32_t k) {
    Picture pic(g.width, g.height);
    // The + 2 skips the record's two tag bytes, as in `FrameBatch::next`.
    const size_t base = ShowImage::recordOffset(k, g) + 2;
    const size_t plane = g.planeBytes();
    const int planes = g.planeCount();
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            const size_t p = base + g.pixelIndex(x, y);
            pic.set(x, y, makeColor(image.at(p), planes >= 2 ? image.at(p + plane) : 0,
                                    planes == 3 ? image.at(p + 2 * plane) : 0));
        }
    return pic;
}

std::string progressText(int percent) { return "Progress=" + std::to_string(percent) + "%"; }

// Worked: first 10, last 19, i = 14 gives a span of 10 and 5 * 100 / 10 = 50. An empty or reversed
// range reports 100.
int rangeProgress(int64_t i, int64_t first, int64_t last) {
    const int64_t span = last - first + 1;
    return span <= 0 ? 100 : static_cast<int>((i - first + 1) * 100 / span);
}

FrameBatch FrameBatch::append(Show& show) {
    FrameBatch b;
    b.show_ = &show;
    // The geometry is taken once here; later changes to the show's geometry do not reach this
    // batch.
    b.g_ = show.geometry;
    return b;
}

FrameBatch FrameBatch::preview(ByteImage& output, const SignGeometry& g, uint8_t speed) {
    FrameBatch b;
    b.output_ = &output;
    b.g_ = g;
    b.speed_ = speed;
    // The clear happens when the batch is created, before any frame is written.
    output.zero(0, kPreviewClearBytes);
    return b;
}

std::span<uint8_t> FrameBatch::next() {
    // Invalid geometry turns the batch full on the first call, so `fullReason` can explain it.
    if (full_ || finished_ || !g_.valid()) {
        full_ = full_ || !g_.valid();
        return {};
    }
    if (show_) {
        // Room is checked for written_ + 1 frames before the span is handed out. `written_` counts
        // the frame even if the caller never fills it.
        if (!canAppendFrames(*show_, written_ + 1)) {
            full_ = true;
            return {};
        }
        return pendingFramePixels(*show_, written_++);
    }
    // `end` is where the frame now being handed out ends. It is marked written before its bytes
    // are filled.
    const uint64_t end = ShowImage::recordOffset(uint64_t(written_) + 1, g_);
    if (written_ + 1 > kMaxFrames || end > output_->capacity()) {
        full_ = true;
        return {};
    }
    output_->markWritten(end);
    const uint64_t at = ShowImage::recordOffset(written_++, g_) + 2;
    return {output_->data() + at, g_.framePixelBytes()};
}

void FrameBatch::finish() {
    if (finished_) return;
    finished_ = true;
    if (show_) {
        // An append batch with no frames commits nothing; a preview still gets its header even
        // with zero frames.
        if (written_ > 0) commitAppendedFrames(*show_, written_, true);
        return;
    }
    writePreviewHeader(*output_, g_, written_, speed_);
}

std::string FrameBatch::fullReason() const {
    if (!full_) return {};
    if (!g_.valid()) return "there is no sign to write frames for.";
    // The count includes the frame that did not fit: frames already in the show, plus those
    // written, plus one.
    const uint64_t frames = (show_ ? show_->image.frameCount() : 0) + uint64_t(written_) + 1;
    return show_ ? growthLimitText(frames) : previewLimitText(frames);
}

std::string importOutcomeText(const ImportOutcome& o, ImportTarget target) {
    // Empty when the import was neither stopped nor ran out of room.
    if (!o.cancelled && o.fullReason.empty()) return {};
    if (o.cancelled)
        return "Stopped: " + framesDoneText(o.done, o.total, target) +
               (o.done == 1 ? "; it is kept." : "; they are kept.");
    return partialFramesText(o.done, o.total, target, o.fullReason);
}

std::string incompleteFramesText(const ImportOutcome& o) {
    if (o.incomplete == 0) return {};
    const std::string why = " drawn incomplete: the movie is too complex to draw whole.";
    if (o.done == 1) return "The frame was" + why;
    if (o.incomplete == o.done) return "All " + std::to_string(o.done) + " frames were" + why;
    return std::to_string(o.incomplete) + " of the " + std::to_string(o.done) + " frames " +
           (o.incomplete == 1 ? "was" : "were") + why;
}

std::string importMessage(const ImportOutcome& o, ImportTarget target) {
    const std::string outcome = importOutcomeText(o, target), incomplete = incompleteFramesText(o);
    // The newline goes in only when both parts have text.
    return outcome.empty() || incomplete.empty() ? outcome + incomplete : outcome + "\n" + incomplete;
}

void runImportFrames(ImportOutcome& o, FrameBatch* batch, const std::function<void()>& frames) {
    try {
        frames();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a limit rather than a cancel. With a batch, the
        // frames written so far are dropped and the counts cleared. Without one, frames changed in
        // place stay and `done` keeps its count. Exceptions other than `bad_alloc` pass through
        // without finishing the batch.
        o.cancelled = false;
        o.fullReason = "there is not enough memory.";
        if (batch) {
            batch->abandon();
            o.done = 0;
            o.incomplete = 0;
        }
        return;
    }
    // The batch is finished only after the loop returns normally.
    if (batch) batch->finish();
}

}  // namespace ledshow
