#pragma once
// "Copy To MMC": asks for the folder (the memory card) the show files go to.
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace ledshow {

class Prompts;

class CocyfileForm : public QDialog {
    Q_OBJECT
public:
    explicit CocyfileForm(Prompts& prompts, QWidget* parent = nullptr);
    // The folder text; it always ends with "/".
    std::string folder() const;
    QLineEdit* directoryEdit() { return directoryEdit_; }
    QPushButton* okButton() { return ok_; }

private:
    void directoryEditChange();

    Prompts& prompts_;
    QLineEdit* directoryEdit_ = nullptr;
    QToolButton* browse_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};

}  // namespace ledshow
