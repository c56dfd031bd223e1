// The main window's show state: enabling the show controls, the frame scroll bar, the thumbnail
// strip, the frame list commands, the colour panels and Timer1.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "show/FrameOps.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/FullShowRefusal.h"
#include "show/forms/MainForm.h"
#include "show/forms/ThumbBox.h"

namespace ledshow {

// Builds its two action sets on the first call and reuses them after that. Both enabling and
// disabling also reset the programme controls: the combo goes back to its first entry and is left
// disabled, and the check box is unchecked.
void MainForm::setShowControlsEnabled(bool on) {
    Actions& a = actions_;
    if (showControls_.empty()) {
        showControls_ = {a.fileSave,    a.programSelect, a.send,         a.writeMmc,    a.demo,
                         a.border,      a.effect,        a.moveLR,       a.orvin,       a.loadGif,
                         a.loadSwf,     a.movie,         a.selectArea,   a.pen,         a.line,
                         a.rectangle,   a.fillRectangle, a.text,         a.loadPicture, a.zoomOut,
                         a.zoomIn,      a.insertFrame,   a.deleteFrame,  a.cutFrame,    a.copyFrame,
                         a.pasteButton, a.frameUp,       a.frameDown,    a.saveMenu,    a.saveAs,
                         a.deleteFrames, a.copyFrames,   a.deleteAllFrames, a.pasteFrame, a.changeIntensity,
                         a.setClock,    a.openWiring,    a.applyMaskFilter, a.loadMovie};
        // Enabled by their own events: Save by Timer1 while the show is modified, the paste button by
        // Cut and Copy, Send / Write to MMC / Open Wiring by New and Open, the module button by the
        // size rule.
        enabledLater_ = {a.fileSave, a.saveMenu, a.pasteButton, a.send, a.writeMmc, a.openWiring, a.orvin};
    }
    // Off disables every listed action, including those in enabledLater_. On enables the others
    // only if connectLauncher has wired them, so an unwired command stays grey. The enabledLater_
    // ones keep whatever state they already had.
    for (QAction* act : showControls_) {
        if (!on)
            act->setEnabled(false);
        else if (!enabledLater_.count(act))
            act->setEnabled(isConnected(act));
    }
    colorSelect_->setEnabled(on);
    cbStrech_->setEnabled(on);
    speedBar_->setEnabled(on);
    lSpeed_->setEnabled(on);
    cbOProg_->setCurrentIndex(0);
    cbProg_->setChecked(false);
    cbProg_->setEnabled(on);
    cbOProg_->setEnabled(false);
}

// Clearing modified also keeps timer1Tick from re-enabling Save and the save menu.
void MainForm::disableShowControls() {
    setShowControlsEnabled(false);
    state_.show.modified = false;
}

void MainForm::enableShowControls() {
    setShowControlsEnabled(true);
    const SignGeometry& g = state_.geometry();
    // The message editors need a sign 16k rows high, at least 48 wide and a whole number of bytes wide.
    const bool module = isConnected(actions_.orvin) && messageModuleFits(g);
    // orvin is in enabledLater_, so the loop above left it alone. It is set only here, and only
    // when it is both connected and the sign size fits.
    actions_.orvin->setEnabled(module);
    // Status panel 4 shows the sign size as height then width, for example "(16 * 96)" for a sign
    // 16 high and 96 wide.
    setStatusText(4, QString("(%1 * %2)").arg(g.height).arg(g.width));
}

// ---- frame scroll bar and refresh ----

void MainForm::syncFrameScroll() {
    {
        // The blocker stops range and value changes from firing imageScrollChange, so syncing the
        // bar does not run a refresh. Callers such as afterFrameOp refresh on their own.
        const QSignalBlocker b(imageScroll_);
        imageScroll_->setRange(0, state_.show.nav.max);
        imageScroll_->setValue(state_.show.nav.position);
    }
    mirrorFrameBar();
}

// Copies from the main bar rather than from nav, so it mirrors whatever the frame bar holds. The
// blocker keeps the Light Effects bar's own handlers silent.
void MainForm::mirrorFrameBar() {
    // The Light Effects tab's bar and frame number follow the frame bar.
    const QSignalBlocker b(lImageScroll_);
    lImageScroll_->setRange(0, imageScroll_->maximum());
    lImageScroll_->setValue(imageScroll_->value());
    noL_->setText(QString::number(imageScroll_->value()));
}

void MainForm::syncSpeedBar() {
    const QSignalBlocker b(speedBar_);
    // For example, a stored speed of 0 shows as 1 and 14 shows as 10. Values from 1 to 10 pass
    // through unchanged.
    const int speed = std::clamp<int>(state_.show.image.speed(), 1, 10);
    speedBar_->setValue(speed);
    // The bar stores its position into the header: a damaged or hand-made file's 0 or 11 never
    // reaches the controller. Taking over the loaded show does not count as a change to it.
    if (state_.show.exists && state_.show.image.speed() != speed) state_.show.image.setSpeed(static_cast<uint8_t>(speed));
}

void MainForm::setCurrentFrame(int f) {
    state_.show.nav.setPosition(f);
    // The maximum is changed silently, so the range grows before the value is set and the new
    // position is not clipped by an old maximum.
    if (imageScroll_->maximum() != state_.show.nav.max) {
        const QSignalBlocker b(imageScroll_);
        imageScroll_->setMaximum(state_.show.nav.max);
    }
    // The value is set without a blocker, so the bar's signal runs imageScrollChange and the
    // refresh. If the bar already shows the position, no refresh happens here.
    if (imageScroll_->value() != state_.show.nav.position)
        imageScroll_->setValue(state_.show.nav.position);  // runs imageScrollChange
}

void MainForm::imageScrollChange(int value) {
    state_.show.nav.setPosition(value);
    mirrorFrameBar();
    refresh(RefreshStart::SelectFrame);
}

// The return value of thumbs_.select decides the path. -2 skips both the bar move and the box
// repaint. Other negative values repaint the boxes only. A value of 0 or more also moves the bar
// when it differs. Moving the bar re-enters refresh, and that nested call moves the bar only if
// its target differs from the bar's value.
void MainForm::selectFrame(int f, bool forced) {
    const int32_t target = thumbs_.select(f, forced, state_.show.frameCount);
    if (target != -2) {
        if (target >= 0 && imageScroll_->value() != target) setCurrentFrame(target);
        for (ThumbBox* b : thumbBoxes_) b->update();
    }
    // The slot labels are updated on every call, including the -2 path.
    for (int i = 0; i < 3; ++i) {
        const bool visible = thumbs_.slotVisible(i, state_.show.frameCount);
        frameLbl_[i]->setVisible(visible);
        noLbl_[i]->setVisible(visible);
        noLbl_[i]->setText(QString::number(thumbs_.slotNumber(i)));
    }
}

QString MainForm::lightEffectsFrameNumber() const { return noL_->text(); }

bool MainForm::thumbLabelVisible(int slot) const { return thumbs_.slotVisible(slot, state_.show.frameCount); }

QString MainForm::thumbNumber(int slot) const { return QString::number(thumbs_.slotNumber(slot)); }

// The order matters. The strip is positioned first, then unpacked for that position, then the
// canvas hooks run (either hook may be unset and is skipped). Drawing comes last, so it paints the
// buffers just unpacked. With no show, unpack is skipped and the current buffers are drawn as they
// are.
void MainForm::refresh(RefreshStart first, bool timerOn, bool setModified) {
    if (first == RefreshStart::SelectFrame)
        selectFrame(state_.show.current(), false);
    else
        thumbs_.clear();
    if (state_.show.exists) thumbs_.unpack(state_.show.image, state_.geometry());
    if (loadFrameToCanvas) loadFrameToCanvas();
    if (renderCanvas) renderCanvas();
    if (timerOn) timer1_->start();
    if (setModified) state_.show.modified = true;
    drawThumbnails();
}

void MainForm::connectFrameDialog(QAction* action, QDialog& dialog) {
    connectLauncher(action, [this, &dialog] {
        // A dialog refused on a full show returns here with no refresh, no timer and no modified
        // flag.
        if (dialog.exec() == kRefusedAsFull) return;
        // Realigning the bar may already trigger one refresh through imageScrollChange. The
        // refresh on the next line then starts Timer1 and marks the show.
        setCurrentFrame(state_.show.current());
        refresh(RefreshStart::SelectFrame, true, true);
    });
}

// A lighter refresh: no frame selection and no canvas hooks, only the thumbnail pictures.
void MainForm::unpackThumbnails() {
    if (state_.show.exists) thumbs_.unpack(state_.show.image, state_.geometry());
    drawThumbnails();
}

// Insert, delete and cut pass true because the frame list changed, so the old thumbnails are
// cleared before the new unpack. Frame up and down pass false.
void MainForm::afterFrameOp(bool clearFirst) {
    syncFrameScroll();
    // The strip moves to the new current frame before it is unpacked, so its pictures match its labels.
    selectFrame(state_.show.current(), false);
    refresh(clearFirst ? RefreshStart::ClearThumbnails : RefreshStart::SelectFrame);
}

void MainForm::drawThumbnails() {
    const SignGeometry& g = state_.geometry();
    for (int s = 0; s < 3; ++s) {
        QImage img;
        // An invalid geometry leaves img as a null image, so every box is given an empty picture.
        if (g.valid()) {
            img = QImage(g.width, std::min<int>(g.height, 128), QImage::Format_RGB32);
            const auto& buf = thumbs_.buffers[s];
            // Buffers are row-major with kThumbRowStride entries per row. Pixel x = 3, y = 2 reads
            // entry 2 * kThumbRowStride + 3. Rows are capped at 128 and columns at the stride.
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width() && x < kThumbRowStride; ++x)
                    line[x] = toArgb(buf[static_cast<size_t>(y) * kThumbRowStride + x]);
            }
        }
        thumbBoxes_[s]->setPicture(img);
        thumbBoxes_[s]->setHighlighted(thumbs_.slotHighlighted(s, state_.show.frameCount));
        thumbBoxes_[s]->update();
    }
}

// Save is only ever enabled here, never disabled. The Light Effects bar is re-mirrored only when
// it has fallen out of step with the frame bar.
void MainForm::timer1Tick() {
    drawThumbnails();
    if (state_.show.modified) {
        if (isConnected(actions_.fileSave)) actions_.fileSave->setEnabled(true);
        if (isConnected(actions_.saveMenu)) actions_.saveMenu->setEnabled(true);
    }
    if (lImageScroll_->maximum() != imageScroll_->maximum() || lImageScroll_->value() != imageScroll_->value())
        mirrorFrameBar();
}

// ---- frame list commands ----

void MainForm::growFrames(FrameOp (*op)(Show&)) {
    if (op(state_.show) == FrameOp::Refused) {
        // Passes the count the show would have reached, for example 501 for a 500-frame show. The
        // sum is taken in 64 bits so it cannot overflow.
        prompts_.message(growthRefusedText(uint64_t(state_.show.image.frameCount()) + 1), Buttons::Ok, Icon::Warning);
        return;
    }
    afterFrameOp(true);
}

void MainForm::insertFrameClick() { growFrames(insertFrame); }

void MainForm::deleteFrameClick() {
    if (deleteFrame(state_.show) == FrameOp::Done) afterFrameOp(true);
}

void MainForm::cutFrameClick() {
    if (cutFrame(state_.show) != FrameOp::Done) return;
    actions_.pasteButton->setEnabled(true);
    afterFrameOp(true);
}

// The result of copyFrame is not checked, so paste is enabled after every copy.
void MainForm::copyFrameClick() {
    copyFrame(state_.show);
    actions_.pasteButton->setEnabled(true);
}

void MainForm::pasteFrameClick() { growFrames(pasteFrame); }

void MainForm::frameUpClick() {
    if (frameUp(state_.show) == FrameOp::Done) afterFrameOp(false);
}

void MainForm::frameDownClick() {
    if (frameDown(state_.show) == FrameOp::Done) afterFrameOp(false);
}

void MainForm::deleteAllFramesClick() {
    // Any answer other than Yes leaves the show untouched.
    if (prompts_.message("Are you sure to delete all frames?", Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    deleteAllFrames(state_.show, state_.outputImage);
    // Emptying the show also resets the brushes to red on the left and black on the right.
    state_.colors.left = kRed;
    state_.colors.right = kBlack;
    showColors();
    timer1_->start();
    // The bar is synced silently before the explicit refresh, so the emptied show is drawn only
    // once.
    syncFrameScroll();
    refresh(RefreshStart::SelectFrame);
    actions_.pen->setChecked(true);
    actions_.pen->trigger();
    syncSpeedBar();
    state_.show.modified = true;  // moving the speed bar to 9 marks the show
}

void MainForm::applyMaskFilterClick() {
    applyMaskFilter(state_.show, state_.wiring.pixelMask);
    refresh(RefreshStart::SelectFrame);
}

// ---- colours ----

void MainForm::showColors() {
    // state_.colors holds the colours, and this copies them onto the panel widgets. Each colour
    // handler changes the state first and then calls it.
    for (int i = 0; i < kColorPanelCount; ++i) panels_[i]->setColor(state_.colors.panels[i]);
    pcLeft_->setColor(state_.colors.left);
    pcRight_->setColor(state_.colors.right);
}

void MainForm::applyColorModeControls() {
    state_.applyColorModeControls();
    // The colour mode decides through state_ which panels are usable; the rest are greyed out.
    for (int i = 0; i < kColorPanelCount; ++i) panels_[i]->setEnabled(state_.colors.panelEnabled[i]);
    showColors();
}

// Both buttons can be true together, in which case both brushes take the panel's colour.
void MainForm::panelPressed(int i, bool left, bool right) {
    if (left) state_.colors.left = panels_[i]->color();
    if (right) state_.colors.right = panels_[i]->color();
    showColors();
}

void MainForm::panelDoubleClicked(int i) {
    // The dialog's result is not tested: after Cancel the panel's own colour is taken.
    const TColor c = quantizeColor(prompts_.chooseColor(state_.colors.panels[i]), state_.geometry().colorMode);
    state_.colors.colorDialog = c;
    state_.colors.panels[i] = c;
    state_.colors.left = c;
    showColors();
}

void MainForm::colorSelectChosen(TColor c) {
    state_.colors.colorSelect = c;
    // A choice from the colour button overwrites the PRed panel and the left brush.
    state_.colors.panels[PRed] = c;
    state_.colors.left = c;
    showColors();
}

}  // namespace ledshow
