#pragma once
// "Orvin Talem" for signs 16 rows high: the message text with its attribute controls, the preview
// strip, the item grid and the window-fonts tab.
#include <QImage>
#include <functional>
#include <optional>

#include "message/WindowFont.h"
#include "message/forms/MessageEditorForm.h"

class QSpinBox;
class QAction;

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

    // The graphic picker's OK for an inline symbol (pending edit 22).
    void insertSymbol(int symbol);

    // Window-font mode.
    bool windowFontsActive() const;
    void renderWindowFont16();
    void seShiftChange(int value);
    void sbmpClick();
    void buildWindowFontRecord16();
    const WindowFontColumns& windowFontColumns() const { return columns_; }
    const Picture& strip() const { return strip_; }

    QToolButton* sBmp() const { return sBmp_; }
    QSpinBox* eFontSize() const { return eFontSize_; }
    QComboBox* cFontStyle() const { return cFontStyle_; }
    QCheckBox* cbUnderline() const { return cbUnderline_; }
    QSpinBox* seShift() const { return seShift_; }
    QComboBox* cbFontColor() const { return cbFontColor_; }
    QCheckBox* cFontRed() const { return cFontRed_; }
    QToolButton* sbDemo() const { return sbDemo_; }
    QAction* actSimulate() const { return actSimulate_; }
    // SGraph on the sign-fonts tab opens the symbol picker; its choice goes into the text at the
    // caret as a symbol record.
    std::function<std::optional<int>()> pickSymbol;
    void sGraphClick();
    QToolButton* sGraph() const { return sGraph_; }

protected:
    void colorChosen(int selector) override;
    int colorMode() const override { return message_.sign16ColorMode; }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool streamFollowsText() const override;
    void encodeTextEdit(int position, const QString& removed, const QString& inserted) override;
    void caretQuery() override;
    void enterPressed() override;

private:
    void buildWindowFontsTab();
    Picture drawStripText(int shift) const;
    void columnsFromPreview16();
    void setWindowFontControlsEnabled(bool on);

private:
    // The block of the message as it stands; on the window-fonts tab the record is built first
    // from the current columns, as Enter does.
    MessageBlock buildBlock() override;

    class QLabel* status_ = nullptr;
    QToolButton* sbCalendar_ = nullptr;
    TFkey* keyboard_ = nullptr;
    QToolButton* sBmp_ = nullptr;
    QSpinBox *eFontSize_ = nullptr, *seShift_ = nullptr;
    QComboBox *cFontStyle_ = nullptr, *cbFontColor_ = nullptr;
    QCheckBox *cbUnderline_ = nullptr, *cFontRed_ = nullptr;
    Picture strip_{kStripWidth16, kStripHeight16};
    WindowFontColumns columns_;
    int shift_ = 0;
    QToolButton* sbDemo_ = nullptr;
    QAction* actSimulate_ = nullptr;
    QToolButton* sGraph_ = nullptr;
};

}  // namespace ledshow
