#pragma once
// Where each sign pixel sits on the picture of the physical sign, and the layout file (.Pos) that
// keeps it: no header, 10 bytes per pixel, pixels row by row (y = 0..H-1, within a row x = 0..W-1):
//   0 placed (1/0), 1 shape (0 ellipse, 1 rectangle), 2..3 half-width LE, 4 half-height, 5 zero,
//   6..7 Y low 16 bits LE, 8..9 X low 16 bits LE.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileWrite.h"

namespace ledshow {

struct LayoutRecord {
    bool placed = false;
    uint8_t shape = 0;  // 0 ellipse, anything else a rectangle
    uint16_t halfWidth = 0;
    uint8_t halfHeight = 0;
    int32_t y = 0;  // centre on the picture
    int32_t x = 0;
    bool operator==(const LayoutRecord&) const = default;
};

struct PixelRef {
    int x = 0, y = 0;
    bool operator==(const PixelRef&) const = default;
};

constexpr size_t kPosRecordSize = 10;

class DesignLayout {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    // Sizes the layout to a W x H sign; records of pixels that still exist keep their values.
    void resize(int width, int height);

    // nullptr outside the layout.
    LayoutRecord* at(int x, int y);
    const LayoutRecord* at(int x, int y) const;

    // True when no placed pixel has its centre at exactly (X, Y).
    bool isPlaceFree(int32_t X, int32_t Y) const;
    // The first pixel that is not placed, rows first; none when every pixel is placed.
    std::optional<PixelRef> firstUnplaced() const;
    void unplace(int x, int y);
    void clear();

private:
    int width_ = 0, height_ = 0;
    std::vector<LayoutRecord> records_;  // index y * width + x
};

// A click snapped down to the grid (steps below 1 count as 1).
int32_t snapToGrid(int32_t v, int step);

// What a click on the picture does in Place or Edit mode.
struct PlaceSettings {
    bool placeMode = true;  // Place moves the selection to the first unplaced pixel first
    int gridX = 1, gridY = 1;
    uint8_t shape = 0;
    uint16_t halfWidth = 5;
    uint8_t halfHeight = 5;
};
// Places the selected pixel at the snapped click; false (nothing changed) when another placed
// pixel already sits there or the selection is outside the layout. May move the selection.
bool placeAtClick(DesignLayout& layout, PixelRef& selected, int32_t clickX, int32_t clickY, const PlaceSettings& s);

std::vector<uint8_t> encodeLayoutFile(const DesignLayout& layout);

struct LayoutLoadResult {
    size_t recordsRead = 0;
    size_t recordsExpected = 0;
    bool sizeMatches = true;  // the file is exactly 10 x W x H bytes
};
// Fills the layout (already sized to the sign) from the file's bytes in the file's order. Records
// the file lacks are left unplaced; bytes past the last pixel are ignored.
LayoutLoadResult decodeLayoutFile(std::span<const uint8_t> bytes, DesignLayout& layout);
// The layout file on disk. Save writes an unnamed (or temporary) file beside the target and renames
// it over the old one, so the name always holds a whole layout and a failed save leaves the old file
// intact; returns the error text, empty on success.
std::string saveLayoutFile(const std::string& path, const DesignLayout& layout, const ReplaceStepHook& onStep = {});
struct LayoutFileLoad {
    std::string error;  // empty when the file was read
    size_t fileBytes = 0;
    LayoutLoadResult result;
};
// Reads no more of the file than the layout can take; the layout is changed only when it was read.
LayoutFileLoad loadLayoutFile(const std::string& path, DesignLayout& layout);
// What the user is told when the file does not match the sign.
std::string layoutSizeWarning(size_t fileBytes, int width, int height);

}  // namespace ledshow
