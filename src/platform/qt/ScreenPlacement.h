#pragma once
// Where the program's windows go on the screen. A window is placed by its frame (title bar and
// borders included): before a window manager has framed a window once, its frame is taken to be as
// wide as the frame of another window of the program that is on the screen.
#include <QObject>

class QWidget;

namespace ledshow {

// Works in the layout changes its contents have asked for so far, so that the window's size hint
// is the one it will have on the screen.
void settleLayout(QWidget& window);

// Lets the window take the size its contents now ask for (held to the screen's free area when it
// asks for more) and puts its frame at the centre of the screen's free area.
void centreOnScreen(QWidget& window);

// Moves the window so that its whole frame lies in the screen's free area; a window larger than
// that area is first made as small as its contents allow, and keeps its top-left corner there.
void keepOnScreen(QWidget& window, bool fitSize);

// Keeps every dialog of the program inside the screen: when one is shown, and when it grows while
// shown.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QObject* parent = nullptr);
    ~ScreenKeeper() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ledshow
