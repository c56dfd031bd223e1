#include "platform/qt/ReturnKey.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace ledshow {

namespace {

class ReturnKeyFilter final : public QObject {
public:
    explicit ReturnKeyFilter(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        setObjectName("ReturnKeyFilter");
        for (QPushButton* b : buttons())
            if (b->isDefault()) intended_ = b;
        settle();
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_) return false;
        // Buttons made after start-up are settled when the dialog shows, before the dialog picks
        // a default of its own.
        if (event->type() == QEvent::Show) settle();
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // A push button passes Return on when it is not a default button: it clicks the button.
        auto* focused = qobject_cast<QPushButton*>(dialog_.focusWidget());
        if (!focused || focused == intended_ || !focused->isEnabled() || !focused->isVisible()) return false;
        focused->click();
        return true;
    }

private:
    QList<QPushButton*> buttons() const {
        QList<QPushButton*> own;
        for (QPushButton* b : dialog_.findChildren<QPushButton*>())
            if (b->window() == &dialog_) own.append(b);
        return own;
    }
    void settle() {
        for (QPushButton* b : buttons()) {
            if (b == intended_) continue;
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }

    QDialog& dialog_;
    QPointer<QPushButton> intended_;
};

}  // namespace

void settleReturnKey(QDialog& dialog) {
    if (dialog.findChild<QObject*>("ReturnKeyFilter", Qt::FindDirectChildrenOnly)) return;
    new ReturnKeyFilter(dialog);  // owned by the dialog
}

}  // namespace ledshow
