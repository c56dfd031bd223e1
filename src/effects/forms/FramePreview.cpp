/*
 * Draws the shared edit buffer as a picture with one square per sign cell, sized so the whole sign
 * fits within 1000 by 200 pixels. cellSize sets the square's side, sizeHint turns it into the
 * widget's fixed height, and paintEvent reads the buffer again on each repaint.
 */
#include "effects/forms/FramePreview.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "state/SharedState.h"

namespace ledshow {
namespace {
constexpr int kMaxWidth = 1000, kMaxHeight = 200;
}

FramePreview::FramePreview(const SharedState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("LightPreview");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int FramePreview::cellSize() const {
    const SignGeometry& g = state_.geometry();
    if (!state_.show.exists || !g.valid()) return 0;
    // The smaller of the two fits wins, kept within 1 to 12: an 80 x 16 sign gives min(12, 12) =
    // 12, a 300 x 40 sign gives min(3, 5) = 3, and a sign wider than 1000 cells gives 0, which is
    // raised to 1.
    return std::clamp(std::min(kMaxWidth / g.width, kMaxHeight / g.height), 1, 12);
}

QSize FramePreview::sizeHint() const {
    const int z = cellSize();
    const SignGeometry& g = state_.geometry();
    // Without a sign the hint is 1000 wide and 0 high, so the fixed vertical policy leaves the
    // preview with no height.
    return z ? QSize(g.width * z, g.height * z) : QSize(kMaxWidth, 0);
}

void FramePreview::paintEvent(QPaintEvent*) {
    const int z = cellSize();
    if (!z) return;
    const SignGeometry& g = state_.geometry();
    QImage img(g.width, g.height, QImage::Format_RGB32);
    for (int y = 0; y < g.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // The edit buffer is stored column by column with a stride of kMapSide, so cell (x, y) is
        // at x * kMapSide + y; the one-pixel-per-cell image is then stretched so each pixel fills
        // a z x z square.
        for (int x = 0; x < g.width; ++x) line[x] = toArgb(state_.editBuffer[static_cast<size_t>(x) * kMapSide + y]);
    }
    QPainter p(this);
    p.drawImage(QRect(0, 0, g.width * z, g.height * z), img);
}

}  // namespace ledshow
