#pragma once
// What the GIF and SWF import dialogs share: a fixed dialog placed at the centre of the screen each
// time it is shown (the screen's free area holds all of it), the row "Laod" ... "Demo", "Apply",
// "Cancel", a one-panel status bar, the player's speed bar, and the rules of a running batch: one
// at a time, the window repainted and Cancel or Esc taken about 30 times a second, which stop it
// after the current frame; the dialog does not close until it has ended. A mode that appends frames
// is refused on a show that cannot take one more, before any of it starts; the dialog then closes as
// after any Apply, with kRefusedAsFull as its result. The modes that write over existing frames still
// run on a full show.
//
// The player keeps its state between showings: a playing player pauses while the dialog is hidden,
// since nobody watches it then, and plays on when the dialog is shown again.
#include <QDialog>
#include <functional>
#include <string>

#include "import/FrameWriter.h"
#include "import/forms/ImportWidgets.h"
#include "platform/Prompts.h"
#include "show/Show.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace ledshow {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    QString statusText() const;
    bool busy() const { return busy_; }
    // "Apply" runs the mode into the show and closes; "Demo" runs it into the preview and plays it.
    void bApplyClick();
    void bDemoClick();

protected:
    // showPreview plays OutputImage in the preview player without blocking.
    ImportDialog(const char* name, const QString& title, const Show& show, Prompts& prompts,
                 std::function<void()> showPreview, QWidget* parent);

    // Runs the chosen mode into the show (Apply) or into the preview (Demo); false when nothing
    // could run.
    virtual bool runBatch(bool preview) = 0;
    // Whether the chosen mode adds frames to the show (rather than writing over existing ones).
    virtual bool appendsFrames() const = 0;
    // What each showing sets up before the dialog is placed (its pictures take the sign's size).
    virtual void prepareShowing() = 0;

    // "Laod" (named loadName), a gap, "Demo", "Apply", "Cancel"; all but "Laod" are connected.
    void addButtons(QVBoxLayout* into, const char* loadName);
    void addStatusBar(QVBoxLayout* into);
    QStatusBar* statusBar() const { return statusBar_; }
    void setStatus(const QString& text);
    // Lets the window repaint about 30 times a second; true once Cancel or Esc was pressed.
    bool pumpAndAskStop();
    // A batch starts: no stop asked yet, the pump's clock reset.
    void startBatch();
    // The message after a batch that stopped early, ran out of room or drew frames incomplete.
    void reportOutcome(const ImportOutcome& outcome, ImportTarget target);

    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

    const Show& show_;
    Prompts& prompts_;
    bool busy_ = false;
    QPushButton* bbLoad_ = nullptr;
    QPushButton* bDemo_ = nullptr;
    QPushButton* bApply_ = nullptr;
    QPushButton* bCancel_ = nullptr;
    PlayerBar player_;
    PlayerControls controls_;

private:
    std::function<void()> showPreview_;
    bool stopAsked_ = false;
    bool resumePlayer_ = false;
    qint64 lastPump_ = 0;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
};

}  // namespace ledshow
