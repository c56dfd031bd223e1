#pragma once
// "Orvin Talem" for signs 16 rows high: the message text with its attribute controls, the preview
// strip, the item grid and the window-fonts tab.
#include "message/forms/MessageEditorForm.h"

namespace ledshow {

class TMainForm16 : public MessageEditorForm {
    Q_OBJECT
public:
    TMainForm16(MessageState& message, Prompts& prompts, QWidget* parent = nullptr);

    // The show handler: colours by mode, the grid, the sign fonts, the status and a fresh message.
    void formShow();
    QString statusText() const;

protected:
    int currentFont() const override;
    bool chooseFontIndex(int index) override;
    void toggleScriptState() override;
    bool followScriptState(bool persian) override;
    void setColourGroupState(int group) override;
    void setColourTypeState(int group, int typeIndex) override;
    void setInvertState(uint8_t bit, bool on) override;
    void colorChosen(int selector) override;
    int colorMode() const override { return message_.sign16ColorMode; }
    void showEvent(QShowEvent* e) override;

private:
    Editor16State& e_;
    class QLabel* status_ = nullptr;
};

}  // namespace ledshow
