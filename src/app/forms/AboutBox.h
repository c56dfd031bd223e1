#pragma once
#include <QDialog>

namespace ledshow {

// "About": product text, an icon and OK.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace ledshow
