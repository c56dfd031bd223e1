/*
 * Decides from the sign's geometry which message editor opens, or gives a refusal text for the
 * user when none fits. On entry it copies the geometry into the module state; for 32..96 rows it
 * also derives the image editor's zoom and the pixel centre of each cell.
 */
#include "message/MessageEntry.h"

namespace ledshow {

MessageEntry chooseMessageEditor(const SignGeometry& g) {
    const int w = g.width, h = g.height;
    if (h == 16) {
        if (w > kMaxMessageWidth16)
            return {MessageEditor::None, "The 16-row message editor serves signs up to " +
                                             std::to_string(kMaxMessageWidth16) + " columns wide; this sign has " +
                                             std::to_string(w) + " columns."};
        return {MessageEditor::Rows16, {}};
    }
    // Besides 16, only the heights 32, 48, 64, 80 and 96 are accepted.
    if (h >= 32 && h <= 96 && h % 16 == 0) {
        if (w > kMaxMessageWidth32)
            return {MessageEditor::None, "The message editor for signs 32 to 96 rows high serves signs up to " +
                                             std::to_string(kMaxMessageWidth32) + " columns wide; this sign has " +
                                             std::to_string(w) + " columns."};
        return {MessageEditor::Rows32, {}};
    }
    return {MessageEditor::None,
            "The message editors serve signs 16 to 96 rows high; this sign has " + std::to_string(h) + " rows."};
}

int editor32ZoomFor(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0) return 1;
    // The zoom fits the height first, then shrinks to fit the width: a 256 x 32 sign gives 277 /
    // 32 = 8, but 8 x 256 exceeds 780, so the zoom becomes 780 / 256 = 3.
    int zoom = (boxHeight - 10) / height;
    if (zoom * width > boxWidth - 10) zoom = (boxWidth - 10) / width;
    return zoom;
}

void fillCellCenters(MessageState& m, int zoom) {
    // Only cells inside both the sign and the grid are set; with zoom 3, cell (2, 1) is centred at
    // (7, 4).
    for (int c = 0; c < m.sign32Width && c < kLedCellSide; ++c)
        for (int r = 0; r < m.sign32Height && r < kLedCellSide; ++r)
            m.editor32CellCenters[c * kLedCellSide + r] = {c * zoom + zoom / 2, r * zoom + zoom / 2};
}

void enterMessageModule(MessageState& m, const SignGeometry& g, MessageEditor editor) {
    if (editor == MessageEditor::Rows16) {
        m.sign16Width = g.width;
        m.sign16Height = 16;
        m.sign16ColorMode = g.colorMode;
    } else if (editor == MessageEditor::Rows32) {
        m.sign32Width = g.width;
        m.sign32Height = g.height;
        m.sign32ColorMode = g.colorMode == 1 ? 3 : g.colorMode;
        m.editor32Zoom = editor32ZoomFor(g.width, g.height);
        fillCellCenters(m, m.editor32Zoom);
    }
}

}  // namespace ledshow
