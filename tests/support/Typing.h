#pragma once
// Keys as a keyboard layout delivers them: each character as the text of a key press.
#include <QString>
#include <QTest>

namespace ledshow::test {

inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c == ' ')
            QTest::keyClick(w, Qt::Key_Space, Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace ledshow::test
