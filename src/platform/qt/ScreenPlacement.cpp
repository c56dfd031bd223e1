/*
 * Places top-level windows by their outer frame inside the free area of their screen. frameMargins
 * measures the frame, or borrows one from another visible framed window before the window manager
 * has framed this one. freeArea picks the screen, and placeAlong clamps one axis at a time. fitTo
 * resizes within the area less the frame, but not below the minimum size. centreOnScreen and
 * keepOnScreen combine these steps, and ScreenKeeper applies keepOnScreen to each dialog as it is
 * shown or resized.
 */
#include "platform/qt/ScreenPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ledshow {
namespace {

QMargins frameOf(const QWidget& w) {
    const QRect f = w.frameGeometry(), g = w.geometry();
    // For example, frame (0,0)-(809,629) around geometry (4,30)-(805,625) gives margins 4, 30, 4,
    // 4.
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The window's own frame once it has been framed, else that of another framed window.
QMargins frameMargins(const QWidget& window) {
    const QMargins own = frameOf(window);
    if (!own.isNull()) return own;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && !frameOf(*top).isNull()) return frameOf(*top);
    return {};
}

QRect freeArea(const QWidget& window) {
    // A window without a screen uses the primary screen. With no screen at all, the empty
    // rectangle makes callers return early.
    const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int placeAlong(int start, int length, int areaStart, int areaLength) {
    // A frame as long as the area or longer starts at the area's edge, keeping its top-left corner
    // on screen.
    if (length >= areaLength) return areaStart;
    // For example, start 1900, length 300 and area 0 to 1920 clamp to 1620.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// Sizes the window to `wanted`, held to the free area; returns the frame's size.
QSize fitTo(QWidget& window, QSize wanted, const QRect& area, const QMargins& m) {
    const QSize room = area.size().shrunkBy(m);
    // The minimum size wins over room, so a window with a large minimum can still exceed the area.
    window.resize(wanted.boundedTo(room).expandedTo(window.minimumSize()));
    return window.size().grownBy(m);
}

}  // namespace

void settleLayout(QWidget& window) {
    // Flushes pending layout requests for all objects, then activates this layout, so sizeHint
    // reflects the current contents.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window.layout()) window.layout()->activate();
}

void centreOnScreen(QWidget& window) {
    settleLayout(window);
    const QRect area = freeArea(window);
    if (area.isEmpty()) return;
    const QMargins m = frameMargins(window);
    // The window grows to its hint but does not shrink below its current size.
    QRect frame(QPoint(), fitTo(window, window.size().expandedTo(window.sizeHint()), area, m));
    frame.moveCenter(area.center());
    // For a window, move positions the frame's top-left corner, which is why placement works in
    // frame coordinates.
    window.move(placeAlong(frame.left(), frame.width(), area.left(), area.width()),
                placeAlong(frame.top(), frame.height(), area.top(), area.height()));
}

void keepOnScreen(QWidget& window, bool fitSize) {
    const QRect area = freeArea(window);
    if (area.isEmpty()) return;
    const QMargins m = frameMargins(window);
    const QSize frame = fitSize ? fitTo(window, window.size(), area, m) : window.size().grownBy(m);
    const QPoint at = window.pos();
    const QPoint inside(placeAlong(at.x(), frame.width(), area.left(), area.width()),
                        placeAlong(at.y(), frame.height(), area.top(), area.height()));
    // The window is moved only when clamping changed its position.
    if (inside != at) window.move(inside);
}

// Filtering on qApp lets it see events of every object; the destructor removes the filter.
ScreenKeeper::ScreenKeeper(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

ScreenKeeper::~ScreenKeeper() { qApp->removeEventFilter(this); }

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::Show && t != QEvent::Resize) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only top-level windows of exactly the Dialog type are kept on screen.
    if (!w || !w->isWindow() || w->windowType() != Qt::Dialog) return false;
    // On Show, the size is fitted as well as the position. Resizes are handled only while the
    // window is visible, and only by moving it. The filter returns false so the event still
    // reaches the dialog.
    if (t == QEvent::Show || w->isVisible()) keepOnScreen(*w, t == QEvent::Show);
    return false;
}

}  // namespace ledshow
