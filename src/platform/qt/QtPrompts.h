/*
 * Declares Prompts backed by Qt dialogs; every dialog is parented to the widget held in parent_
 * when one is set.
 */
#pragma once
// Prompts shown as real Qt dialogs.
#include <QWidget>
#include <QPointer>

#include "platform/Prompts.h"

namespace ledshow {

class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> selectFolder(const std::string& title, const std::string& initial) override;
    uint32_t chooseColor(uint32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;

private:
    // Held as a QPointer so a destroyed parent reads as null and parentOr falls back to the active
    // window.
    QPointer<QWidget> parent_;
};

}  // namespace ledshow
