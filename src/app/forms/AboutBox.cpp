/*
 * Builds the About dialog: a 48 by 48 standard icon beside the product text, above an OK button
 * that closes the dialog through accept.
 */
#include "app/forms/AboutBox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace ledshow {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About");
    setObjectName("AboutBox");
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* text = new QLabel(
        "<b>BrevantoV2.22</b><br>Shows for LED signs and pixel installations:<br>"
        "design, wire, preview and send to the controller.");
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch 1 gives the text all spare width, so the icon keeps its size.
    row->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Passing this installs the layout on the dialog, which then owns every widget added below.
    auto* col = new QVBoxLayout(this);
    col->addLayout(row);
    col->addWidget(buttons);
}

}  // namespace ledshow
