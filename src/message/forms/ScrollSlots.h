#pragma once
// TFScroll: the five BMP-scroll picture slots of the 16-row editor. The user loads a bmp or jpg
// picture into a slot, inverts, clears or saves it, and adds a BMP Scroll item naming the slot
// and a speed.
#include <QDialog>
#include <array>
#include <span>
#include <string>

#include "message/MessageState.h"
#include "message/PictureSlots.h"
#include "platform/Prompts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ledshow {

class TFScroll : public QDialog {
    Q_OBJECT
public:
    TFScroll(MessageState& message, PictureSlotSet& pictureSlots, Prompts& prompts, QWidget* parent = nullptr);

    // A BMP Scroll item (code 80): slot 1 and speed item 3, or the stored ones when editing; on OK
    // the code and parameter byte are written and true returned.
    bool pickSlot(int code, const std::string& caption, std::span<uint8_t> item, bool editing);
    // FormShow without the modal loop.
    void prepare(const std::string& caption, const uint8_t* stored);
    uint8_t parameter() const;

    // Handlers, reachable for tests.
    void sbPicClick(int slot);
    void sbClrClick(int slot);
    void bbLoadClick();
    void bbSaveClick();
    void sbInvertClick();
    void drawSlot();

    QToolButton* sbPic(int slot) const { return sbPic_[slot - 1]; }
    QToolButton* sbClr(int slot) const { return sbClr_[slot - 1]; }
    QComboBox* cSpeed() const { return cSpeed_; }
    QLabel* image1() const { return image1_; }
    QPushButton* bbLoad() const { return bbLoad_; }
    QPushButton* bbSave() const { return bbSave_; }
    QToolButton* sbInvert() const { return sbInvert_; }
    QPushButton* bbOk() const { return bbOk_; }
    QPushButton* bbCancel() const { return bbCancel_; }

private:
    PictureSlot& current() { return slots_.pictures[slots_.current - 1]; }

    MessageState& message_;
    PictureSlotSet& slots_;
    Prompts& prompts_;
    std::array<QToolButton*, kPictureSlots> sbPic_{}, sbClr_{};
    QComboBox* cSpeed_ = nullptr;
    QLabel* image1_ = nullptr;
    QPushButton *bbLoad_ = nullptr, *bbSave_ = nullptr, *bbOk_ = nullptr, *bbCancel_ = nullptr;
    QToolButton* sbInvert_ = nullptr;
    Picture view_;
};

class EffectItemsPanel;
class TGraphic;
class TGraphic32;

// The editors' graphic and BMP Scroll menu items open these pickers, and the 16-row message
// block takes its pictures from the slots.
void connectPickers16(EffectItemsPanel& items, TGraphic& graphic, TFScroll& scroll, const PictureSlotSet& pictures);
void connectPicker32(EffectItemsPanel& items, TGraphic32& graphic);

}  // namespace ledshow
