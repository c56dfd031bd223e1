/*
 * Shows the program's prompts as modal Qt dialogs: message boxes, open, save and folder pickers,
 * and colour and font choosers. Each method turns its std::string arguments into QString through q
 * and parents its dialog with parentOr(parent_). It maps a cancelled dialog to an empty result:
 * std::nullopt, an empty vector, the initial colour, or Answer::Cancel. No state is kept between
 * calls except the parent widget.
 */
#include "platform/qt/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>

#include "platform/TColor.h"

namespace ledshow {
namespace {

// fromStdString reads the bytes as UTF-8, and toStdString writes UTF-8 back, so paths round-trip
// as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A null parent, whether never set or nulled by QPointer when its widget was destroyed, falls back
// to the active window. If that is null too, the dialog opens as a top-level window.
QWidget* parentOr(QWidget* p) { return p ? p : QApplication::activeWindow(); }

}  // namespace

Answer QtPrompts::message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) {
    QMessageBox box(parentOr(parent_));
    box.setText(q(text));
    // An empty title shows the application name instead of a blank title bar.
    box.setWindowTitle(title.empty() ? QApplication::applicationName() : q(title));
    switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        // None sets no icon, so the box keeps QMessageBox's default of no icon.
        case Icon::None: break;
    }
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel); break;
    }
    // exec blocks until the box closes. Cancel, and any value other than Yes, No or Ok, come back
    // as Answer::Cancel.
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
        default: return Answer::Cancel;
    }
}

std::optional<std::string> QtPrompts::openFile(const FileDialogRequest& r) {
    const QString f = QFileDialog::getOpenFileName(parentOr(parent_), q(r.title), q(r.initialPath), q(r.filter));
    // The static dialog returns an empty string on cancel, so an empty path is read as no choice.
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

std::vector<std::string> QtPrompts::openFiles(const FileDialogRequest& r) {
    std::vector<std::string> out;
    // A cancelled dialog yields an empty list and so an empty vector.
    for (const QString& f : QFileDialog::getOpenFileNames(parentOr(parent_), q(r.title), q(r.initialPath), q(r.filter)))
        out.push_back(f.toStdString());
    return out;
}

std::optional<std::string> QtPrompts::saveFile(const FileDialogRequest& r) {
    // A dialog object is built here, instead of the static helper, so that a default suffix can be
    // set before it runs.
    QFileDialog dlg(parentOr(parent_), q(r.title), q(r.initialPath), q(r.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!r.defaultExtension.empty()) dlg.setDefaultSuffix(q(r.defaultExtension));
    // A rejected dialog, or one with no selection, gives nothing; otherwise only the first
    // selected file is returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

std::optional<std::string> QtPrompts::selectFolder(const std::string& title, const std::string& initial) {
    const QString d = QFileDialog::getExistingDirectory(parentOr(parent_), q(title), q(initial));
    if (d.isEmpty()) return std::nullopt;
    return d.toStdString();
}

uint32_t QtPrompts::chooseColor(uint32_t initial) {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(toArgb(initial)), parentOr(parent_));
    // An invalid colour means the dialog was cancelled. The caller then gets initial back and
    // cannot tell a cancel from re-picking the same colour.
    if (!c.isValid()) return initial;
    return fromArgb(c.rgb());
}

std::optional<FontChoice> QtPrompts::chooseFont(const FontChoice& initial) {
    QFont f(q(initial.family), initial.pointSize);
    f.setBold(initial.bold);
    f.setItalic(initial.italic);
    f.setUnderline(initial.underline);
    f.setStrikeOut(initial.strikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, parentOr(parent_));
    // ok stays false when the dialog is cancelled; the returned font is then discarded.
    if (!ok) return std::nullopt;
    return FontChoice{chosen.family().toStdString(), chosen.pointSize(), chosen.bold(), chosen.italic(),
                      chosen.underline(), chosen.strikeOut()};
}

}  // namespace ledshow
