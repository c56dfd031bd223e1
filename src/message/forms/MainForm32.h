#pragma once
// "Orvin Talem" for signs 32 to 96 rows high: the message text with its attribute controls and
// text size, the preview strip, the item grid and the (hidden until image mode) LED cell grid.
#include <functional>

#include "message/forms/MessageEditorForm.h"

class QScrollArea;

namespace ledshow {

class ImageModeEditor32;

class TMainForm32 : public FamilyEditorForm<Editor32State> {
public:
    // signColorMode gives the sign's own colour mode, which the colour selectors follow (the module
    // keeps mode 1 as 3 for the player).
    TMainForm32(MessageState& message, Prompts& prompts, std::function<int()> signColorMode,
                QWidget* parent = nullptr);
    ~TMainForm32() override;

    // The show handler: colours by mode, the grid, the sign fonts and a fresh message (ResetEditor32).
    void formShow();
    // Draws the LED cell grid for the current geometry copies and zoom into Image32.
    void drawCellGrid();
    void cSizeChange(int index);

    // Asked when the application loses activation: whether the 32-row graphic picker has an active
    // control; its preview is then told to stop. The 32-row player needs no asking: it plays only
    // while its window holds the activation, and that window's loss of it stops the play.
    std::function<bool()> pickerHasActiveControl;
    void stopPreviewsOnDeactivate();


    QComboBox* cSize() const { return cSize_; }
    QScrollArea* scrollBox() const { return scrollBox_; }
    QLabel* image32() const { return image32_; }
    QToolButton* sbDemo32() const { return sbDemo32_; }
    // Image mode: the cell grid's tools, pop-up menu and scale actions.
    ImageModeEditor32& imageMode() const { return *imageMode_; }

protected:
    void colorChosen(int selector) override;
    int colorMode() const override { return signColorMode_(); }
    void showEvent(QShowEvent* e) override;

    bool streamFollowsText() const override { return !e_.imageMode; }
    void encodeTextEdit(int position, const QString& removed, const QString& inserted) override;
    void caretQuery() override;
    void enterPressed() override;

public:
    // Simulate and Apply need effect items and a message (or a drawing in image mode); after
    // every change of the items, the text or image mode.
    void enableRunButtons();

private:
    // The block of the message; in image mode the image record is built first. Empty drawings are
    // refused.
    MessageBlock buildBlock() override;

    std::function<int()> signColorMode_;
    QComboBox* cSize_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    QLabel* image32_ = nullptr;
    QToolButton* sbDemo32_ = nullptr;
    ImageModeEditor32* imageMode_ = nullptr;
    QMetaObject::Connection deactivation_;
};

}  // namespace ledshow
