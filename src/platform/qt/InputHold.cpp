/*
 * Drops user input across the whole application through one event filter installed on qApp for the
 * hold's lifetime. Each input event is traced back to its top-level window. Only a visible modal
 * window other than the one active at construction lets its input through; every other input event
 * is swallowed, and an Esc key press calls onEscape.
 */
#include "platform/qt/InputHold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace ledshow {

InputHold::InputHold(std::function<void()> onEscape)
    : onEscape_(std::move(onEscape)), modalAtStart_(QApplication::activeModalWidget()) {
    qApp->installEventFilter(this);
}

InputHold::~InputHold() { qApp->removeEventFilter(this); }

bool InputHold::isInput(int eventType) {
    switch (eventType) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
    }
}

QWidget* InputHold::windowOf(QObject* target) {
    if (auto* w = qobject_cast<QWidget*>(target)) return w->window();
    // Input reaches a window's platform surface before the widget under the pointer or the focus.
    if (auto* surface = qobject_cast<QWindow*>(target))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == surface) return top;
    // Targets that belong to no top-level widget give null, so their input is dropped as well.
    return nullptr;
}

bool InputHold::answerable(const QWidget* window) const {
    return window && window->isModal() && window->isVisible() && window != modalAtStart_;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || answerable(windowOf(watched))) return false;
    // Only the press calls onEscape; the release is dropped silently, and each press calls it
    // again.
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (escape && onEscape_) onEscape_();
    return true;
}

}  // namespace ledshow
