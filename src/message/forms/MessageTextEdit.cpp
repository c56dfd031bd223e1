/*
 * Wraps a one-line text box so that every edit is filtered and admitted before it happens and
 * reported afterwards as a position with removed and inserted text. The validator hands each
 * proposed text to validateChange, which diffs it against the last reported text, filters the
 * insertion, may rewrite the input into its filtered form, asks the admission hook and keeps the
 * change as pending. textWasChanged then reports that pending change if the new text still matches
 * it, or a fresh diff otherwise. Refusals are posted to the event loop so their messages never run
 * in the middle of an edit.
 */
#include "message/forms/MessageTextEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QValidator>

#include "message/TextFilter.h"

namespace ledshow {

namespace {
const char* const kNotTextPaste = "The clipboard holds no text; only text can be pasted into the message.";
}

// Every change of a QLineEdit's text, from any source, is validated before it is made: the one
// place where an insertion can be filtered or refused.
class MessageTextValidator : public QValidator {
public:
    explicit MessageTextValidator(MessageTextEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int& pos) const override {
        return static_cast<State>(edit_->validateChange(input, pos));
    }

private:
    MessageTextEdit* edit_;
};

MessageTextEdit::MessageTextEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new MessageTextValidator(this));
    connect(this, &QLineEdit::textChanged, this, &MessageTextEdit::textWasChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { Q_EMIT caretMoved(now); });
    connect(this, &QLineEdit::returnPressed, this, &MessageTextEdit::committed);
}

void MessageTextEdit::clearSilently() {
    const QSignalBlocker block(this);
    clear();
    committed_.clear();
    hasPending_ = false;
}

// Fast path: when the text after the cursor equals the old text's tail, the change ends at the
// cursor. Otherwise the common prefix and suffix are measured. Example: before "abc", after
// "abXc", cursor 3 gives tail 1 and "c" equals "c", so prefixEnd is 3 and beforeEnd 2. The loop
// below stops at 2, giving position 2, inserted "X" and nothing removed.
MessageTextEdit::Change MessageTextEdit::diff(const QString& before, const QString& after, int cursor) {
    Change c;
    // With the cursor behind the change, everything after it is the old text's tail.
    const int tail = after.size() - cursor;
    int prefixEnd = 0, beforeEnd = 0;
    if (cursor >= 0 && tail >= 0 && tail <= before.size() && after.mid(cursor) == before.right(tail)) {
        prefixEnd = cursor;
        beforeEnd = before.size() - tail;
    } else {
        // The suffix is capped at most minus the prefix so the two never overlap in the shorter
        // string; the start found here only bounds the suffix and is measured again below.
        int s = 0;
        const int most = std::min(before.size(), after.size());
        int p = 0;
        while (p < most && before[p] == after[p]) ++p;
        while (s < most - p && before[before.size() - 1 - s] == after[after.size() - 1 - s]) ++s;
        prefixEnd = after.size() - s;
        beforeEnd = before.size() - s;
    }
    // Moves the start past any leading characters both versions share, so that position points at
    // the first real difference.
    int p = 0;
    while (p < prefixEnd && p < beforeEnd && before[p] == after[p]) ++p;
    c.position = p;
    c.inserted = after.mid(p, prefixEnd - p);
    c.removed = before.mid(p, beforeEnd - p);
    return c;
}

int MessageTextEdit::validateChange(QString& input, int& pos) {
    // A proposed text equal to the last reported one is no change, and it passes without the
    // filter or the admission being asked.
    if (input == committed_) return QValidator::Acceptable;
    Change c = diff(committed_, input, pos);
    if (!c.inserted.isEmpty()) {
        const FilteredText f = filterMessageText(c.inserted.toStdU16String());
        if (f.refused) {
            refuseLater(QString::fromStdString(refusedCharacterText(*f.refused)));
            return QValidator::Invalid;
        }
        const QString kept = QString::fromStdU16String(f.text);
        if (kept.isEmpty() && c.removed.isEmpty()) return QValidator::Invalid;  // marks only: nothing to do
        if (kept != c.inserted) {
            // The filtered insertion replaces the raw one in the proposed text and the cursor is
            // put after it, so the box takes the filtered text.
            input = committed_.left(c.position) + kept + committed_.mid(c.position + c.removed.size());
            pos = c.position + kept.size();
            c.inserted = kept;
        }
        // Announced once per change (the box validates a filtered text a second time).
        const bool same = hasPending_ && pending_.position == c.position && pending_.inserted == c.inserted &&
                          pending_.removed == c.removed;
        if (!same && !kept.isEmpty()) Q_EMIT aboutToInsert(kept);
    }
    // Deletions reach the admission too, with an empty insertion, since the filter step is skipped
    // when nothing is inserted.
    if (admission) {
        const QString why = admission(c.position, c.removed, c.inserted);
        if (!why.isEmpty()) {
            // Posted like the refusals, so the report runs after the box has finished rejecting
            // the edit.
            QTimer::singleShot(0, this, [this, why] { Q_EMIT full(why); });
            return QValidator::Invalid;
        }
    }
    // Kept so that textWasChanged can report exactly this change instead of deriving it again.
    pending_ = c;
    hasPending_ = true;
    return QValidator::Acceptable;
}

void MessageTextEdit::textWasChanged(const QString& now) {
    if (now == committed_) return;
    Change c = pending_;
    const bool matches = hasPending_ && committed_.left(c.position) + c.inserted +
                                                committed_.mid(c.position + c.removed.size()) ==
                                            now;
    // When the new text is not what the pending change predicts, it is diffed again with cursor
    // -1, which always takes the prefix and suffix path.
    if (!matches) c = diff(committed_, now, -1);
    hasPending_ = false;
    committed_ = now;
    Q_EMIT edited(c.position, c.removed, c.inserted);
}

void MessageTextEdit::refuseLater(const QString& message) {
    // Not from inside the box's own edit: the message box would run while the edit is half done.
    if (refusalQueued_) return;
    refusalQueued_ = true;
    QTimer::singleShot(0, this, [this, message] {
        refusalQueued_ = false;
        Q_EMIT refused(message);
    });
}

void MessageTextEdit::pasteChecked() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) {
        // An empty clipboard is ignored silently; only a clipboard holding formats other than text
        // gets a refusal.
        if (data && !data->formats().isEmpty()) refuseLater(kNotTextPaste);
        return;
    }
    paste();
}

void MessageTextEdit::keyPressEvent(QKeyEvent* e) {
    Q_EMIT keyDown(e->key());
    // keyDown goes out for every key, the paste shortcut included, and that shortcut then goes
    // through the checked paste instead of the box's own.
    if (e == QKeySequence::Paste) {
        pasteChecked();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MessageTextEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            // The standard menu's paste action is rewired to the checked paste, so pasting from
            // the menu meets the same refusal as the shortcut.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, &MessageTextEdit::pasteChecked);
        }
    }
    // The menu is shown without blocking, so it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

}  // namespace ledshow
