#pragma once
// What ends a Simulate besides its own end, for both "Demo" windows: a click anywhere else in the
// program and Esc; the window's own loss of activation is the Demo's. The editor runs modally, so
// for the play the Demo becomes a window of the editor's own: the editor's modality then does not
// block it, and it takes activation when it shows (the window manager gives it back even when the
// user went to another application as it opened) and loses it when the user goes elsewhere, to a
// window the window manager activates or to another application. Leaving the application thus
// always ends the play through the Demo's loss of activation.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace ledshow {

class DemoStopWatch final : public QObject {
public:
    DemoStopWatch(QWidget& demo, std::function<void()> stop);
    ~DemoStopWatch() override;

    // Before the window shows for a Simulate.
    void arm();
    // After the play, once the window is closed: it goes back to its own parent.
    void disarm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& demo_;
    std::function<void()> stop_;
    QPointer<QWidget> home_;
    bool armed_ = false;
};

}  // namespace ledshow
