/*
 * Steps through the frame records of a player's image, turns a frame's colour planes into 32-bit
 * pixels, sizes the preview window and builds the images the players and previews read.
 * FrameStepper reads the header once, and framePixels and advance both test that a record lies
 * wholly within the used size, which is capped at the image's capacity. The preview writers fill
 * records through previewRecordPixels and finish with writePreviewHeader, whose used size is the
 * offset just past the last record.
 */
#include "output/FramePlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/Bytes.h"
#include "show/Color.h"

namespace ledshow {

int clampSpeed(int speed) { return std::clamp(speed, 1, 10); }
// Speed 10 gives 1 ms and speed 1 gives 91 ms; the run view below gives 6 ms to 186 ms over the
// same range.
int previewDelayMs(int speed) { return (10 - clampSpeed(speed)) * 10 + 1; }
int runViewDelayMs(int speed) { return (10 - clampSpeed(speed)) * 20 + 6; }

FrameStepper::FrameStepper(const ByteImage& image, const SignGeometry& g)
    : image_(image),
      g_(g),
      frameCount_(image.capacity() >= kShowHeaderSize ? getLe32(image.data() + 1) : 0),
      usedSize_(image.capacity() >= kShowHeaderSize ? getLe32(image.data() + 5) : 0),
      speed_(clampSpeed(image.at(9))) {
    // With the used size capped at the capacity, one test against it also keeps records inside the
    // image.
    usedSize_ = std::min<uint64_t>(usedSize_, image.capacity());
}

std::span<const uint8_t> FrameStepper::framePixels() const {
    if (!g_.valid()) return {};
    const uint64_t start = ShowImage::recordOffset(index_, g_);
    if (start + g_.recordSize() > usedSize_) return {};
    // The two tag bytes at the start of each record are skipped.
    return image_.bytes().subspan(start + 2, g_.framePixelBytes());
}

void FrameStepper::advance() {
    const uint64_t next = ShowImage::recordOffset(static_cast<uint64_t>(index_) + 1, g_);
    const int64_t shown = static_cast<int64_t>(index_) + 1;
    // A record cut short by the used size or the image's end counts as the end of the frames.
    if (!g_.valid() || next + g_.recordSize() > usedSize_ || shown >= frameCount_ - 1)
        index_ = 0;
    else
        index_ += 1;
}

void frameToArgb(std::span<const uint8_t> px, const SignGeometry& g, std::span<uint32_t> out) {
    const size_t w = g.width, h = g.height, plane = g.planeBytes();
    // An output buffer smaller than W x H is left untouched.
    if (out.size() < w * h) return;
    if (px.size() < g.framePixelBytes() || plane == 0) {
        std::fill(out.begin(), out.begin() + static_cast<ptrdiff_t>(w * h), toArgb(kBlack));
        return;
    }
    const int planes = g.planeCount();
    const uint8_t* red = px.data();
    const uint8_t* green = planes >= 2 ? px.data() + plane : nullptr;
    const uint8_t* blue = planes >= 3 ? px.data() + 2 * plane : nullptr;
    for (size_t x = 0; x < w; ++x) {
        // Each plane is stored column by column (pixel x, y at x * H + y), while the output is row
        // by row, so o moves by W for each step down a column.
        const size_t col = x * h;
        uint32_t* o = out.data() + x;
        for (size_t y = 0; y < h; ++y, o += w) {
            const size_t i = col + y;
            *o = toArgb(makeColor(red[i], green ? green[i] : 0, blue ? blue[i] : 0));
        }
    }
}

PreviewWindowSize previewWindowSize(int width, int height) {
    PreviewWindowSize s;
    // Signs narrower than 385 pixels get a scale of 3, or 12 when that side is 7 or less; wider
    // signs get 1 across and 10 down.
    if (width < 385) {
        s.fx = width > 7 ? 3 : 12;
        s.fy = height > 7 ? 3 : 12;
    } else {
        s.fx = 1;
        s.fy = 10;
    }
    const int pw = s.fx * width, ph = s.fy * height;
    s.formWidth = pw + 42;
    s.formHeight = ph + 42;
    s.outerPanelWidth = pw + 28;
    s.outerPanelHeight = ph + 28;
    s.innerPanelWidth = pw + 14;
    s.innerPanelHeight = ph + 14;
    return s;
}

void copyShowForPlayers(const ShowImage& show, ByteImage& output) {
    // The braced std::min takes the smallest of the three, so neither image is read or written
    // past its capacity.
    const uint64_t n = std::min<uint64_t>({uint64_t{show.usedSize()} + 1, show.capacity(), output.capacity()});
    std::memcpy(output.data(), show.data(), n);
    output.markWritten(n);
    // Byte 0 is cleared after the copy, so the show's own byte 0 never reaches the players.
    if (output.capacity() > 0) output.data()[0] = 0;
}

uint32_t previewRecordsThatFit(const ByteImage& output, const SignGeometry& g, uint64_t wanted) {
    if (output.capacity() < kShowHeaderSize) return 0;
    // Whole records only, since the integer division drops a partial record at the end.
    return static_cast<uint32_t>(std::min<uint64_t>(wanted, (output.capacity() - kShowHeaderSize) / g.recordSize()));
}

std::span<uint8_t> previewRecordPixels(ByteImage& output, const SignGeometry& g, uint32_t k) {
    const uint64_t at = ShowImage::recordOffset(k, g);
    // The record is marked written before its two tag bytes are cleared.
    output.markWritten(at + g.recordSize());
    uint8_t* record = output.data() + at;
    record[0] = record[1] = 0;
    return {record + 2, g.framePixelBytes()};
}

void writePreviewHeader(ByteImage& output, const SignGeometry& g, uint32_t count, uint8_t speed) {
    if (output.capacity() < kShowHeaderSize) return;
    uint8_t* d = output.data();
    std::memset(d, 0, kShowHeaderSize);
    putLe32(d + 1, count);
    // The used size is recordOffset(count), the first byte after the last record.
    putLe32(d + 5, static_cast<uint32_t>(ShowImage::recordOffset(count, g)));
    d[9] = speed;
    output.markWritten(kShowHeaderSize);
}

}  // namespace ledshow
