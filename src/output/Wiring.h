#pragma once
// The wiring operations the wiring editor runs on WiringData: wiring an area in one of eight
// patterns, deleting, moving, colour orders, the pixel mask, three undo levels, reset and masks
// from pictures. An owner map (position -> output and chain index) answers "is this pixel wired"
// in one lookup; it is rebuilt from the lists whenever they are replaced wholesale (a file was
// opened, an undo).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Picture.h"
#include "show/Geometry.h"
#include "show/WiringData.h"

namespace ledshow {

constexpr int kWiringTypes = 8;

// Two corners in cell units: the area covers columns min(x0, x1) .. max(x0, x1) - 1 and rows
// min(y0, y1) .. max(y0, y1) - 1. The drag runs downward when y1 > y0 and rightward when x1 > x0.
struct CellRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool hasArea() const { return x0 != x1 && y0 != y1; }
};

struct ChainPlace {
    int output;  // 0..31
    int index;   // word 1..count of that output's list
};

struct WireOutcome {
    int wired = 0;      // pixels appended
    int notWired = 0;   // free pixels left out because the output was full
};

enum class MoveOutcome { Moved, NotPicked, TargetWired, TargetOutsideSign };

class Wiring {
public:
    Wiring(WiringData& data, const SignGeometry& sign);

    // After the lists were replaced from outside (a file was opened) or the sign changed.
    void reload(const SignGeometry& sign);
    const SignGeometry& sign() const { return sign_; }
    WiringData& data() { return data_; }
    const WiringData& data() const { return data_; }

    bool insideSign(int x, int y) const { return x >= 0 && y >= 0 && x < sign_.width && y < sign_.height; }
    std::optional<ChainPlace> findWiredPixel(int x, int y) const;
    bool isPixelFree(int x, int y) const { return !findWiredPixel(x, y); }
    bool canWirePixel(int x, int y) const;
    int count(int output) const { return static_cast<int>(data_.lists[output][0]); }

    // Pushes an undo level, then appends the free masked pixels of the area to the output in the
    // visiting order of the wiring type (1..8). An area without extent tries the cell (x1, y1).
    WireOutcome wireRect(const CellRect& area, int output, int type);
    // Sets the colour order of every wired pixel of the area.
    void setColorOrderRect(const CellRect& area, uint8_t order);
    // Pushes an undo level, asks `confirm` (when given; a refusal keeps the pushed level), then
    // removes every wired pixel of the area from its chain; the chains close up. Returns how many.
    int deleteWiredRect(const CellRect& area, const std::function<bool()>& confirm = {});
    // Puts the target cell in the picked pixel's place of its chain; no undo level.
    MoveOutcome moveWiredPixel(int pickX, int pickY, int targetX, int targetY);
    // Flips the mask of every unwired cell of the area.
    void toggleMaskRect(const CellRect& area);
    bool canUndo() const { return data_.undoDepth > 0; }
    bool undo();
    // Lists, undo levels and colour orders cleared; the mask stays.
    void reset();
    // Mask := 1 where the picture's pixel has a channel above 128 (outside the picture: 0) over the
    // sign; then lists and undo levels are cleared.
    void loadMask(const Picture& picture);

    // Cells of the area in the order a wiring type visits them (clipped to the sign).
    std::vector<std::pair<int, int>> visitOrder(const CellRect& area, int type) const;

private:
    void pushUndo();
    void clearLists();
    void indexList(int output);

    WiringData& data_;
    SignGeometry sign_;
    // Per position x + y * 1024: 0 when unwired, else output << 13 | index.
    std::vector<uint32_t> owner_;
};

// Cells of the area in the order a wiring type (1..8) visits them, clipped to a w x h sign. An area
// without extent gives the cell (x1, y1) alone.
std::vector<std::pair<int, int>> wiringVisitOrder(const CellRect& area, int type, int w, int h);

}  // namespace ledshow
