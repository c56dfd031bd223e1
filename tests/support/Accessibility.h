#pragma once
// What a screen reader meets in a window, walked through the accessibility interfaces (role, name,
// state, relations, children) as an assistive tool walks them: the window and every control it can
// operate must have a name that says something, the rows and columns of a table must have header
// names a reader speaks with each cell, and every menu a button opens must be in the tree with
// named items.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <optional>
#include <string>

namespace ledshow::test {

namespace detail {

inline bool isControlRole(QAccessible::Role r) {
    switch (r) {
        case QAccessible::Button:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ButtonDropGrid:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::Dial:
        case QAccessible::ScrollBar:
        case QAccessible::PageTab:
        case QAccessible::MenuItem:
        case QAccessible::Link:
        case QAccessible::HotkeyField:
            return true;
        default:
            return false;
    }
}

// Roles that hold content or arrange controls rather than being one: a reader speaks them by
// what they hold.
inline bool isContentRole(QAccessible::Role r) {
    switch (r) {
        case QAccessible::Cell:
        case QAccessible::Row:
        case QAccessible::Column:
        case QAccessible::RowHeader:
        case QAccessible::ColumnHeader:
        case QAccessible::ListItem:
        case QAccessible::TreeItem:
        case QAccessible::Separator:
        case QAccessible::PageTabList:
        case QAccessible::MenuBar:
        case QAccessible::ToolBar:
        case QAccessible::StatusBar:
        case QAccessible::Window:
        case QAccessible::Dialog:
        case QAccessible::PopupMenu:
        case QAccessible::Grouping:
        case QAccessible::StaticText:
            return true;
        default:
            return false;
    }
}

inline QString objectLabel(QAccessibleInterface* a) {
    QObject* o = a->object();
    QString what = o ? (o->objectName().isEmpty() ? QString(o->metaObject()->className()) : o->objectName())
                     : QString("?");
    return what;
}

inline QString labelText(QAccessibleInterface* a) {
    const auto labels = a->relations(QAccessible::Label);
    return labels.isEmpty() || !labels.first().first ? QString() : labels.first().first->text(QAccessible::Name);
}

// What a reader announces as the control's name: the name the accessibility bridge publishes, or
// where that is empty the label that labels it. (Qt's own combo box publishes its current item as
// its name on this platform, whatever label or name it was given.)
inline QString spokenName(QAccessibleInterface* a) {
    QString name = a->text(QAccessible::Name);
    if (name.trimmed().isEmpty()) name = labelText(a);
    return name;
}

// What the control holds and shows: its value, and for a combo box each of its entries.
inline QStringList heldValues(QAccessibleInterface* a) {
    QStringList values;
    switch (a->role()) {  // other roles may answer any text with their name
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::Dial:
        case QAccessible::ProgressBar:
            values << a->text(QAccessible::Value);
            break;
        default:
            break;
    }
    if (QAccessibleValueInterface* v = a->valueInterface()) values << v->currentValue().toString();
    if (auto* combo = qobject_cast<QComboBox*>(a->object()))
        for (int i = 0; i < combo->count(); ++i) values << combo->itemText(i);
    values.removeAll(QString());
    return values;
}

// The bridge offers actions for what has action names, and raise and lower for what has a value.
inline bool hasActions(QAccessibleInterface* a) {
    if (a->valueInterface()) return true;
    QAccessibleActionInterface* actions = a->actionInterface();
    return actions && !actions->actionNames().isEmpty();
}

// Why the name says nothing, or empty when it does.
inline QString emptyMeaning(const QString& name, bool singleLettersSpeak) {
    QString bare = name;
    bare.remove('&');
    bare = bare.trimmed();
    if (bare.isEmpty()) return "no name";
    int letters = 0;
    for (QChar c : bare) letters += c.isLetter();
    if (letters == 0) return "only numbers or symbols";
    if (bare.size() == 1 && !singleLettersSpeak) return "a bare letter";
    return {};
}

// A control whose name carries a number ("Colour swatch 3: Green", "P12"): the words before the
// number, the number, and where the control stands on the screen.
struct Numbered {
    QString words;
    int number = 0;
    QString name;
    QRect rect;
};

// The words and number of a name that carries one after some words.
inline std::optional<Numbered> numberedName(const QString& name, const QRect& rect) {
    static const QRegularExpression pattern(R"(^(\D*\p{L}\D*?)\s*(\d+))");
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) return std::nullopt;
    return Numbered{m.captured(1).trimmed(), m.captured(2).toInt(), name, rect};
}

// Whether a stands before b in reading order: on an earlier line, or on the same line to its left.
inline bool standsBefore(const QRect& a, const QRect& b) {
    if (a.bottom() < b.top()) return true;
    const bool sameLine = a.top() <= b.bottom() && b.top() <= a.bottom();
    return sameLine && a.right() < b.left();
}

struct Sweep {
    QStringList findings;
    QSet<QObject*> menus;  // popup menus met in the tree
    bool singleLettersSpeak = false;
    QList<Numbered> numbered;  // the shown controls whose names carry a number

    // What a reader lets the user reach or operate: a control, whatever takes the focus (a tab
    // widget that hands its focus to its tabs still says it takes it), whatever offers actions.
    bool interactive(QAccessibleInterface* a) const {
        const QAccessible::Role r = a->role();
        if (isContentRole(r)) return false;
        return isControlRole(r) || a->state().focusable || hasActions(a);
    }

    void judge(QAccessibleInterface* a, QAccessibleInterface* parent) {
        QObject* o = a->object();
        if (o && o->objectName().startsWith("qt_")) return;  // Qt's own parts, e.g. a tab bar's scroll arrows
        if (a->role() == QAccessible::Table) judgeHeaders(a);
        // Something identified only by a tooltip is silent until the pointer rests on it.
        if (!isContentRole(a->role()) && a->text(QAccessible::Name).trimmed().isEmpty() &&
            !a->text(QAccessible::Description).isEmpty() && a->role() != QAccessible::Graphic) {
            findings << QString("%1 (%2): only a tooltip").arg(objectLabel(a), QString::number(int(a->role()), 16));
            return;
        }
        if (!interactive(a)) return;
        // A scroll area's own bars are read with the area.
        if (a->role() == QAccessible::ScrollBar && parent && parent->object() &&
            parent->object()->objectName().startsWith("qt_scrollarea"))
            return;
        const QString name = spokenName(a);
        QString why = emptyMeaning(name, singleLettersSpeak);
        if (why.isEmpty() && heldValues(a).contains(name)) why = "named only by what it holds";
        // A group's title names the group; several controls all announced by it cannot be told apart.
        if (why.isEmpty() && parent && parent->role() == QAccessible::Grouping &&
            name == parent->text(QAccessible::Name) && interactiveChildren(parent) > 1)
            why = "named only by its group";
        // A menu item that holds a checked state among its siblings is a radio item.
        if (why.isEmpty() && a->role() == QAccessible::MenuItem && a->state().checked)
            why = "a checked menu item that is not a radio item";
        if (!why.isEmpty())
            findings << QString("%1 (%2) '%3': %4")
                            .arg(objectLabel(a), QString::number(int(a->role()), 16), name, why);
        if (a->role() == QAccessible::ComboBox) judgeEntries(a);
        if (!a->state().invisible && !a->rect().isEmpty())
            if (auto n = numberedName(name, a->rect())) numbered << *n;
    }

    // A reader hears a combo box's entries by their names in its list, and the one it shows as its
    // value: two entries heard alike cannot be told apart, and the value is the entry's name.
    void judgeEntries(QAccessibleInterface* combo) {
        auto* box = qobject_cast<QComboBox*>(combo->object());
        QAccessibleInterface* list = combo->childCount() > 0 ? combo->child(0) : nullptr;
        if (!box || !list) return;
        QMap<QString, int> heard;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* entry = list->child(i);
            if (!entry) continue;
            const QString name = entry->text(QAccessible::Name);
            if (auto seen = heard.constFind(name); seen != heard.cend()) {
                findings << QString("%1: entries %2 and %3 both read '%4'")
                                .arg(objectLabel(combo))
                                .arg(*seen + 1)
                                .arg(i + 1)
                                .arg(name);
                return;
            }
            heard.insert(name, i);
        }
        if (box->isEditable() || box->currentIndex() < 0 || box->currentIndex() >= list->childCount()) return;
        const QString entry = list->child(box->currentIndex())->text(QAccessible::Name);
        if (const QString value = combo->text(QAccessible::Value); value != entry)
            findings << QString("%1: shows '%2' as its value but reads its entry as '%3'")
                            .arg(objectLabel(combo), value, entry);
    }

    // Controls of one kind numbered 1 to n are numbered in the order they stand, so the numbers a
    // reader hears walking along them count up. (Numbers that are amounts or values, such as "Up 5"
    // beside "Up 1" or the digit keys, do not run 1 to n.)
    void judgeNumbering() {
        QMap<QString, QList<Numbered>> kinds;
        for (const Numbered& n : numbered) kinds[n.words] << n;
        for (const QList<Numbered>& kind : kinds) {
            QSet<int> numbers;
            for (const Numbered& n : kind) numbers.insert(n.number);
            if (kind.size() < 2 || numbers.size() != kind.size() || !numbers.contains(1) ||
                !numbers.contains(int(kind.size())))
                continue;
            for (const Numbered& a : kind)
                for (const Numbered& b : kind)
                    if (a.number < b.number && standsBefore(b.rect, a.rect))
                        findings << QString("'%1' stands before '%2'").arg(b.name, a.name);
        }
    }

    // A reader speaks a cell with the names of its row and column.
    void judgeHeaders(QAccessibleInterface* table) {
        QAccessibleTableInterface* t = table->tableInterface();
        if (!t) return;
        auto judgeAll = [&](const char* what, int count, auto header) {
            for (int i = 0; i < count; ++i)
                if (const QString why = emptyMeaning(header(i), false); !why.isEmpty())
                    findings << QString("%1 %2 %3 '%4': %5")
                                    .arg(objectLabel(table), what)
                                    .arg(i + 1)
                                    .arg(header(i), why);
        };
        judgeAll("row", t->rowCount(), [t](int r) { return t->rowDescription(r); });
        judgeAll("column", t->columnCount(), [t](int c) { return t->columnDescription(c); });
    }

    int interactiveChildren(QAccessibleInterface* group) const {
        int n = 0;
        for (int i = 0; i < group->childCount(); ++i)
            if (QAccessibleInterface* c = group->child(i); c && interactive(c)) ++n;
        return n;
    }

    void walk(QAccessibleInterface* a, int depth = 0) {
        if (!a || depth > 40) return;
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface* c = a->child(i);
            if (!c) continue;
            judge(c, a);
            if (c->role() == QAccessible::PopupMenu && c->object()) menus.insert(c->object());
            // A combo box's children are its list of values.
            if (c->role() == QAccessible::ComboBox) continue;
            walk(c, depth + 1);
        }
    }
};

}  // namespace detail

// A window without a name a reader can announce, every control of it whose announced name is
// empty, only numbers or symbols, a bare letter, only what it holds or only its group's title,
// every combo box with two entries heard alike or a value other than its entry's name, numbered
// controls of one kind whose numbers do not count up in the order they stand, every table row or
// column without a header name, and every menu one of its buttons opens that is not in the tree;
// one line each, empty when a reader can name everything. The keys of an
// on-screen keyboard may be named by their single letters.
inline std::string namelessControls(QWidget& window, bool singleLettersSpeak = false) {
    detail::Sweep sweep;
    sweep.singleLettersSpeak = singleLettersSpeak;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    if (window.isWindow())
        if (const QString why = detail::emptyMeaning(root->text(QAccessible::Name), false); !why.isEmpty())
            sweep.findings << QString("the window '%1': %2").arg(root->text(QAccessible::Name), why);
    sweep.walk(root);
    sweep.judgeNumbering();
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->window() != &window || b->objectName().startsWith("qt_")) continue;
        QMenu* menu = nullptr;
        if (auto* t = qobject_cast<QToolButton*>(b)) menu = t->menu();
        if (auto* p = qobject_cast<QPushButton*>(b)) menu = p->menu();
        if (menu && !sweep.menus.contains(menu))
            sweep.findings << QString("%1: its menu %2 is not in the tree").arg(b->objectName(), menu->objectName());
    }
    return sweep.findings.join("\n").toStdString();
}

// The same, for the tests that check one window's controls.
inline std::string unnamedControls(QWidget& root) { return namelessControls(root); }

}  // namespace ledshow::test
