#pragma once
// "Orvin Talem" for signs 16 rows high: the message text with its attribute controls, the preview
// strip, the item grid and the window-fonts tab.
#include "message/forms/MessageEditorForm.h"

namespace ledshow {

class TFkey;

class TMainForm16 : public FamilyEditorForm<Editor16State> {
public:
    TMainForm16(MessageState& message, Prompts& prompts, QWidget* parent = nullptr);

    // The show handler: colours by mode, the grid, the sign fonts, the status and a fresh message.
    void formShow();
    QString statusText() const;
    // The on-screen keyboard beside the text box: shown modally 335 pixels below the editor's top,
    // centred on it.
    void setKeyboard(TFkey* keyboard) { keyboard_ = keyboard; }
    void sbCalendarClick();
    QToolButton* sbCalendar() const { return sbCalendar_; }

protected:
    void colorChosen(int selector) override;
    int colorMode() const override { return message_.sign16ColorMode; }
    void showEvent(QShowEvent* e) override;

private:
    class QLabel* status_ = nullptr;
    QToolButton* sbCalendar_ = nullptr;
    TFkey* keyboard_ = nullptr;
};

}  // namespace ledshow
