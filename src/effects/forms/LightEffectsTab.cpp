/*
 * Builds the Light Effects tab, places it at the top of the main window's page 1, and links its
 * controls to the light-colour and auto-effect fields of the shared state. Handlers write control
 * values into the state, and syncFromState writes the state back into the controls. Effect presses
 * and auto runs go through the effect functions, and afterwards the main window's frame list,
 * selection and thumbnails are refreshed. The constructor wraps main.renderCanvas so the preview
 * repaints with the canvas. It also installs an application-wide key filter for the effect keys
 * and adds a close guard tied to busy_. useShowHooks links replacing a show or applying a colour
 * mode to a fresh sync of the controls.
 */
#include "effects/forms/TabControls.h"
#include "effects/forms/LightEffectsTab.h"

#include <optional>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "effects/forms/EffectPictures.h"
#include "effects/forms/FramePreview.h"
#include "effects/forms/SwatchPanel.h"
#include "platform/BusyGuard.h"
#include "platform/qt/InputHold.h"
#include "show/Color.h"
#include "show/forms/FullShowRefusal.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "state/SharedState.h"

namespace ledshow {
namespace {

// The keys in button order: position k is both the label of button k and the index into tags_ that
// formKeyPress looks up.
const char* const kEffectKeys = "ADWSFB";

// What each of the thirty manual effects does, as a screen reader names its button (with the key
// that runs it).
QString lightEffectName(int tag) {
    // Thirty names indexed by tag, five groups of six. With six buttons per group, tag % 6 is the
    // button's position and so its key. Tag 14, for example, gives names[14] and kEffectKeys[2],
    // which makes "Columns move up and down (W)".
    static const char* const names[] = {
        "Move left", "Move right", "Move up", "Move down", "Brighten", "Darken",
        "Halves move in", "Halves move out", "Halves move apart vertically", "Halves move together vertically",
        "Shrink to the centre", "Grow from the centre",
        "Rows move left and right", "Rows move right and left", "Columns move up and down",
        "Columns move down and up", "Rings flow in", "Rings flow out",
        "Slant up left", "Slant up right", "Slant down right", "Slant down left", "Slanted rings flow in",
        "Slanted rings flow out",
        "Square rings flow in", "Square rings flow out", "Split apart, centre left", "Split apart, centre right",
        "Halves close in", "Split apart, centre spreads"};
    const int k = tag % 6;
    return QString("%1 (%2)").arg(names[tag % 30], QChar(kEffectKeys[k]));
}
// Qt's file dialog matches name filters in any case, so this also lists ".PAL" files.
const char* const kPaletteFilter = "Palette files (*.pal)";

// The box goes into a layout, and the group is kept so its checked id can be read and its
// idClicked signal connected.
struct RadioGroup {
    QGroupBox* box;
    QButtonGroup* group;
};

// Button ids are the item indices 0..n-1, and the object names are name plus that index. Buttons
// are laid out row-major across `columns`, so with 2 columns item 3 sits at row 1, column 1. The
// button group is parented to owner because it is not a widget. Items must not be empty, since
// button 0 is checked.
RadioGroup radioGroup(QWidget* owner, const QString& name, const QString& title, const QStringList& items, int columns) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i]);
        r->setObjectName(name + QString::number(i));
        group->addButton(r, i);
        grid->addWidget(r, i / columns, i % columns);
    }
    group->button(0)->setChecked(true);
    return {box, group};
}

// A 14-pixel square of the colour; drawRect(0, 0, 13, 13) outlines its outermost pixels in gray so
// that dark colours still show an edge.
QIcon colorIcon(TColor c) {
    QPixmap pm(14, 14);
    pm.fill(QColor::fromRgb(toArgb(c)));
    QPainter p(&pm);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// One item per gradient entry, in index order, so the combo index is the gradient item stored in
// firstItem or lastItem. The combo starts disabled and lColorModeClick enables it only for Snow
// Bar.
QComboBox* gradientCombo(const QString& name, int item) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (int i = 0; i < kGradientItems; ++i) c->addItem(colorIcon(gradientItemColor(i)), kGradientItemNames[i]);
    c->setCurrentIndex(item);
    c->setEnabled(false);
    return c;
}

}  // namespace

LightEffectsTab::LightEffectsTab(MainForm& main, Prompts& prompts)
    : main_(main), state_(main.state()), prompts_(prompts) {
    setObjectName("LightEffectsTab");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 2);
    col->addWidget(buildSwatchRow());
    col->addWidget(buildColorControls());
    auto* groups = new QHBoxLayout;
    groups->addWidget(buildManualEffects());
    // Stretch factor 1 gives the auto group all spare width, so the manual group keeps its natural
    // size.
    groups->addWidget(buildAutoEffects(), 1);
    col->addLayout(groups);
    preview_ = new FramePreview(state_);
    col->addWidget(preview_);
    // Relies on page 1 having a vertical box layout; index 0 puts the tab above whatever that page
    // already holds.
    static_cast<QVBoxLayout*>(main.tabPage(1)->layout())->insertWidget(0, this);
    // Whatever redraws the canvas redraws the preview too.
    main.renderCanvas = [this, render = main.renderCanvas] {
        if (render) render();
        preview_->updateGeometry();
        preview_->update();
    };

    // An application-wide filter sees key presses whichever widget has focus; the destructor
    // removes it.
    qApp->installEventFilter(this);
    // Closing the main window is refused while busy_ is set, that is, during an auto run.
    main.addCloseGuard([this] { return !busy_; });
    // Runs last, once every control that syncFromState touches has been built.
    syncFromState();
}

LightEffectsTab::~LightEffectsTab() { qApp->removeEventFilter(this); }

LightColors& LightEffectsTab::lights() { return state_.colors.lights; }

// ---- building ----

QWidget* LightEffectsTab::buildSwatchRow() {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    plColor_ = new SwatchPanel("PLColor", 20, 24);
    plColor_->setMeaning("Light colour direction");
    // Only a left press toggles the direction; a right press on this swatch does nothing.
    connect(plColor_, &ColorPanelWidget::pressed, this, [this](bool left, bool) {
        if (left) plColorClick();
    });
    row->addWidget(plColor_);
    row->addSpacing(4);
    for (int i = 0; i < kLightSwatches; ++i) {
        auto* p = new SwatchPanel(QString("LC%1").arg(i + 1), 16, 31);
        p->setMeaning(QString("Light colour %1").arg(i + 1));
        // The right button is tested first: a right press asks for a new colour for the swatch,
        // and a left press only selects it.
        connect(p, &ColorPanelWidget::pressed, this, [this, i](bool left, bool right) {
            if (right)
                lc1MouseDown(i, true);
            else if (left)
                lc1Click(i);
        });
        lc_[static_cast<size_t>(i)] = p;
        row->addWidget(p);
    }
    row->addSpacing(8);
    auto* open = new QPushButton("Load Palette");
    open->setObjectName("OpenPalette");
    connect(open, &QPushButton::clicked, this, &LightEffectsTab::openPaletteClick);
    auto* save = new QPushButton("Save Palette");
    save->setObjectName("SavePalette");
    connect(save, &QPushButton::clicked, this, &LightEffectsTab::savePaletteClick);
    row->addWidget(open);
    row->addWidget(save);
    row->addStretch();
    return w;
}

QWidget* LightEffectsTab::buildColorControls() {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto change = radioGroup(this, "LColorChange", "Color Change", {"Fixed", "Move"}, 2);
    lColorChange_ = change.group;
    // Id 1 ("Move") sets stepOnMove, and id 0 ("Fixed") clears it.
    connect(lColorChange_, &QButtonGroup::idClicked, this, [this](int id) { lights().stepOnMove = id == 1; });
    auto mode = radioGroup(this, "LColorMode", "Change Color Mode :", {"Main Colors", "Snow Bar"}, 2);
    lColorMode_ = mode.group;
    lColorModeBox_ = mode.box;
    connect(lColorMode_, &QButtonGroup::idClicked, this, &LightEffectsTab::lColorModeClick);
    auto wave = radioGroup(this, "LWaveMode", "Wave Mode : ", {"Half Wave", "Full Wave"}, 2);
    lWaveMode_ = wave.group;
    connect(lWaveMode_, &QButtonGroup::idClicked, this, [this](int id) { lights().fullWave = id == 1; });
    lManColor_ = upDown("LManColor", 1, 20, 3);
    // Each change goes straight into the model; syncFromState blocks this signal when it sets the
    // value, so the model is not written back into itself.
    connect(lManColor_, &QSpinBox::valueChanged, this, [this](int v) { lights().changeStep = v; });
    lfColor_ = upDown("LFColor", 1, 32, 1);
    connect(lfColor_, &QSpinBox::valueChanged, this, [this](int v) { lights().fadeStep = v; });
    lFirstColor_ = gradientCombo("LFirstColor", GBlack);
    lLastColor_ = gradientCombo("LLastColor", GRed);
    // Both combos call one handler, which reads both indices, so changing either refills the
    // gradient from the current pair.
    connect(lFirstColor_, &QComboBox::currentIndexChanged, this, &LightEffectsTab::lFirstColorChange);
    connect(lLastColor_, &QComboBox::currentIndexChanged, this, &LightEffectsTab::lFirstColorChange);

    row->addWidget(change.box);
    row->addWidget(mode.box);
    row->addWidget(wave.box);
    auto* steps = new QVBoxLayout;
    steps->addWidget(labelled("Change Color Step :", lManColor_));
    steps->addWidget(labelled("Fade   Step :", lfColor_));
    row->addLayout(steps);
    auto* combos = new QVBoxLayout;
    combos->addWidget(labelled("From :", lFirstColor_));
    combos->addWidget(labelled("To :", lLastColor_));
    row->addLayout(combos);
    row->addStretch();
    return w;
}

QGroupBox* LightEffectsTab::buildManualEffects() {
    auto* box = new QGroupBox("Manual Effect : ");
    box->setObjectName("ManualEffect");
    auto* col = new QVBoxLayout(box);
    // The radio ids 0..4 are the group numbers that rgLEffeftClick turns into tags.
    auto groups = radioGroup(this, "RGLEffeft", "Effects : ", {"Move", "Doube Side", "Cross", "Slant", "Radiate"}, 5);
    rgLEffeft_ = groups.group;
    connect(rgLEffeft_, &QButtonGroup::idClicked, this, &LightEffectsTab::rgLEffeftClick);
    col->addWidget(groups.box);
    auto* buttons = new QHBoxLayout;
    for (int k = 0; k < kLightEffectButtons; ++k) {
        auto* b = new QToolButton;
        b->setObjectName(QString("LMEffect%1").arg(k + 1));
        b->setText(QString(QChar(kEffectKeys[k])));
        b->setAccessibleName(lightEffectName(k));
        b->setIcon(lightEffectPicture(k));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFixedSize(54, 30);
        b->setFocusPolicy(Qt::NoFocus);  // the keys act on the tab, not on a focused button
        // tags_ is read at click time, so after a group change the same button runs the new
        // group's effect.
        connect(b, &QToolButton::clicked, this, [this, k] { lmEffect1Click(tags_[static_cast<size_t>(k)]); });
        effectButtons_[static_cast<size_t>(k)] = b;
        buttons->addWidget(b);
    }
    buttons->addStretch();
    col->addLayout(buttons);
    auto* bottom = new QHBoxLayout;
    // Its value is the step passed with each manual effect press.
    lmud_ = upDown("LMUD", 1, kMaxLightEffectStep, 1);
    bottom->addWidget(labelled("Step :", lmud_));
    bAllOn_ = new QPushButton("All ON");
    bAllOn_->setObjectName("BAllOn");
    connect(bAllOn_, &QPushButton::clicked, this, &LightEffectsTab::bAllOnClick);
    bottom->addWidget(bAllOn_);
    bottom->addStretch();
    col->addLayout(bottom);
    col->addStretch();
    return box;
}

QGroupBox* LightEffectsTab::buildAutoEffects() {
    auto* box = new QGroupBox("Auto Effeft : ");
    box->setObjectName("AutoEffect");
    auto* row = new QHBoxLayout(box);

    auto* settings = new QVBoxLayout;
    alMode_ = new QComboBox;
    alMode_->setObjectName("ALMode");
    // autoApplyClick casts the index to AutoMoveMode, so the item order matches the enum's order.
    alMode_->addItems({"Right to Left", "Left to Right", "Down to Up", "Up to Down"});
    settings->addWidget(labelled("Mode :", alMode_));
    alStep_ = upDown("ALStep", 1, kMaxAutoStep, 1);
    settings->addWidget(labelled("Move Step:", alStep_));
    alDiv_ = upDown("ALDiv", 1, kMaxAutoAreas, 1);
    settings->addWidget(labelled("Area Division:", alDiv_));
    row->addLayout(settings);

    // The title spans four columns on row 0, and the eight swatches fill two rows of four below it
    // (swatch 5 is at row 2, column 1). `fore` chooses between the foreground and background
    // handlers.
    auto swatchBlock = [this](const QString& title, const QString& prefix, std::array<SwatchPanel*, 8>& out, bool fore) {
        auto* w = new QWidget;
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        grid->addWidget(new QLabel(title), 0, 0, 1, 4);
        for (int i = 0; i < 8; ++i) {
            auto* p = new SwatchPanel(prefix + QString::number(i + 1), 20, 20);
            p->setMeaning(QString("%1 %2").arg(title).arg(i + 1));
            connect(p, &ColorPanelWidget::pressed, this, [this, i, fore](bool left, bool right) {
                if (right)
                    fore ? fc1MouseDown(i, true) : bc1MouseDown(i, true);
                else if (left)
                    fore ? fc1Click(i) : bc1Click(i);
            });
            out[static_cast<size_t>(i)] = p;
            grid->addWidget(p, 1 + i / 4, i % 4);
        }
        return w;
    };
    row->addWidget(swatchBlock("Foreground color", "FC", fc_, true));
    row->addWidget(swatchBlock("Background color", "BC", bc_, false));

    auto* right = new QVBoxLayout;
    auto func = radioGroup(this, "ALFunc", "Function Select : ", {"Move", "Fade"}, 2);
    alFunc_ = func.group;
    // The chosen function is stored in the state, but autoApplyClick reads the checked button
    // itself.
    connect(alFunc_, &QButtonGroup::idClicked, this, [this](int id) { state_.colors.alFuncItem = id; });
    right->addWidget(func.box);
    autoApply_ = new QPushButton("Apply");
    autoApply_->setObjectName("AutoApply");
    connect(autoApply_, &QPushButton::clicked, this, &LightEffectsTab::autoApplyClick);
    right->addWidget(autoApply_);
    row->addLayout(right);
    row->addStretch();
    return box;
}

// ---- showing the shared state ----

void LightEffectsTab::showLights() {
    const LightColors& lc = lights();
    for (int i = 0; i < kLightSwatches; ++i) {
        SwatchPanel* p = lc_[static_cast<size_t>(i)];
        p->setColor(lc.swatches[static_cast<size_t>(i)]);
        // "=" marks the swatch that lc.current points at; the other swatches show no caption.
        p->setCaption(i == lc.current ? "=" : "");
        p->setCaptionBlack(lc.captionBlack[static_cast<size_t>(i)]);
    }
    plColor_->setColor(lc.directionColor);
    // The direction swatch shows ">" when stepping forward and "<" when stepping backward.
    plColor_->setCaption(lc.forward ? ">" : "<");
    plColor_->setCaptionBlack(lc.directionCaptionBlack);
}

void LightEffectsTab::showAutoSwatches() {
    const ColorState& c = state_.colors;
    for (int i = 0; i < 8; ++i) {
        fc_[static_cast<size_t>(i)]->setColor(c.foreSwatches[static_cast<size_t>(i)]);
        fc_[static_cast<size_t>(i)]->setCaption(i == c.foreIndex ? "=" : "");
        bc_[static_cast<size_t>(i)]->setColor(c.backSwatches[static_cast<size_t>(i)]);
        bc_[static_cast<size_t>(i)]->setCaption(i == c.backIndex ? "=" : "");
    }
}

void LightEffectsTab::syncFromState() {
    ColorState& c = state_.colors;
    const LightColors& lc = c.lights;
    // The tab is usable only with a show and a valid geometry, the same condition FramePreview
    // needs to draw.
    setEnabled(state_.show.exists && state_.geometry().valid());
    {
        // Blocks signals while the state is written into these controls, so their handlers do not
        // run. Otherwise, for example, lFirstColorChange would refill the gradient and move the
        // focus.
        const QSignalBlocker b1(lFirstColor_), b2(lLastColor_), b3(lfColor_), b4(lManColor_);
        lFirstColor_->setCurrentIndex(lc.firstItem);
        lLastColor_->setCurrentIndex(lc.lastItem);
        lfColor_->setValue(lc.fadeStep);
        lManColor_->setValue(lc.changeStep);
    }
    // setChecked does not emit idClicked, so the radio groups need no blocker.
    lColorMode_->button(lc.snowBar ? 1 : 0)->setChecked(true);
    lColorChange_->button(lc.stepOnMove ? 1 : 0)->setChecked(true);
    lWaveMode_->button(lc.fullWave ? 1 : 0)->setChecked(true);
    lColorModeBox_->setEnabled(c.lColorModeEnabled);
    alFunc_->button(1)->setEnabled(c.alFuncEnabled);
    // "Fade" is shown as chosen only when it is allowed. When it is not, the stored item is forced
    // back to 0 so the model agrees with the checked "Move".
    alFunc_->button(c.alFuncItem == 1 && c.alFuncEnabled ? 1 : 0)->setChecked(true);
    if (!c.alFuncEnabled) c.alFuncItem = 0;
    showLights();
    showAutoSwatches();
}

void LightEffectsTab::useShowHooks(ShowHooks& hooks) {
    // Each hook keeps the previous one and calls it inside its own step. For a replaced show, the
    // hidden cells are cleared before the previous hook runs, and the controls are synced after
    // it.
    hooks.showReplaced = [this, replaced = hooks.showReplaced] {
        clearHiddenCells(state_.editBuffer, state_.geometry());
        ShowHooks::call(replaced);
        syncFromState();
    };
    hooks.colorModeApplied = [this, applied = hooks.colorModeApplied] {
        ShowHooks::call(applied);
        syncFromState();
    };
    hooks.resetLightStepping = [this, reset = hooks.resetLightStepping] {
        ShowHooks::call(reset);
        // The hold count is cleared after the previous reset has run.
        lights().holdCount = 0;
    };
}

// ---- manual effects ----

void LightEffectsTab::rgLEffeftClick(int group) {
    // Group g puts tags g*6..g*6+5 on the six buttons. Group 3, for example, gives tags 18..23,
    // and button 0 becomes "Slant up left (A)".
    for (int k = 0; k < kLightEffectButtons; ++k) {
        const int tag = group * kLightEffectButtons + k;
        tags_[static_cast<size_t>(k)] = tag;
        effectButtons_[static_cast<size_t>(k)]->setIcon(lightEffectPicture(tag));
        effectButtons_[static_cast<size_t>(k)]->setToolTip(QString("Effect %1").arg(tag));
        effectButtons_[static_cast<size_t>(k)]->setAccessibleName(lightEffectName(tag));
    }
    // Moves the focus off the radio group onto "All ON", because the effect buttons never take
    // focus.
    bAllOn_->setFocus();
}

void LightEffectsTab::lmEffect1Click(int tag) {
    // Presses are ignored while an auto run is busy.
    if (busy_) return;
    afterEffect(pressLightEffect(state_.show, state_.editBuffer, lights(), tag, lmud_->value()));
}

void LightEffectsTab::bAllOnClick() {
    if (busy_) return;
    afterEffect(pressAllOn(state_.show, state_.editBuffer, lights()));
}

void LightEffectsTab::afterEffect(EffectResult r) {
    // Without a sign nothing happened, so nothing is refreshed.
    if (r == EffectResult::NoSign) return;
    if (r == EffectResult::Refused) {
        // The count is widened before adding 1, and frameCount() + 1 is the size the show would
        // have reached.
        prompts_.message(growthRefusedText(uint64_t(state_.show.image.frameCount()) + 1), Buttons::Ok, Icon::Warning);
        return;
    }
    main_.syncFrameScroll();
    main_.selectFrame(state_.show.current(), false);
    main_.refresh(MainForm::RefreshStart::ClearThumbnails, false, true);
    // The light colours are reshown because the effect function receives them and may have stepped
    // the current swatch.
    showLights();
}

bool LightEffectsTab::formKeyPress(QChar key) {
    // The key is upper-cased first, so 'w' finds 'W' at index 2 and runs tags_[2].
    const char* hit = std::strchr(kEffectKeys, key.toUpper().toLatin1());
    // strchr also matches the terminating zero, which is what a null key or a character outside
    // Latin-1 turns into; !*hit rejects that match.
    if (key.isNull() || !hit || !*hit) return false;
    lmEffect1Click(tags_[static_cast<size_t>(hit - kEffectKeys)]);
    return true;
}

bool LightEffectsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only key presses for widgets inside the main window are considered.
    if (!w || w->window() != &main_) return false;
    // The event passes every widget from the focused one up to the window: act on its first stop.
    QWidget* focus = QApplication::focusWidget();
    // A key press travels from the focused widget up through its parents. The key acts at the
    // focused widget, or at the window itself when nothing has focus, so it runs once even though
    // the filter sees it at each stop.
    if (focus ? w != focus : w != w->window()) return false;
    // The key acts only while page 1 is the current tab and the tab is enabled, that is, while a
    // sign exists.
    if (main_.pageControl()->currentWidget() != main_.tabPage(1) || !isEnabled()) return false;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.size() == 1) formKeyPress(text[0]);
    // Lets pending paints and timers run before the key goes on, without handling further user
    // input inside this one. Returning false always passes the key on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return false;
}

// ---- light colours ----

TColor LightEffectsTab::askColor() {
    // The main window's colour dialog opens at the colour it last held; its answer is snapped to the
    // colour mode and kept as its colour.
    TColor& dialog = state_.colors.colorDialog;
    dialog = quantizeColor(prompts_.chooseColor(dialog), state_.geometry().colorMode);
    return dialog;
}

void LightEffectsTab::lc1Click(int i) {
    selectLightSwatch(lights(), i);
    showLights();
}

void LightEffectsTab::lc1MouseDown(int i, bool right) {
    // Only a right press opens the dialog. The chosen colour is stored in the swatch, and lc1Click
    // then selects it and redraws.
    if (!right) return;
    const TColor c = askColor();
    lights().swatches[static_cast<size_t>(i)] = c;
    lc1Click(i);
}

void LightEffectsTab::plColorClick() {
    // Flips the stepping direction that the direction swatch's caption shows.
    lights().forward = !lights().forward;
    showLights();
}

void LightEffectsTab::lFirstColorChange() {
    lights().firstItem = lFirstColor_->currentIndex();
    lights().lastItem = lLastColor_->currentIndex();
    // Refills the light swatches along the gradient between the two chosen items.
    fillLightGradient(lights());
    showLights();
    bAllOn_->setFocus();
}

void LightEffectsTab::lColorModeClick(int item) {
    const bool snow = item == 1;
    lights().firstItem = lFirstColor_->currentIndex();
    lights().lastItem = lLastColor_->currentIndex();
    // Both combo indices are stored first, so the mode change works from the current pair.
    setLightColorMode(lights(), snow);
    {
        const QSignalBlocker b(lfColor_);
        // The fade spin is reset to 1 with its signal blocked, so the handler that writes fadeStep
        // does not run for this change.
        lfColor_->setValue(1);
    }
    lFirstColor_->setEnabled(snow);
    lLastColor_->setEnabled(snow);
    lfColor_->setEnabled(!snow);  // no fading along a gradient
    showLights();
}

void LightEffectsTab::openPaletteClick() {
    const auto path = prompts_.openFile({"Load Palette", kPaletteFilter, "pal", {}});
    // A cancelled dialog changes nothing.
    if (!path) return;
    // The current swatch takes its new colour only when it is next chosen or stepped to.
    if (const std::string why = readPaletteFile(*path, lights().swatches); !why.empty()) {
        prompts_.error(why);
        return;
    }
    showLights();
}

void LightEffectsTab::savePaletteClick() {
    const auto path = prompts_.saveFile({"Save Palette", kPaletteFilter, "pal", {}});
    // A cancelled dialog and an empty path are both treated as no save.
    if (!path || path->empty()) return;
    if (const std::string why = writePaletteFile(*path, lights().swatches); !why.empty()) prompts_.error(why);
}

// ---- auto move and fade ----

void LightEffectsTab::pickAutoColor(int i, bool fore, bool askDialog) {
    // A left press only selects the swatch's stored colour as the auto colour. A right press first
    // stores a newly chosen colour in the swatch.
    ColorState& c = state_.colors;
    auto& row = fore ? c.foreSwatches : c.backSwatches;
    if (askDialog) row[static_cast<size_t>(i)] = askColor();
    (fore ? c.foreIndex : c.backIndex) = i;
    (fore ? c.autoFore : c.autoBack) = row[static_cast<size_t>(i)];
    showAutoSwatches();
}

void LightEffectsTab::fc1Click(int i) { pickAutoColor(i, true, false); }
void LightEffectsTab::fc1MouseDown(int i, bool right) {
    if (right) pickAutoColor(i, true, true);
}
void LightEffectsTab::bc1Click(int i) { pickAutoColor(i, false, false); }
void LightEffectsTab::bc1MouseDown(int i, bool right) {
    if (right) pickAutoColor(i, false, true);
}

void LightEffectsTab::autoApplyClick() {
    // busy_ is the flag that the manual effects, this method and the close guard all test.
    if (busy_ || !state_.show.exists || !state_.geometry().valid()) return;
    // A show that is already full is refused, and refusedAsFull tells the user, before anything is
    // locked.
    if (refusedAsFull(state_.show, prompts_)) return;
    const BusyGuard guard(busy_);
    stopRun_ = false;
    // Nothing may start, switch tabs or close while the frames are made; Esc stops the run. The
    // hold ends with the run, before its outcome is told.
    std::optional<InputHold> hold(std::in_place, [this] { stopRun_ = true; });
    main_.timer1()->stop();
    // The starting frame count is used in the final message to give the total reached.
    const uint64_t before = state_.show.image.frameCount();
    // Called after each frame: it updates the frame scroll, redraws the canvas and the preview,
    // and lets all events run so Esc can set stopRun_. Returning false ends the run.
    const auto frameDone = [this] {
        main_.syncFrameScroll();
        if (main_.renderCanvas) main_.renderCanvas();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !stopRun_;
    };
    const ColorState& c = state_.colors;
    const bool fade = alFunc_->checkedId() == 1;
    const int step = alStep_->value();
    const auto mode = static_cast<AutoMoveMode>(alMode_->currentIndex());
    // The number of frames the run means to make, needed only for the message when the show fills
    // up first.
    const uint64_t wanted =
        fade ? autoFadeFrames(step) : planAutoMove(state_.geometry(), mode, step, alDiv_->value()).frames;
    const AutoRunResult r =
        fade ? runAutoFade(state_.show, state_.editBuffer, step, c.autoFore, c.autoBack, frameDone)
             : runAutoMove(state_.show, state_.editBuffer, mode, step, alDiv_->value(), c.autoFore, c.autoBack,
                           frameDone);
    // The hold is held in an optional so it can end here, before the refresh and the message.
    hold.reset();
    main_.syncFrameScroll();
    main_.selectFrame(state_.show.current(), false);
    main_.refresh(MainForm::RefreshStart::ClearThumbnails, true, true);
    // A refused run kept r.made frames: the message gives that, the planned count, and the count
    // the show would have reached with one more.
    if (r.refused)
        prompts_.message(framesKeptText(r.made, wanted, before + r.made + 1), Buttons::Ok, Icon::Warning);
}

}  // namespace ledshow
