/*
 * Keeps one record per sign pixel, held in a flat vector indexed y * width + x, telling where that
 * pixel's centre sits on the sign picture, and moves those records to and from the layout file.
 * placeAtClick snaps the click to the grid, refuses a spot that any placed record already holds,
 * may move the selection to the first unplaced pixel, and then fills that pixel's record.
 * encodeLayoutFile and decodeLayoutFile walk the pixels in the same row-by-row order, so a saved
 * file loads back into the same pixels. loadLayoutFile reads no more than the current size needs,
 * decodes it, and then judges the size match from the file's real length.
 */
#include "output/DesignLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Bytes.h"
#include "platform/FileKind.h"
#include "platform/FileWrite.h"

namespace ledshow {

void DesignLayout::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size returns here and keeps the vector as it is, with no copy.
    if (width == width_ && height == height_) return;
    // Pixels outside the overlap of the old and new sizes get a default, unplaced record; going
    // from 4 x 3 to 2 x 5 copies columns 0..1 of rows 0..2 and leaves rows 3..4 default.
    std::vector<LayoutRecord> next(static_cast<size_t>(width) * height);
    for (int y = 0; y < std::min(height, height_); ++y)
        for (int x = 0; x < std::min(width, width_); ++x)
            next[static_cast<size_t>(y) * width + x] = records_[static_cast<size_t>(y) * width_ + x];
    records_ = std::move(next);
    width_ = width;
    height_ = height;
}

LayoutRecord* DesignLayout::at(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
    return &records_[static_cast<size_t>(y) * width_ + x];
}

const LayoutRecord* DesignLayout::at(int x, int y) const {
    // The const form reuses the bounds check of the non-const one, which only returns an address
    // and changes nothing.
    return const_cast<DesignLayout*>(this)->at(x, y);
}

// Scans every record on each call, including the selected pixel's own, so clicking where the
// selected pixel already sits counts as taken.
bool DesignLayout::isPlaceFree(int32_t X, int32_t Y) const {
    return std::none_of(records_.begin(), records_.end(),
                        [&](const LayoutRecord& r) { return r.placed && r.x == X && r.y == Y; });
}

std::optional<PixelRef> DesignLayout::firstUnplaced() const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!records_[static_cast<size_t>(y) * width_ + x].placed) return PixelRef{x, y};
    return std::nullopt;
}

void DesignLayout::unplace(int x, int y) {
    if (LayoutRecord* r = at(x, y)) {
        r->placed = false;
        r->halfWidth = 0;
        r->halfHeight = 0;
        r->x = 0;
        r->y = 0;
    }
}

void DesignLayout::clear() {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) unplace(x, y);
}

int32_t snapToGrid(int32_t v, int step) {
    if (step < 1) step = 1;
    // The % operator truncates toward zero, so positive values snap down and negative ones snap
    // up: 17 with step 5 gives 15, -7 gives -5.
    return v - v % step;
}

bool placeAtClick(DesignLayout& layout, PixelRef& selected, int32_t clickX, int32_t clickY, const PlaceSettings& s) {
    const int32_t X = snapToGrid(clickX, s.gridX);
    const int32_t Y = snapToGrid(clickY, s.gridY);
    // The spot is checked before the selection moves, so a refused click leaves the selection
    // where it was.
    if (!layout.isPlaceFree(X, Y)) return false;
    if (s.placeMode) {
        // When every pixel is placed the selection stays, and the selected pixel's record is
        // overwritten.
        if (auto free = layout.firstUnplaced()) selected = *free;
    }
    LayoutRecord* r = layout.at(selected.x, selected.y);
    if (!r) return false;
    r->placed = true;
    r->shape = s.shape;
    r->halfWidth = s.halfWidth;
    r->halfHeight = s.halfHeight;
    r->x = X;
    r->y = Y;
    return true;
}

std::vector<uint8_t> encodeLayoutFile(const DesignLayout& layout) {
    // The buffer starts zeroed, and p advances by one record for each pixel in the loop.
    std::vector<uint8_t> out(static_cast<size_t>(layout.width()) * layout.height() * kPosRecordSize, 0);
    uint8_t* p = out.data();
    for (int y = 0; y < layout.height(); ++y)
        for (int x = 0; x < layout.width(); ++x, p += kPosRecordSize) {
            const LayoutRecord& r = *layout.at(x, y);
            p[0] = r.placed ? 1 : 0;
            p[1] = r.shape;
            putLe16(p + 2, r.halfWidth);
            p[4] = r.halfHeight;
            p[5] = 0;
            // The cast keeps the low 16 bits, so a centre at -5 is written as 0xFFFB; Y goes
            // before X, as in the file layout.
            putLe16(p + 6, static_cast<uint16_t>(r.y));
            putLe16(p + 8, static_cast<uint16_t>(r.x));
        }
    return out;
}

LayoutLoadResult decodeLayoutFile(std::span<const uint8_t> bytes, DesignLayout& layout) {
    LayoutLoadResult res;
    res.recordsExpected = static_cast<size_t>(layout.width()) * layout.height();
    res.sizeMatches = bytes.size() == res.recordsExpected * kPosRecordSize;
    const size_t available = bytes.size() / kPosRecordSize;
    size_t k = 0;
    for (int y = 0; y < layout.height(); ++y)
        for (int x = 0; x < layout.width(); ++x, ++k) {
            LayoutRecord& r = *layout.at(x, y);
            // Pixels beyond the file's last whole record are reset, so nothing from an earlier
            // layout survives; a trailing partial record is dropped by the division above.
            if (k >= available) {
                r = LayoutRecord{};
                continue;
            }
            const uint8_t* p = bytes.data() + k * kPosRecordSize;
            r.placed = p[0] != 0;
            r.shape = p[1];
            r.halfWidth = getLe16(p + 2);
            r.halfHeight = p[4];
            r.y = getLe16(p + 6);
            r.x = getLe16(p + 8);
        }
    // recordsRead never exceeds the pixel count, even when the file holds more records.
    res.recordsRead = std::min(available, res.recordsExpected);
    return res;
}

std::string saveLayoutFile(const std::string& path, const DesignLayout& layout, const ReplaceStepHook& onStep) {
    const std::string why = replaceFile(path, encodeLayoutFile(layout), onStep);
    // An empty reason means the save worked and is passed back as it is.
    return why.empty() ? why : "Cannot write the layout file " + path + ": " + why;
}

LayoutFileLoad loadLayoutFile(const std::string& path, DesignLayout& layout) {
    LayoutFileLoad load;
    InputFile file(path);
    const size_t wanted = static_cast<size_t>(layout.width()) * layout.height() * kPosRecordSize;
    // The buffer is capped at what the layout needs, so the bytes read never exceed that size;
    // when the file did not open the buffer is empty and the read is skipped.
    std::vector<uint8_t> bytes(file.ok() ? std::min(static_cast<size_t>(file.size()), wanted) : 0);
    const std::optional<size_t> got = file.ok() ? file.read(bytes) : std::nullopt;
    if (!got) {
        load.error = cannotOpenText("the layout file", path, file.reason());
        return load;
    }
    load.fileBytes = static_cast<size_t>(file.size());
    if (*got < bytes.size()) load.fileBytes = *got;  // the file shrank since its size was taken
    bytes.resize(*got);
    load.result = decodeLayoutFile(bytes, layout);
    // The bytes handed to the decoder were cut to the layout's size, so its own check would pass
    // an oversized file; the length on disk decides instead.
    load.result.sizeMatches = load.fileBytes == wanted;
    return load;
}

std::string layoutSizeWarning(size_t fileBytes, int width, int height) {
    const size_t expected = static_cast<size_t>(width) * height * kPosRecordSize;
    std::string text = "This layout file does not match the sign: it is " + std::to_string(fileBytes) +
                       " bytes long, a " + std::to_string(width) + " x " + std::to_string(height) +
                       " sign needs " + std::to_string(expected) + " bytes.";
    // A short file leaves its last pixels unplaced, while a long one had its tail cut off before
    // decoding.
    if (fileBytes < expected)
        text += " Pixels without a record in the file are left unplaced.";
    else
        text += " The extra bytes were ignored.";
    return text;
}

}  // namespace ledshow
