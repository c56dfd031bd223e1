#pragma once
// Pieces the import dialogs share: radio items in a group, the player's speed bar of six buttons
// with its frame number, and the throttled event pump of a running batch.
#include <QString>

#include <functional>

#include "import/PlayerButtons.h"

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLayout;
class QObject;
class QRadioButton;
class QToolButton;
class QWidget;

namespace ledshow {

QRadioButton* addRadio(const QString& text, QButtonGroup* group, int id, QLayout* into);

// What the speed bar drives: an animated GIF or a Flash movie.
struct PlayerControls {
    std::function<void()> play, stop;
    std::function<void(int)> go;  // to frame n, counted from 0
    std::function<int()> current, count;
    std::function<bool()> loop, playing;
};

// "Play", "Stop", "Rewind", "Back One Frame", "Forward One Frame", "Fast Forward", then
// "Frame:   " and the frame number; Stop, Rewind and Back start disabled.
struct PlayerBar {
    QWidget* bar = nullptr;
    QHBoxLayout* row = nullptr;
    QToolButton *play = nullptr, *stop = nullptr, *rewind = nullptr, *back = nullptr, *next = nullptr,
                *forward = nullptr;
    QLabel* frameNo = nullptr;

    static PlayerBar build();
    void apply(const PlayerButtons& b) const;
    // The six buttons drive the player; after Play and Stop the buttons follow its state.
    void drive(QObject* context, const PlayerControls& c) const;
    // Enables the buttons for the player's frame, count, looping and playing.
    void refresh(const PlayerControls& c) const;
};

// Lets the window repaint and take Cancel about 30 times a second while a batch runs.
void pumpEventsThrottled(qint64& lastPump);

}  // namespace ledshow
