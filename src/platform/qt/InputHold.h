#pragma once
// Holds the user's input back while a long run on the window thread lets events through to keep
// the windows painted: keys, clicks and the wheel that reach the program's windows are dropped, so
// nothing can start, switch pages or close meanwhile, and Esc asks the run to stop. A modal window
// opened while the run holds input (a message, a question, a file or colour dialog the run shows)
// takes its input as usual, so the user can always answer what the run asks.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace ledshow {

class InputHold : public QObject {
public:
    // Holds input from now until destroyed; onEscape runs for each Esc pressed in a held window.
    explicit InputHold(std::function<void()> onEscape = {});
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // A key, button, wheel or touch event: the kinds a hold drops.
    static bool isInput(int eventType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The top-level window an event is aimed at; null when it is not one of the program's.
    static QWidget* windowOf(QObject* target);
    bool answerable(const QWidget* window) const;

    std::function<void()> onEscape_;
    // The modal window the run itself belongs to, if any: it stays held.
    QPointer<QWidget> modalAtStart_;
};

}  // namespace ledshow
