/*
 * Implements the canvas editor's mouse tools over the caller's cell buffer, the round trip of that
 * buffer with the current frame record, and the zoomed drawing of cells. Mouse down snaps the
 * point to the zoom grid, picks the pen colour and opens a stroke. Moves paint cells or stretch
 * the rubber band, and mouse up draws lines or rectangles or lifts a selection, then calls
 * onStroke. A floating layer shows lifted, pasted, inverted or text cells held in the stamp
 * buffer, and tool changes drop or merge it back into the cells. Each change records damage that
 * the painter collects with takeDamage.
 */
#include "show/CanvasEditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "show/TextStamp.h"

namespace ledshow {

namespace {

int sign(int v) { return v < 0 ? -1 : 1; }

}  // namespace

CanvasEditor::CanvasEditor(std::span<TColor> cells, std::span<TColor> clipboard, const TColor& left,
                           const TColor& right, std::span<TColor> stamp)
    : cells_(cells), clipboard_(clipboard), left_(left), right_(right) {
    // A stamp span shorter than kCanvasCells is replaced by an owned zeroed buffer, so index()
    // into the stamp stays inside it for every cell of the map.
    if (stamp.size() < kCanvasCells) {
        ownStamp_.assign(kCanvasCells, 0);
        stamp = ownStamp_;
    }
    stamp_ = stamp;
}

void CanvasEditor::setPicture(int width, int height, int planeCount) {
    // The size stops at kMapSide - 1 on each axis, and the plane count stays within 1..3.
    width_ = std::clamp(width, 0, kMapSide - 1);
    height_ = std::clamp(height, 0, kMapSide - 1);
    planes_ = std::clamp(planeCount, 1, 3);
    fullDamage();
}

bool CanvasEditor::zoomIn() {
    // This refuses at 15 or above, so a larger zoom set through setZoom is never raised further.
    if (zoom_ > kMaxCanvasZoom - 1) return false;
    ++zoom_;
    fullDamage();
    return true;
}

bool CanvasEditor::zoomOut() {
    // This refuses at 2 or below; zoom 1 can only be reached through setZoom.
    if (zoom_ < kMinCanvasZoom + 1) return false;
    --zoom_;
    fullDamage();
    return true;
}

// v - (v mod z) with a remainder that takes the sign of v: points just left of or above the
// picture land on column or row 0.
int CanvasEditor::snap(int v) const { return v - v % zoom_; }

void CanvasEditor::setCell(int x, int y) {
    // No damage is recorded here: mouseUp marks full damage after drawLine or drawRect, and points
    // outside the picture are simply skipped.
    if (inside(x, y)) cells_[index(x, y)] = pen_;
}

void CanvasEditor::penAt(int x, int y) {
    // This takes canvas pixels, not cells. At zoom 4, pixel (9, 3) becomes cell (2, 0), and only
    // that cell is listed as damage.
    const int cx = cellOf(x), cy = cellOf(y);
    if (!inside(cx, cy)) return;
    cells_[index(cx, cy)] = pen_;
    damage_.cells.emplace_back(cx, cy);
}

CanvasEditor::Damage CanvasEditor::takeDamage() {
    // Moving the damage out and then resetting it leaves damage_ not full and with no cells,
    // whatever the moved-from vector holds.
    Damage d = std::move(damage_);
    damage_ = {};
    return d;
}

void CanvasEditor::mouseDown(unsigned buttons, int x, int y) {
    // With both buttons held, the right colour wins; with neither, the pen keeps its last colour.
    // Both colours are read through the caller's references at this moment.
    if (buttons & kRightButton) pen_ = right_;
    else if (buttons & kLeftButton) pen_ = left_;
    stroke_ = true;
    downX_ = snap(x), downY_ = snap(y);
    // The band starts invisible and of zero size at the down point; mouseMove shows it.
    band_ = {false, shape_, downX_, downY_, downX_, downY_};
    switch (tool_) {
        case CanvasTool::Pen:
            // The press paints at once, so a click without a move still sets one cell.
            penAt(downX_, downY_);
            break;
        case CanvasTool::Text:
            if (textMode_ == TextStampMode::Owner) {
                // Only a floating stamp is pasted; the owner renders the next one.
                mergeFloatingText();
            } else if (textPending_) {
                // On OK the rendered stream becomes the stamp at the top-left corner. On cancel,
                // or with no askText, selW_ becomes 0, so the next merge stamps nothing.
                if (askText && askText()) prepareTextStamp();
                else selW_ = 0;
                textPending_ = false;
                // The dialog took the mouse: its release never reaches the canvas, and a stroke
                // left open would let a later tool paint where the mouse merely hovers.
                stroke_ = false;
            } else {
                // This is the second click: the prepared stamp is ORed in where the layer stands,
                // and the following click asks again.
                textPending_ = true;
                mergeTextStamp(layer_.left, layer_.top);
                emptyLayer();
                fullDamage();
            }
            break;
        case CanvasTool::Select:
            // A left press on the canvas drops a floating selection where it now stands; a right
            // press keeps it floating for the popup. Paste stays as it was in the menu.
            if (floatingActive_ && (buttons & kLeftButton)) {
                floatingActive_ = false;
                dropSelection();
                emptyLayer();
                menu_.cut = menu_.copy = menu_.clear = menu_.invert = false;
                fullDamage();
            }
            break;
        default:
            break;
    }
}

void CanvasEditor::mouseMove(int x, int y) {
    // Hover moves with no stroke open do nothing.
    if (!stroke_) return;
    switch (tool_) {
        case CanvasTool::Pen:
            penAt(snap(x), snap(y));
            break;
        case CanvasTool::Select:
        case CanvasTool::Line:
        case CanvasTool::Rectangle:
        case CanvasTool::FillRectangle:
            // These tools only stretch the band; nothing is drawn until mouseUp.
            band_.visible = true;
            band_.shape = shape_;
            band_.x1 = snap(x), band_.y1 = snap(y);
            break;
        default:
            break;
    }
}

void CanvasEditor::mouseUp(unsigned button, int x, int y) {
    // The popup is raised only after the stroke is closed, so its handler sees strokeActive()
    // false.
    bool popup = false;
    int px = 0, py = 0;
    if (stroke_) {
        stroke_ = false;
        band_.visible = false;
        int X = snap(x), Y = snap(y), X0 = downX_, Y0 = downY_;
        const int z = zoom_;
        switch (tool_) {
            case CanvasTool::Line:
                // A release at the press point draws no line.
                if (X != X0 || Y != Y0) {
                    // Example at zoom 4: a press at x 8 and a release at x 20 give cells 2 and 5.
                    // The larger one drops to 4, so the line covers cells 2..4, which are the
                    // cells the band spanned.
                    int cx0 = X0 / z, cy0 = Y0 / z, cx1 = X / z, cy1 = Y / z;
                    // The end cell is the one before the mouse on each axis that changed.
                    if (cx0 != cx1) (cx0 > cx1 ? cx0 : cx1) -= 1;
                    if (cy0 != cy1) (cy0 > cy1 ? cy0 : cy1) -= 1;
                    drawLine(cx0, cy0, cx1, cy1);
                    fullDamage();
                }
                break;
            case CanvasTool::Rectangle:
            case CanvasTool::FillRectangle:
                // Both axes must change, so a flat drag draws nothing. After the swap, the right
                // and bottom cells minus one leave out the cell the mouse stopped on: at zoom 4, a
                // drag from 8 to 20 covers cells 2..4.
                if (X != X0 && Y != Y0) {
                    if (X < X0) std::swap(X, X0);
                    if (Y < Y0) std::swap(Y, Y0);
                    drawRect(X0 / z, Y0 / z, X / z - 1, Y / z - 1, tool_ == CanvasTool::FillRectangle);
                    fullDamage();
                }
                break;
            case CanvasTool::Select:
                // Only an exact left release over an area lifts a selection; a right release asks
                // for the popup at the release point.
                if (button == kLeftButton && X != X0 && Y != Y0) {
                    liftSelection(std::min(X0, X), std::min(Y0, Y), std::max(X0, X), std::max(Y0, Y));
                } else if (button == kRightButton) {
                    popup = true, px = X, py = Y;
                }
                break;
            default:
                break;
        }
    }
    if (popup && onPopup) onPopup(px, py);
    // onStroke runs after every release, even one that drew nothing.
    stored();
}

void CanvasEditor::floatMouseDown(unsigned buttons, int x, int y) {
    // The layer offset is added so that drags are measured in canvas pixels; only a left press
    // starts a drag.
    dragX_ = snap(x + layer_.left * zoom_);
    dragY_ = snap(y + layer_.top * zoom_);
    dragActive_ = (buttons & kLeftButton) != 0;
}

void CanvasEditor::floatMouseMove(int x, int y) {
    if (!dragActive_) return;
    const int nx = snap(x + layer_.left * zoom_), ny = snap(y + layer_.top * zoom_);
    // Both positions are snapped, so the difference is a whole number of cells: at zoom 4, a move
    // from 12 to 20 shifts the layer two cells.
    layer_.left += (nx - dragX_) / zoom_;
    layer_.top += (ny - dragY_) / zoom_;
    dragX_ = nx, dragY_ = ny;
}

void CanvasEditor::floatMouseUp(unsigned button, int x, int y) {
    dragActive_ = false;
    // The popup point is turned back into canvas pixels by adding the layer offset.
    if (button == kRightButton && onPopup) onPopup(x + layer_.left * zoom_, y + layer_.top * zoom_);
}

// The line of cells from (x0, y0) to (x1, y1): the long axis steps every cell, the short axis
// steps when the distance covered on the long axis runs ahead of the slope, at most once every
// `every` cells. The ratios are taken in long double so that every line is drawn the same way.
void CanvasEditor::drawLine(int x0, int y0, int x1, int y1) {
    setCell(x0, y0);
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int longer = std::max(dx, dy), shorter = std::min(dx, dy);
    // The tiny addend keeps a straight horizontal or vertical line (shorter 0) from dividing by
    // zero. The ratio is then huge, so the short axis never steps.
    long double ratio = static_cast<long double>(longer) / (shorter + 0.00001L);
    // The ratio is 0 only for a single-cell line, whose loop does not run.
    if (ratio == 0) ratio = 1.0L;
    // Example: dx 10 and dy 3 give every = 10 / 4 = 2, so the short axis may step only on even
    // steps.
    int every = longer / (shorter + 1);
    if (every == 0) every = 1;
    int cx = x0, cy = y0;
    for (int i = 1; i <= longer; ++i) {
        setCell(cx, cy);
        if (dy > dx) {
            cy += y0 > y1 ? -1 : 1;
            // The short axis steps when the long distance covered, divided by the short distance
            // covered, exceeds the slope ratio. It stops once it reaches the end column.
            if (std::abs(y0 - cy) / std::abs(x0 - cx + 0.0000001L) > ratio && i % every == 0 && cx != x1)
                cx += sign(x1 - x0);
        } else {
            cx += x1 < x0 ? -1 : 1;
            if (std::abs(x0 - cx) / std::abs(y0 - cy + 0.000001L) > ratio && i % every == 0 && cy != y1)
                cy += sign(y1 - y0);
        }
    }
    // The end cell is set explicitly: the loop paints the position before each step, and the short
    // axis may fall short of its end.
    setCell(x1, y1);
}

void CanvasEditor::drawRect(int x0, int y0, int x1, int y1, bool filled) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Only the part inside the picture is visited, however far the mouse went.
    const int fx0 = std::max(x0, 0), fx1 = std::min(x1, width_ - 1);
    const int fy0 = std::max(y0, 0), fy1 = std::min(y1, height_ - 1);
    if (filled) {
        for (int x = fx0; x <= fx1; ++x)
            for (int y = fy0; y <= fy1; ++y) setCell(x, y);
        return;
    }
    // Outline edges use the unclipped rows and columns; setCell skips any edge lying outside the
    // picture, so that edge is not drawn.
    for (int x = fx0; x <= fx1; ++x) setCell(x, y0), setCell(x, y1);
    for (int y = fy0; y <= fy1; ++y) setCell(x0, y), setCell(x1, y);
}

// Lifts the cells under the pixel rectangle into the stamp buffer and leaves black behind. The
// rectangle is first cut to the picture: the mouse may have left it while dragging.
void CanvasEditor::liftSelection(int x0, int y0, int x1, int y1) {
    const int z = zoom_;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    // The right and bottom bounds are exclusive, so at zoom 4 a drag from pixel 8 to 20 lifts
    // cells 2..4.
    x1 = std::min(x1, width_ * z), y1 = std::min(y1, height_ * z);
    const int cx0 = x0 / z, cy0 = y0 / z, cx1 = x1 / z, cy1 = y1 / z;
    // A drag covering less than one whole cell on either axis lifts nothing and leaves no floating
    // layer.
    if (cx1 <= cx0 || cy1 <= cy0) return;
    for (int x = cx0; x < cx1; ++x)
        for (int y = cy0; y < cy1; ++y) {
            // The stamp is kept from its own origin, so stampAt(c, r) is cell (c, r) counted from
            // the layer's top-left corner.
            stamp_[index(x - cx0, y - cy0)] = cells_[index(x, y)];
            cells_[index(x, y)] = kBlack;
        }
    selW_ = cx1 - cx0, selH_ = cy1 - cy0;
    layer_ = {cx0, cy0, selW_, selH_, FloatingLayer::Look::Lifted};
    floatingActive_ = true;
    menu_.cut = menu_.copy = menu_.clear = menu_.invert = true;
    fullDamage();
}

void CanvasEditor::dropSelection() {
    // The stamp is written back at the layer's current position. Cells falling outside the picture
    // are skipped, and a hidden layer of zero size writes nothing.
    for (int a = 0; a < layer_.height; ++a)
        for (int b = 0; b < layer_.width; ++b)
            if (inside(layer_.left + b, layer_.top + a))
                cells_[index(layer_.left + b, layer_.top + a)] = stamp_[index(b, a)];
    fullDamage();
}

void CanvasEditor::prepareTextStamp() {
    // Without a text stream the stamp is 0 x 0. Otherwise its rows are cut to kMapSide, and the
    // layer is placed at the top-left corner.
    const TextStamp s =
        textStream ? ledshow::prepareTextStamp(*textStream, left_, right_) : TextStamp{};
    const int w = std::min(s.width, kMapSide), h = std::min(s.height, kMapSide);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) stamp_[index(c, r)] = s.cells[static_cast<size_t>(r) * s.width + c];
    layer_ = {0, 0, w, h, FloatingLayer::Look::Text};
    selW_ = w, selH_ = h;
}

// The stamp is ORed into the cells, or in owner mode its non-black cells replace them; only cells
// of the picture are stamped.
void CanvasEditor::mergeTextStamp(int cx, int cy) {
    const bool opaque = textMode_ == TextStampMode::Owner;
    for (int c = 0; c < selW_; ++c)
        for (int r = 0; r < selH_; ++r) {
            if (!inside(cx + c, cy + r)) continue;
            TColor& cell = cells_[index(cx + c, cy + r)];
            const TColor s = stamp_[index(c, r)];
            if (!opaque) cell |= s;
            else if (s != kBlack) cell = s;
        }
}

void CanvasEditor::floatText(std::span<const TColor> cells, int w, int h) {
    // This is ignored outside owner mode or while another tool is active.
    if (textMode_ != TextStampMode::Owner || tool_ != CanvasTool::Text) return;
    const int cw = std::clamp(w, 0, kMapSide), ch = std::clamp(h, 0, kMapSide);
    // The span must cover the full w x h, not only the clipped part; a negative size counts as
    // zero.
    if (cells.size() < static_cast<size_t>(std::max(w, 0)) * std::max(h, 0)) return;
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) stamp_[index(c, r)] = cells[static_cast<size_t>(r) * w + c];
    // Only the size and look change; the layer keeps its position, so a new stamp appears where
    // the previous one stood.
    layer_.width = selW_ = cw;
    layer_.height = selH_ = ch;
    layer_.look = FloatingLayer::Look::Text;
    // An empty stamp leaves the Text tool waiting, so the next click merges nothing.
    textPending_ = layer_.empty();
    fullDamage();
}

// The position is reset along with the size, back to the top-left corner.
void CanvasEditor::emptyLayer() { layer_ = {}; }

// The layer loses its picture but stays where it stands: a text stamp hidden so is still merged
// there by the next Text click.
void CanvasEditor::hideLayer() { layer_.width = layer_.height = 0; }

void CanvasEditor::copyStampToClipboard() {
    // The whole picture-sized region from the stamp's origin is copied, including any stamp cells
    // beyond selW_ x selH_.
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) clipboard_[index(x, y)] = stamp_[index(x, y)];
}

void CanvasEditor::discardFloating() {
    // Nothing is written into the cells; with the Text tool active, the next click asks again.
    emptyLayer();
    floatingActive_ = dragActive_ = false;
    if (tool_ == CanvasTool::Text) textPending_ = true;
    menu_.cut = menu_.copy = menu_.clear = menu_.invert = false;
    fullDamage();
}

bool CanvasEditor::dropFloatingSelection() {
    // Only a lifted selection under the Select tool is dropped; the result tells the caller that
    // the cells changed.
    if (!floatingActive_ || tool_ != CanvasTool::Select) return false;
    floatingActive_ = false;
    dropSelection();
    emptyLayer();
    menu_.cut = menu_.copy = menu_.clear = menu_.invert = false;
    return true;
}

bool CanvasEditor::mergeFloatingText() {
    // This returns false when no stamp is waiting or another tool is active.
    if (tool_ != CanvasTool::Text || textPending_) return false;
    textPending_ = true;
    mergeTextStamp(layer_.left, layer_.top);
    emptyLayer();
    fullDamage();
    if (textMode_ == TextStampMode::Owner) {
        // In owner mode the selection size is cleared, so a later merge pastes nothing until
        // floatText supplies a new stamp.
        selW_ = selH_ = 0;
        if (onTextMerged) onTextMerged();
    }
    return true;
}

void CanvasEditor::selectTool(CanvasTool tool) {
    bool changed = false;
    // Both helpers test the current tool, so they must run before tool_ is changed.
    switch (tool) {
        case CanvasTool::Select:
            changed = mergeFloatingText();
            shape_ = RubberBandShape::Rectangle;
            break;
        case CanvasTool::Text:
            changed = dropFloatingSelection();
            textPending_ = true;
            break;
        default:
            changed = dropFloatingSelection();
            // mergeFloatingText is called before the ||, so it runs even when a selection was
            // dropped.
            changed = mergeFloatingText() || changed;
            if (tool == CanvasTool::Line) shape_ = RubberBandShape::Line;
            else if (tool != CanvasTool::Pen) shape_ = RubberBandShape::Rectangle;
            break;
    }
    tool_ = tool;
    fullDamage();
    // A dropped or merged layer changed the cells: keep them with the frame at once.
    if (changed) stored();
}

void CanvasEditor::cut() {
    hideLayer();
    // After a cut, only Paste stays enabled; the layer is hidden but keeps its place.
    menu_ = {false, false, true, false, false};
    copyStampToClipboard();
    fullDamage();
}

void CanvasEditor::copy() {
    // The layer stays floating, and the other menu entries keep their state.
    menu_.paste = true;
    copyStampToClipboard();
}

void CanvasEditor::paste() {
    // The current stamp is first dropped where the layer stands; after a cut the layer is hidden,
    // so nothing is written. The pasted size is the last selection's selW_ x selH_.
    dropSelection();
    for (int c = 0; c < selW_; ++c)
        for (int r = 0; r < selH_; ++r) stamp_[index(c, r)] = clipboard_[index(c, r)];
    layer_ = {0, 0, selW_, selH_, FloatingLayer::Look::Pasted};
    floatingActive_ = true;
    stored();
}

void CanvasEditor::clearSelection() {
    // The lifted cells were already blackened underneath, so hiding the layer removes them; every
    // menu entry turns off.
    hideLayer();
    menu_ = {};
    fullDamage();
}

void CanvasEditor::invertSelection() {
    // Only bits of existing planes flip: with two planes, red 0x0000FF becomes 0x00FF00, which is
    // green alone.
    const TColor mask = planes_ == 1 ? 0xFF : planes_ == 2 ? 0xFFFF : 0xFFFFFF;
    for (int c = 0; c < selW_; ++c)
        for (int r = 0; r < selH_; ++r) stamp_[index(c, r)] ^= mask;
    // Restoring the size shows again a layer that cut or clear had hidden.
    layer_.width = selW_, layer_.height = selH_;
    layer_.look = FloatingLayer::Look::Inverted;
}

void CanvasEditor::loadPicture(const Picture& picture, bool stretch) {
    const Picture stretched = stretch ? stretchPicture(picture, width_, height_) : Picture();
    const Picture& src = stretch ? stretched : picture;
    // Colours are masked to the picture's planes, and cells beyond the source turn black.
    const TColor keep = planes_ == 1 ? 0xFF : planes_ == 2 ? 0xFFFF : 0xFFFFFF;
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y)
            cells_[index(x, y)] = x < src.width && y < src.height ? src.at(x, y) & keep : kBlack;
    hideLayer();
    fullDamage();
    stored();
}

namespace {

// The frame record's pixels, or an empty span when the record would run past the image.
template <class Image>
auto currentRecord(Image& image, const Show& show) -> decltype(image.framePixels(0, show.geometry)) {
    const SignGeometry& g = show.geometry;
    // There is no record for an invalid geometry or when no frame is current.
    if (!g.valid() || show.current() < 0) return {};
    // The end is computed in 64 bits, so a large frame number cannot wrap before it is compared
    // with the capacity.
    const uint64_t end = ShowImage::recordOffset(static_cast<uint64_t>(show.current()), g) + g.recordSize();
    if (end > image.capacity()) return {};
    return image.framePixels(static_cast<uint32_t>(show.current()), g);
}

// Visits every pixel of the sign with its byte in a plane and its cell in the edit buffer.
template <class Fn>
void eachSignPixel(const SignGeometry& g, Fn fn) {
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) fn(g.pixelIndex(x, y), static_cast<size_t>(x) * kMapSide + y);
}

}  // namespace

void loadFrameToCanvas(const Show& show, std::span<TColor> cells) {
    const auto px = currentRecord(show.image, show);
    // Without a record, the cells are left as they were.
    if (px.empty()) return;
    const uint32_t plane = show.geometry.planeBytes();
    const int planes = show.geometry.planeCount();
    eachSignPixel(show.geometry, [&](uint32_t i, size_t cell) {
        // Green comes one plane further on and blue two planes further on, and absent planes leave
        // their bits 0. With two planes, the bytes 0x12 and 0x34 give 0x3412.
        TColor c = px[i];
        if (planes >= 2) c |= static_cast<TColor>(px[plane + i]) << 8;
        if (planes == 3) c |= static_cast<TColor>(px[2 * plane + i]) << 16;
        cells[cell] = c;
    });
}

void storeCanvasToFrame(Show& show, std::span<const TColor> cells) {
    // The show is marked modified even when there is no record to write.
    show.modified = true;
    const auto px = currentRecord(show.image, show);
    if (px.empty()) return;
    const uint32_t plane = show.geometry.planeBytes();
    const int planes = show.geometry.planeCount();
    eachSignPixel(show.geometry, [&](uint32_t i, size_t cell) {
        const TColor c = cells[cell];
        px[i] = redOf(c);
        if (planes >= 2) px[plane + i] = greenOf(c);
        if (planes == 3) px[2 * plane + i] = blueOf(c);
    });
    // The record's end is passed as an offset into the image, so later zero() calls know these
    // bytes may be non-zero.
    show.image.markWritten(static_cast<size_t>(px.data() - show.image.data()) + px.size());
}

void renderCanvas(std::span<const TColor> cells, int width, int height, int z, uint32_t* target, size_t stride,
                  uint32_t gridArgb) {
    if (z < 1 || width <= 0 || height <= 0) return;
    const size_t rowPixels = static_cast<size_t>(width) * z;
    for (int y = 0; y < height; ++y) {
        // Each cell row takes z pixel rows. The first is all grid, the second is built cell by
        // cell (one grid pixel, then z - 1 colour pixels), and the rest are copies of the second.
        uint32_t* gridRow = target + static_cast<size_t>(y) * z * stride;
        std::fill(gridRow, gridRow + rowPixels, gridArgb);
        // At zoom 1 each cell is only its grid pixel, so the row ends after the grid fill.
        if (z == 1) continue;
        uint32_t* cellRow = gridRow + stride;
        for (int x = 0; x < width; ++x) {
            uint32_t* p = cellRow + static_cast<size_t>(x) * z;
            p[0] = gridArgb;
            std::fill(p + 1, p + z, toArgb(cells[static_cast<size_t>(x) * kMapSide + y]));
        }
        // Example at z 3: the rows are grid, cell row, then one copy of the cell row.
        for (int k = 2; k < z; ++k) std::memcpy(gridRow + k * stride, cellRow, rowPixels * sizeof(uint32_t));
    }
}

void renderCanvasCell(std::span<const TColor> cells, int x, int y, int z, uint32_t* target, size_t stride,
                      uint32_t gridArgb) {
    if (z < 1) return;
    // This paints one z x z block: row 0 is all grid, and later rows are one grid pixel followed
    // by the colour. There is no bounds check on x and y.
    const uint32_t c = toArgb(cells[static_cast<size_t>(x) * kMapSide + y]);
    for (int k = 0; k < z; ++k) {
        uint32_t* p = target + (static_cast<size_t>(y) * z + k) * stride + static_cast<size_t>(x) * z;
        p[0] = gridArgb;
        std::fill(p + 1, p + z, k == 0 ? gridArgb : c);
    }
}

}  // namespace ledshow
