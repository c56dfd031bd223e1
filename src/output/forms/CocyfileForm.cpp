/*
 * A modal dialog that asks for a destination folder, either typed or picked through
 * Prompts::selectFolder, and keeps its text ending in a slash. The edit starts at the home folder
 * with a slash already on the end. Every text change adds the slash back if it is missing, and
 * folder() adds it again as a last guard. A caller that gets Accepted from exec() can therefore
 * append file names straight to folder().
 */
#include "output/forms/CocyfileForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Prompts.h"

namespace ledshow {

CocyfileForm::CocyfileForm(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName("FCocyfile");
    setWindowTitle("Copy To MMC");
    setModal(true);
    auto* col = new QVBoxLayout(this);
    auto* prompt = new QLabel("Please Select Drive To Creat Executable File");
    col->addWidget(prompt);
    auto* row = new QHBoxLayout;
    // Starts with a trailing slash, so the first textChanged finds nothing to add.
    directoryEdit_ = new QLineEdit(QDir::homePath() + "/");
    prompt->setBuddy(directoryEdit_);
    directoryEdit_->setObjectName("DirectoryEdit");
    directoryEdit_->setMinimumWidth(320);
    connect(directoryEdit_, &QLineEdit::textChanged, this, &CocyfileForm::directoryEditChange);
    browse_ = new QToolButton;
    browse_->setText("...");
    browse_->setAccessibleName("Browse");
    connect(browse_, &QToolButton::clicked, this, [this] {
        // When the picker returns no value the text is left alone; a picked folder goes through
        // setText and so through directoryEditChange, which supplies the slash.
        if (auto dir = prompts_.selectFolder("Copy To MMC", directoryEdit_->text().toStdString()))
            directoryEdit_->setText(QString::fromStdString(*dir));
    });
    row->addWidget(directoryEdit_, 1);
    row->addWidget(browse_);
    col->addLayout(row);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("Ok");
    ok_->setObjectName("BBOk");
    cancel_ = new QPushButton("Cancel");
    cancel_->setObjectName("BBCancel");
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    col->addLayout(buttons);
}

void CocyfileForm::directoryEditChange() {
    QString text = directoryEdit_->text();
    if (text.endsWith('/')) return;
    // The cursor is saved because setText moves it to the end. Deleting the slash of "/home/"
    // leaves the cursor at 5; the text becomes "/home/" again with the cursor back at 5, so
    // further typing goes before the slash.
    int cursor = directoryEdit_->cursorPosition();
    directoryEdit_->setText(text + '/');  // runs this handler once more, which finds the separator
    directoryEdit_->setCursorPosition(cursor);
}

std::string CocyfileForm::folder() const {
    std::string f = directoryEdit_->text().toStdString();
    // An empty edit yields "/" alone.
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

}  // namespace ledshow
