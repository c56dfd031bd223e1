#pragma once
// The main window's commands that reach the controller: Send, Write to MMC and Program Select,
// the Com menu's captions and the gauge. Send and the card write run on the transfer runner's
// worker thread.
#include <QObject>
#include <memory>

#include "output/ControllerLink.h"

class QProgressBar;

namespace ledshow {

class Clock;
class CocyfileForm;
class MainForm;
class ProgSelectForm;
class SharedState;
class TransferRunner;

class LinkForms : public QObject {
    Q_OBJECT
public:
    LinkForms(MainForm& main, SharedState& state, Clock& clock, CocyfileForm& cocyfile);
    ~LinkForms() override;

    void sendClick();
    void writeToMmcClick();
    void programSelectClick();

    TransferRunner& runner() { return *runner_; }
    ProgSelectForm& progSelect() { return *progSelect_; }
    QProgressBar* gauge() { return gauge_; }

private:
    // Builds the output image from the show and the wiring; false (and the user told) when it
    // cannot be built.
    bool buildOutputImage();
    void sendFinished(const SendOutcome& outcome);

    MainForm& main_;
    SharedState& state_;
    Clock& clock_;
    CocyfileForm& cocyfile_;
    std::unique_ptr<ProgSelectForm> progSelect_;
    TransferRunner* runner_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    SendOutcome lastSend_;
    std::string cardError_;
};

}  // namespace ledshow
