/*
 * Stops a playing Demo window on outside input. arm remembers the window's parent and moves the
 * window under the active modal dialog when that dialog is neither the window nor its parent. It
 * then filters every event of the application. The filter stops the play on a press in any other
 * window, and on Esc, which it swallows. disarm drops the filter and restores the remembered
 * parent. Each call does nothing when already in its state.
 */
#include "message/forms/DemoStopWatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ledshow {

DemoStopWatch::DemoStopWatch(QWidget& demo, std::function<void()> stop)
    : QObject(&demo), demo_(demo), stop_(std::move(stop)) {}

DemoStopWatch::~DemoStopWatch() {
    if (armed_) qApp->removeEventFilter(this);
}

void DemoStopWatch::arm() {
    if (armed_) return;
    armed_ = true;
    // A QPointer, so if the old parent is destroyed meanwhile, disarm reparents to null.
    home_ = demo_.parentWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != &demo_ && modal != home_) demo_.setParent(modal, demo_.windowFlags());
    qApp->installEventFilter(this);
}

void DemoStopWatch::disarm() {
    if (!armed_) return;
    armed_ = false;
    qApp->removeEventFilter(this);
    if (demo_.parentWidget() != home_.data()) demo_.setParent(home_.data(), demo_.windowFlags());
}

bool DemoStopWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress: {
            // The click goes on to what was clicked.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->window() != &demo_) stop_();
            return false;
        }
        case QEvent::KeyPress:
            // Esc ends the play and nothing else: the editor under it stays open.
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
            stop_();
            return true;
        default:
            return false;
    }
}

}  // namespace ledshow
