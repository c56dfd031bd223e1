/*
 * Connects the main window's Send, Write to MMC and Program Select commands to the controller,
 * using a TransferRunner worker and a progress gauge in the status bar. Send and the card write
 * both refuse to start while the runner is busy. Each first builds or checks the output image on
 * the calling thread, then hands the runner a work lambda and a completion lambda. The work
 * reports tries, status text and percentages by emitting the runner's signals. Its result comes
 * back through lastSend_ or cardError_, which the completion lambda reads. Program Select only
 * opens its dialog, which takes its port device from the checked Com item.
 */
#include "output/forms/LinkForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QStatusBar>

#include "state/SharedState.h"
#include "output/Boards.h"
#include "output/CardWriter.h"
#include "output/OutputEncoder.h"
#include "output/forms/CocyfileForm.h"
#include "output/forms/ComPorts.h"
#include "output/forms/ProgSelectForm.h"
#include "output/forms/TransferRunner.h"
#include "platform/Bytes.h"
#include "show/ShowImage.h"
#include "show/forms/MainForm.h"

namespace ledshow {

LinkForms::LinkForms(MainForm& main, SharedState& state, Clock& clock, CocyfileForm& cocyfile)
    : QObject(&main), main_(main), state_(state), clock_(clock), cocyfile_(cocyfile) {
    // The dialog gets a callback rather than a device, so the Com menu's choice is read again each
    // time the dialog is shown.
    progSelect_ = std::make_unique<ProgSelectForm>(*state.serialPort, main.prompts(),
                                                   [this] { selectCheckedComDevice(main_, state_); }, &main);
    runner_ = new TransferRunner(main);
    gauge_ = new QProgressBar;
    gauge_->setObjectName("Gauge");
    gauge_->setAccessibleName("Transfer progress");
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setMaximumWidth(160);
    main.statusBar()->addPermanentWidget(gauge_);
    // Queued, so percentages emitted from the work lambda reach the bar through the event loop.
    connect(runner_, &TransferRunner::gaugeChanged, gauge_, &QProgressBar::setValue, Qt::QueuedConnection);
    installComCaptions(main, state);
    main.connectLauncher(main.actions().send, [this] { sendClick(); });
    main.connectLauncher(main.actions().writeMmc, [this] { writeToMmcClick(); });
    main.connectLauncher(main.actions().programSelect, [this] { programSelectClick(); });
}

// Cancels any transfer in progress and waits for it, because the work lambdas capture this and
// write its members.
LinkForms::~LinkForms() { runner_->cancelAndWait(); }

bool LinkForms::buildOutputImage() {
    EncodeResult built = ledshow::buildOutputImage(state_.show, state_.wiring, state_.outputImage);
    if (!built.ok) {
        main_.prompts().error(built.refusal);
        return false;
    }
    if (!built.warning.empty()) main_.prompts().message(built.warning, Buttons::Ok, Icon::Warning);
    return true;
}

void LinkForms::sendClick() {
    if (runner_->busy()) return;
    if (!buildOutputImage()) return;
    // The transfer length shown is derived from the 32-bit field read at offset 5 of the image
    // just built.
    const uint64_t length = outputTransferLength(getLe32(state_.outputImage.data() + 5));
    main_.setStatusText(3, QString::fromStdString(memoryUseText(static_cast<uint32_t>(length))));
    main_.setStatusText(3, QString::fromStdString(memoryUseBytesText(length)));
    // Live mode ends first; its handler closes the port it holds.
    if (main_.hardwareEnable()->isChecked()) main_.hardwareEnable()->setChecked(false);
    SerialPort& port = *state_.serialPort;
    // The baud rate and device are set before the work starts; selectCheckedComDevice leaves an
    // open port alone, which is why live mode is switched off just above.
    port.setBaudRate(460800);
    selectCheckedComDevice(main_, state_);
    // The program index is read here and copied into the work lambda, so the combo box is never
    // read from the worker.
    const int program = main_.cbOProg()->currentIndex();
    gauge_->setValue(0);
    runner_->start(
        [this, &port, program](const std::atomic<bool>& cancel) {
            // The ControllerLink lives only for this one send.
            ControllerLink link(port, clock_);
            SendEvents events;
            events.tryNumber = [this](int t) { Q_EMIT runner_->statusChanged(0, QString("Try:%1").arg(t)); };
            events.gauge = [this](int pct) { Q_EMIT runner_->gaugeChanged(pct); };
            // Stored in a member so that the completion lambda, which runs after the work, can
            // pass it on to sendFinished.
            lastSend_ = link.send(state_.outputImage, program, events, &cancel);
        },
        [this] { sendFinished(lastSend_); });
}

void LinkForms::sendFinished(const SendOutcome& outcome) {
    // A controller in single-file mode has the program choice pinned to the first entry and
    // disabled, and cbProg unchecked.
    if (outcome.result == SendResult::SingleFileMode) {
        main_.cbOProg()->setCurrentIndex(0);
        main_.cbOProg()->setEnabled(false);
        main_.cbProg()->setChecked(false);
    }
    if (!outcome.message.empty()) main_.prompts().message(outcome.message, Buttons::Ok, Icon::Error);
}

void LinkForms::writeToMmcClick() {
    if (runner_->busy()) return;
    // For a synchronised board no output image is built here; cardNothingToWrite then decides from
    // the wiring whether there is anything to write.
    if (!isSynchronisedBoard(state_.wiring.board.board) && !buildOutputImage()) return;
    if (std::string nothing = cardNothingToWrite(state_.wiring); !nothing.empty()) {
        main_.prompts().message(nothing, Buttons::Ok, Icon::Warning);
        return;
    }
    // The folder is asked for before any work starts; a cancel leaves the gauge and the previous
    // error untouched.
    if (cocyfile_.exec() != QDialog::Accepted) return;
    const std::string folder = cocyfile_.folder();
    const int program = main_.cbOProg()->currentIndex();
    gauge_->setValue(0);
    // Cleared so that an error from an earlier write is not reported again.
    cardError_.clear();
    runner_->start(
        [this, folder, program](const std::atomic<bool>& cancel) {
            CardEvents events;
            events.status = [this](const std::string& s) { Q_EMIT runner_->statusChanged(3, QString::fromStdString(s)); };
            events.gauge = [this](int pct) { Q_EMIT runner_->gaugeChanged(pct); };
            // Both kinds of exception are caught so that none leaves the work lambda; the message
            // is shown later by the completion lambda.
            try {
                writeCardFiles(folder, program, state_.show, state_.wiring, state_.outputImage, events, &cancel);
            } catch (const CardError& e) {
                cardError_ = e.what();
            } catch (const std::exception& e) {
                cardError_ = e.what();
            }
        },
        [this] {
            if (!cardError_.empty()) main_.prompts().error(cardError_);
        });
}

void LinkForms::programSelectClick() { progSelect_->exec(); }

}  // namespace ledshow
