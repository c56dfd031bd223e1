#pragma once
// The 32..96-row editor's image mode: a grid of W x H LED cells (values 0 off, 1 Color1, 2 Color2,
// 3 both) drawn with the pen, lines, rectangles, a text rendered from an installed font and bmp
// pictures, with a floating block (a lifted selection, a pasted block or a rendered text) that can
// be dragged, cut, copied, pasted, cleared and inverted. Driven by (button, x, y) mouse events in
// grid pixels, as the frame canvas is, so the window is only a painter.
//
// Mouse positions are held to the sign: a drag that leaves the grid, even to negative positions,
// never writes a cell outside W x H. The points a held button keeps (the press corner, the band,
// the float's drag anchor) are kept in cells, so a zoom change under a held button moves none of
// them. Only the floating block may be dragged anywhere; lifting, committing and stamping skip
// the cells that fall outside W x H.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "message/MessageState.h"
#include "platform/Picture.h"
#include "show/CanvasEditor.h"

namespace ledshow {

constexpr int kMinEditor32Zoom = 3, kMaxEditor32Zoom = 15;
constexpr uint32_t kCellOutlineArgb = 0xFF404040;

// The fixed palette cells are drawn in (0xAARRGGBB): black, red, green (128), yellow.
constexpr std::array<uint32_t, 4> kCellPaletteArgb = {0xFF000000, 0xFFFF0000, 0xFF008000, 0xFFFFFF00};

enum class ImageTool32 { Select = 0, Pen = 1, Line = 2, Rectangle = 3, FillRectangle = 4, Text = 5 };
// The floating block, the pop-up menu's items ("Cut", "Copy", "Paste", "Clear Selection",
// "Invert Selection") and the dotted band are the frame canvas's own: the float stands and is sized
// in cells, the band in grid pixels on cell corners.
using RubberShape32 = RubberBandShape;  // Line or Rectangle here
enum ImageButton32 : unsigned { kImageLeft = 1, kImageRight = 2 };

// A pixel of a loaded picture is lit when its red component is above 128.
bool IsBrightPixel32(uint32_t pixel);
// The value with the highest count; a tie goes to the higher value.
uint8_t MajorityValue32(const std::array<int, 4>& counts);
// The picture votes onto the cells: blocks of (w div W) x (h div H) pixels (each at least 1) for
// columns below min(W, w) and rows below min(H, h); a block with at least half its pixels lit
// gives 1, else 0. Every pixel of a block votes. Other cells keep their values.
void PictureToCells32(const Picture& picture, std::span<uint8_t> cells, int w, int h);

// The grid picture: W*z by H*z pixels, every cell in the fixed palette with a 0x404040 outline on
// its top and left (the next cell's outline closes it). `stride` pixels per row.
void DrawCellGrid32(std::span<const uint8_t> cells, int w, int h, int z, uint32_t* target, size_t stride);
// One cell in `argb` with its outline.
void DrawCell32(int col, int row, int z, uint32_t argb, uint32_t* target, size_t stride);

// The status texts.
std::string originText32(int col, int row);
std::string currentText32(int col, int row);

class ImageEditor32 {
public:
    explicit ImageEditor32(MessageState& message);

    int width() const { return message_.sign32Width; }
    int height() const { return message_.sign32Height; }
    int zoom() const { return message_.editor32Zoom < 1 ? 1 : message_.editor32Zoom; }
    // One step within 3..15; false at the limit.
    bool increaseScale();
    bool decreaseScale();

    // The text tool's dialog: true on OK, when `textStream` holds the rendered picture (a bmp file).
    std::function<bool()> askText;
    const std::vector<uint8_t>* textStream = nullptr;
    // The right button was released with the select tool, at this grid pixel.
    std::function<void(int x, int y)> onPopup;
    // Status panel 0 and 2.
    std::function<void(const std::string&)> onOrigin, onCurrent;

    void mouseDown(unsigned buttons, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(unsigned button, int x, int y);
    // Events on the floating block, in grid pixels.
    void floatMouseDown(unsigned buttons, int x, int y);
    void floatMouseMove(int x, int y);
    void floatMouseUp(unsigned button, int x, int y);
    bool dragging() const { return dragging_; }

    void selectTool(ImageTool32 tool);
    ImageTool32 tool() const { return tool_; }
    RubberShape32 rubberShape() const { return shape_; }
    bool selectionActive() const { return selectionActive_; }
    bool textArmed() const { return textArmed_; }

    void cut();
    void copy();
    void paste();
    void clearSelection();
    void invertSelection();
    const SelectionMenu& menu() const { return menu_; }

    // A loaded picture votes onto the cells; then the select tool, as by its button.
    void importPicture(const Picture& picture);

    // The drawing routines (cells and corners as the rules give them).
    void DrawCellLine32(int a, int b, int c, int d);
    void FillCellRect32(int col0, int row0, int col1, int row1, bool filled);
    // The block between two cell corners (its columns col0..col1-1, rows row0..row1-1), held to
    // the sign, becomes the float.
    void LiftSelection32(int col0, int row0, int col1, int row1);
    void CommitFloat32();
    // Whatever floats is put down as leaving its tool would: a selection or pasted block is committed
    // (overwrites), a rendered text still waiting for its place is stamped (ORs). Done before the
    // drawing is read, so what plays is what the grid shows.
    void putFloatDown();
    void StampFloat32(int col, int row);
    // The Add Text picture (a bmp file image) becomes the floating text; false when unreadable.
    bool RenderTextFloat32(std::span<const uint8_t> stream);

    uint8_t cell(int c, int r) const { return cells_[index(c, r)]; }
    void setCell(int c, int r, uint8_t v) { cells_[index(c, r)] = v; }
    uint8_t floatCell(int j, int i) const { return floatCells_[index(j, i)]; }
    std::span<const uint8_t> floatCells() const { return floatCells_; }
    uint8_t clipCell(int j, int i) const { return clipCells_[index(j, i)]; }
    const FloatingLayer& floating() const { return float_; }
    std::pair<int, int> floatSize() const { return {floatWidth_, floatHeight_}; }
    // The band in grid pixels at the current zoom.
    RubberBand rubberBand() const;
    int paintValue() const { return paint_; }

    // What to draw again: the whole grid, and the cells the pen set since (drawn in the colour of
    // the colour selector that matches their value until the next full redraw).
    struct Damage {
        bool full = false;
        bool floating = false;  // the floating block's picture or place changed
        std::vector<std::pair<int, int>> penCells;
    };
    Damage takeDamage();

private:
    static size_t index(int c, int r) { return static_cast<size_t>(c) * kLedCellSide + static_cast<size_t>(r); }
    bool inSign(int c, int r) const { return c >= 0 && r >= 0 && c < width() && r < height(); }
    // The pointer held to the grid, as the cell corner at or before it (column, row).
    std::pair<int, int> corner(int x, int y) const;
    void paintCell(int c, int r);
    void penAt(int x, int y);
    void dropSelection();  // commit, hide, menu items off
    void stampPendingText();
    void hideFloat();
    void copyToClipboard();

    MessageState& message_;
    std::span<uint8_t> cells_;
    std::vector<uint8_t> floatCells_, clipCells_;
    ImageTool32 tool_ = ImageTool32::Select;
    RubberShape32 shape_ = RubberShape32::Rectangle;
    bool selectionActive_ = false, textArmed_ = false;
    bool down_ = false;
    int originCol_ = 0, originRow_ = 0;  // the press corner, in cells
    uint8_t paint_ = 1;
    FloatingLayer float_;
    int floatWidth_ = 0, floatHeight_ = 0;  // cells, for Paste, Invert and the stamp
    bool dragging_ = false;
    int anchorCol_ = 0, anchorRow_ = 0;
    SelectionMenu menu_;
    RubberBand band_;  // in cell corners
    Damage damage_;
};

}  // namespace ledshow
