#include "show/FrameRanges.h"

#include <algorithm>
#include <cstring>

#include "show/FrameOps.h"

namespace ledshow {
namespace {

RangeResult refused(std::string text) { return {false, std::move(text)}; }

// Frames first .. last exist and are in order.
bool validRange(const Show& s, int64_t first, int64_t last) {
    const int64_t count = s.image.frameCount();
    return first >= 0 && first <= last && last < count;
}

uint64_t start(const Show& s, int64_t k) { return ShowImage::recordOffset(static_cast<uint64_t>(k), s.geometry); }

// How many bytes from `from` up to and including the one at UsedSize move up by `shift`: the byte
// at UsedSize travels with the end of the show, as Insert moves it, where the image has room.
uint64_t throughUsedSize(const Show& s, uint64_t from, uint64_t shift) {
    const uint64_t end = std::min<uint64_t>(uint64_t(s.image.usedSize()) + 1, s.image.capacity() - shift);
    return end > from ? end - from : 0;
}

void scaleLevels(uint8_t* plane, uint32_t n, int percent) {
    const int64_t p = std::max(percent, 0);
    for (uint32_t i = 0; i < n; ++i) plane[i] = static_cast<uint8_t>(std::min<int64_t>(255, plane[i] * p / 100));
}

}  // namespace

RangeResult deleteFrameRange(Show& s, int64_t first, int64_t last) {
    if (!validRange(s, first, last)) return refused(kParameterMistake);
    removeRecords(s, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first + 1));
    s.nav.setPosition(static_cast<int32_t>(first));
    s.modified = true;
    return {};
}

RangeResult thinOutFrames(Show& s, int64_t first, int64_t last, int space,
                          const std::function<void(int)>& progress) {
    if (!validRange(s, first, last)) return refused(kParameterMistake);
    if (space < 0) return refused(kNegativeSpace);
    const uint64_t r = s.geometry.recordSize();
    const uint32_t count = s.image.frameCount();
    const uint64_t used = s.image.usedSize();
    uint8_t* d = s.image.data();
    // One pass: each kept frame moves down by the number of frames removed before it, instead of
    // moving the whole rest of the show once per removed frame.
    uint32_t removed = 0;
    int lastPercent = -1;
    int64_t nextRemoved = first + 1;
    for (int64_t k = first + 1; k < count; ++k) {
        if (k == nextRemoved && k < last) {
            ++removed;
            nextRemoved += int64_t(space) + 1;
            const int percent = static_cast<int>(std::min<int64_t>(100, (nextRemoved - first - 1) * 100 / (last - first - 1)));
            if (progress && percent != lastPercent) progress(lastPercent = percent);
        } else if (removed) {
            std::memmove(d + start(s, k - removed), d + start(s, k), r);
        }
    }
    if (!removed) return {};
    // Frame by frame removal moves the bytes up to and including the one at UsedSize each time:
    // every record freed at the top holds the old last frame behind that byte, which also stays
    // at UsedSize; keep the bytes past the end as they would be.
    const uint64_t newUsed = used - removed * r;
    const uint8_t atUsed = used < s.image.capacity() ? d[used] : 0;
    for (uint32_t i = 0; i < removed; ++i) {
        std::memcpy(d + newUsed + i * r, d + newUsed - r, r);
        d[newUsed + i * r] = atUsed;
    }
    s.setFrameCount(count - removed);
    s.image.setUsedSize(static_cast<uint32_t>(newUsed));
    s.modified = true;
    return {};
}

RangeResult copyFrameRange(Show& s, ByteImage& scratch, int64_t first, int64_t last, int64_t after) {
    if (!validRange(s, first, last) || after < 0 || after >= int64_t(s.image.frameCount()))
        return refused(kParameterMistake);
    const uint32_t count = s.image.frameCount();
    const uint64_t n = static_cast<uint64_t>(last - first + 1);
    const uint64_t bytes = n * s.geometry.recordSize();
    if (!canAppendFrames(s, n) || bytes > scratch.capacity()) return refused(growthRefusedText(count + n));
    const uint64_t used = s.image.usedSize();
    uint8_t* d = s.image.data();
    std::memcpy(scratch.data(), d + start(s, first), bytes);
    scratch.markWritten(bytes);
    const uint64_t at = start(s, after + 1);
    const uint64_t moved = throughUsedSize(s, at, bytes);
    std::memmove(d + at + bytes, d + at, moved);
    s.image.markWritten(at + bytes + moved);
    std::memcpy(d + at, scratch.data(), bytes);
    s.setFrameCount(count + static_cast<uint32_t>(n));
    s.image.setUsedSize(static_cast<uint32_t>(used + bytes));
    s.nav.setPosition(static_cast<int32_t>(after + 1));
    s.modified = true;
    return {};
}

RangeResult repeatFrames(Show& s, int64_t first, int64_t last, int repeats) {
    if (!validRange(s, first, last)) return refused(kParameterMistake);
    if (repeats < 0) return refused(kNegativeRepeat);
    const uint32_t count = s.image.frameCount();
    const uint64_t n = static_cast<uint64_t>(last - first + 1);
    const uint64_t reps = static_cast<uint64_t>(repeats);
    const uint64_t added = n * reps;
    if (!canAppendFrames(s, added)) return refused(growthRefusedText(count + added));
    const uint64_t r = s.geometry.recordSize();
    const uint64_t used = s.image.usedSize();
    const uint64_t shift = added * r;
    uint8_t* d = s.image.data();
    const uint64_t from = start(s, first);
    const uint64_t moved = throughUsedSize(s, from, shift);
    std::memmove(d + from + shift, d + from, moved);
    s.image.markWritten(from + shift + moved);
    // Writing from the range's start never reaches a moved frame before it has been read.
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t* src = d + from + shift + i * r;
        for (uint64_t j = 0; j <= reps; ++j) std::memmove(d + from + (i * (reps + 1) + j) * r, src, r);
    }
    s.setFrameCount(count + static_cast<uint32_t>(added));
    s.image.setUsedSize(static_cast<uint32_t>(used + shift));
    s.nav.setPosition(s.nav.max);
    s.modified = true;
    return {};
}

void changeIntensity(Show& s, int64_t first, int64_t last, int red, int green, int blue) {
    const SignGeometry& g = s.geometry;
    const int percents[3] = {red, green, blue};
    const int64_t end = std::min<int64_t>(last, int64_t(s.image.frameCount()) - 1);
    for (int64_t k = std::max<int64_t>(first, 0); k <= end; ++k) {
        auto px = s.image.framePixels(static_cast<uint32_t>(k), g);
        for (int p = 0; p < g.planeCount(); ++p) scaleLevels(px.data() + p * g.planeBytes(), g.planeBytes(), percents[p]);
    }
    if (first <= end) s.modified = true;
}

}  // namespace ledshow
