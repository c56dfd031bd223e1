#pragma once
// What a screen reader would read as blank: controls whose accessible name is empty, whether Qt
// takes it from the caption, the buddy label or a name set by hand.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <string>

namespace ledshow::test {

inline std::string unnamedControls(QWidget& root) {
    QStringList blank;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSlider*>(w);
        if (!control || w->objectName().startsWith("qt_")) continue;  // Qt's own, e.g. the menu bar's overflow
        // A scroll area's own bars are named by Qt's role for them.
        if (w->parentWidget() && w->parentWidget()->objectName().startsWith("qt_scrollarea")) continue;
        // The line edit inside a spin box or combo box is read through its owner.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                             qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            blank << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
    }
    return blank.join(", ").toStdString();
}

}  // namespace ledshow::test
