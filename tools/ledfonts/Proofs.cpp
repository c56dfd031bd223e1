/*
 * Paints proof lines as dots on a dark image: plane 1 alone is red, plane 2 alone is green, both
 * together are amber and neither is dim. Column 0 sits at the right edge, and two blank dot rows
 * follow each line.
 */
#include "Proofs.h"

#include <QPainter>
#include <algorithm>

namespace ledfonts {

QImage proofSheet(const std::vector<ProofLine>& lines, int dot) {
    // The widest plane, with a minimum of 8 columns, sets the image width, so shorter lines align
    // on the right.
    size_t width = 8;
    int height = 0;
    for (const auto& l : lines) {
        width = std::max({width, l.plane1.size(), l.plane2.size()});
        height += (l.rows + 2) * dot;
    }
    const int margin = 2 * dot;
    QImage img(static_cast<int>(width) * dot + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    img.fill(QColor(16, 16, 16));
    QPainter p(&img);
    int y0 = margin;
    for (const auto& l : lines) {
        const size_t n = std::max(l.plane1.size(), l.plane2.size());
        for (size_t k = 0; k < n; ++k) {
            const uint32_t a = k < l.plane1.size() ? l.plane1[k] : 0, b = k < l.plane2.size() ? l.plane2[k] : 0;
            const int x = margin + static_cast<int>(width - 1 - k) * dot;  // column 0 at the right edge
            for (int r = 0; r < l.rows; ++r) {
                const bool one = a >> r & 1, two = b >> r & 1;
                const QColor c = one && two ? QColor(255, 190, 0) : one ? QColor(255, 40, 30)
                                 : two     ? QColor(40, 230, 60)
                                           : QColor(48, 40, 40);
                // Dots larger than 2 pixels leave a 1-pixel gap between neighbours.
                p.fillRect(x, y0 + r * dot, dot > 2 ? dot - 1 : dot, dot > 2 ? dot - 1 : dot, c);
            }
        }
        y0 += (l.rows + 2) * dot;
    }
    return img;
}

}  // namespace ledfonts
