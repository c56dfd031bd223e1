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

// A gradient fill as seen through `cx`: the transform is applied to every colour of the blend and
// clamped there, and stops that share a ratio make a hard step.
QBrush gradientBrush(const Fill& f, const ColorTransform& cx);

}  // namespace ledshow::swf
