#pragma once
// The effect items of an editor window: the family buttons with their menus, the Move buttons,
// Remove and Edit beside the item grid, and the property dialogs they open.
#include <QObject>
#include <functional>
#include <map>
#include <span>

#include "message/EffectItems.h"
#include "message/MessageBlocks.h"
#include "message/MessageState.h"

class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ledshow {

class MessageEditorForm;
class TFMovProp;
class TFRotProp;

// The pickers of the graphic effects (71..79) and BMP scroll (80). Each gets the item's bytes with
// the code set (and, when editing, the stored values), writes them on OK and returns true. Until a
// picker is set, its menu items stay disabled.
struct EffectPickerHooks {
    std::function<bool(int code, std::span<uint8_t> item, bool editing)> pickGraphic;
    std::function<bool(int code, std::span<uint8_t> item, bool editing)> pickSlot;
    // The five picture slot records the 16-row block carries for its BMP-scroll items.
    std::function<PictureSlots()> pictureSlots;
};

class EffectItemsPanel : public QObject {
    Q_OBJECT
public:
    EffectItemsPanel(MessageEditorForm& form, MessageState& message, MessageEditorState& editor, MessageFamily family);

    EffectPickerHooks pickers;
    // After an item was added, edited or removed.
    std::function<void()> changed;
    // Whether the 32-row editor is in image mode (no graphic or Move items then).
    std::function<bool()> imageMode;

    // The move and rotate dialogs of the family, made once at start-up.
    void setDialogs(TFMovProp* move, TFRotProp* rotate);
    // The show handler: every item unused, Remove disabled, the menus' enable states (and on
    // 32 rows the work-area ranges) for the sign.
    void reset();

    // Handlers, reachable for tests.
    void down1Click(int code);
    void bmLeftClick();
    void bmRightClick();
    void bRemoveClick();
    void gridDblClick();  // also Edit; on 32 rows EditEffectItem32
    // Every item removed, last first (entering image mode).
    void removeAll();
    // 32 rows: a drawing takes no Move or graphic items, so their buttons and menu items are off.
    void showImageMode(bool on);

    // The family buttons, the Move buttons and Remove with Edit, for the window's layout.
    QHBoxLayout* familyRow();
    QVBoxLayout* gridButtons();

    QToolButton* familyButton(const char* name) const;
    QMenu* menu(const char* name) const;
    QToolButton* bmLeft() const { return bmLeft_; }
    QToolButton* bmRight() const { return bmRight_; }
    QPushButton* bRemove() const { return bRemove_; }
    QPushButton* bEdit() const { return bEdit_; }
    int pendingCode() const { return pendingCode_; }

private:
    std::span<uint8_t> row(int r);
    // Opens the code's dialog over the item of row r; on OK writes the row and its grid name.
    bool openDialog(int r, int code, const DialogPreset& preset, bool editing);
    void updateMenus();
    bool removeLast();
    void after();

    MessageEditorForm& form_;
    MessageState& message_;
    MessageEditorState& editor_;
    MessageFamily family_;
    TFMovProp* move_ = nullptr;
    TFRotProp* rotate_ = nullptr;
    int pendingCode_ = kUnusedItem;
    bool imageShown_ = false;
    std::map<std::string, QToolButton*> buttons_;
    std::map<std::string, QMenu*> menus_;
    QToolButton *bmLeft_ = nullptr, *bmRight_ = nullptr;
    QPushButton *bRemove_ = nullptr, *bEdit_ = nullptr;
};

}  // namespace ledshow
