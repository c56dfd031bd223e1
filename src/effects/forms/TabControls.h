#pragma once
// Small building blocks the effect tabs share: a named up-down and a caption beside a control (the
// caption names the control for a screen reader).
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QString>
#include <QWidget>
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

inline QSpinBox* upDown(const QString& name, int min, int max, int value) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

inline QWidget* labelled(const QString& caption, QWidget* w) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buddyLabel(caption, w));
    row->addWidget(w);
    return box;
}

}  // namespace ledshow
