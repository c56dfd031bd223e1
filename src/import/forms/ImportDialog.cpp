/*
 * The base of the import dialogs. It builds the shared button row and status bar and routes Demo
 * and Apply to the subclass's runBatch. It keeps busy_ and stopAsked_, so Cancel, Esc and closing
 * the window only ask a running batch to stop. Showing calls prepareShowing before the dialog is
 * placed, and hiding pauses a playing player through controls_, to resume on the next showing.
 */
#include "import/forms/ImportDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "import/forms/ImportWidgets.h"
#include "platform/qt/ScreenPlacement.h"
#include "show/forms/FullShowRefusal.h"

namespace ledshow {

ImportDialog::ImportDialog(const char* name, const QString& title, const Show& show, Prompts& prompts,
                           std::function<void()> showPreview, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      show_(show),
      prompts_(prompts),
      showPreview_(std::move(showPreview)) {
    setObjectName(name);
    setWindowTitle(title);
}

void ImportDialog::addButtons(QVBoxLayout* into, const char* loadName) {
    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        // With autoDefault off, Enter does not press whichever button has focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    bbLoad_ = addButton(loadName, "Laod");
    buttons->addStretch();
    bDemo_ = addButton("BDemo", "Demo");
    bApply_ = addButton("BApply", "Apply");
    bCancel_ = addButton("BCancel", "Cancel");
    connect(bDemo_, &QPushButton::clicked, this, &ImportDialog::bDemoClick);
    connect(bApply_, &QPushButton::clicked, this, &ImportDialog::bApplyClick);
    // Cancel goes through reject, which during a batch only asks for a stop.
    connect(bCancel_, &QPushButton::clicked, this, &ImportDialog::reject);
    into->addLayout(buttons);
}

void ImportDialog::addStatusBar(QVBoxLayout* into) {
    statusBar_ = new QStatusBar;
    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);
    statusPanel_ = new QLabel;
    statusBar_->addWidget(statusPanel_, 1);
    into->addWidget(statusBar_);
}

void ImportDialog::setStatus(const QString& text) { statusPanel_->setText(text); }
// statusPanel_ is null until addStatusBar runs; setStatus has no such check, so addStatusBar must
// come first.
QString ImportDialog::statusText() const { return statusPanel_ ? statusPanel_->text() : QString(); }

void ImportDialog::showEvent(QShowEvent* e) {
    // Runs before the base showEvent and the centring, so the sizes the subclass sets count in the
    // placement.
    prepareShowing();
    QDialog::showEvent(e);
    // The pictures and the player take the sign's size: the dialog grows or shrinks to hold them.
    centreOnScreen(*this);
    if (resumePlayer_) {
        resumePlayer_ = false;
        controls_.play();
        player_.refresh(controls_);
    }
}

void ImportDialog::hideEvent(QHideEvent* e) {
    // controls_.playing is checked first, because the callback may be unset.
    resumePlayer_ = controls_.playing && controls_.playing();
    if (resumePlayer_) controls_.stop();
    QDialog::hideEvent(e);
}

bool ImportDialog::pumpAndAskStop() {
    pumpEventsThrottled(lastPump_);
    return stopAsked_;
}

void ImportDialog::startBatch() {
    stopAsked_ = false;
    // With lastPump_ at 0, the first pump of a batch happens at once.
    lastPump_ = 0;
}

void ImportDialog::reportOutcome(const ImportOutcome& outcome, ImportTarget target) {
    const std::string text = importMessage(outcome, target);
    // An empty text means there is nothing to report. A cancelled batch gets the information icon,
    // any other message a warning.
    if (!text.empty()) prompts_.message(text, Buttons::Ok, outcome.cancelled ? Icon::Information : Icon::Warning);
}

void ImportDialog::bApplyClick() {
    if (busy_) return;
    // Refused before anything runs; done closes the dialog with kRefusedAsFull instead of the
    // usual accept.
    if (appendsFrames() && refusedAsFull(show_, prompts_)) return done(kRefusedAsFull);
    if (runBatch(false)) accept();
}

void ImportDialog::bDemoClick() {
    if (busy_) return;
    // The preview is played only when the batch ran.
    if (runBatch(true) && showPreview_) showPreview_();
}

void ImportDialog::reject() {
    // Cancel and Esc stop a running batch after its current frame; the dialog stays until it ends.
    if (busy_) {
        stopAsked_ = true;
        return;
    }
    QDialog::reject();
}

void ImportDialog::closeEvent(QCloseEvent* e) {
    if (busy_) {
        stopAsked_ = true;
        // Ignoring the event keeps the window open until the batch ends.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace ledshow
