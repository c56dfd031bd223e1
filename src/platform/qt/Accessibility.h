#pragma once
// What a screen reader needs that Qt's own accessibility leaves out: the menu a tool button pops
// up (Qt shows it to a reader only for split buttons), menu items that say they are check or
// radio items, drawn widgets that act as buttons, combo boxes named by their own name or caption
// (Qt's own publishes the item they show as their name on this platform), and notices a reader
// speaks as they appear.
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QToolButton>

class QKeyEvent;

namespace ledshow {

// A drawn widget that acts as a button (a colour swatch, a picker's cell). A reader sees a button
// whose press action calls press(); the widget itself calls press() on a press key.
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual void press() = 0;
    // A drawn widget that only shows something (a colour indicator) is read as a picture.
    virtual bool takesPresses() const { return true; }
};

// A menu whose reader sees it as the child of the item or button that opens it, with items that
// say when they are check or radio items.
class AccessibleMenu : public QMenu {
    Q_OBJECT
public:
    explicit AccessibleMenu(QWidget* parent = nullptr);
    AccessibleMenu(const QString& title, QWidget* parent = nullptr);
};

// A tool button that pops up its menu; a reader finds the menu among the button's children (Qt
// shows it there only for split buttons).
class MenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget* parent = nullptr);
};

// A line that comes and goes to tell the user something while they work elsewhere in the window.
// A reader speaks a notification as it appears, whatever has the focus; a label whose text only
// changes is spoken only while it has the focus, which a line in a status bar never has. Hidden
// while it has nothing to tell, it keeps its room, so the window does not move as it comes and goes.
class Notice : public QLabel {
    Q_OBJECT
public:
    explicit Notice(QWidget* parent = nullptr);
    // Shows `text`, or hides when it is empty; telling what it already tells changes nothing.
    void tell(const QString& text);
};

// Space, Enter or Return without Ctrl or Alt: the keys that press a focused drawn control.
bool isPressKey(const QKeyEvent& e);

// Installs the interfaces above; once is enough, later calls do nothing. Called by every widget
// that relies on them, so no window depends on the order of start-up, and by the program before
// its first window, for the combo boxes. Only a combo box whose interface is asked for after this
// is read by ours.
void installAccessibility();

}  // namespace ledshow
