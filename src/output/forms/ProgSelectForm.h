#pragma once
// "Program Select": sixteen buttons that switch the running controller to a program and three
// that send it a control command. Each click opens the port (or uses the one live mode holds),
// sends the button's two characters and closes it again if it opened it.
#include <QDialog>
#include <array>
#include <functional>

class QPushButton;

namespace ledshow {

class SerialPort;
class Prompts;

class ProgSelectForm : public QDialog {
    Q_OBJECT
public:
    // beforeShow picks the port's device from the Com menu.
    ProgSelectForm(SerialPort& port, Prompts& prompts, std::function<void()> beforeShow, QWidget* parent = nullptr);
    QPushButton* programButton(int n) { return programs_[static_cast<size_t>(n - 1)]; }  // n = 1..16
    QPushButton* onOffButton() { return onOff_; }
    QPushButton* grayLevelButton() { return grayLevel_; }
    QPushButton* speedButton() { return speed_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void send(const std::string& command);

    SerialPort& port_;
    Prompts& prompts_;
    std::function<void()> beforeShow_;
    std::array<QPushButton*, 16> programs_{};
    QPushButton *onOff_ = nullptr, *grayLevel_ = nullptr, *speed_ = nullptr;
};

}  // namespace ledshow
