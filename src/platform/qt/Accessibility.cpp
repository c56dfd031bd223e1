/*
 * Gives Qt's accessibility layer its own interfaces for this program's menus, menu buttons, combo
 * boxes, notices and drawn pressable widgets, all made by one factory that is installed once.
 * Menus and their actions form a tree: a MenuAccessible lists its actions as children through
 * itemOf, each MenuItemAccessible points up to the menu or menu bar it sits on and down to its
 * submenu, and a menu's parent is the item or button that opens it. The AccessibleMenu, MenuButton
 * and Notice constructors install the factory, so it is in place before any of them is first
 * queried. A Notice stays hidden, keeping its room in the layout, until it is given text.
 */
#include "platform/qt/Accessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace ledshow {

namespace {

// A caption without its mnemonic marks ("&&" is a literal ampersand).
QString withoutMnemonic(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // For "Save && &Quit" the first '&' of the pair is skipped and the second kept, and the
        // '&' before Q is skipped, giving "Save & Quit"; a lone '&' at the very end is kept, since
        // nothing follows it.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// The menu a tool button or push button opens, or null for any other object; callers compare it
// with a menu to tell whether the menu's parent widget is the button that opens it.
QMenu* buttonMenu(QObject* o) {
    if (auto* t = qobject_cast<QToolButton*>(o)) return t->menu();
    if (auto* p = qobject_cast<QPushButton*>(o)) return p->menu();
    return nullptr;
}

// Declared ahead because MenuAccessible needs item interfaces before itemOf is defined, and itemOf
// in turn needs MenuItemAccessible.
QAccessibleInterface* itemOf(QWidget* owner, QAction* action);

// One action of a menu or menu bar. A checkable action says so: a radio button when its group
// lets only one be checked, otherwise a check box.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Both are kept as QPointer, so isValid turns false once the owner or the action is destroyed.
    MenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    // An action that opens a submenu has that popup as its one child, so a reader can step from
    // the item into the menu it opens.
    int childCount() const override { return action_->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c && action_->menu() && c->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return withoutMnemonic(action_->text());
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        // A tooltip that equals the caption without marks would only repeat the name, so the
        // description is left empty then.
        if (t == QAccessible::Description) return action_->toolTip() == withoutMnemonic(action_->text()) ? QString() : action_->toolTip();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // actionGeometry is relative to the owner widget, so the rectangle is moved by the owner's
    // screen origin; an owner that is neither a menu nor a bar gives an empty rectangle at that
    // origin.
    QRect rect() const override {
        QRect r;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) r = bar->actionGeometry(action_);
        else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) r = menu->actionGeometry(action_);
        return r.translated(owner_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override {
        // Separators are tested first, so a checkable separator is still reported as a separator.
        if (action_->isSeparator()) return QAccessible::Separator;
        if (action_->isCheckable())
            return action_->actionGroup() && action_->actionGroup()->isExclusive() ? QAccessible::RadioButton
                                                                                  : QAccessible::CheckBox;
        return QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        // The item the owner has highlighted as its active action is reported focused.
        if (!owner_->isVisible() || !action_->isVisible()) s.invisible = true;
        QAction* active = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(owner_.data())) active = menu->activeAction();
        else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) active = bar->activeAction();
        if (active == action_) s.focused = true;
        // Separators are reported disabled as well as any disabled action, so neither offers
        // itself for activation.
        if (action_->isSeparator() || !action_->isEnabled()) s.disabled = true;
        if (action_->isCheckable()) s.checkable = true;
        if (action_->isChecked()) s.checked = true;
        if (action_->menu()) s.hasPopup = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        // Each item offers at most one action: show menu for a submenu, toggle for a checkable
        // action, press otherwise, and none for a separator.
        if (action_->isSeparator()) return {};
        if (action_->menu()) return {showMenuAction()};
        return {action_->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        // A disabled action does nothing for any name; showing a submenu makes the action the
        // active one of its menu bar or menu.
        if (!action_->isEnabled()) return;
        if (name == pressAction() || name == toggleAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

// A popup menu: its items, and as parent the item or the button that opens it.
class MenuAccessible : public QAccessibleWidget {
public:
    // Its children are all of the menu's actions, separators included, at the same indices as
    // menu()->actions(), which keeps child and indexOfChild consistent.
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}
    QMenu* menu() const { return static_cast<QMenu*>(object()); }

    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size() ? itemOf(menu(), actions[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        // A child whose object is not an action casts to null, and indexOf of null gives -1.
        return c ? int(menu()->actions().indexOf(qobject_cast<QAction*>(c->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt gives the point in screen coordinates; it is mapped into the menu, and a separator
        // under it counts as no child.
        QAction* a = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return a && !a->isSeparator() ? itemOf(menu(), a) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        // The name is looked for in order: the widget's own accessible text, the menu title
        // without marks, then the name of the button whose menu this is.
        if (s.isEmpty() && t == QAccessible::Name) s = withoutMnemonic(menu()->title());
        // A button's menu without a title is called what the button is called.
        if (QWidget* button = menu()->parentWidget(); s.isEmpty() && t == QAccessible::Name && button &&
                                                      buttonMenu(button) == menu())
            s = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        return s;
    }
    QAccessibleInterface* parent() const override {
        // A submenu's parent is its item in the menu or bar that holds it, found through the
        // action that opens it; a button's menu has the button as parent; any other menu hangs
        // under the application.
        if (QAction* opener = menu()->menuAction()) {
            for (QObject* o : opener->associatedObjects()) {
                auto* w = qobject_cast<QWidget*>(o);
                if (w && (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w))) return itemOf(w, opener);
            }
        }
        if (QWidget* button = menu()->parentWidget(); button && buttonMenu(button) == menu())
            return QAccessible::queryAccessibleInterface(button);
        return QAccessible::queryAccessibleInterface(qApp);
    }
};

// A tool button that pops up a menu: the menu is its child, as it is for a split button.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    // Reported as a button with a menu; the popup menu is its one child, so readers reach the
    // items through the button.
    explicit MenuButtonAccessible(QToolButton* b) : QAccessibleWidget(b, QAccessible::ButtonMenu) {}
    QToolButton* button() const { return static_cast<QToolButton*>(object()); }

    QString text(QAccessible::Text t) const override {
        // The caption is used only when no accessible name was set; a button with no caption falls
        // back to Qt's own naming.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            const QString caption = withoutMnemonic(button()->text());
            if (!caption.isEmpty()) return caption;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The button always says it has a popup, and while held down it reports pressed.
        s.hasPopup = true;
        if (button()->isDown()) s.pressed = true;
        return s;
    }
    int childCount() const override { return button()->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && button()->menu() ? QAccessible::queryAccessibleInterface(button()->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c && button()->menu() && c->object() == button()->menu() ? 0 : -1;
    }
    QStringList actionNames() const override {
        if (!button()->isEnabled()) return {};
        QStringList names{showMenuAction()};
        // In instant popup mode a click only opens the menu, so press is offered only in the modes
        // where pressing is a separate act.
        if (button()->popupMode() != QToolButton::InstantPopup) names << pressAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (!button()->isEnabled()) return;
        if (name == showMenuAction()) button()->showMenu();
        else if (name == pressAction()) button()->click();
        else QAccessibleWidget::doAction(name);
    }
};

// A drawn widget that acts as a button.
class PressableAccessible : public QAccessibleWidget {
public:
    // The widget is reported as a graphic while it takes no presses, and as a button otherwise.
    PressableAccessible(QWidget* w, Pressable* p) : QAccessibleWidget(w, QAccessible::Button), pressable_(p) {}
    QAccessible::Role role() const override {
        return pressable_->takesPresses() ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is listed first, and only while the widget is enabled and takes presses.
        if (widget()->isEnabled() && pressable_->takesPresses()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // The same test is made again here, since the state may change between listing the
            // actions and doing one.
            if (widget()->isEnabled() && pressable_->takesPresses()) pressable_->press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    Pressable* pressable_;
};

// A combo box is named as every other control is, by its own name or its caption, and shows its
// item (its spoken text, where it has one) as its value and as read-only text, where readers look
// for what a combo box shows. (Qt's own
// publishes the item as the name on this platform and leaves the caption to a relation.)
class ComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboBoxAccessible(QComboBox* c) : QAccessibleWidget(c, QAccessible::ComboBox) {}
    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override {
        // The Down arrow key is reported as the accelerator; the name comes from the widget's own
        // text, else the shown item.
        if (t == QAccessible::Value) return shown();
        if (t == QAccessible::Accelerator)
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        QString s = QAccessibleWidget::text(t);  // the name, else the caption of its buddy label
        if (s.isEmpty() && t == QAccessible::Name) s = shown();
        return s;
    }
    // The list of items, and the edit of an editable combo box.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        if (!c) return -1;
        if (c->object() == combo()->view()) return 0;
        return combo()->isEditable() && c->object() == combo()->lineEdit() ? 1 : -1;
    }
    // Focus within an editable combo box is in its line edit; a non-editable one has no focus
    // child.
    QAccessibleInterface* focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        // Both names toggle the popup: it is hidden when its list is visible and shown otherwise.
        if (name != showMenuAction() && name != pressAction()) return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // Only a non-editable combo box gives its own text interface; an editable one leaves the text
    // to its line edit child.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && !combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The item shown, as text that cannot be edited or selected.
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Nothing is ever selected, so the selection is reported as empty at offset 0.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run with no attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // An item may carry a spoken text of its own where its caption alone does not tell it apart.
    QString shown() const {
        // An editable combo box shows what is typed; otherwise an item's spoken text wins over its
        // caption when it is not empty.
        if (combo()->isEditable()) return combo()->lineEdit()->text();
        const QString spoken = combo()->currentData(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? combo()->currentText() : spoken;
    }
};

// A notice is read as a notification, named by its text.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(Notice* n) : QAccessibleWidget(n, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        // The notice's label text is its name unless an accessible name was set on it.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<Notice*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// An interface Qt already has for the action is reused; one made by the factory has as owner the
// first menu or bar the action sits on, which may differ from the owner passed here. A new one is
// registered so later queries for the action find it.
QAccessibleInterface* itemOf(QWidget* owner, QAction* action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(action);
    if (!iface) {
        iface = new MenuItemAccessible(owner, action);
        QAccessible::registerAccessibleInterface(iface);
    }
    return iface;
}

// Installed after QApplication's, so asked before Qt's own: the menus, buttons and notices here are
// our subclasses, every combo box is ours, and menu actions (which Qt leaves to the menu) are taken as
// they are.
QAccessibleInterface* factory(const QString&, QObject* o) {
    // Checked in order; the first match wins, and a null result leaves the object to the other
    // factories and Qt's own.
    if (auto* menu = qobject_cast<AccessibleMenu*>(o)) return new MenuAccessible(menu);
    if (auto* b = qobject_cast<MenuButton*>(o)) return new MenuButtonAccessible(b);
    if (auto* combo = qobject_cast<QComboBox*>(o)) return new ComboBoxAccessible(combo);
    if (auto* notice = qobject_cast<Notice*>(o)) return new NoticeAccessible(notice);
    // Only actions placed on a menu or menu bar get an item here, owned by the first such widget
    // found; others get null.
    if (auto* action = qobject_cast<QAction*>(o)) {
        for (QObject* owner : action->associatedObjects())
            if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner))
                return new MenuItemAccessible(static_cast<QWidget*>(owner), action);
        return nullptr;
    }
    // Pressable is found by dynamic_cast, so any widget class that also derives from it gets a
    // pressable interface.
    if (auto* w = qobject_cast<QWidget*>(o))
        if (auto* p = dynamic_cast<Pressable*>(w)) return new PressableAccessible(w, p);
    return nullptr;
}

}  // namespace

AccessibleMenu::AccessibleMenu(QWidget* parent) : QMenu(parent) { installAccessibility(); }
AccessibleMenu::AccessibleMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    installAccessibility();
}
MenuButton::MenuButton(QWidget* parent) : QToolButton(parent) { installAccessibility(); }

Notice::Notice(QWidget* parent) : QLabel(parent) {
    installAccessibility();
    // Keeping its size when hidden stops the layout from shifting each time the notice shows or
    // hides.
    QSizePolicy keepsRoom = sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    setSizePolicy(keepsRoom);
    hide();
}

void Notice::tell(const QString& text) {
    // The text is in place before the notice shows: a reader reads it as the notice appears.
    if (text.isEmpty()) {
        hide();
        setText(text);
        return;
    }
    setText(text);
    show();
}

// Space, Return or Enter count as a press with Shift or no modifier; with Ctrl or Alt held, as in
// Ctrl+Return, they do not.
bool isPressKey(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

void installAccessibility() {
    // Every AccessibleMenu, MenuButton and Notice constructor calls this; the flag installs the
    // factory on the first call only.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&factory);
}

}  // namespace ledshow
