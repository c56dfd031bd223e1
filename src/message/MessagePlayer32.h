#pragma once
// The 32..96-row message player: it lays the message text out into pages that fill each effect
// item's work area, runs the item's effect frame by frame in planes of band bytes, and hands every
// shown frame to its host (the Demo window, and in Apply the show). Plain C++: the window is only
// a host, so the whole player runs in tests through a recording host.
//
// Planes are band bytes indexed [band][column] (bit r = row r of the band, column 0 the sign's
// left-most); line columns are 32-bit (bit r = row r of a 32-row line box, line column 0 the
// line's right-most). A pixel lit in Color1's plane alone shows Color1, in Color2's alone Color2,
// in both Color3.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "message/LedFonts32.h"
#include "platform/TColor.h"
#include "message/PlayerHost.h"

namespace ledshow {

constexpr size_t kPlayerBlock32Size = 100001;
constexpr int kPlayerMaxWidth32 = 256;
constexpr int kLinePlaneColumns32 = 3700;
constexpr int kMessageText32Bytes = 256;
constexpr uint8_t kRecordLead32 = 254, kEndByte32 = 255, kSkipMessage32 = 253;

// The attribute record in force: 254, size byte (low 2 bits the text size), font byte, colour
// type, invert flags (bit 7 Color1, bit 6 Color2), 0, 0.
using PlayerAttribute32 = std::array<uint8_t, 7>;
constexpr PlayerAttribute32 kDefaultPlayerAttribute32{254, 0, 0, 0, 0, 0, 0};

// A pair of planes of (H / 8) x W band bytes.
struct Planes32 {
    int bands = 0, width = 0;
    std::vector<uint8_t> c1, c2;
    void resize(int b, int w) {
        bands = b, width = w;
        c1.assign(static_cast<size_t>(b) * w, 0);
        c2.assign(static_cast<size_t>(b) * w, 0);
    }
    uint8_t& at(int plane, int band, int col) { return (plane ? c2 : c1)[static_cast<size_t>(band) * width + col]; }
    uint8_t at(int plane, int band, int col) const {
        return (plane ? c2 : c1)[static_cast<size_t>(band) * width + col];
    }
    bool operator==(const Planes32&) const = default;
};

// An item's work area: rows X1..X2 - 1, columns Y1..Y2 - 1.
struct WorkArea32 {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return y2 - y1; }   // A
    int height() const { return x2 - x1; }  // V
};

// The layout's stores; they persist across lines, items and plays.
struct LayoutState32 {
    PlayerAttribute32 attribute = kDefaultPlayerAttribute32;  // the player attribute
    PlayerAttribute32 carried = kDefaultPlayerAttribute32;    // in force at the end of the last placed line
    std::array<uint8_t, kMessageText32Bytes + 8> text{};   // the message, a space and 255
    std::array<uint8_t, kMessageText32Bytes + 16> order{};  // reading order
    int textLength = 0;
    std::vector<uint8_t> line;  // glyph codes and records of the line being assembled
    std::vector<uint32_t> c1 = std::vector<uint32_t>(kLinePlaneColumns32), c2 = std::vector<uint32_t>(kLinePlaneColumns32);
    int lineWidth = 0, lineHeight = 0;
    GlyphBuffer32 glyph, contour;
    std::array<uint32_t, 257> shadow{};
    int persianFont = 0, englishFont = 8;
    int rainbow = 0;
    uint8_t previousSpacing = 0;
    int textPosition = 0, currentRow = 0;
    bool textEnd = false, lineTooWide = false;
    int previewOffset = 0;
};

// Resolves a record's font byte to a font index (8 and 12 draw from `random`).
int resolveFont32(uint8_t fontByte, Random& random);

// Puts the words of every Latin run back in the other order, each word keeping its glyph order
// (the reading-order step of a message text, or with `lineMode` the display-order step of one
// assembled line). Returns the bytes written to `out`, which must hold in.size() + 64 bytes.
size_t reorderRuns32(std::span<const uint8_t> in, std::span<uint8_t> out, bool lineMode);

// Colours a glyph into line columns: the colour types, contours, shadows and inverts.
void ComputeContour32(LayoutState32& s, bool bold);
void ComputeShadow32(LayoutState32& s);
void ColourGlyph32(LayoutState32& s);

enum class StopTest { EveryFrame, Never, Custom };

class MessagePlayer32 {
public:
    MessagePlayer32(PlayerHost& host, const LedTables32& tables = ledTables32());

    // Sign geometry and colours, set before a play.
    void setSign(int width, int height, int colourMode);
    std::array<uint32_t, 3> colours{0x0000FF, 0x00FF00, 0x00FFFF};

    // The block copy the editor hands over (at most 100,001 bytes are kept).
    void loadBlock(std::span<const uint8_t> block);
    void PlayMessageBlock32();
    void PlayPreviewBlock32(int caretIndex = 0);
    // Draws the preview strip: 766 x 33 pixels (pixel (x, y) at y x 766 + x).
    void DrawStaticPreview32(std::vector<uint32_t>& strip) const;

    bool stop = false;     // PlayerStop32
    bool done = false;     // PlayerDone32
    bool capture = false;  // PlayerCapture32
    int framesShown = 0;

    // Stores, open to the window and to tests.
    LayoutState32 layout;
    Planes32 work, page, shown;
    WorkArea32 area;
    uint8_t flags = 0, graphic = 0;
    int width() const { return w_; }
    int height() const { return h_; }
    std::span<const uint8_t> block() const { return block_; }

    // Layout (text of the message at the player's message position).
    void LoadMessageText32();
    void ReorderText32();
    void LayoutLine32();
    bool PlaceLine32();
    void CentrePage32();
    void FillPage32();
    void ClearLinePlanes32();
    void FillPreviewLine32(int caretIndex);
    size_t itemTableOffset = 0;
    size_t messagePosition = 40;

    // Operations of the effects.
    void ShowFrame32();
    void PlayerWait32(int ms);
    void ClearWorkArea32();
    void ClearPageArea32();
    void BankCopy32(int code);
    void ClearPlayerPlanes32();
    void RenderPlayerFrame32();
    const PlayerFrame32& frame() const { return frame_; }

    // Runs one effect code over the current area, flags and page.
    void Dispatch32(int code);
    // The scroll of the assembled line (80 right, 81 left), text size 0..3.
    void ScrollLine32(bool right, int size);

    // Primitives.
    void RollColumnDown32(int col, int pageRow);
    void RollColumnUp32(int col, int pageRow);
    void ShiftColumnRight32(int c);
    void ShiftColumnLeft32(int c);
    void MergePageColumn32(int band, int col, int pageCol, uint8_t mask);
    void MergeWorkColumn32(int band, int col, int srcCol, uint8_t mask);
    void CopyPageColumn32(int col, int pageCol);
    void PutLineColumnPair32(int size, int col, uint32_t c1, uint32_t c2, int mode = 0);
    void DrawRotated32(int angle, int anchor);  // anchor 0 left, 1 middle, 2 right

private:
    friend struct Effects32;
    PlayerHost& host_;
    const LedTables32& tables_;
    int w_ = 0, h_ = 0, colourMode_ = 0;
    std::vector<uint8_t> block_;
    PlayerFrame32 frame_;

    uint8_t blockAt(size_t i) const { return i < block_.size() ? block_[i] : 0; }
    int speed() const { return flags >> 2 & 3; }
    bool frameAndWait(int k, int c);
    void setFontsFor(uint8_t fontIndex);
    void appendGlyph(uint8_t code);
    void PlayImageMessage32();
    void runItems(bool image);
};

// The 44 codes Random picks from.
extern const std::array<uint8_t, 44> kRandomEffects32;
// Codes that have a routine in this player (Random aside).
bool hasRoutine32(int code);

}  // namespace ledshow
