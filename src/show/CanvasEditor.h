#pragma once
// The frame canvas: a grid of enlarged cells edited with the Select, Pen, Line, Rectangle, Fill
// Rectangle and Text tools, a floating layer for lifted selections, pasted cells and text stamps,
// and the cell clipboard. Everything is driven by (button, x, y) mouse events in canvas pixels, so
// the window is only a painter; the same editor serves any buffer of colour cells.
//
// Cells are kept as in the edit buffer: 1024 x 1024 colours, cell (x, y) at x * 1024 + y; only
// x < width, y < height belong to the picture. Nothing outside it is ever read, set or cleared.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/Picture.h"
#include "show/Color.h"
#include "show/Geometry.h"
#include "show/Show.h"

namespace ledshow {

constexpr size_t kCanvasCells = static_cast<size_t>(kMapSide) * kMapSide;
constexpr uint32_t kCanvasGridArgb = 0xFF404040;  // grey (64, 64, 64)
constexpr int kMinCanvasZoom = 2, kMaxCanvasZoom = 15;

enum class CanvasTool { Select = 0, Pen = 1, Line = 2, Rectangle = 3, FillRectangle = 4, Text = 5 };
enum class RubberBandShape { Line = 0, Rectangle = 1, Ellipse = 2, RoundRect = 3 };

// Where text stamps come from and how they go in. AddTextDialog: a Text click asks `askText` for a
// stamp, the next Text click ORs it into the cells. Owner: the owner floats stamps it renders with
// floatText(); a Text click (or another tool) pastes the floating stamp, its non-black cells
// replacing the picture's and black ones transparent.
enum class TextStampMode { AddTextDialog, Owner };

// Mouse buttons, as a set for mouse down and the released one for mouse up.
enum CanvasButton : unsigned { kLeftButton = 1, kRightButton = 2 };

// The floating layer: where it stands and its size, both in cells; its cells are stampAt(c, r).
struct FloatingLayer {
    enum class Look { Lifted, Pasted, Inverted, Text };
    int left = 0, top = 0;
    int width = 0, height = 0;
    Look look = Look::Lifted;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The popup menu of the floating layer.
struct SelectionMenu {
    bool cut = false, copy = false, paste = false, clear = false, invert = false;
};

// The dotted XOR band shown while dragging, in canvas pixels.
struct RubberBand {
    bool visible = false;
    RubberBandShape shape = RubberBandShape::Rectangle;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class CanvasEditor {
public:
    // `cells` and `clipboard` (and `stamp`, the floating selection, when given) hold kCanvasCells
    // colours each and belong to the caller; `left` and `right` are the caller's current colours,
    // read at each mouse down.
    CanvasEditor(std::span<TColor> cells, std::span<TColor> clipboard, const TColor& left, const TColor& right,
                 std::span<TColor> stamp = {});

    // The picture's size and its colour planes (1..3: red; red and green; red, green and blue).
    void setPicture(int width, int height, int planeCount);
    int width() const { return width_; }
    int height() const { return height_; }
    int zoom() const { return zoom_; }
    void setZoom(int z) { zoom_ = z < 1 ? 1 : z; }
    // One step within 2..15; false when at the limit.
    bool zoomIn();
    bool zoomOut();

    // Called after every stroke, picture load, drop and paste: the caller stores the cells.
    std::function<void()> onStroke;
    // Shows the Add Text dialog; true on OK, when `textStream` holds the rendered picture.
    std::function<bool()> askText;
    const std::vector<uint8_t>* textStream = nullptr;
    void setTextStampMode(TextStampMode mode) { textMode_ = mode; }
    // Owner mode, Text tool: floats `cells` (w x h, cell (c, r) at r * w + c) as the text stamp where
    // the floating layer stands, cut to the 1024 x 1024 stamp; an empty stamp floats nothing.
    void floatText(std::span<const TColor> cells, int w, int h);
    // Owner mode: a floating text stamp was pasted into the cells.
    std::function<void()> onTextMerged;
    // The popup menu is asked for at this canvas pixel.
    std::function<void(int x, int y)> onPopup;

    // Canvas events (pixels of the canvas picture; they may lie outside it while the mouse is held).
    void mouseDown(unsigned buttons, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(unsigned button, int x, int y);
    // Events on the floating layer, x and y relative to its top-left corner.
    void floatMouseDown(unsigned buttons, int x, int y);
    void floatMouseMove(int x, int y);
    void floatMouseUp(unsigned button, int x, int y);
    bool dragging() const { return dragActive_; }
    // Forgets a floating selection or text stamp without putting it into the cells: the show it
    // came from was replaced.
    void discardFloating();
    bool strokeActive() const { return stroke_; }

    void selectTool(CanvasTool tool);
    CanvasTool tool() const { return tool_; }

    // The popup menu's commands.
    const SelectionMenu& menu() const { return menu_; }
    void cut();
    void copy();
    void paste();
    void clearSelection();
    void invertSelection();

    // Puts a picture into the cells, stretched onto the picture size or from the top-left corner
    // (cells it does not cover turn black).
    void loadPicture(const Picture& picture, bool stretch);

    void drawLine(int x0, int y0, int x1, int y1);
    void drawRect(int x0, int y0, int x1, int y1, bool filled);
    void setPenColor(TColor c) { pen_ = c; }

    // What the painter shows over the cells.
    const FloatingLayer& floating() const { return layer_; }
    bool floatingActive() const { return floatingActive_; }
    bool textDialogPending() const { return textPending_; }
    TColor stampAt(int c, int r) const { return stamp_[index(c, r)]; }
    std::span<const TColor> stampCells() const { return stamp_; }
    const RubberBand& rubberBand() const { return band_; }
    std::pair<int, int> selectionSize() const { return {selW_, selH_}; }
    TColor cell(int x, int y) const { return cells_[index(x, y)]; }
    std::span<const TColor> cells() const { return cells_; }

    // Cells changed since the last call: everything, or the listed cells.
    struct Damage {
        bool full = false;
        std::vector<std::pair<int, int>> cells;
        bool any() const { return full || !cells.empty(); }
    };
    Damage takeDamage();

    // The cell coordinate of a picture pixel coordinate: the snapped value div z, where snapping
    // is v - (v mod z) with the remainder taking v's sign.
    int cellOf(int v) const { return snap(v) / zoom_; }

private:
    static size_t index(int x, int y) { return static_cast<size_t>(x) * kMapSide + y; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int snap(int v) const;
    void setCell(int x, int y);
    void penAt(int x, int y);
    void liftSelection(int x0, int y0, int x1, int y1);
    void dropSelection();
    void prepareTextStamp();
    void mergeTextStamp(int cx, int cy);
    void emptyLayer();
    void hideLayer();
    void copyStampToClipboard();
    bool dropFloatingSelection();  // tool change with a lifted selection
    bool mergeFloatingText();      // tool change with a text stamp floating
    void fullDamage() { damage_.full = true; }
    void stored() {
        if (onStroke) onStroke();
    }

    std::span<TColor> cells_;
    std::span<TColor> clipboard_;
    const TColor& left_;
    const TColor& right_;
    std::vector<TColor> ownStamp_;
    std::span<TColor> stamp_;
    TextStampMode textMode_ = TextStampMode::AddTextDialog;
    int width_ = 0, height_ = 0, planes_ = 3;
    int zoom_ = 1;

    CanvasTool tool_ = CanvasTool::Pen;
    RubberBandShape shape_ = RubberBandShape::Rectangle;
    TColor pen_ = kRed;
    bool stroke_ = false;
    int downX_ = 0, downY_ = 0;
    RubberBand band_;

    FloatingLayer layer_;
    bool floatingActive_ = false;
    bool textPending_ = false;
    int selW_ = 0, selH_ = 0;  // in cells, whether lifted or stamped
    bool dragActive_ = false;
    int dragX_ = 0, dragY_ = 0;
    SelectionMenu menu_;
    Damage damage_;
};

// The edit buffer's round trip with the current frame record: red in bits 0..7, green in 8..15 and
// blue in 16..23, as many as the colour mode has planes.
void loadFrameToCanvas(const Show& show, std::span<TColor> cells);
// Marks the show modified and writes the cells into the current frame.
void storeCanvasToFrame(Show& show, std::span<const TColor> cells);

// The zoomed picture of the cells: z x z pixels per cell, whose first pixel row and column are the
// grid colour (z = 1 gives only grid). Pixels are 0xAARRGGBB, `stride` pixels per row, and the
// target holds width * z by height * z pixels.
void renderCanvas(std::span<const TColor> cells, int width, int height, int z, uint32_t* target, size_t stride,
                  uint32_t gridArgb = kCanvasGridArgb);
// The same for one cell.
void renderCanvasCell(std::span<const TColor> cells, int x, int y, int z, uint32_t* target, size_t stride,
                      uint32_t gridArgb = kCanvasGridArgb);

}  // namespace ledshow
