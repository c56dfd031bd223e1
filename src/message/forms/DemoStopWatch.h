#pragma once
// What ends a Simulate besides its own end, for both "Demo" windows: the window losing activation,
// a click anywhere else in the program, a switch to another application and Esc. The editor runs
// modally, so for the play the Demo becomes a window of the editor's own: the editor's modality then
// does not block it, and it takes activation when it shows and loses it when the user goes
// elsewhere, also to a window the window manager activates.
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
    QMetaObject::Connection state_;
};

}  // namespace ledshow
