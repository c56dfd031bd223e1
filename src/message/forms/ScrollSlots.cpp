/*
 * Runs the BMP Scroll picker: a fixed-size modal dialog with a checkable button and a clear button
 * for each picture slot, a speed list, a preview label and file buttons. The selected slot is the
 * `current` field of the shared PictureSlotSet, so every handler works through current() and the
 * choice outlasts the dialog. pickSlot drives one run: prepare sets the caption, speed and slot,
 * exec runs the modal loop, and parameter packs the slot and speed into the item's second byte.
 * The two connect functions hand these pickers to the effect items panel as callbacks.
 */
#include "message/forms/ScrollSlots.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "message/EffectItems.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/GraphicPickers.h"
#include "platform/qt/BuddyLabel.h"
#include "platform/qt/PictureImage.h"

namespace ledshow {

TFScroll::TFScroll(MessageState& message, PictureSlotSet& pictureSlots, Prompts& prompts, QWidget* parent)
    : QDialog(parent), message_(message), slots_(pictureSlots), prompts_(prompts) {
    setObjectName("FScroll");
    setModal(true);
    auto* panel1 = new QGridLayout;
    // Button ids are the slot numbers; because the group is exclusive, checking one slot's button
    // unchecks the one checked before.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Slots count from 1, so the arrays are indexed s - 1 and each lambda captures its own s.
    for (int s = 1; s <= kPictureSlots; ++s) {
        auto* pic = new QToolButton(this);
        pic->setObjectName(QString("SBPic%1").arg(s));
        pic->setText(QString("PICTURE %1").arg(s));
        pic->setCheckable(true);
        pic->setMinimumWidth(100);
        group->addButton(pic, s);
        connect(pic, &QToolButton::clicked, this, [this, s] { sbPicClick(s); });
        auto* clr = new QToolButton(this);
        clr->setObjectName(QString("SBClr%1").arg(s));
        clr->setText("X");
        clr->setToolTip(QString("Clear picture %1").arg(s));
        clr->setAccessibleName(QString("Clear picture %1").arg(s));
        connect(clr, &QToolButton::clicked, this, [this, s] { sbClrClick(s); });
        sbPic_[s - 1] = pic;
        sbClr_[s - 1] = clr;
        panel1->addWidget(pic, s - 1, 0);
        panel1->addWidget(clr, s - 1, 1);
    }
    auto* l3 = new QLabel("Speed", this);
    l3->setObjectName("L3");
    cSpeed_ = new QComboBox(this);
    cSpeed_->setObjectName("CSpeed");
    cSpeed_->addItems({"0", "1", "2", "3"});
    tieCaption(l3, cSpeed_);
    // The speed row sits in the grid row just under the last slot.
    panel1->addWidget(l3, kPictureSlots, 0);
    panel1->addWidget(cSpeed_, kPictureSlots, 1);

    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setFixedSize(kSlotImageWidth, kSlotImageHeight);

    bbLoad_ = new QPushButton("Load", this);
    bbLoad_->setObjectName("BBLoad");
    bbSave_ = new QPushButton("Save", this);
    bbSave_->setObjectName("BBSave");
    sbInvert_ = new QToolButton(this);
    sbInvert_->setObjectName("SBInvert");
    sbInvert_->setText("Invert");
    bbOk_ = new QPushButton("OK", this);
    bbOk_->setObjectName("BBOK");
    bbOk_->setDefault(true);
    bbCancel_ = new QPushButton("Cancel", this);
    bbCancel_->setObjectName("BBCancel");
    connect(bbLoad_, &QPushButton::clicked, this, [this] { bbLoadClick(); });
    connect(bbSave_, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    connect(sbInvert_, &QToolButton::clicked, this, [this] { sbInvertClick(); });
    connect(bbOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(panel1);
    top->addWidget(image1_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbLoad_);
    buttons->addWidget(bbSave_);
    buttons->addWidget(sbInvert_);
    buttons->addStretch(1);
    buttons->addWidget(bbOk_);
    buttons->addWidget(bbCancel_);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    // The dialog's size is frozen at what the finished layout asks for.
    setFixedSize(sizeHint());
}

void TFScroll::prepare(const std::string& caption, const uint8_t* stored) {
    setWindowTitle(QString::fromStdString(caption));
    // A new item defaults to slot 1 and speed index 3. Only byte 1 of a stored item is read: its
    // slot is clamped to 1..kPictureSlots and its speed is used directly as the combo index.
    int slot = 1, speed = 3;
    if (stored) {
        const SlotProps p = decodeSlot(stored[1]);
        slot = std::clamp(p.slot, 1, kPictureSlots);
        speed = p.speed;
    }
    cSpeed_->setCurrentIndex(speed);
    // Selecting through the click handler also checks the slot's button and redraws the preview.
    sbPicClick(slot);
    bbOk_->setFocus();
}

uint8_t TFScroll::parameter() const {
    // currentIndex is -1 when nothing is selected, and that encodes as speed 0.
    return encodeSlot({slots_.current, std::max(0, cSpeed_->currentIndex())});
}

bool TFScroll::pickSlot(int code, const std::string& caption, std::span<uint8_t> item, bool editing) {
    // Code and parameter need two bytes, so a shorter item is refused before the dialog opens; on
    // Cancel the item is left as it was.
    if (item.size() < 2) return false;
    prepare(caption, editing ? item.data() : nullptr);
    if (exec() != QDialog::Accepted) return false;
    item[0] = static_cast<uint8_t>(code);
    item[1] = parameter();
    return true;
}

void TFScroll::sbPicClick(int slot) {
    // Out-of-range slots are pulled into 1..kPictureSlots, so 9 becomes kPictureSlots and
    // current() always indexes a real picture.
    slots_.current = std::clamp(slot, 1, kPictureSlots);
    sbPic_[slots_.current - 1]->setChecked(true);
    drawSlot();
}

void TFScroll::sbClrClick(int slot) {
    // Unlike sbPicClick, this ignores an out-of-range slot instead of clamping it. The cleared
    // slot is marked unused and becomes the selected one.
    if (slot < 1 || slot > kPictureSlots) return;
    clearSlot(slots_.pictures[slot - 1]);
    slots_.used[slot - 1] = false;
    sbPicClick(slot);
}

void TFScroll::bbLoadClick() {
    FileDialogRequest r;
    r.title = "Open";
    r.filter = "All (*.jpg *.JPG *.jpeg *.JPEG *.bmp *.BMP);;Bitmaps (*.bmp *.BMP);;JPEG Image File (*.jpg *.JPG *.jpeg *.JPEG)";
    const auto path = prompts_.openFile(r);
    // A cancelled file dialog leaves the slot untouched.
    if (!path) return;
    // The loader is given the 16-row sign width and whether the colour mode is nonzero. It reports
    // failure as a non-empty reason, and only a success marks the slot used.
    const std::string why = loadSlotPicture(*path, message_.sign16Width, message_.sign16ColorMode != 0, current());
    if (!why.empty()) {
        prompts_.error(why);
        return;
    }
    slots_.used[slots_.current - 1] = true;
    drawSlot();
}

void TFScroll::bbSaveClick() {
    // An empty slot gets a note instead of a save dialog.
    if (current().empty()) {
        prompts_.note("Picture " + std::to_string(slots_.current) + " is empty: there is nothing to save.");
        return;
    }
    FileDialogRequest r;
    r.title = "Save As";
    r.filter = "*.bmp (*.bmp)";
    r.defaultExtension = "bmp";
    const auto path = prompts_.saveFile(r);
    if (!path) return;
    const std::string why = saveSlotBitmap(current(), *path);
    if (!why.empty()) prompts_.error(why);
}

void TFScroll::sbInvertClick() {
    invertSlot(current());
    drawSlot();
}

void TFScroll::drawSlot() {
    // Each slot is drawn on a white image: on a one-colour sign its unlit LEDs show that white.
    view_ = Picture(kSlotImageWidth, kSlotImageHeight, 0xFFFFFF);
    DrawSlotPicture16(current(), view_);
    image1_->setPixmap(QPixmap::fromImage(toQImage(view_)));
}

void connectPickers16(EffectItemsPanel& items, TGraphic& graphic, TFScroll& scroll, const PictureSlotSet& pictures) {
    // Captions are effect names from the 16-row family, looked up by code each time a picker
    // opens.
    const auto caption = [](int code) { return std::string(effectName(MessageFamily::Rows16, code)); };
    // The lambdas hold references, so graphic, scroll and pictures must outlive the panel's
    // pickers.
    items.pickers.pickGraphic = [&graphic, caption](int code, std::span<uint8_t> item, bool editing) {
        return graphic.pickGraphic(code, caption(code), item, editing);
    };
    items.pickers.pickSlot = [&scroll, caption](int code, std::span<uint8_t> item, bool editing) {
        return scroll.pickSlot(code, caption(code), item, editing);
    };
    items.pickers.pictureSlots = [&pictures] {
        PictureSlots records;
        // Each call copies a fresh record from every slot, so the message block sees the slots as
        // they are at that moment.
        for (int s = 0; s < kPictureSlots; ++s) records[s] = pictures.pictures[s].record();
        return records;
    };
}

void connectPicker32(EffectItemsPanel& items, TGraphic32& graphic) {
    items.pickers.pickGraphic = [&graphic](int code, std::span<uint8_t> item, bool editing) {
        // For 32 rows only the graphic picker is connected, and its captions come from the 32-row
        // family.
        return graphic.pickGraphic(code, std::string(effectName(MessageFamily::Rows32, code)), item, editing);
    };
}

}  // namespace ledshow
