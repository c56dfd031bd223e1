#pragma once
// The message editors' text box: one line (Enter commits, never breaks it) that reports every
// change as (position, removed, inserted) and every caret move, whether the change came from keys,
// a paste, a deleted selection or an input method. What goes in passes the message filter: the
// code page's characters, without diacritics; a paste or key with any other character is refused
// whole and the refusal names it, and a paste of anything but text is refused.
#include <QLineEdit>
#include <functional>
#include <QString>

namespace ledshow {

class MessageTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MessageTextEdit(QWidget* parent = nullptr);
    // Empties the box without reporting a change (the editors' reset).
    void clearSilently();
    // Pastes the clipboard through the filter, refusing what is not text.
    void pasteChecked();
    // Asked before a change is made (position, removed, inserted): an empty answer lets it in, any
    // other text refuses it whole and is reported by full().
    std::function<QString(int, const QString&, const QString&)> admission;

Q_SIGNALS:
    // Before an insertion is made: the filtered text about to go in (the script follower's cue).
    void aboutToInsert(const QString& inserted);
    // After every change of the text.
    void edited(int position, const QString& removed, const QString& inserted);
    void caretMoved(int caret);
    // A key pressed in the box, before the box handles it.
    void keyDown(int key);
    // Enter.
    void committed();
    // An insertion was refused; the text says why.
    void refused(const QString& message);
    // A change was refused by the admission; the text says why.
    void full(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class MessageTextValidator;
    struct Change {
        int position = 0;
        QString removed, inserted;
    };
    static Change diff(const QString& before, const QString& after, int cursor);
    int validateChange(QString& input, int& pos);
    void textWasChanged(const QString& now);
    void refuseLater(const QString& message);

    QString committed_;  // the text as last reported
    Change pending_;
    bool hasPending_ = false;
    bool refusalQueued_ = false;
};

}  // namespace ledshow
