/*
 * Edits a sign image as a grid of cells, each a value 0..3 stored column by column with
 * kLedCellSide cells per column. Mouse handlers turn pixel positions into cell corners with the
 * editor's zoom: the pen paints cells while the button is down, Line and the rectangle tools draw
 * between the press and release corners on release, Select lifts a block into a floating layer,
 * and Text renders a BMP into that layer. The float is dragged in whole cells and goes down
 * through CommitFloat32, which replaces cells, or StampFloat32, which ORs them in. Each change
 * sets flags or pen cells in damage_, which takeDamage hands over and clears.
 */
#include "message/ImageEditor32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ledshow {
namespace {

// Rounds towards minus infinity, so a float dragged off the grid's top or left still moves in
// whole cells.
int floorDiv(int v, int z) { return v >= 0 ? v / z : -((-v + z - 1) / z); }

// Output longer than 47 characters is cut short by snprintf.
std::string cellText(const char* format, int col, int row) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, col, row);
    return buf;
}

}  // namespace

// Only the lowest byte of the pixel is tested.
bool IsBrightPixel32(uint32_t pixel) { return (pixel & 0xFF) > 128; }

// Ties go to the higher value through >=; PictureToCells32 counts only 0 and 1, so an even split
// of dark and bright pixels gives 1.
uint8_t MajorityValue32(const std::array<int, 4>& counts) {
    uint8_t best = 0;
    for (uint8_t v = 1; v < 4; ++v)
        if (counts[v] >= counts[best]) best = v;
    return best;
}

void PictureToCells32(const Picture& picture, std::span<uint8_t> cells, int w, int h) {
    if (picture.empty() || w <= 0 || h <= 0) return;
    // Each cell takes a block of bw x bh pixels, at least one: a 256 x 64 picture on a 128 x 32
    // grid gives 2 x 2 blocks. A picture smaller than the grid fills only its own columns and
    // rows, leaving the other cells as they were.
    const int bw = std::max(1, picture.width / w), bh = std::max(1, picture.height / h);
    const int cols = std::min({w, picture.width, kLedCellSide}), rows = std::min({h, picture.height, kLedCellSide});
    for (int j = 0; j < cols; ++j) {
        for (int k = 0; k < rows; ++k) {
            std::array<int, 4> counts{};
            for (int y = k * bh; y < (k + 1) * bh; ++y)
                for (int x = j * bw; x < (j + 1) * bw; ++x) ++counts[IsBrightPixel32(picture.at(x, y)) ? 1 : 0];
            cells[static_cast<size_t>(j) * kLedCellSide + k] = MajorityValue32(counts);
        }
    }
}

void DrawCellGrid32(std::span<const uint8_t> cells, int w, int h, int z, uint32_t* target, size_t stride) {
    if (w <= 0 || h <= 0 || z <= 0) return;
    const size_t lineWidth = static_cast<size_t>(w) * z;
    for (int r = 0; r < h; ++r) {
        // Each cell takes z x z pixels: an outline line across its top, then lines that start with
        // an outline pixel and fill the rest with the cell's palette colour. target must hold h *
        // z lines of stride pixels, each at least w * z wide.
        uint32_t* top = target + static_cast<size_t>(r) * z * stride;
        std::fill(top, top + lineWidth, kCellOutlineArgb);
        // At zoom 1 every cell is a single outline pixel.
        if (z == 1) continue;
        // The cell row's first inside line, then copies of it.
        uint32_t* first = top + stride;
        for (int c = 0; c < w; ++c) {
            uint32_t* p = first + static_cast<size_t>(c) * z;
            p[0] = kCellOutlineArgb;
            std::fill(p + 1, p + z, kCellPaletteArgb[cells[static_cast<size_t>(c) * kLedCellSide + r] & 3]);
        }
        for (int y = 2; y < z; ++y) std::copy(first, first + lineWidth, top + static_cast<size_t>(y) * stride);
    }
}

void DrawCell32(int col, int row, int z, uint32_t argb, uint32_t* target, size_t stride) {
    // One cell in the grid's own layout, so it matches DrawCellGrid32.
    uint32_t* top = target + static_cast<size_t>(row) * z * stride + static_cast<size_t>(col) * z;
    std::fill(top, top + z, kCellOutlineArgb);
    for (int y = 1; y < z; ++y) {
        uint32_t* p = top + static_cast<size_t>(y) * stride;
        p[0] = kCellOutlineArgb;
        std::fill(p + 1, p + z, argb);
    }
}

std::string originText32(int col, int row) { return cellText("Origin: (%d, %d)", col, row); }
std::string currentText32(int col, int row) { return cellText("Current: (%d, %d)", col, row); }

ImageEditor32::ImageEditor32(MessageState& message)
    : message_(message),
      cells_(message.ledCells32),
      floatCells_(kLedCellSide * kLedCellSide, 0),
      clipCells_(kLedCellSide * kLedCellSide, 0) {}

bool ImageEditor32::increaseScale() {
    // Both the grid and the float need a full redraw at the new zoom.
    if (zoom() >= kMaxEditor32Zoom) return false;
    message_.editor32Zoom = zoom() + 1;
    damage_.full = damage_.floating = true;
    return true;
}

bool ImageEditor32::decreaseScale() {
    if (zoom() <= kMinEditor32Zoom) return false;
    message_.editor32Zoom = zoom() - 1;
    damage_.full = damage_.floating = true;
    return true;
}

std::pair<int, int> ImageEditor32::corner(int x, int y) const {
    const int z = zoom();
    // Results are corners, 0..width() and 0..height(), not cells: with z = 4, x = 10 gives corner
    // 2, x = -5 gives 0, and a pointer past the grid gives width().
    return {std::clamp(x, 0, width() * z) / z, std::clamp(y, 0, height() * z) / z};
}

RubberBand ImageEditor32::rubberBand() const {
    const int z = zoom();
    // Band corners are held in cells and scaled to pixels with the current zoom.
    return {band_.visible, band_.shape, band_.x0 * z, band_.y0 * z, band_.x1 * z, band_.y1 * z};
}

void ImageEditor32::paintCell(int c, int r) {
    if (inSign(c, r)) setCell(c, r, paint_);
}

void ImageEditor32::penAt(int x, int y) {
    // The cell under the pointer; a pointer beside the grid paints nothing.
    const int c = floorDiv(x, zoom()), r = floorDiv(y, zoom());
    if (!inSign(c, r)) return;
    // Every move inside one cell would otherwise be painted again.
    if (cell(c, r) == paint_ && !damage_.penCells.empty() && damage_.penCells.back() == std::pair{c, r}) return;
    setCell(c, r, paint_);
    damage_.penCells.emplace_back(c, r);
}

void ImageEditor32::mouseDown(unsigned buttons, int x, int y) {
    const auto [col, row] = corner(x, y);
    originCol_ = col;
    originRow_ = row;
    down_ = true;
    // The paint value is read once per press, clamped to 0..3.
    paint_ = static_cast<uint8_t>(std::clamp(message_.drawValue32, 0, 3));
    if (onOrigin) onOrigin(originText32(col, row));
    switch (tool_) {
    case ImageTool32::Select:
        // A left press while a selection floats puts it down where it lies before a new band
        // starts.
        if ((buttons & kImageLeft) && selectionActive_) dropSelection();
        break;
    case ImageTool32::Pen:
        penAt(x, y);
        break;
    case ImageTool32::Text:
        // When armed, the press asks for text and renders it into the float; a cancelled dialog or
        // a stream that is not a readable BMP leaves the float empty and hidden. Otherwise a
        // rendered text is pending, and this press stamps it and re-arms the tool.
        if (textArmed_) {
            const bool ok = askText && askText();
            if (!ok || !textStream || !RenderTextFloat32(*textStream)) {
                floatWidth_ = floatHeight_ = 0;
                hideFloat();
            }
            textArmed_ = false;
        } else {
            stampPendingText();
        }
        down_ = false;  // the dialog took the release
        return;
    default:
        break;
    }
    // The band starts as a point at the press corner; the pen draws no band.
    if (tool_ != ImageTool32::Pen) band_ = {true, shape_, col, row, col, row};
}

void ImageEditor32::mouseMove(int x, int y) {
    const auto [col, row] = corner(x, y);
    if (onCurrent) onCurrent(currentText32(col, row));
    // The current corner is reported even with no button down.
    if (!down_) return;
    if (tool_ == ImageTool32::Pen) {
        penAt(x, y);
        return;
    }
    band_.x1 = col;
    band_.y1 = row;
}

void ImageEditor32::mouseUp(unsigned button, int x, int y) {
    if (!down_) return;
    down_ = false;
    band_.visible = false;
    const auto [rc, rr] = corner(x, y);
    // The press corner is held in cells, so a zoom change while the button is down keeps it.
    const int pc = originCol_, pr = originRow_;
    switch (tool_) {
    case ImageTool32::Line: {
        // A release on the press corner draws nothing.
        if (rc == pc && rr == pr) return;
        // Corners become cells: press (2, 5) and release (6, 1) give the line from cell (2, 4) to
        // cell (5, 1).
        int a = pc, b = pr, c = rc, d = rr;
        // The cell of the larger corner is the one before it.
        if (pc != rc) (pc > rc ? a : c) -= 1;
        if (pr != rr) (pr > rr ? b : d) -= 1;
        const int lastCol = width() - 1, lastRow = height() - 1;
        // Clamped because a corner of width() or height() can remain after the step back.
        DrawCellLine32(std::clamp(a, 0, lastCol), std::clamp(b, 0, lastRow), std::clamp(c, 0, lastCol),
                       std::clamp(d, 0, lastRow));
        damage_.full = true;
        break;
    }
    case ImageTool32::Rectangle:
    case ImageTool32::FillRectangle:
        // A band with no width or height draws nothing; otherwise cells from the smaller corner to
        // one before the larger are drawn.
        if (rc == pc || rr == pr) return;
        FillCellRect32(std::min(pc, rc), std::min(pr, rr), std::max(pc, rc) - 1, std::max(pr, rr) - 1,
                       tool_ == ImageTool32::FillRectangle);
        damage_.full = true;
        break;
    case ImageTool32::Select:
        if (button == kImageRight) {
            // A right release opens the popup at the release corner, in pixels.
            if (onPopup) onPopup(rc * zoom(), rr * zoom());
        } else if (button == kImageLeft && rc != pc && rr != pr) {
            LiftSelection32(std::min(pc, rc), std::min(pr, rr), std::max(pc, rc), std::max(pr, rr));
        }
        break;
    default:
        break;
    }
}

void ImageEditor32::DrawCellLine32(int a, int b, int c, int d) {
    // Cell centres are in pixels at the current zoom. Between the end cells, max(|dc|, |dr|) - 1
    // cells are painted: a straight run for a horizontal or vertical line; otherwise each step
    // takes the diagonal when the diagonal neighbour's centre lies within threshold of the line of
    // slope u through the start centre, and else steps along the longer axis. The end cell is
    // painted last in every case.
    const int z = zoom();
    const auto centre = [z](int col, int row) {
        return std::pair<double, double>{col * z + z / 2, row * z + z / 2};
    };
    paintCell(a, b);
    const auto [p0x, p0y] = centre(a, b);
    // At z = 4 this is sqrt(2) x 7.5 / 4, about 2.65 pixels.
    const double threshold = std::sqrt(2.0) * (z + 3.5) / 4.0;
    const int sx = a < c ? 1 : -1, sy = b < d ? 1 : -1;
    const int steps = std::max(std::abs(c - a), std::abs(d - b)) - 1;
    int col = a, row = b;
    if (b == d || a == c) {
        for (int i = 0; i < steps; ++i) {
            if (b == d) col += sx;
            else row += sy;
            paintCell(col, row);
        }
    } else {
        const double u = static_cast<double>(d - b) / (c - a);
        const double norm = std::sqrt(u * u + 1);
        for (int i = 0; i < steps; ++i) {
            const auto [dx, dy] = centre(col + sx, row + sy);
            // Distance from the candidate centre to the line through the start centre: |dy - u dx|
            // / sqrt(u^2 + 1).
            if (std::abs((dy - p0y) - (dx - p0x) * u) / norm < threshold) {
                col += sx;
                row += sy;
            } else if (std::abs(u) < 1) {
                col += sx;
            } else {
                row += sy;
            }
            paintCell(col, row);
        }
    }
    paintCell(c, d);
}

void ImageEditor32::FillCellRect32(int col0, int row0, int col1, int row1, bool filled) {
    for (int c = col0; c <= col1; ++c) {
        for (int r = row0; r <= row1; ++r) {
            // Bounds are inclusive; an unfilled rectangle paints only its border cells, and
            // paintCell skips cells off the sign.
            if (filled || c == col0 || c == col1 || r == row0 || r == row1) paintCell(c, r);
        }
    }
}

void ImageEditor32::LiftSelection32(int col0, int row0, int col1, int row1) {
    // Held to the sign: only its cells can be lifted.
    const int c0 = std::clamp(col0, 0, width()), r0 = std::clamp(row0, 0, height());
    const int cols = std::max(0, std::clamp(col1, 0, width()) - c0);
    const int rows = std::max(0, std::clamp(row1, 0, height()) - r0);
    for (int j = 0; j < cols; ++j) {
        for (int i = 0; i < rows; ++i) {
            // Each lifted cell is copied into the float, relative to the block's corner, and
            // cleared on the sign, so the block leaves a blank hole until it goes down.
            floatCells_[index(j, i)] = cell(c0 + j, r0 + i);
            setCell(c0 + j, r0 + i, 0);
        }
    }
    float_ = {c0, r0, cols, rows, FloatingLayer::Look::Lifted};
    // Kept in cells, as after a text, so a later Paste has the same block.
    floatWidth_ = cols;
    floatHeight_ = rows;
    selectionActive_ = true;
    menu_.cut = menu_.copy = menu_.clear = menu_.invert = true;
    damage_.full = damage_.floating = true;
}

void ImageEditor32::CommitFloat32() {
    for (int j = 0; j < float_.width; ++j) {
        for (int i = 0; i < float_.height; ++i) {
            const int c = float_.left + j, r = float_.top + i;
            // Replaces sign cells, zeros included, at the float's current place; float cells that
            // lie off the sign are not written.
            if (inSign(c, r)) setCell(c, r, floatCells_[index(j, i)]);
        }
    }
}

void ImageEditor32::StampFloat32(int col, int row) {
    for (int j = 0; j < floatWidth_; ++j) {
        for (int i = 0; i < floatHeight_; ++i) {
            const int c = col + j, r = row + i;
            // ORs the float in over floatWidth_ x floatHeight_: a sign cell of 1 under a float
            // cell of 2 becomes 3, and a float cell of 0 leaves the sign cell alone.
            if (inSign(c, r)) setCell(c, r, cell(c, r) | floatCells_[index(j, i)]);
        }
    }
}

bool ImageEditor32::RenderTextFloat32(std::span<const uint8_t> stream) {
    const PictureResult read = decodeBmp(stream);
    if (!read.ok()) return false;
    const Picture& p = read.picture;
    // maxX and maxY bound the non-white pixels from the top-left pixel; a picture with none still
    // gives one cell.
    int maxX = 0, maxY = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if ((p.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    const int w = std::min({maxX + 1, p.width, kLedCellSide}), h = std::min({maxY + 1, p.height, kLedCellSide});
    const auto value = static_cast<uint8_t>(std::clamp(message_.drawValue32, 0, 3));
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < h; ++i) floatCells_[index(j, i)] = ((p.at(j, i) >> 8) & 0xFF) > 219 ? 0 : value;
    // The text waits at the top-left corner until stampPendingText ORs it in.
    float_ = {0, 0, w, h, FloatingLayer::Look::Text};
    floatWidth_ = w;
    floatHeight_ = h;
    damage_.floating = true;
    return true;
}

void ImageEditor32::hideFloat() {
    float_ = {};
    damage_.floating = true;
}

void ImageEditor32::dropSelection() {
    CommitFloat32();
    hideFloat();
    selectionActive_ = false;
    menu_.cut = menu_.copy = menu_.clear = menu_.invert = false;
    damage_.full = true;
}

void ImageEditor32::stampPendingText() {
    textArmed_ = true;
    // Stamped at the float's position before hideFloat resets it.
    StampFloat32(float_.left, float_.top);
    hideFloat();
    damage_.full = true;
}

void ImageEditor32::putFloatDown() {
    if (selectionActive_) dropSelection();
    if (tool_ == ImageTool32::Text && !textArmed_) stampPendingText();
}

void ImageEditor32::selectTool(ImageTool32 tool) {
    // Leaving Select puts a floating selection down, and leaving Text stamps a pending text, so a
    // tool change leaves no float behind.
    if (tool_ == ImageTool32::Select && selectionActive_ && tool != ImageTool32::Select) dropSelection();
    if (tool_ == ImageTool32::Text && !textArmed_ && tool != ImageTool32::Text) stampPendingText();
    tool_ = tool;
    switch (tool) {
    case ImageTool32::Line:
        shape_ = RubberShape32::Line;
        break;
    case ImageTool32::Select:
    case ImageTool32::Rectangle:
    case ImageTool32::FillRectangle:
        shape_ = RubberShape32::Rectangle;
        break;
    case ImageTool32::Text:
        // The next press with the Text tool asks for a new text.
        textArmed_ = true;
        break;
    case ImageTool32::Pen:
        break;
    }
}

void ImageEditor32::floatMouseDown(unsigned buttons, int x, int y) {
    if (buttons & kImageRight) {
        if (onPopup) onPopup(x, y);
        return;
    }
    if (!(buttons & kImageLeft)) return;
    // The anchor is held in cells, as the float is.
    anchorCol_ = floorDiv(x, zoom());
    anchorRow_ = floorDiv(y, zoom());
    dragging_ = true;
}

void ImageEditor32::floatMouseMove(int x, int y) {
    if (!dragging_) return;
    const int col = floorDiv(x, zoom()), row = floorDiv(y, zoom());
    if (col == anchorCol_ && row == anchorRow_) return;
    // The float moves by whole cells of pointer motion and the anchor follows, so small moves add
    // up.
    float_.left += col - anchorCol_;
    float_.top += row - anchorRow_;
    anchorCol_ = col;
    anchorRow_ = row;
    damage_.floating = true;
}

void ImageEditor32::floatMouseUp(unsigned, int, int) { dragging_ = false; }

void ImageEditor32::copyToClipboard() {
    // Copies float cells over the whole sign size, not just floatWidth_ x floatHeight_.
    for (int c = 0; c < width(); ++c)
        for (int r = 0; r < height(); ++r) clipCells_[index(c, r)] = floatCells_[index(c, r)];
}

void ImageEditor32::cut() {
    // Giving the float no size takes it off the sign's view; its cells stay in floatCells_ for the
    // clipboard copy below, and floatWidth_ and floatHeight_ keep the block's size for Paste.
    float_.width = float_.height = 0;
    menu_.cut = menu_.copy = menu_.clear = menu_.invert = false;
    menu_.paste = true;
    copyToClipboard();
    damage_.full = damage_.floating = true;
}

void ImageEditor32::copy() {
    menu_.paste = true;
    copyToClipboard();
}

void ImageEditor32::paste() {
    // Any current float goes down first; the float is then refilled from the clipboard at the
    // top-left corner, with the size of the last lift or text.
    CommitFloat32();
    for (int j = 0; j < floatWidth_; ++j)
        for (int i = 0; i < floatHeight_; ++i) floatCells_[index(j, i)] = clipCells_[index(j, i)];
    float_ = {0, 0, floatWidth_, floatHeight_, FloatingLayer::Look::Pasted};
    selectionActive_ = true;
    damage_.full = damage_.floating = true;
}

void ImageEditor32::clearSelection() {
    // Only the float's size and the menu flags reset; floatCells_ keeps its contents.
    float_.width = float_.height = 0;
    menu_ = {};
    damage_.full = damage_.floating = true;
}

void ImageEditor32::invertSelection() {
    for (int j = 0; j < floatWidth_; ++j) {
        for (int i = 0; i < floatHeight_; ++i) {
            uint8_t& v = floatCells_[index(j, i)];
            // Every nonzero value becomes 0 and 0 becomes 1, so values 2 and 3 turn blank.
            v = v == 0 ? 1 : 0;
        }
    }
    float_.width = floatWidth_;
    float_.height = floatHeight_;
    float_.look = FloatingLayer::Look::Inverted;
    damage_.floating = true;
}

void ImageEditor32::importPicture(const Picture& picture) {
    // A lifted selection goes down first: emptying the float would lose its cells.
    if (selectionActive_) dropSelection();
    PictureToCells32(picture, cells_, width(), height());
    // Switching to Select may also stamp a pending text before the float is hidden.
    selectTool(ImageTool32::Select);
    hideFloat();
    damage_.full = true;
}

ImageEditor32::Damage ImageEditor32::takeDamage() {
    // Moved out and reset, so each change is reported once.
    Damage d = std::move(damage_);
    damage_ = {};
    return d;
}

}  // namespace ledshow
