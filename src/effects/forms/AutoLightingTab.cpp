/*
 * Builds the auto-effect and equalizer panels and places them on two of the main form's tab pages.
 * One PalettePanel is shared: tabChanged moves it into the group box of whichever of the two pages
 * is shown. Clicking a list item stops the main form's timer1 and starts a single-shot 100 ms
 * timer. That timer's handler loads the current frame to the canvas, runs a preview into
 * outputImage, and restarts timer1. The Apply buttons check whether the show is full, load the
 * frame, and apply to the show. afterApply then moves the palette cursor and re-syncs the main
 * form's frame view.
 */
#include "effects/forms/TabControls.h"
#include "effects/forms/AutoLightingTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "effects/Palette.h"
#include "effects/forms/PalettePanel.h"
#include "output/forms/DemoAnimForm.h"
#include "show/PaletteSeeds.h"
#include "show/forms/FullShowRefusal.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "state/SharedState.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {
namespace {

// Tab indices on the main form, used to place the panels and in tabChanged.
constexpr int kAutoLightingPage = 2, kSoundWavePage = 3;

QListWidget* iconList(const char* name) {
    auto* l = new QListWidget;
    l->setObjectName(name);
    l->setViewMode(QListView::ListMode);
    l->setIconSize(QSize(16, 16));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setMinimumWidth(170);
    return l;
}

QButtonGroup* radioGroup(QObject* owner, QGroupBox* box, const char* name, const QStringList& items, int columns) {
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    auto* group = new QButtonGroup(owner);
    // Items fill column by column: rows = ceil(items / columns), and item i goes to row i % rows
    // and column i / rows. Example: 10 items in 2 columns give 5 rows, with item 7 at row 2,
    // column 1. Button ids equal item indices, so checkedId is the item index. items must not be
    // empty, since button 0 is checked.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i]);
        r->setObjectName(QString(name) + QString::number(i));
        group->addButton(r, i);
        grid->addWidget(r, i % rows, i / rows);
    }
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

const std::vector<QIcon>& autoEffectIcons() {
    // Each effect's own sixth frame (step 2) on a 16 x 16 sign: greys under six bright colours.
    static const std::vector<QIcon> icons = [] {
        constexpr int side = 16, frames = 6;
        const SignGeometry g{side, side, 5};
        const std::string palette = "/clRed/clYellow/clLime/clAqua/clBlue/clFuchsia/";
        std::vector<TColor> cells(size_t(kMapSide) * kMapSide, 0);
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) {
                // A diagonal grey ramp: (x + y) % 16 runs 0 .. 15, giving levels 40 .. 160.
                const auto v = uint8_t(40 + 8 * ((x + y) % 16));
                cells[size_t(x) * kMapSide + y] = makeColor(v, v, v);
            }
        std::vector<QIcon> out;
        // Room for frames + 1 records.
        ByteImage image(ShowImage::recordOffset(frames + 1, g));
        for (const auto& group : autoEffectGroups())
            for (size_t k = 0; k < group.effects.size(); ++k) {
                // The effect number comes from the group's position in the vector times 10 plus
                // the index within the group, the same numbering cbAutoEffectChange uses.
                const int number = int(&group - autoEffectGroups().data()) * 10 + int(k);
                AutoFrameSink sink = AutoFrameSink::toPreview(image, g);
                runAutoEffect({number, frames, 2, 0}, side, side, cells, palette, sink);
                QImage img(side, side, QImage::Format_RGB32);
                img.fill(Qt::black);
                // An effect that writes no frame keeps a black icon.
                if (sink.written() > 0) {
                    // The last record written is read, skipping its two tag bytes, and all three
                    // planes are read.
                    const uint8_t* px = image.data() + ShowImage::recordOffset(sink.written() - 1, g) + 2;
                    const uint32_t plane = g.planeBytes();
                    for (int x = 0; x < side; ++x)
                        for (int y = 0; y < side; ++y) {
                            const uint32_t i = g.pixelIndex(x, y);
                            img.setPixel(x, y, toArgb(makeColor(px[i], px[plane + i], px[2 * plane + i])));
                        }
                }
                // Icons are stored one per effect in group order; autoEffectIcon maps an effect
                // number to its index here.
                out.emplace_back(QPixmap::fromImage(img));
            }
        return out;
    }();
    return icons;
}

AutoLightingTab::AutoLightingTab(MainForm& main, Prompts& prompts, DemoAnimForm& player, Random& random)
    : main_(main), state_(main.state()), prompts_(prompts), player_(player), random_(random) {
    setObjectName("AutoLightingTab");
    // Both preview timers are single-shot, so each click runs at most one preview after 100 ms.
    timer2_ = new QTimer(this);
    timer2_->setObjectName("Timer2");
    timer2_->setSingleShot(true);
    timer2_->setInterval(100);
    connect(timer2_, &QTimer::timeout, this, &AutoLightingTab::timer2Timer);
    timer3_ = new QTimer(this);
    timer3_->setObjectName("Timer3");
    timer3_->setSingleShot(true);
    timer3_->setInterval(100);
    connect(timer3_, &QTimer::timeout, this, &AutoLightingTab::timer3Timer);

    palette_ = new PalettePanel(main, prompts);
    gbAutoLighting_ = new QGroupBox("Auto Effects");
    gbAutoLighting_->setObjectName("GBAutoLighting");
    auto* autoRow = new QHBoxLayout(gbAutoLighting_);
    autoRow->addWidget(palette_);
    autoRow->addWidget(buildEffectControls(), 1);

    readyEffects_ = new QGroupBox("Ready Effects");
    readyEffects_->setObjectName("GBReadyEffect");
    new QVBoxLayout(readyEffects_);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 2);
    col->addWidget(gbAutoLighting_);
    col->addWidget(readyEffects_, 1);
    // Assumes the page's layout is a QVBoxLayout. The tab goes above whatever the page already
    // holds.
    static_cast<QVBoxLayout*>(main.tabPage(kAutoLightingPage)->layout())->insertWidget(0, this);

    soundWave_ = buildSoundWave();
    static_cast<QVBoxLayout*>(main.tabPage(kSoundWavePage)->layout())->insertWidget(0, soundWave_);
    connect(&main, &MainForm::tabChanged, this, &AutoLightingTab::tabChanged);
    // Enabled state follows whether a show exists from the start.
    syncFromState();
}

AutoLightingTab::~AutoLightingTab() = default;

QWidget* AutoLightingTab::buildEffectControls() {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* listCol = new QVBoxLayout;
    cbAutoEffect_ = new QComboBox;
    cbAutoEffect_->setObjectName("CBAutoEffect");
    nameControl(cbAutoEffect_, "Effect group");
    // Combo index equals group index, as autoEffectNumber and cbAutoEffectChange expect.
    for (const auto& g : autoEffectGroups()) cbAutoEffect_->addItem(g.name);
    connect(cbAutoEffect_, &QComboBox::currentIndexChanged, this, &AutoLightingTab::cbAutoEffectChange);
    lvAutoEffect_ = iconList("LVAutoEffect");
    lvAutoEffect_->setAccessibleName("Auto effects");
    connect(lvAutoEffect_, &QListWidget::itemClicked, this, &AutoLightingTab::lvAutoEffectClick);
    listCol->addWidget(cbAutoEffect_);
    listCol->addWidget(lvAutoEffect_, 1);
    row->addLayout(listCol, 1);

    auto* params = new QVBoxLayout;
    seFrameNum_ = upDown("SEFrameNum", 1, 1000, 100);
    alStep2_ = upDown("ALStep2", 1, 10, 1);
    cbPreview_ = new QCheckBox("Preview");
    cbPreview_->setObjectName("CBPreview");
    cbPreview_->setChecked(true);
    bAdd008_ = new QPushButton("Apply");
    bAdd008_->setObjectName("BAdd008");
    connect(bAdd008_, &QPushButton::clicked, this, &AutoLightingTab::bAdd008Click);
    params->addWidget(labelled("Frame :", seFrameNum_));
    params->addWidget(labelled("Step:", alStep2_));
    params->addWidget(cbPreview_);
    params->addWidget(bAdd008_);
    params->addStretch();
    row->addLayout(params);
    return w;
}

QWidget* AutoLightingTab::buildSoundWave() {
    auto* page = new QWidget;
    page->setObjectName("SoundWaveTab");
    gbEqualizer_ = new QGroupBox("Equalizer :");
    gbEqualizer_->setObjectName("GBEqualizer");
    auto* row = new QHBoxLayout(gbEqualizer_);
    // The palette panel is put here while this tab is shown (index 0 of this row).

    lvEqualizer_ = iconList("LVEqualizer");
    lvEqualizer_->setAccessibleName("Equalizer effects");
    // The four equalizer directions reuse the first four auto-effect icons, so at least four must
    // exist.
    const auto& icons = autoEffectIcons();
    const char* directions[] = {"Left", "Right", "Up", "Down"};
    for (int i = 0; i < 4; ++i) lvEqualizer_->addItem(new QListWidgetItem(icons[size_t(i)], directions[i]));
    connect(lvEqualizer_, &QListWidget::itemClicked, this, &AutoLightingTab::lvEqualizerClick);
    row->addWidget(lvEqualizer_, 1);

    auto* params = new QVBoxLayout;
    equFrameNum_ = upDown("EquFrameNum", 1, 1000, 100);
    equStep_ = upDown("EquStep", 1, 5, 1);
    equMoveStep_ = upDown("EquMoveStep", 1, 4, 1);
    equColStep_ = upDown("EquColStep", 1, 20, 1);
    cbEquPreview_ = new QCheckBox("Preview");
    cbEquPreview_->setObjectName("CBEquPreview");
    cbEquPreview_->setChecked(true);
    sButton2_ = new QPushButton("Apply");
    sButton2_->setObjectName("sButton2");
    connect(sButton2_, &QPushButton::clicked, this, &AutoLightingTab::sButton2Click);
    params->addWidget(labelled("Frame :", equFrameNum_));
    params->addWidget(labelled("Step:", equStep_));
    params->addWidget(labelled("Move Step:", equMoveStep_));
    params->addWidget(labelled("Color Step:", equColStep_));
    params->addWidget(cbEquPreview_);
    params->addWidget(sButton2_);
    params->addStretch();
    row->addLayout(params);

    auto* schemes = new QVBoxLayout;
    auto* colorBox = new QGroupBox("Color Effects :");
    equColorEffect_ = radioGroup(this, colorBox, "EquColorEffect", {"Regular", "Rainbow", "Move Left", "Move Right"}, 1);
    auto* moveBox = new QGroupBox("Move Effects : ");
    QStringList numbers;
    for (int i = 1; i <= 10; ++i) numbers << QString::number(i);
    QButtonGroup* moves = radioGroup(this, moveBox, "EquMoveEffect", numbers, 2);
    for (QAbstractButton* b : moves->buttons()) b->setAccessibleName("Move effect " + b->text());
    moveBox->setEnabled(false);  // no move effect is offered yet
    schemes->addWidget(colorBox);
    schemes->addWidget(moveBox);
    schemes->addStretch();
    row->addLayout(schemes);

    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(2, 2, 2, 2);
    col->addWidget(gbEqualizer_);
    col->addStretch();
    return page;
}

void AutoLightingTab::useShowHooks(ShowHooks& hooks) {
    // Each hook wraps the one already installed and calls it first, so other handlers keep working
    // and this tab's work runs after theirs.
    hooks.showReplaced = [this, replaced = hooks.showReplaced] {
        ShowHooks::call(replaced);
        syncFromState();
    };
    hooks.refreshPaletteView = [this, refresh = hooks.refreshPaletteView] {
        ShowHooks::call(refresh);
        palette_->refreshPaletteView();
    };
    hooks.refillAutoEffectList = [this, refill = hooks.refillAutoEffectList] {
        ShowHooks::call(refill);
        cbAutoEffectChange(cbAutoEffect_->currentIndex());
    };
}

void AutoLightingTab::syncFromState() {
    // The palette and the sound-wave page are enabled separately because neither stays inside this
    // widget: the palette moves between pages, and the sound-wave page lives on another tab.
    const bool on = state_.show.exists;
    setEnabled(on);
    soundWave_->setEnabled(on);
    palette_->setEnabled(on);
}

// ---- the automatic effects ----

void AutoLightingTab::cbAutoEffectChange(int group) {
    // Cleared before the range check, so an invalid index leaves the list empty and
    // autoEffectNumber negative.
    lvAutoEffect_->clear();
    const auto& groups = autoEffectGroups();
    if (group < 0 || group >= int(groups.size())) return;
    const auto& icons = autoEffectIcons();
    for (size_t k = 0; k < groups[size_t(group)].effects.size(); ++k) {
        const int icon = autoEffectIcon(group * 10 + int(k));
        lvAutoEffect_->addItem(new QListWidgetItem(icons[size_t(icon)], groups[size_t(group)].effects[k]));
    }
    // Selecting row 0 keeps autoEffectNumber valid after a refill.
    lvAutoEffect_->setCurrentRow(0);
}

int AutoLightingTab::autoEffectNumber() const {
    return ledshow::autoEffectNumber(cbAutoEffect_->currentIndex(), lvAutoEffect_->currentRow());
}

void AutoLightingTab::startPreview(QTimer* timer) {
    // Preview playback stops the canvas view. timer1 is restarted by showPreview, or by the timer
    // handler's early return.
    state_.runViewStop = true;
    main_.timer1()->stop();
    timer->start();
}

void AutoLightingTab::lvAutoEffectClick() {
    if (autoEffectNumber() < 0) return;  // nothing selected: nothing runs
    startPreview(timer3_);
}

void AutoLightingTab::showPreview(const AutoEffectResult& r, bool show) {
    // Errors win over the player. The player opens only with Preview checked and at least one
    // frame written, and timer1 restarts in every case.
    if (!r.error.empty()) {
        prompts_.message(r.error, Buttons::Ok, Icon::Warning);
    } else if (show && r.written > 0) {
        player_.showPreviewPlayer();
    }
    main_.timer1()->start();
}

void AutoLightingTab::timer3Timer() {
    timer3_->stop();
    const int number = autoEffectNumber();
    if (number < 0 || !state_.show.exists) {
        main_.timer1()->start();
        return;
    }
    // loadFrameToCanvas may be unset; when set, the current frame is loaded as the run's start.
    if (main_.loadFrameToCanvas) main_.loadFrameToCanvas();
    const AutoRun run{number, seFrameNum_->value(), alStep2_->value(), state_.paletteCursor.position};
    const auto r = previewAutoEffect(run, state_.show, state_.editBuffer, state_.currentPalette, state_.outputImage);
    showPreview(r, cbPreview_->isChecked());
}

void AutoLightingTab::afterApply(const AutoEffectResult& r) {
    // Nothing is synced when no frame was written. The palette cursor is written back only when
    // the run moved it. An error is still shown after a partial write.
    if (r.written > 0) {
        if (r.cursorMoved) {
            cursorWriteBack(state_.paletteCursor, r.cursor);
            palette_->placeCursor();
        }
        main_.syncFrameScroll();
        main_.selectFrame(state_.show.current(), false);
        main_.refresh(MainForm::RefreshStart::SelectFrame, false, true);
    }
    if (!r.error.empty()) prompts_.message(r.error, Buttons::Ok, Icon::Warning);
}

void AutoLightingTab::bAdd008Click() {
    const int number = autoEffectNumber();
    if (number < 0 || !state_.show.exists) return;
    // Refused before the current frame is loaded as the run's start.
    if (refusedAsFull(state_.show, prompts_)) return;
    if (main_.loadFrameToCanvas) main_.loadFrameToCanvas();
    const AutoRun run{number, seFrameNum_->value(), alStep2_->value(), state_.paletteCursor.position};
    afterApply(applyAutoEffect(run, state_.show, state_.editBuffer, state_.currentPalette));
}

// ---- the equalizer ----

EqualizerRun AutoLightingTab::equalizerRun() const {
    EqualizerRun run;
    // -1 when no direction is selected; the click handlers and the timer reject that.
    run.direction = lvEqualizer_->currentRow();
    run.frames = equFrameNum_->value();
    run.step = equStep_->value();
    run.moveStep = equMoveStep_->value();
    run.colorStep = equColStep_->value();
    // checkedId is -1 with nothing checked, which is clamped to the first scheme.
    run.scheme = EqualizerScheme(std::max(0, equColorEffect_->checkedId()));
    return run;
}

void AutoLightingTab::lvEqualizerClick() {
    if (lvEqualizer_->currentRow() < 0) return;
    startPreview(timer2_);
}

void AutoLightingTab::timer2Timer() {
    timer2_->stop();
    if (lvEqualizer_->currentRow() < 0 || !state_.show.exists) {
        main_.timer1()->start();
        return;
    }
    if (main_.loadFrameToCanvas) main_.loadFrameToCanvas();
    const auto r = previewEqualizer(equalizerRun(), state_.show, state_.currentPalette, random_, state_.outputImage);
    showPreview(r, cbEquPreview_->isChecked());
}

void AutoLightingTab::sButton2Click() {
    if (lvEqualizer_->currentRow() < 0 || !state_.show.exists) return;
    if (refusedAsFull(state_.show, prompts_)) return;
    if (main_.loadFrameToCanvas) main_.loadFrameToCanvas();
    afterApply(applyEqualizer(equalizerRun(), state_.show, state_.currentPalette, random_));
}

void AutoLightingTab::tabChanged(int index) {
    // Pages other than these two leave the palette where it is.
    QGroupBox* target = index == kSoundWavePage ? gbEqualizer_ : index == kAutoLightingPage ? gbAutoLighting_ : nullptr;
    if (!target || palette_->parentWidget() == target) return;
    // Inserting it into the other box's layout reparents it, so it leaves the previous page.
    static_cast<QBoxLayout*>(target->layout())->insertWidget(0, palette_);
    palette_->show();
}

}  // namespace ledshow
