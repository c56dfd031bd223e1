/*
 * Runs one transfer at a time on a worker thread. start disables every enabled action and the
 * central widget, then runs the job with the cancel flag; the worker's jobEnded is queued back to
 * this object's thread, where the thread is joined, the window unlocked and done called. A close
 * guard on the main window asks before cancelling a running job.
 */
#include "output/forms/TransferRunner.h"

#include <QAction>

#include "show/forms/MainForm.h"

namespace ledshow {

TransferRunner::TransferRunner(MainForm& main) : QObject(&main), main_(main) {
    // Queued, so a status emitted on the worker reaches setStatusText on the window's thread.
    connect(this, &TransferRunner::statusChanged, &main, [this](int panel, const QString& text) { main_.setStatusText(panel, text); },
            Qt::QueuedConnection);
    connect(this, &TransferRunner::jobEnded, this, [this] {
        if (worker_.joinable()) worker_.join();
        unlock();
        // done_ is moved out before it is called, so a done that starts a new job can set its own
        // done_ without it being cleared.
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done();
    }, Qt::QueuedConnection);
    main.addCloseGuard([this] {
        if (!busy()) return true;
        if (!main_.prompts().confirm("A transfer to the controller is still running.\nStop it and close?")) return false;
        cancelAndWait();
        return true;
    });
}

TransferRunner::~TransferRunner() { cancelAndWait(); }

void TransferRunner::start(std::function<void(const std::atomic<bool>&)> job, std::function<void()> done) {
    // busy() stays true until the jobEnded handler joins, so a second start before that is
    // ignored.
    if (busy()) return;
    cancel_ = false;
    done_ = std::move(done);
    lock();
    worker_ = std::thread([this, job = std::move(job)] {
        try {
            job(cancel_);
        } catch (...) {
            // The job reports its own failures; nothing may end the program from here.
        }
        Q_EMIT jobEnded();
    });
}

void TransferRunner::cancelAndWait() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

// Only actions enabled now are recorded, so unlock never enables one that was disabled before; the
// QPointers skip actions deleted in between.
void TransferRunner::lock() {
    disabledActions_.clear();
    for (QAction* a : main_.findChildren<QAction*>()) {
        if (a->isEnabled()) {
            a->setEnabled(false);
            disabledActions_.emplace_back(a);
        }
    }
    if (QWidget* central = main_.centralWidget(); central && central->isEnabled()) {
        central->setEnabled(false);
        disabledCentral_ = central;
    }
}

void TransferRunner::unlock() {
    for (auto& a : disabledActions_)
        if (a) a->setEnabled(true);
    disabledActions_.clear();
    if (disabledCentral_) disabledCentral_->setEnabled(true);
    disabledCentral_ = nullptr;
}

}  // namespace ledshow
