#pragma once
// `TFkey`: the on-screen English and Persian keyboard of the 16-row editor. Its keys type into the
// editor's text box through the box's own edit path, so every change reaches the editor as
// (position, removed, inserted) and is re-encoded as typing is.
#include <QDialog>
#include <map>

#include "message/MessageState.h"
#include "message/OnScreenKeyboard.h"

class QBoxLayout;
class QLabel;
class QTimer;
class QToolButton;
class QPushButton;

namespace ledshow {

class MessageEditorForm;

class TFkey : public QDialog {
    Q_OBJECT
public:
    TFkey(MessageEditorForm& editor, MessageEditorState& state, QWidget* parent = nullptr);

    QToolButton* button(int tag) const;
    QString panel(int i) const;
    const OnScreenKeyboard& keyboard() const { return kb_; }
    QTimer* timer1() const { return timer1_; }
    QPushButton* closeButton() const { return sBitBtn1_; }

    // Handlers.
    void speedButtonClick(int tag);
    void timer1Tick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void addKey(QBoxLayout* row, int tag, const QString& caption, int width = 34, bool enabled = true);
    void showShift(bool on);
    void updateCaptions();
    void showCaret();

    MessageEditorForm& editor_;
    MessageEditorState& state_;
    OnScreenKeyboard kb_;
    std::map<int, QToolButton*> buttons_;
    QLabel* panels_[3] = {};
    QPushButton* sBitBtn1_ = nullptr;
    QTimer* timer1_ = nullptr;
    // Shift set by a click on a "Shift" button (not the physical key) lasts for one character key.
    bool shiftClicked_ = false;
};

// The button a key presses when the key event carries no X11 key code, by its Qt key.
int keyTagForQtKey(int key);

}  // namespace ledshow
