/*
 * Builds the sign setup dialog, where a lighting type, a width and height and a colour type define
 * a new show, and UpDown, the arrow pair that steps a size field within a SizeRange. Showing the
 * dialog stops Timer1, keeps the show's geometry in saved_ and seeds the current palette; any
 * close through done turns Timer1 back on. Choosing a lighting type gives both size fields their
 * range. Wiring and Design View write a typed geometry into the show before their hooks; reject
 * puts saved_ back, while OK builds the new show and calls the hooks that redraw the main window.
 */
#include "show/forms/SignSetupForm.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "show/PaletteSeeds.h"

namespace ledshow {

UpDown::UpDown(QLineEdit* edit, QWidget* parent) : QWidget(parent), edit_(edit) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName("Up");
    down_->setAccessibleName("Down");
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Auto-repeat: holding an arrow keeps clicking, one step each time.
        b->setFixedSize(18, 12);
        l->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setRange(const SizeRange& r) {
    min_ = r.min;
    max_ = r.max;
    position_ = r.position;
    // The edit shows the range's starting position at once.
    edit_->setText(QString::number(position_));
}

void UpDown::step(int delta) {
    // The arrows start from what the edit shows when it holds a number.
    bool ok = false;
    const int typed = edit_->text().trimmed().toInt(&ok);
    if (ok) position_ = typed;
    // Example: range 1 to 64, edit "70", up: 71 is clamped to 64. Edit "abc" keeps the last
    // position and steps from that.
    position_ = std::clamp(position_ + delta, min_, max_);
    edit_->setText(QString::number(position_));
}

TFSign::TFSign(SharedState& state, Prompts& prompts, ShowHooks& hooks, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), hooks_(hooks) {
    setObjectName("FSign");
    setWindowTitle("Setup Sign Dimention");
    // No border icons and no resizing: the dialog is always exactly as large as its controls need,
    // so the frame of " Mode Select  " is drawn whole.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    // SetFixedSize holds the dialog at its layout's size hint.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* modeBox = new QGroupBox(" Mode Select  ", this);
    modeBox->setObjectName("ModeSelect");
    outer->addWidget(modeBox);
    auto* pages = new QTabWidget(modeBox);
    (new QVBoxLayout(modeBox))->addWidget(pages);
    auto* page = new QWidget(pages);
    pages->addTab(page, "Lighting");
    auto* pageLayout = new QVBoxLayout(page);

    auto* rg = new QGroupBox("Lighting Type : ", page);
    rg->setObjectName("RGLighting");
    auto* rgLayout = new QVBoxLayout(rg);
    const char* items[3] = {"General", "One Line Strip (1000)", "Two Line Strip (1000)"};
    for (int i = 0; i < 3; ++i) {
        lighting_[i] = new QRadioButton(items[i], rg);
        lighting_[i]->setObjectName(QString("RGLighting%1").arg(i));
        rgLayout->addWidget(lighting_[i]);
        // Only a change of type resets the sizes: clicking the type already chosen keeps what was typed.
        connect(lighting_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled also fires with false for the button being left; only the newly checked one
            // acts.
            if (on) rgLightingClick(static_cast<LightingType>(i));
        });
    }
    pageLayout->addWidget(rg);

    auto* form = new QFormLayout;
    auto sizeRow = [&](const char* caption, const char* editName, const char* upDownName, QLineEdit*& edit, UpDown*& ud) {
        edit = new QLineEdit(page);
        edit->setObjectName(editName);
        ud = new UpDown(edit, page);
        ud->setObjectName(upDownName);
        // The caption labels a row of two controls, so a screen reader gets the names from here.
        const QString name = QString(caption).remove(" :");
        edit->setAccessibleName(name);
        ud->setAccessibleName(name);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(ud);
        form->addRow(caption, row);
    };
    sizeRow("Height (Pixels) :", "LiHeight", "UDLHeight", liHeight_, udlHeight_);
    sizeRow("Width (Pixels) :", "LiWidth", "UDLWidth", liWidth_, udlWidth_);
    cblColor_ = new QComboBox(page);
    cblColor_->setObjectName("CBLColor");
    cblColor_->addItems({"R      Level", "RGB Level"});
    form->addRow("Color Type :", cblColor_);
    pageLayout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    bWiring_ = new QPushButton("Wiring", this);
    bWiring_->setObjectName("BWiring");
    bDesignView_ = new QPushButton("Design View", this);
    bDesignView_->setObjectName("BDesignView");
    bbOk_ = new QPushButton("OK", this);
    bbOk_->setObjectName("BBOK");
    bbOk_->setDefault(true);
    bbCancel_ = new QPushButton("Cancel", this);
    bbCancel_->setObjectName("BBCancel");
    for (QPushButton* b : {bWiring_, bDesignView_, bbOk_, bbCancel_}) buttons->addWidget(b);
    outer->addLayout(buttons);

    // Each keystroke in the width passes through liWidthChange; leaving either size field snaps it
    // into the current type's range.
    connect(liWidth_, &QLineEdit::textChanged, this, [this] { liWidthChange(); });
    connect(liWidth_, &QLineEdit::editingFinished, this,
            [this] { holdToRange(liWidth_, lightingRanges(lightingType()).width); });
    connect(liHeight_, &QLineEdit::editingFinished, this,
            [this] { holdToRange(liHeight_, lightingRanges(lightingType()).height); });
    connect(bWiring_, &QPushButton::clicked, this, [this] { bWiringClick(); });
    connect(bDesignView_, &QPushButton::clicked, this, [this] { bDesignViewClick(); });
    connect(bbOk_, &QPushButton::clicked, this, [this] { bbOkClick(); });
    connect(bbCancel_, &QPushButton::clicked, this, [this] { bbCancelClick(); });

    // General and RGB Level are the choices when the dialog is first built.
    lighting_[0]->setChecked(true);
    rgLightingClick(LightingType::General);
    cblColor_->setCurrentIndex(1);
}

LightingType TFSign::lightingType() const {
    for (int i = 0; i < 3; ++i)
        if (lighting_[i]->isChecked()) return static_cast<LightingType>(i);
    // Falls back to General when no button is checked.
    return LightingType::General;
}

void TFSign::showEvent(QShowEvent* e) {
    formShow();
    QDialog::showEvent(e);
}

void TFSign::formShow() {
    // Timer1 stays off for as long as the dialog is up; done turns it on again.
    ShowHooks::call(hooks_.setTimer1, false);
    // saved_ is what reject restores after Wiring or Design View wrote a new geometry.
    saved_ = state_.show.geometry;
    state_.currentPalette = seedPalette(1);
}

void TFSign::rgLightingClick(LightingType t) {
    // Checking the button that is already checked emits nothing, so the call from its own toggled
    // handler does not come back here.
    lighting_[static_cast<int>(t)]->setChecked(true);
    const LightingRanges r = lightingRanges(t);
    udlHeight_->setRange(r.height);
    udlWidth_->setRange(r.width);
    // A type may fix the height, making the height field read-only.
    liHeight_->setReadOnly(r.heightReadOnly);
}

void TFSign::liWidthChange() {
    const std::string text = liWidth_->text().toStdString();
    const std::string capped = capTypedWidth(text);
    // Setting the text emits textChanged again; the comparison means unchanged text is not set.
    if (capped != text) liWidth_->setText(QString::fromStdString(capped));
}

void TFSign::holdToRange(QLineEdit* edit, const SizeRange& r) {
    // Text that typedSize rejects is left as typed, for readSize to report at Wiring, Design View
    // or OK.
    if (auto v = typedSize(edit->text().toStdString(), r)) {
        const QString t = QString::number(*v);
        if (t != edit->text()) edit->setText(t);
    }
}

std::optional<int> TFSign::readSize(QLineEdit* edit, const SizeRange& r) {
    const auto v = typedSize(edit->text().toStdString(), r);
    if (!v) {
        prompts_.error("'" + edit->text().toStdString() + "' is not a valid whole number.");
        return std::nullopt;
    }
    // The field is rewritten with the value typedSize returned, so it shows exactly the size that
    // is used.
    edit->setText(QString::number(*v));
    return v;
}

std::optional<SignGeometry> TFSign::typedGeometry(uint8_t colorMode) {
    const LightingRanges r = lightingRanges(lightingType());
    // Width is read first: a bad width is reported and the height is not looked at.
    const auto w = readSize(liWidth_, r.width);
    if (!w) return std::nullopt;
    const auto h = readSize(liHeight_, r.height);
    if (!h) return std::nullopt;
    return SignGeometry{static_cast<uint16_t>(*w), static_cast<uint16_t>(*h), colorMode};
}

void TFSign::bWiringClick() {
    // Wiring and Design View take previewColorModeForItem, while OK takes colorModeForItem, for
    // the same colour type item.
    const auto g = typedGeometry(previewColorModeForItem(cblColor_->currentIndex()));
    if (!g) return;
    state_.show.geometry = *g;
    // The geometry is written before the wiring reset and before the editor opens, so both see the
    // typed size; Cancel later restores saved_.
    resetWiringForNewSign(state_.wiring, g->width, g->height);
    ShowHooks::call(hooks_.openWiringEditor);
}

void TFSign::bDesignViewClick() {
    const auto g = typedGeometry(previewColorModeForItem(cblColor_->currentIndex()));
    if (!g) return;
    state_.show.geometry = *g;
    ShowHooks::call(hooks_.openDesignView);
}

void TFSign::bbOkClick() {
    const auto g = typedGeometry(colorModeForItem(cblColor_->currentIndex()));
    if (!g) return;
    // createNewShow gets the canvas box the main window reports, or a default CanvasBox when no
    // hook is set.
    createNewShow(state_, *g, hooks_.box());
    ShowHooks::call(hooks_.resetLightStepping);
    ShowHooks::call(hooks_.showReplaced);
    ShowHooks::call(hooks_.colorModeApplied);
    ShowHooks::call(hooks_.flashPreviewScaleChanged);
    ShowHooks::call(hooks_.refillAutoEffectList);
    // accept ends in done, which turns Timer1 back on after the hooks have run.
    accept();
}

void TFSign::bbCancelClick() { reject(); }

// Cancel and the Escape key both reach this override.
void TFSign::reject() {
    // The Wiring and Design View buttons may have changed the sign; the show in memory is still the
    // old one, so its size and colour mode come back.
    state_.show.geometry = saved_;
    QDialog::reject();
}

void TFSign::done(int r) {
    // Both accept and reject end here, so Timer1 is back on after every close.
    QDialog::done(r);
    ShowHooks::call(hooks_.setTimer1, true);
}

}  // namespace ledshow
