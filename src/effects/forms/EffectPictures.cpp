/*
 * Draws the 24 x 24 button pictures for light-effect numbers 0 to 29. lightEffectPicture fills a
 * dark ground and sets an antialiased, 2-pixel, round-capped ink pen, then draw picks the shapes
 * by number. Most shapes are built from arrow, which draws a line with a filled head. rings adds
 * three concentric circle or square outlines. A number with no case gives only the plain ground.
 */
#include "effects/forms/EffectPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ledshow {
namespace {

constexpr int kSide = 24;
const QColor kInk(255, 210, 60);
const QColor kGround(40, 40, 48);
const QColor kRing(90, 170, 255);

// The head is a triangle at b whose two back corners sit 4.5 px from b at ±0.5 rad around the
// reversed direction. For a=(20,12) and b=(4,12), the angle is π and the corners come out near
// (7.95, 9.84) and (7.95, 14.16). The head is filled in the pen's colour.
void arrow(QPainter& p, QPointF a, QPointF b) {
    p.drawLine(a, b);
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    const double len = 4.5, spread = 0.5;
    QPainterPath head;
    head.moveTo(b);
    head.lineTo(b - len * QPointF(std::cos(angle - spread), std::sin(angle - spread)));
    head.lineTo(b - len * QPointF(std::cos(angle + spread), std::sin(angle + spread)));
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// Radii 3, 7 and 11 around (12,12); the largest spans 1 to 23. save and restore stop the ring pen
// and the empty brush from reaching later arrows.
void rings(QPainter& p, bool square) {
    p.save();
    p.setPen(QPen(kRing, 1));
    p.setBrush(Qt::NoBrush);
    for (int r = 3; r <= 11; r += 4) {
        const QRectF box(12 - r, 12 - r, 2 * r, 2 * r);
        square ? p.drawRect(box) : p.drawEllipse(box);
    }
    p.restore();
}

void draw(QPainter& p, int e) {
    const QPointF c(12, 12);
    switch (e) {
        case 0: arrow(p, {20, 12}, {4, 12}); break;
        case 1: arrow(p, {4, 12}, {20, 12}); break;
        case 2: arrow(p, {12, 20}, {12, 4}); break;
        case 3: arrow(p, {12, 4}, {12, 20}); break;
        case 4:
        case 5:
            // 4 is a bright disc with eight rays drawn every 45° from radius 7 to 10. 5 is a dim
            // disc with no rays. The brush stays set, but each picture has its own painter.
            p.setBrush(e == 4 ? kInk : QColor(110, 90, 40));
            p.drawEllipse(c, 5, 5);
            if (e == 4)
                for (int k = 0; k < 8; ++k) {
                    const double a = k * M_PI / 4;
                    p.drawLine(c + 7 * QPointF(std::cos(a), std::sin(a)), c + 10 * QPointF(std::cos(a), std::sin(a)));
                }
            break;
        case 6: arrow(p, {2, 12}, {10, 12}); arrow(p, {22, 12}, {14, 12}); break;
        case 7: arrow(p, {10, 12}, {2, 12}); arrow(p, {14, 12}, {22, 12}); break;
        case 8: arrow(p, {12, 10}, {12, 2}); arrow(p, {12, 14}, {12, 22}); break;
        case 9: arrow(p, {12, 2}, {12, 10}); arrow(p, {12, 22}, {12, 14}); break;
        case 10:
            // Four arrows pointing in from the corners toward the centre; case 11 points them out.
            for (QPointF d : {QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(-1, -1)}) arrow(p, c + 10 * d, c + 3 * d);
            break;
        case 11:
            for (QPointF d : {QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(-1, -1)}) arrow(p, c + 3 * d, c + 10 * d);
            break;
        case 12:
        case 13:
            for (int r = 0; r < 3; ++r) {
                // The rows alternate direction at y = 5, 12 and 19. Effect 12 runs left, right,
                // left; effect 13 runs the reverse.
                const bool left = (r % 2 == 0) == (e == 12);
                const double y = 5 + 7 * r;
                left ? arrow(p, {20, y}, {4, y}) : arrow(p, {4, y}, {20, y});
            }
            break;
        case 14:
        case 15:
            for (int r = 0; r < 3; ++r) {
                // The same pattern as 12 and 13, in columns at x = 5, 12 and 19 with up and down
                // arrows.
                const bool up = (r % 2 == 0) == (e == 14);
                const double x = 5 + 7 * r;
                up ? arrow(p, {x, 20}, {x, 4}) : arrow(p, {x, 4}, {x, 20});
            }
            break;
        // Rings with an inward diagonal arrow at the top right. 22 adds a bar along the top, and
        // 24 uses square rings.
        case 16: case 22: case 24:
            rings(p, e == 24);
            arrow(p, {22, 2}, {14, 10});
            if (e == 22) p.drawLine(QPointF(2, 1), QPointF(12, 1));
            break;
        // The outward counterpart: the arrow leaves the centre for the top right. 23 adds the bar,
        // and 25 uses squares.
        case 17: case 23: case 25:
            rings(p, e == 25);
            arrow(p, {12, 12}, {21, 3});
            if (e == 23) p.drawLine(QPointF(2, 1), QPointF(12, 1));
            break;
        case 18: arrow(p, {10, 18}, {10, 4}); arrow(p, {22, 21}, {8, 21}); break;
        case 19: arrow(p, {10, 18}, {10, 4}); arrow(p, {2, 21}, {16, 21}); break;
        case 20: arrow(p, {10, 6}, {10, 20}); arrow(p, {2, 3}, {16, 3}); break;
        case 21: arrow(p, {10, 6}, {10, 20}); arrow(p, {22, 3}, {8, 3}); break;
        case 26: case 27: case 29:
            arrow(p, {12, 8}, {12, 1});
            arrow(p, {12, 16}, {12, 23});
            if (e == 26) arrow(p, {22, 12}, {4, 12});
            if (e == 27) arrow(p, {2, 12}, {20, 12});
            if (e == 29) {
                arrow(p, {10, 12}, {2, 12});
                arrow(p, {14, 12}, {22, 12});
            }
            break;
        case 28:
            arrow(p, {2, 3}, {10, 3});
            arrow(p, {22, 3}, {14, 3});
            arrow(p, {2, 21}, {10, 21});
            arrow(p, {22, 21}, {14, 21});
            arrow(p, {6, 6}, {6, 11});
            arrow(p, {6, 18}, {6, 13});
            arrow(p, {18, 6}, {18, 11});
            arrow(p, {18, 18}, {18, 13});
            break;
    }
}

}  // namespace

QPixmap lightEffectPicture(int effect) {
    // Every picture starts from the same filled ground, so effect numbers with no drawing still
    // come out as a plain tile.
    QPixmap pm(kSide, kSide);
    pm.fill(kGround);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    draw(p, effect);
    return pm;
}

}  // namespace ledshow
