/*
 * Edits the frame records of a show's byte image in place: inserting, removing, swapping, clearing
 * and appending records of recordSize bytes each, at offsets from ShowImage::recordOffset. Every
 * change that moves bytes keeps the image's high-water mark, frame count and UsedSize in step, and
 * most set the modified flag for the window. Swap, cut, copy and paste share the single frame
 * clipboard. Appending is split into a room check, writes into pending records past the last
 * frame, and a commit that grows the counts.
 */
#include "show/FrameOps.h"

#include <algorithm>
#include <cstring>

namespace ledshow {
namespace {

uint64_t recordSize(const Show& s) { return s.geometry.recordSize(); }
uint64_t recordStart(const Show& s, int64_t k) { return ShowImage::recordOffset(static_cast<uint64_t>(k), s.geometry); }

// Moves every byte from `from` up to offset UsedSize + 98 up by n records, freeing the records at
// `from`. The caller has checked that the grown show fits.
void openGap(Show& s, uint64_t from, uint32_t n) {
    const uint64_t r = recordSize(s) * n;
    // The tail stops r bytes short of the capacity, so the moved block never ends past the buffer.
    const uint64_t end = std::min<uint64_t>(uint64_t(s.image.usedSize()) + kInsertTail, s.image.capacity() - r);
    uint8_t* d = s.image.data();
    if (end > from) std::memmove(d + from + r, d + from, end - from);
    // The high-water mark must cover the moved tail so that later removals move these bytes too.
    s.image.markWritten(end + r);
}

FrameOp insertRecord(Show& s, const uint8_t* content) {
    const int64_t k = insertRecords(s, 1);
    if (k < 0) return FrameOp::Refused;
    // A null content leaves the zeroed record, which is how insertFrame gets a black frame.
    if (content) std::memcpy(s.image.data() + recordStart(s, k), content, recordSize(s));
    s.nav.setPosition(static_cast<int32_t>(k));
    return FrameOp::Done;
}

void recordToClipboard(Show& s, int64_t k) {
    std::memcpy(s.clipboard.data(), s.image.data() + recordStart(s, k), recordSize(s));
}

void swapRecords(Show& s, int64_t a, int64_t b) {
    // The exchange passes through the frame clipboard, which then holds record a.
    const uint64_t r = recordSize(s);
    recordToClipboard(s, a);
    uint8_t* d = s.image.data();
    std::memmove(d + recordStart(s, a), d + recordStart(s, b), r);
    std::memcpy(d + recordStart(s, b), s.clipboard.data(), r);
}

}  // namespace

int64_t insertRecords(Show& s, uint32_t n) {
    const uint32_t count = s.image.frameCount();
    const uint64_t r = recordSize(s);
    // Both counts are checked in 64 bits before anything moves, so a refused insert changes
    // nothing.
    if (n == 0 || !s.image.fits(uint64_t(count) + n, uint64_t(s.image.usedSize()) + n * r)) return -1;
    // On a show with no frame left the new records start at frame 0.
    const int64_t first = count == 0 ? 0 : s.current() + 1;
    const uint64_t at = recordStart(s, first);
    openGap(s, at, n);
    // The gap still holds the old bytes that were moved up, so the new records are zeroed, tags
    // included.
    std::memset(s.image.data() + at, 0, n * r);
    s.image.markWritten(at + n * r);
    s.setFrameCount(count + n);
    s.image.setUsedSize(s.image.usedSize() + static_cast<uint32_t>(n * r));
    s.modified = true;
    return first;
}

FrameOp insertFrame(Show& show) { return insertRecord(show, nullptr); }

FrameOp pasteFrame(Show& show) { return insertRecord(show, show.clipboard.data()); }

FrameOp deleteFrame(Show& s) {
    const uint32_t count = s.image.frameCount();
    if (count == 0 || s.frameCount <= 0) return FrameOp::Nothing;
    removeRecords(s, static_cast<uint32_t>(s.current()), 1);
    s.modified = true;
    return FrameOp::Done;
}

void removeRecords(Show& s, uint32_t first, uint32_t n) {
    const uint64_t r = recordSize(s);
    const uint64_t dst = recordStart(s, first);
    const uint64_t src = dst + n * r;
    // Everything from the record after the last removed one up to the end of the capacity (less
    // one byte) moves down. Past the high-water mark every byte is 0, so only the written part is
    // moved and the removed records' worth below it cleared: the same bytes as moving the whole
    // capacity.
    const uint64_t top = s.image.capacity() - 1;
    const uint64_t hw = std::min<uint64_t>(s.image.highWater(), top);
    const uint64_t moveLen = hw > src ? hw - src : 0;
    uint8_t* d = s.image.data();
    if (moveLen) std::memmove(d + dst, d + src, moveLen);
    const uint64_t zeroFrom = dst + moveLen;
    // Example: dst 200, one 100-byte record, high water 1000 on a large image. Bytes 300..999 move
    // to 200..899, and 900..999 are cleared. When the high water reaches top, nothing is cleared.
    const uint64_t zeroTo = hw < top ? std::min<uint64_t>(hw, top - n * r) : zeroFrom;
    if (zeroTo > zeroFrom) std::memset(d + zeroFrom, 0, zeroTo - zeroFrom);
    s.setFrameCount(s.image.frameCount() - n);
    s.image.setUsedSize(static_cast<uint32_t>(s.image.usedSize() - n * r));
}

FrameOp cutFrame(Show& s) {
    if (s.image.frameCount() == 0 || s.frameCount <= 0) return FrameOp::Nothing;
    // The record is copied before removal, so the clipboard keeps the cut frame.
    recordToClipboard(s, s.current());
    return deleteFrame(s);
}

void copyFrame(Show& s) { recordToClipboard(s, s.current()); }

FrameOp frameUp(Show& s) {
    const int32_t k = s.current();
    if (k < 1) return FrameOp::Nothing;
    // Going through swapRecords replaces the clipboard's content with frame k.
    swapRecords(s, k, k - 1);
    s.nav.setPosition(k - 1);
    s.modified = true;
    return FrameOp::Done;
}

FrameOp frameDown(Show& s) {
    const int32_t k = s.current();
    if (k >= s.frameCount - 1) return FrameOp::Nothing;
    swapRecords(s, k, k + 1);
    s.nav.setPosition(k + 1);
    s.modified = true;
    return FrameOp::Done;
}

void deleteAllFrames(Show& s, ByteImage& output) {
    s.image.zero(0, 10000001);
    output.zero(0, 10000001);
    s.setFrameCount(1);
    s.image.setUsedSize(s.geometry.framePixelBytes() + 22);
    s.nav.setMax(0);
    s.nav.setPosition(0);
    // This goes through setShowSpeed, which also marks the show modified.
    setShowSpeed(s, 9);
}

void setShowSpeed(Show& s, int speed) {
    // Out-of-range speeds are held to 1..10: 0 becomes 1 and 15 becomes 10.
    s.image.setSpeed(static_cast<uint8_t>(std::clamp(speed, 1, 10)));
    s.modified = true;
}

void applyMaskFilter(Show& s, std::span<const uint8_t> mask) {
    const SignGeometry& g = s.geometry;
    const uint32_t plane = g.planeBytes();
    // Only frames that both counts agree exist are filtered.
    const int32_t frames = std::min<int64_t>(s.frameCount, s.image.frameCount());
    for (int32_t f = 0; f < frames; ++f) {
        auto px = s.image.framePixels(static_cast<uint32_t>(f), g);
        for (int x = 0; x < g.width; ++x)
            for (int y = 0; y < g.height; ++y) {
                const size_t m = static_cast<size_t>(x) * kMapSide + y;
                // Pixels beyond the mask's end are cleared like those with a 0 entry.
                if (m < mask.size() && mask[m] != 0) continue;
                for (int p = 0; p < g.planeCount(); ++p) px[p * plane + g.pixelIndex(x, y)] = 0;
            }
    }
    s.modified = true;
}

bool canAppendFrames(const Show& s, uint64_t n) {
    return s.image.fits(uint64_t(s.image.frameCount()) + n,
                        uint64_t(s.image.usedSize()) + n * s.geometry.recordSize());
}

std::span<uint8_t> pendingFramePixels(Show& s, uint32_t i) {
    const uint32_t k = s.image.frameCount() + i;
    // recordOffset(k + 1) is the end of record k, so the high-water mark covers the pending frame
    // before it is written.
    s.image.markWritten(ShowImage::recordOffset(k + 1, s.geometry));
    return s.image.framePixels(k, s.geometry);
}

void commitAppendedFrames(Show& s, uint32_t n, bool makeCurrent) {
    const uint32_t count = s.image.frameCount() + n;
    s.setFrameCount(count);
    // Writers must have filled all n pending records first; the counts grow by exactly n records.
    s.image.setUsedSize(s.image.usedSize() + n * s.geometry.recordSize());
    if (makeCurrent) s.nav.setPosition(static_cast<int32_t>(count) - 1);
}

bool appendFrame(Show& s, std::span<const uint8_t> pixels, bool makeCurrent) {
    if (!canAppendFrames(s, 1)) return false;
    auto dst = pendingFramePixels(s, 0);
    // A shorter pixel span fills only the start of the frame; a longer one is cut to the frame
    // size.
    std::memcpy(dst.data(), pixels.data(), std::min(dst.size(), pixels.size()));
    commitAppendedFrames(s, 1, makeCurrent);
    return true;
}

std::string fullShowRefusal(const Show& s) {
    // The refusal names the frame count the show would have reached.
    return canAppendFrames(s, 1) ? std::string() : growthRefusedText(uint64_t(s.image.frameCount()) + 1);
}

}  // namespace ledshow
