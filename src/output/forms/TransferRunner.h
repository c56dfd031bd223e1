#pragma once
// Runs a transfer (Send, the card write) on a worker thread. The job reports through queued
// signals, so progress and messages reach the window on its own thread. While a job runs every
// command of the main window and its controls are disabled (nothing may change the show, the
// output image or the port), and closing the window asks first and then cancels the job.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QAction;
class QWidget;

namespace ledshow {

class MainForm;

class TransferRunner : public QObject {
    Q_OBJECT
public:
    explicit TransferRunner(MainForm& main);
    ~TransferRunner() override;

    bool busy() const { return worker_.joinable(); }
    // job runs on the worker and may emit the signals below; done runs on the window thread
    // after the job has ended and the window is unlocked.
    void start(std::function<void(const std::atomic<bool>& cancel)> job, std::function<void()> done);
    // Asks a running job to stop and waits for it.
    void cancelAndWait();

Q_SIGNALS:
    void gaugeChanged(int percent);
    void statusChanged(int panel, const QString& text);
    void jobEnded();

private:
    void lock();
    void unlock();

    MainForm& main_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::function<void()> done_;
    std::vector<QPointer<QAction>> disabledActions_;
    QPointer<QWidget> disabledCentral_;
};

}  // namespace ledshow
