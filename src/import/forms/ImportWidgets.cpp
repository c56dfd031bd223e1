/*
 * Builds the player's speed bar of tool buttons and wires it to a PlayerControls set of callbacks,
 * so the same bar drives any player. refresh passes the player's count, current frame, looping and
 * playing state to updatePlayerButtons and applies the enabled states it returns. drive connects
 * each button's click to a control call. pumpEventsThrottled lets a running batch process events
 * without doing so on every frame.
 */
#include "import/forms/ImportWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace ledshow {
namespace {

QToolButton* playerButton(const char* name, const QString& hint, QStyle::StandardPixmap icon, QHBoxLayout* into) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    // Icons come from the application style's standard media icons.
    b->setIcon(QApplication::style()->standardIcon(icon));
    b->setAutoRaise(true);
    into->addWidget(b);
    return b;
}

}  // namespace

QRadioButton* addRadio(const QString& text, QButtonGroup* group, int id, QLayout* into) {
    auto* r = new QRadioButton(text);
    group->addButton(r, id);
    into->addWidget(r);
    return r;
}

PlayerBar PlayerBar::build() {
    PlayerBar p;
    p.bar = new QWidget;
    p.row = new QHBoxLayout(p.bar);
    p.row->setContentsMargins(0, 0, 0, 0);
    p.play = playerButton("PlayBtn", "Play", QStyle::SP_MediaPlay, p.row);
    p.stop = playerButton("StopBtn", "Stop", QStyle::SP_MediaStop, p.row);
    p.rewind = playerButton("RewindBtn", "Rewind", QStyle::SP_MediaSkipBackward, p.row);
    p.back = playerButton("BackBtn", "Back One Frame", QStyle::SP_MediaSeekBackward, p.row);
    p.next = playerButton("NextBtn", "Forward One Frame", QStyle::SP_MediaSeekForward, p.row);
    p.forward = playerButton("ForwardBtn", "Fast Forward", QStyle::SP_MediaSkipForward, p.row);
    p.stop->setEnabled(false);
    p.rewind->setEnabled(false);
    p.back->setEnabled(false);
    p.row->addStretch();
    auto* label2 = new QLabel("Frame:   ");
    label2->setObjectName("Label2");
    // "%d" stays as the text until a caller sets the frame number.
    p.frameNo = new QLabel("%d");
    p.frameNo->setObjectName("FrameNo");
    p.row->addWidget(label2);
    p.row->addWidget(p.frameNo);
    return p;
}

void PlayerBar::apply(const PlayerButtons& b) const {
    play->setEnabled(b.play);
    stop->setEnabled(b.stop);
    rewind->setEnabled(b.rewind);
    back->setEnabled(b.back);
    next->setEnabled(b.next);
    forward->setEnabled(b.forward);
}

void PlayerBar::refresh(const PlayerControls& c) const {
    apply(updatePlayerButtons(c.count(), c.current(), c.loop(), c.playing()));
}

void PlayerBar::drive(QObject* context, const PlayerControls& c) const {
    // The lambdas hold copies of the bar, which is only widget pointers, and of the controls, so
    // they do not depend on this PlayerBar object. The context object ends the connections when it
    // is destroyed.
    const PlayerBar self = *this;
    QObject::connect(play, &QToolButton::clicked, context, [self, c] {
        c.play();
        self.refresh(c);
    });
    QObject::connect(stop, &QToolButton::clicked, context, [self, c] {
        c.stop();
        self.refresh(c);
    });
    // Only Play and Stop refresh the buttons themselves; after a frame move, the player's own
    // signals must trigger the refresh, as GifForm does on frameChanged.
    QObject::connect(rewind, &QToolButton::clicked, context, [c] { c.go(0); });
    QObject::connect(back, &QToolButton::clicked, context,
                     [c] { c.go(backFrame(c.current(), c.count(), c.loop())); });
    QObject::connect(next, &QToolButton::clicked, context,
                     [c] { c.go(nextFrame(c.current(), c.count(), c.loop())); });
    // With a count of 0 this asks for frame -1; GifAnimator clamps it to 0.
    QObject::connect(forward, &QToolButton::clicked, context, [c] { c.go(c.count() - 1); });
}

void pumpEventsThrottled(qint64& lastPump) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // 33 ms gives about 30 pumps a second; a lastPump of 0 makes the first call pump at once.
    if (now - lastPump >= 33) {
        lastPump = now;
        QApplication::processEvents();
    }
}

}  // namespace ledshow
