#pragma once
// A caption label tied to the control it names, so a screen reader reads the caption as the
// control's name (and a mnemonic in it moves the focus there).
#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace ledshow {

inline QLabel* buddyLabel(const QString& caption, QWidget* control, QWidget* parent = nullptr) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    return label;
}

namespace detail {

// Keeps a hidden label beside its control (a reader looks for a control's labels among its
// siblings): it starts as the control's child and moves to the control's parent with it.
class LabelBeside : public QObject {
public:
    LabelBeside(QLabel* label, QWidget* control) : QObject(label), label_(label), control_(control) {
        control->installEventFilter(this);
        // Once it sits beside the control, the label goes with it.
        QObject::connect(control, &QObject::destroyed, label, &QObject::deleteLater);
        follow();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == control_ && e->type() == QEvent::ParentChange) follow();
        return false;
    }

private:
    void follow() {
        if (QWidget* parent = control_->parentWidget(); parent && label_->parentWidget() != parent) {
            label_->setParent(parent);
            label_->hide();
        }
    }
    QLabel* label_;
    QWidget* control_;
};

}  // namespace detail

// Names a control that shows no caption of its own. A combo box on this platform publishes its
// current item as its name and a reader takes its name from the label that labels it, so a combo
// box also gets a hidden label beside it.
inline void nameControl(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (!qobject_cast<QComboBox*>(control)) return;
    auto* label = new QLabel(name, control);
    label->hide();
    label->setBuddy(control);
    new detail::LabelBeside(label, control);
}

}  // namespace ledshow
