#pragma once
// A caption label tied to the control it names, so a screen reader reads the caption as the
// control's name (and a mnemonic in it moves the focus there).
#include <QLabel>

namespace ledshow {

inline QLabel* buddyLabel(const QString& caption, QWidget* control, QWidget* parent = nullptr) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    return label;
}

}  // namespace ledshow
