#pragma once
// A caption label tied to the control it names, so a screen reader reads the caption as the
// control's name (and a mnemonic in it moves the focus there).
#include <QLabel>

#include "platform/qt/Accessibility.h"

namespace ledshow {

// Ties a caption that is already there to its control. A combo box takes the caption as its name
// only through our accessibility interfaces, so they are installed first.
inline void tieCaption(QLabel* label, QWidget* control) {
    installAccessibility();
    label->setBuddy(control);
}

inline QLabel* buddyLabel(const QString& caption, QWidget* control, QWidget* parent = nullptr) {
    auto* label = new QLabel(caption, parent);
    tieCaption(label, control);
    return label;
}

// Names a control that shows no caption of its own.
inline void nameControl(QWidget* control, const QString& name) {
    installAccessibility();
    control->setAccessibleName(name);
}

}  // namespace ledshow
