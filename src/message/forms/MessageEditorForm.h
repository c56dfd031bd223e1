#pragma once
// What the two message editor windows share: the text box with its script buttons, the preview
// strip, the item grid, the font page control with the sign-font controls, the three colour
// selectors and Apply/Cancel. Each family's window says how its own attribute and script work.
#include <QDialog>
#include <array>
#include <functional>

#include "message/EditorControls.h"
#include "message/MessageEncoder.h"
#include "message/MessageBlocks.h"
#include "message/MessageState.h"
#include "platform/Cp1256.h"
#include "platform/Prompts.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace ledshow {

class ColorSelectButton;
class EffectItemsPanel;
class MessagePlayer;
class MessageTextEdit;

// Calls the message issues still to come fill in; an empty hook does nothing.
struct MessageEditorHooks {
    // An attribute changed with the caret inside the text: the pending edit (20) is set and the
    // text stored; re-encode the stream and rebuild the preview block.
    std::function<void()> reencode;
    // The text changed; the editor state already holds the new text and caret.
    std::function<void(int position, const QString& removed, const QString& inserted)> textEdited;
    std::function<void(int caret)> caretMoved;
    std::function<void(int key)> keyDown;
    std::function<void()> enterPressed;
};

class MessageEditorForm : public QDialog {
    Q_OBJECT
public:
    MessageEditorForm(MessageState& message, MessageEditorState& editor, MessageFamily family, Prompts& prompts,
                      QWidget* parent);

    MessageEditorHooks hooks;

    // The player Simulate, Apply and the preview strip hand their blocks to; none until it is made.
    void setPlayer(MessagePlayer* player) { player_ = player; }
    MessagePlayer* player() const { return player_; }
    EffectItemsPanel* effectItems() const { return effectItems_; }
    // Builds the preview block of a display copy and hands it, with the caret, to the player's
    // preview.
    void sendPreview(std::span<const uint8_t> display);
    // Simulate (the editor stays open) and Apply (the player captures; the editor closes). Both
    // do nothing while the player plays.
    void actSimulateExecute();
    void bokClick();

    // Handlers, reachable for tests.
    void cFontChange(int index);
    void cColourGroupChange(int group);
    void cColourTypeChange(int typeIndex);
    void cRedClick(bool on);
    void cGreenClick(bool on);
    void colorChange(int selector);  // 0..2 after the selector picked its colour
    void sFontClick();
    void sLeftClick();
    void sRightClick();

    MessageTextEdit* rEdit() const { return rEdit_; }
    QToolButton* sFont() const { return sFont_; }
    QToolButton* sLeft() const { return sLeft_; }
    QToolButton* sRight() const { return sRight_; }
    QComboBox* cFont() const { return cFont_; }
    QComboBox* cColourGroup() const { return cColourGroup_; }
    QComboBox* cColourType() const { return cColourType_; }
    QComboBox* cFontName() const { return cFontName_; }
    QCheckBox* cRed() const { return cRed_; }
    QCheckBox* cGreen() const { return cGreen_; }
    ColorSelectButton* color(int i) const { return colors_[i]; }
    QLabel* pbPrv() const { return pbPrv_; }
    QTableWidget* itemGrid() const { return itemGrid_; }
    QTabWidget* pcFont() const { return pcFont_; }
    QPushButton* bOk() const { return bOk_; }
    QPushButton* bCancel() const { return bCancel_; }
    QString roomText() const;

protected:
    // The family's own attribute and script rules.
    virtual int currentFont() const = 0;
    virtual bool chooseFontIndex(int index) = 0;
    virtual void toggleScriptState() = 0;
    virtual bool followScriptState(bool persian) = 0;
    virtual void setColourGroupState(int group) = 0;
    virtual void setColourTypeState(int group, int typeIndex) = 0;
    virtual void setInvertState(uint8_t bit, bool on) = 0;
    virtual void colorChosen(int selector) = 0;
    virtual int colorMode() const = 0;
    // The family's message: a change of the text box (refused beforehand when it would not fit),
    // the controls' change on the word under the caret, a caret move, Enter.
    virtual QString admitEdit(int position, const QString& removed, const QString& inserted) = 0;
    virtual void encodeTextEdit(int position, const QString& removed, const QString& inserted) = 0;
    virtual void encodeAttributeChange() = 0;
    virtual void caretQuery() = 0;
    virtual void enterPressed() = 0;
    // The room left in the status bar, or why an input was refused.
    void showRoom(const QString& text);

    // Builds the shared controls; the family lays them out in its window.
    void buildControls(const QString& invertColor1Caption, int previewWidth);
    // Rows of the layout both windows share: the script buttons with the text box, the colour
    // selectors' column, and Apply with Cancel at the right.
    QHBoxLayout* textRow();
    QVBoxLayout* colourColumn();
    QHBoxLayout* buttonRow();
    // The show handler's common part: colour presets, the grid's numbers, the first font tab, the
    // sign font list, the controls back to the reset state, English and left to right.
    void showCommon(const char* const* fontNames, int fontCount);
    // The attribute controls show the current attribute without running their handlers.
    void showAttribute(int colourType, uint8_t invertBits);
    void showScript();
    // The common tail of every attribute control.
    void applyTail();
    void centreOnDesktop();
    // The message the blocks carry: the display-order copy of the stream or its record.
    virtual std::span<const uint8_t> displayCopy() const = 0;
    // After every encode and caret move: the preview block goes to the player's preview while the
    // strip shows the stream (not in window-font or image mode).
    virtual void previewMessage() = 0;
    // The family's message block of the message as it stands.
    virtual MessageBlock buildBlock() = 0;
    // 32 rows: Apply closes the editor before the player shows; 16 rows after the capture.
    bool closeBeforeCapture_ = false;
    // A block the player cannot take is refused with a message; true when it can be played.
    bool acceptBlock(const MessageBlock& block);

    void showEvent(QShowEvent* e) override;

    MessageState& message_;
    MessageEditorState& editor_;
    MessageFamily family_;
    Prompts& prompts_;

    MessageTextEdit* rEdit_ = nullptr;
    QToolButton *sFont_ = nullptr, *sLeft_ = nullptr, *sRight_ = nullptr;
    QComboBox *cFont_ = nullptr, *cColourGroup_ = nullptr, *cColourType_ = nullptr, *cFontName_ = nullptr;
    QCheckBox *cRed_ = nullptr, *cGreen_ = nullptr;
    std::array<ColorSelectButton*, 3> colors_{};
    QLabel* pbPrv_ = nullptr;
    QTableWidget* itemGrid_ = nullptr;
    QTabWidget* pcFont_ = nullptr;
    QWidget* signFontsTab_ = nullptr;
    QPushButton *bOk_ = nullptr, *bCancel_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* roomLabel_ = nullptr;
    EffectItemsPanel* effectItems_ = nullptr;
    MessagePlayer* player_ = nullptr;
    bool settingControls_ = false;  // the editor itself sets the boxes: their handlers stay quiet
    bool caretFollowsEdit_ = false;  // the caret moves because the text changed

private:
    void textEdited(int position, const QString& removed, const QString& inserted);
    void followTypedScript(const QString& inserted);
};

// The family's attribute and script rules, from the core functions overloaded on its state.
template <typename State>
class FamilyEditorForm : public MessageEditorForm {
public:
    FamilyEditorForm(MessageState& message, State& editor, MessageFamily family, Prompts& prompts, QWidget* parent)
        : MessageEditorForm(message, editor, family, prompts, parent), e_(editor) {}

protected:
    int currentFont() const override { return currentFontIndex(e_); }
    bool chooseFontIndex(int index) override { return chooseFont(e_, index); }
    void toggleScriptState() override { toggleScript(e_); }
    bool followScriptState(bool persian) override { return followScript(e_, persian); }
    void setColourGroupState(int group) override { chooseColourGroup(e_, group); }
    void setColourTypeState(int group, int typeIndex) override { chooseColourType(e_, group, typeIndex); }
    void setInvertState(uint8_t bit, bool on) override { setInvert(e_, bit, on); }

    static constexpr bool kRows16 = std::is_same_v<State, Editor16State>;
    MessageRoom encode(const MessageEdit& edit, bool writeStream) {
        MessageRoom room;
        if constexpr (kRows16) room = encodeMessage16(e_, edit, writeStream);
        else room = encodeMessage32(e_, edit, writeStream);
        room_ = room;
        showRoom(QString::fromStdString(room.text()));
        return room;
    }
    // Why an edit cannot be taken, or nothing when it fits what the player holds.
    QString refusal(const MessageEdit& edit) const {
        MessageRoom after;
        if constexpr (kRows16) after = roomAfter16(e_, edit);
        else after = roomAfter32(e_, edit);
        if (after.fits()) return {};
        return QString::fromStdString("That input does not fit in what the player holds and was not taken. " +
                                      room_.text());
    }
    QString admitEdit(int position, const QString& removed, const QString& inserted) override {
        return refusal(
            MessageEdit::text(position, static_cast<int>(removed.size()), cp1256::fromUtf16(inserted.toStdU16String())));
    }
    // A restyle adds records: one the message has no room for is refused, and the controls show
    // the word's attribute again.
    bool encodeIfItFits(const MessageEdit& edit) {
        const QString why = refusal(edit);
        if (!why.isEmpty()) {
            e_.pendingEdit = kEditTypedAtEnd;
            showRoom(why);
            caretQuery();
            return false;
        }
        encode(edit, streamFollowsText());
        return true;
    }
    void encodeAttributeChange() override { encodeIfItFits(MessageEdit::attribute()); }
    // Whether the stream buffers follow the text (not in window-font, animation or image mode).
    virtual bool streamFollowsText() const = 0;
    std::span<const uint8_t> displayCopy() const override { return e_.display; }
    void previewMessage() override {
        if (streamFollowsText()) sendPreview(e_.display);
    }

    State& e_;
    MessageRoom room_{};
};

}  // namespace ledshow
