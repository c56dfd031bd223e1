/*
 * Keeps the graphic pickers' selection and visible window, steps and draws the moving preview
 * strips, and writes a picked graphic's item record. stepPreviewStrip fills a strip's planes from
 * its entry's current frame; the drawing functions then paint those planes into the 160 x 16
 * bitmap.
 */
#include "message/GraphicPicker.h"

#include <algorithm>

#include "message/LedFonts16.h"

namespace ledshow {

int pickerGraphicCount16(bool colour) { return colour ? kColourGraphics16 : kMonoGraphics16; }
int pickerGraphicCount32(bool colour) { return colour ? kColourGraphics32 : kMonoGraphics32; }

void SelectPickerEntry16(PickerSelection& s, int a) {
    // An empty list clamps to entry 0. The top then moves just far enough that a lies among the
    // four boxes: top 0 and a = 6 give top 3, showing 3..6.
    a = std::clamp(a, 0, std::max(0, s.count - 1));
    s.top = std::max(s.top, 0);
    if (s.top < a - (kPickerBoxes - 1)) s.top = a - (kPickerBoxes - 1);
    if (a < s.top) s.top = a;
    s.selected = a;
}

bool SelectGraphic32(PickerSelection& s, int n, bool forced) {
    if (!forced && n == s.selected) return false;
    SelectPickerEntry16(s, n);
    return true;
}

GraphicFrames pickerGraphic(const GraphicListView& list, int n) { return expandGraphic(graphicRecord(list, n), list.colour); }

GraphicFrames pickerSymbol16(const LedTables16& t, int n) {
    GlyphBuffer16 glyph;
    GraphicFrames g;
    if (FetchSymbol16(t, n, glyph) == 0) return g;
    g.columns = glyph.count;
    g.frames = 1;
    g.color1.assign(glyph.columns.begin(), glyph.columns.begin() + glyph.count);
    return g;
}

void stepPreviewStrip(PreviewStrip& s, bool moving) {
    s.plane1.fill(0);
    s.plane2.fill(0);
    const GraphicFrames& g = s.entry;
    if (g.empty()) return;
    // Taken modulo first, so an entry with fewer frames than the last still indexes a valid frame.
    s.frame = s.frame % g.frames;
    const auto c1 = g.plane1(s.frame);
    const auto c2 = g.colour ? g.plane2(s.frame) : std::span<const uint16_t>();
    for (int i = 0; i < g.columns; ++i) {
        const int k = s.position + i;
        // Strip column 0 always stays blank.
        if (k < 1 || k >= kPreviewStripColumns) continue;
        s.plane1[k] = c1[i];
        if (!c2.empty()) s.plane2[k] = c2[i];
    }
    if (moving) {
        // Lower strip columns are drawn further right, so the strip moves right two columns per
        // tick.
        s.position -= 2;
        if (s.position < -g.columns) s.position = kPreviewStripColumns - 1;
    }
    s.frame = (s.frame + 1) % g.frames;
}

namespace {

// Red goes in the lowest byte, blue in the third.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

template <class Colour>
void drawStrip(const PreviewStrip& s, Picture& bitmap, Colour colour) {
    // Reallocated only when the bitmap has another size.
    if (bitmap.width != kPreviewStripColumns || bitmap.height != 16) bitmap = Picture(kPreviewStripColumns, 16);
    for (int x = 0; x < kPreviewStripColumns; ++x) {
        const int k = kPreviewStripColumns - 1 - x;
        for (int r = 0; r < 16; ++r)
            bitmap.set(x, r, colour((s.plane1[k] >> r & 1) != 0, (s.plane2[k] >> r & 1) != 0));
    }
}

}  // namespace

void DrawMonoPreview32(const PreviewStrip& s, Picture& bitmap) {
    drawStrip(s, bitmap, [](bool a, bool) { return a ? rgb(255, 0, 0) : rgb(191, 191, 191); });
}

void DrawColourPreview32(const PreviewStrip& s, Picture& bitmap) {
    drawStrip(s, bitmap, [](bool a, bool b) {
        if (a && b) return rgb(255, 205, 0);
        if (a) return rgb(255, 0, 0);
        if (b) return rgb(0, 255, 0);
        return rgb(0, 0, 0);
    });
}

void writeGraphicItem32(std::span<uint8_t, 8> item, int code, const GraphicProps32& p, const WorkArea& area) {
    item[0] = static_cast<uint8_t>(code);
    item[1] = encodeGraphicFlags32(p);
    writeWorkArea(item, area);
    // The graphic index is stored counted from 1.
    item[6] = static_cast<uint8_t>(p.graphic + 1);
}

}  // namespace ledshow
