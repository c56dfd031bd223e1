/*
 * A modal dialog with a grid of program buttons and three command buttons. Each button sends its
 * command over the shared serial port through sendPanelCommand. Program n sits at row (n - 1) / 4,
 * column (n - 1) % 4, so program 6 lands at row 1, column 1, and the commands and Close fill
 * column 4. The beforeShow callback runs before each showing, so the port's device follows the
 * current Com choice. Serial failures become error prompts instead of escaping the click handler.
 */
#include "output/forms/ProgSelectForm.h"

#include <QGridLayout>
#include <QPushButton>

#include "output/ProgramSelect.h"
#include "platform/Prompts.h"
#include "platform/SerialPort.h"

namespace ledshow {

ProgSelectForm::ProgSelectForm(SerialPort& port, Prompts& prompts, std::function<void()> beforeShow, QWidget* parent)
    : QDialog(parent), port_(port), prompts_(prompts), beforeShow_(std::move(beforeShow)) {
    setObjectName("FProgSelect");
    setWindowTitle("Program Select");
    setModal(true);
    auto* grid = new QGridLayout(this);
    for (int n = 1; n <= kProgramSlots; ++n) {
        auto* b = new QPushButton(QString("Program %1").arg(n));
        b->setObjectName(QString("BP%1").arg(n));
        // Not auto-default, so pressing Enter in the dialog does not fire whichever button has
        // focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, n] { send(programCommand(n - 1)); });
        grid->addWidget(b, (n - 1) / 4, (n - 1) % 4);
        programs_[static_cast<size_t>(n - 1)] = b;
    }
    // Each command button captures its constant string pointer by value; send turns it into a
    // std::string on every click.
    auto command = [&](const char* name, const char* caption, const char* cmd, int row) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, cmd] { send(cmd); });
        grid->addWidget(b, row, 4);
        return b;
    };
    onOff_ = command("BOnOff", "On/Off", kOnOffCommand, 0);
    grayLevel_ = command("BGrayLevel", "Gray Level", kGrayLevelCommand, 1);
    speed_ = command("BSpeed", "Speed", kSpeedCommand, 2);
    auto* close = new QPushButton("Close");
    close->setObjectName("Button17");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(close, 4, 4);
}

void ProgSelectForm::showEvent(QShowEvent* e) {
    // Called before the base showEvent, so the device is chosen before any button can be clicked.
    if (beforeShow_) beforeShow_();
    QDialog::showEvent(e);
}

void ProgSelectForm::send(const std::string& command) {
    try {
        // Only SerialError is turned into a prompt here.
        sendPanelCommand(port_, command);
    } catch (const SerialError& e) {
        prompts_.error(e.what());
    }
}

}  // namespace ledshow
