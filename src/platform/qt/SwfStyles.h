#pragma once
// SWF fill and line styles as QPainter brushes and outlines, in the shape's own twips.
#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include "platform/SwfTypes.h"

namespace ledshow::swf {

inline QTransform qtMatrix(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }
inline QColor qtColor(Rgba c) { return QColor(c.r, c.g, c.b, c.a); }
QPainterPath toPath(std::span<const Segment> path);
inline Qt::PenCapStyle qtCap(Cap c) { return c == Cap::None ? Qt::FlatCap : c == Cap::Square ? Qt::SquareCap : Qt::RoundCap; }
inline Qt::PenJoinStyle qtJoin(Join j) {
    return j == Join::Bevel ? Qt::BevelJoin : j == Join::Miter ? Qt::MiterJoin : Qt::RoundJoin;
}

// A gradient fill as seen through `cx`: the transform is applied to every colour of the blend and
// clamped there, and stops that share a ratio make a hard step.
QBrush gradientBrush(const Fill& f, const ColorTransform& cx);

// Whether one pen draws `line` along `run` as the format wants: a closed run has no caps (unless
// the style leaves it open), and an open one needs the same cap at both ends.
bool onePenDraws(const Line& line, std::span<const Segment> run);
// The area `line` covers along `run` (one chain of edges), each open end with its own cap; filled
// with the non-zero rule.
QPainterPath lineOutline(const Line& line, std::span<const Segment> run);

}  // namespace ledshow::swf
