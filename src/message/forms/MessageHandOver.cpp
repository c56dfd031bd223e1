// Simulate and Apply of both editors: the message block goes to the player, which shows it
// (Simulate) or captures every frame it shows into the show (Apply).
#include <QPushButton>
#include <QToolButton>

#include "message/MessageBlocks.h"
#include "message/MessagePlayer.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/ImageModeEditor32.h"
#include "message/forms/MessageEditorForm.h"

namespace ledshow {

void MessageEditorForm::actSimulateExecute() {
    if (player_ && player_->playing()) return;
    MessageBlock b = buildBlock();
    if (!acceptBlock(b)) return;
    if (player_) player_->play(std::move(b.bytes), false);
}

void MessageEditorForm::bokClick() {
    if (player_ && player_->playing()) return;
    // Nothing is applied to a show that is full: the editor stays open with the message as it
    // stands, untouched by the block's making.
    if (player_ && player_->refusesCapture()) return;
    MessageBlock b = buildBlock();
    if (!acceptBlock(b)) return;
    if (closeBeforeCapture_) accept();
    if (player_) player_->play(std::move(b.bytes), true);
    if (!closeBeforeCapture_) accept();
}

MessageBlock TMainForm16::buildBlock() {
    // What plays is what the strip shows: the record from the current columns, as Enter builds it.
    if (windowFontsActive()) buildWindowFontRecord16();
    const EffectPickerHooks& p = effectItems_->pickers;
    return BuildMessageBlock16(displayCopy(), message_.items16, p.pictureSlots ? p.pictureSlots() : PictureSlots{});
}

MessageBlock TMainForm32::buildBlock() {
    // An empty drawing would make a record with its bottom above its top.
    if (e_.imageMode) imageMode().putFloatDown();
    if (e_.imageMode && !buildImageMessage32(message_)) return {{}, 0, BlockError::EmptyImage};
    return BuildMessageBlock32(displayCopy(), message_.items32, message_.sign32Height, message_.sign32Width);
}

}  // namespace ledshow
