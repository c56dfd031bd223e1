/*
 * Builds the effect-item controls of one editor family and turns them into edits of the message's
 * item table. Each menu action carries its effect code. Adding goes through down1Click and editing
 * through gridDblClick; both lead to openDialog, which runs the move, rotate or picker dialog on a
 * copy of the row and writes it back, with its grid name, only on OK. Removing works from the last
 * item backwards. Each add, edit or remove ends in after.
 */
#include "message/forms/EffectItemsPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "message/forms/MessageEditorForm.h"
#include "message/forms/MessageTextEdit.h"
#include "message/forms/PropertyDialogs.h"
#include "platform/qt/Accessibility.h"

namespace ledshow {

namespace {
// Codes from kFirstGraphicCode to kLastGraphicCode inclusive are the graphic effects, which need
// the graphic picker.
bool graphicCode(int c) { return c >= kFirstGraphicCode && c <= kLastGraphicCode; }
}

EffectItemsPanel::EffectItemsPanel(MessageEditorForm& form, MessageState& message, MessageEditorState& editor,
                                   MessageFamily family)
    : QObject(&form), form_(form), message_(message), editor_(editor), family_(family) {
    const bool rows32 = family == MessageFamily::Rows32;
    for (const EffectMenu& m : effectMenus()) {
        // Menus flagged only16 are left out on 32 rows, so buttons_ and menus_ hold only the
        // family's own menus.
        if (m.only16 && rows32) continue;
        auto* b = new MenuButton(&form);
        b->setObjectName(m.button);
        // The button's caption is its menu's name without the "Po".
        QString caption = QString(m.menu).mid(2);
        // Upper-cases the first letter, so a menu named "poxxx" gets the caption "Xxx".
        caption[0] = caption[0].toUpper();
        b->setText(caption);
        b->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new AccessibleMenu(b);
        menu->setObjectName(m.menu);
        for (const EffectMenuItem& item : m.items) {
            // Items the family lacks get no action; updateMenus skips them the same way so its
            // action index stays in step.
            if (!menuHasItem(family, item)) continue;
            QAction* a = menu->addAction(item.caption);
            a->setData(item.code);  // the Tag
        }
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { down1Click(a->data().toInt()); });
        b->setMenu(menu);
        buttons_[m.button] = b;
        menus_[m.menu] = menu;
    }
    bmLeft_ = new QToolButton(&form);
    bmLeft_->setObjectName("BMLeft");
    bmLeft_->setText(rows32 ? "Move Left" : "M_Left");
    bmRight_ = new QToolButton(&form);
    bmRight_->setObjectName("BMRight");
    bmRight_->setText(rows32 ? "Move Right" : "M_Right");
    connect(bmLeft_, &QToolButton::clicked, this, &EffectItemsPanel::bmLeftClick);
    connect(bmRight_, &QToolButton::clicked, this, &EffectItemsPanel::bmRightClick);

    bRemove_ = new QPushButton("Remove", &form);
    bRemove_->setObjectName("BRemove");
    bRemove_->setEnabled(false);
    bEdit_ = new QPushButton(" Edit", &form);
    bEdit_->setObjectName("BEdit");
    // Enter belongs to the text box, never to these buttons.
    bRemove_->setAutoDefault(false);
    bEdit_->setAutoDefault(false);
    connect(bRemove_, &QPushButton::clicked, this, &EffectItemsPanel::bRemoveClick);
    connect(bEdit_, &QPushButton::clicked, this, &EffectItemsPanel::gridDblClick);
    connect(form.itemGrid(), &QTableWidget::cellDoubleClicked, this, [this] { gridDblClick(); });
    updateMenus();
}

void EffectItemsPanel::setDialogs(TFMovProp* move, TFRotProp* rotate) {
    move_ = move;
    rotate_ = rotate;
}

QHBoxLayout* EffectItemsPanel::familyRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (const EffectMenu& m : effectMenus())
        if (auto it = buttons_.find(m.button); it != buttons_.end()) row->addWidget(it->second);
    row->addWidget(bmLeft_);
    row->addWidget(bmRight_);
    row->addStretch(1);
    return row;
}

QVBoxLayout* EffectItemsPanel::gridButtons() {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(bRemove_);
    column->addWidget(bEdit_);
    return column;
}

QToolButton* EffectItemsPanel::familyButton(const char* name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

QMenu* EffectItemsPanel::menu(const char* name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void EffectItemsPanel::updateMenus() {
    for (const EffectMenu& m : effectMenus()) {
        QMenu* menu = this->menu(m.menu);
        if (!menu) continue;
        const QList<QAction*> actions = menu->actions();
        // Actions were added in item order with the same menuHasItem filter, so i walks them one
        // to one.
        int i = 0;
        for (const EffectMenuItem& item : m.items) {
            if (!menuHasItem(family_, item)) continue;
            bool on = menuItemEnabled(family_, item);
            // Graphic items also need a graphic picker and no image shown; BMP scroll needs a slot
            // picker.
            if (graphicCode(item.code)) on = on && bool(pickers.pickGraphic) && !imageShown_;
            if (item.code == kBmpScrollCode) on = on && bool(pickers.pickSlot);
            actions[i++]->setEnabled(on);
        }
    }
}

void EffectItemsPanel::showImageMode(bool on) {
    if (on == imageShown_) return;
    imageShown_ = on;
    bmLeft_->setEnabled(!on);
    bmRight_->setEnabled(!on);
    updateMenus();
}

void EffectItemsPanel::reset() {
    if (family_ == MessageFamily::Rows16)
        message_.items16.reset();
    else
        message_.items32.reset();
    editor_.itemCount = 0;
    bRemove_->setEnabled(false);
    updateMenus();
    // On 32 rows the move and rotate dialogs' work areas get the sign's height and width as their
    // limits; a dialog not yet set is skipped.
    if (family_ == MessageFamily::Rows32) {
        for (PropertyDialog* d : {static_cast<PropertyDialog*>(move_), static_cast<PropertyDialog*>(rotate_)})
            if (d && d->workArea()) d->workArea()->resetRanges(message_.sign32Height, message_.sign32Width);
    }
}

std::span<uint8_t> EffectItemsPanel::row(int r) {
    if (family_ == MessageFamily::Rows16) return message_.items16.item(r);
    return message_.items32.item(r);
}

void EffectItemsPanel::down1Click(int code) {
    pendingCode_ = code;
    // A fifth item is refused without a word.
    if (!canAddItem(editor_.itemCount)) return;
    // Image mode is asked only on 32 rows and only if the hook is set.
    const bool image = family_ == MessageFamily::Rows32 && imageMode && imageMode();
    // In image mode graphic and Move codes are dropped, though pendingCode_ still records the
    // request.
    if (image && (graphicCode(code) || code == kMoveLeftCode || code == kMoveRightCode)) return;
    // The new item goes into the first free row, itemCount, and the count grows only on OK.
    // Example: with two items, OK fills row 2 and the count becomes 3.
    if (openDialog(editor_.itemCount, code, presetForAdd(family_, code), false)) ++editor_.itemCount;
    after();
}

void EffectItemsPanel::bmLeftClick() { down1Click(kMoveLeftCode); }
void EffectItemsPanel::bmRightClick() { down1Click(kMoveRightCode); }

void EffectItemsPanel::gridDblClick() {
    const int r = form_.itemGrid()->currentRow();
    // No current row gives -1 and returns; rows at or past kMaxEffectItems are refused too.
    if (r < 0 || r >= kMaxEffectItems) return;
    const int code = row(r)[0];
    const DialogPreset p = presetForEdit(family_, code);
    // A code with no edit dialog leaves the row untouched and skips after.
    if (p.dialog == ItemDialog::None) return;
    pendingCode_ = code;
    // The dialog writes row r itself; the count stays as it is.
    openDialog(r, code, p, true);
    after();
}

bool EffectItemsPanel::openDialog(int r, int code, const DialogPreset& p, bool editing) {
    const std::span<uint8_t> target = row(r);
    // Works on a copy of the row in a buffer of EffectTable32::kItemSize bytes, so Cancel leaves
    // the table unchanged; only target.size() bytes are copied back.
    std::array<uint8_t, EffectTable32::kItemSize> item{};
    std::copy(target.begin(), target.end(), item.begin());
    item[0] = static_cast<uint8_t>(code);
    const bool rows32 = family_ == MessageFamily::Rows32;
    // Both lambdas act on the first 8 bytes of the copy and only on 32 rows: area loads the stored
    // area into the dialog when editing, keepArea saves the dialog's area after OK.
    auto area = [&](PropertyDialog* d) {
        if (rows32 && editing && d->workArea()) d->workArea()->setArea(readWorkArea(std::span<const uint8_t, 8>(item)));
    };
    auto keepArea = [&](PropertyDialog* d) {
        if (rows32 && d->workArea()) writeWorkArea(std::span<uint8_t, 8>(item), d->workArea()->area());
    };
    switch (p.dialog) {
        case ItemDialog::Move: {
            if (!move_) return false;
            const MoveProps stored = decodeMove(item[1]);
            move_->prepare(code);
            // Editing passes the decoded stored settings; adding passes none, leaving the preset
            // alone.
            move_->setup(p, editing ? &stored : nullptr);
            area(move_);
            if (!move_->run()) return false;
            item[1] = encodeMove(move_->props());
            keepArea(move_);
            break;
        }
        case ItemDialog::Rotate: {
            if (!rotate_) return false;
            rotate_->prepare(code);
            rotate_->setup(editing ? decodeRotate(item[1]) : RotateProps{});
            area(rotate_);
            if (!rotate_->run()) return false;
            item[1] = encodeRotate(rotate_->props());
            keepArea(rotate_);
            break;
        }
        case ItemDialog::Graphic:
        case ItemDialog::Slot: {
            const auto& pick = p.dialog == ItemDialog::Graphic ? pickers.pickGraphic : pickers.pickSlot;
            // A missing picker counts as Cancel; the picker sees only as many bytes as the row
            // has.
            if (!pick || !pick(code, std::span<uint8_t>(item.data(), target.size()), editing)) return false;
            item[0] = static_cast<uint8_t>(code);
            break;
        }
        case ItemDialog::None:
            return false;
    }
    std::copy_n(item.begin(), target.size(), target.begin());
    const std::string_view name = effectName(family_, code);
    // Column 1 of row r shows the effect's name.
    form_.itemGrid()->item(r, 1)->setText(QString::fromUtf8(name.data(), int(name.size())));
    bRemove_->setEnabled(true);
    return true;
}

bool EffectItemsPanel::removeLast() {
    // False with no items, which is what ends the loop in removeAll.
    if (editor_.itemCount <= 0) return false;
    form_.itemGrid()->item(editor_.itemCount - 1, 1)->setText({});
    if (family_ == MessageFamily::Rows16)
        removeLastItem(message_.items16, editor_.itemCount);
    else
        removeLastItem(message_.items32, editor_.itemCount);
    if (editor_.itemCount == 0) bRemove_->setEnabled(false);
    return true;
}

void EffectItemsPanel::bRemoveClick() {
    if (!removeLast()) return;
    after();
}

void EffectItemsPanel::removeAll() {
    // Removes last first until removeLast reports no items, then notifies once, without moving
    // focus.
    while (removeLast()) {
    }
    if (changed) changed();
}

void EffectItemsPanel::after() {
    if (changed) changed();
    // Focus returns to the text box so typing goes on after a menu, button or dialog.
    form_.rEdit()->setFocus();
}

}  // namespace ledshow
