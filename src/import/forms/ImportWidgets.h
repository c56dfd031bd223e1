#pragma once
// Pieces the import dialogs share: radio items in a group, the player's speed bar of six buttons
// with its frame number, and the throttled event pump of a running batch.
#include <QString>

#include "import/PlayerButtons.h"

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLayout;
class QRadioButton;
class QToolButton;
class QWidget;

namespace ledshow {

QRadioButton* addRadio(const QString& text, QButtonGroup* group, int id, QLayout* into);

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
};

// Lets the window repaint and take Cancel about 30 times a second while a batch runs.
void pumpEventsThrottled(qint64& lastPump);

}  // namespace ledshow
