/*
 * Implements the "Load SWF Files" dialog. It lays out a Flash player with a transport bar, a frame
 * slider and zoom, a range picker that draws frames of the show, and the load-type, mix-rate,
 * filter and grey-tint choices. ImportDialog supplies the buttons, status bar and batch start.
 * This class overrides prepareShowing, which resets the choices and sizes the player each time the
 * dialog is shown, and runBatch, which stops the player, disables the inputs, runs the chosen mode
 * through runMode and reports the outcome. Player paints, slider drags and loads all lead to the
 * same refresh of the slider, frame number, incomplete notice and buttons.
 */
#include "import/forms/SwfForm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "import/forms/FlashMovieFrames.h"
#include "import/forms/ImportWidgets.h"
#include "import/forms/MoviePanelBox.h"
#include "platform/BusyGuard.h"
#include "platform/FileKind.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/FlashView.h"
#include "show/forms/FrameRangePicker.h"

namespace ledshow {
namespace {

// A radio group of `columns` columns.
QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& items, int columns,
                      QButtonGroup* group) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    // The row count is items divided by columns, rounded up; 8 tints in 2 columns give 4 rows, so
    // item 5 lands in row 1 of column 1.
    const int rows = (items.size() + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i]);
        // The button id is the item's index, so checkedId can be cast to the enum the items list
        // in order.
        group->addButton(r, i);
        // Items run down the first column, then the next.
        grid->addWidget(r, i % rows, i / rows);
    }
    // The first item starts checked; the list needs at least one item.
    group->button(0)->setChecked(true);
    return box;
}

// The player box is never larger than this; a larger player scrolls in it.
constexpr QSize kPlayerBoxMax{820, 300};

}  // namespace

TFSwf::TFSwf(SharedState& state, Prompts& prompts, std::function<void()> showPreview, QWidget* parent)
    : ImportDialog("FSwf", "Load SWF Files", state.show, prompts, std::move(showPreview), parent), state_(state) {
    auto* col = new QVBoxLayout(this);
    col->addWidget(buildPlayer(), 1);

    range_ = new FrameRangePicker;
    // The picker draws frame f of the show's image at the sign's geometry; a negative f is drawn
    // as frame 0.
    range_->setFrameDrawer([this](int f) {
        return frameToBitmap(state_.show.image, state_.geometry(), static_cast<uint32_t>(std::max(f, 0)));
    });
    // Moving First changes where a Foreground load ends, so the shown Last is recomputed.
    connect(range_, &FrameRangePicker::firstChanged, this, &TFSwf::showForegroundEnd);
    col->addWidget(range_);
    col->addWidget(buildOptions());

    addButtons(col, "BBLoadSWF");
    connect(bbLoad_, &QPushButton::clicked, this, &TFSwf::bbLoadSwfClick);
    addStatusBar(col);
    // At the status bar's right end, beside the progress: says so while the frame shown is drawn in
    // part only, and a reader speaks it as it appears; hidden while the frame is whole. Its room is
    // kept, so the dialog does not change as it plays.
    lIncomplete_ = new Notice;
    lIncomplete_->setObjectName("LIncomplete");
    lIncomplete_->setMinimumWidth(lIncomplete_->fontMetrics().horizontalAdvance(kFrameIncomplete));
    statusBar()->addPermanentWidget(lIncomplete_);
    // At construction the player has no movie, so this sets the slider to its minimum range and
    // disables it and the speed bar.
    movieChange();
}

TFSwf::~TFSwf() = default;

QWidget* TFSwf::buildPlayer() {
    auto* box = new QGroupBox;
    auto* col = new QVBoxLayout(box);
    sFP_ = new FlashView;
    sFP_->setObjectName("sFP");
    sbPanel_ = new MoviePanelBox("SBPanel", "ImagePanel", sFP_);
    sbPanel_->setAccessibleName("Movie");
    col->addWidget(sbPanel_, 1);

    player_ = PlayerBar::build();
    speedBar_ = player_.bar;
    // The player bar's widgets are kept in fields so the dialog can enable and read them directly.
    playBtn_ = player_.play, stopBtn_ = player_.stop, rewindBtn_ = player_.rewind;
    backBtn_ = player_.back, nextBtn_ = player_.next, forwardBtn_ = player_.forward;
    frameNo_ = player_.frameNo;
    auto* label3 = new QLabel("Zoom :");
    label3->setObjectName("Label3");
    scrollBar7_ = new QScrollBar(Qt::Horizontal);
    scrollBar7_->setObjectName("ScrollBar7");
    label3->setBuddy(scrollBar7_);
    scrollBar7_->setRange(20, 180);
    scrollBar7_->setValue(100);
    scrollBar7_->setMinimumWidth(120);
    auto* row = new QHBoxLayout;
    row->addWidget(speedBar_, 1);
    row->addSpacing(16);
    row->addWidget(label3);
    row->addWidget(scrollBar7_);
    col->addLayout(row);

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName("Slider");
    slider_->setAccessibleName("Frame position");
    // The range 0..1 holds only until movieChange sets the maximum to the movie's last frame.
    slider_->setRange(0, 1);
    slider_->setSingleStep(1);
    // The filter tracks mouse press and release, so sliderChange can tell a user drag from moves
    // made by painting.
    slider_->installEventFilter(this);
    col->addWidget(slider_);

    FlashView* movie = sFP_;
    // The bar reads and drives the movie only through these callbacks, which capture the view
    // pointer; refresh later re-reads them.
    controls_ = {.play = [movie] { movie->play(); },
                 .stop = [movie] { movie->stop(); },
                 .go = [movie](int n) { movie->gotoFrame(n); },
                 .current = [movie] { return movie->currentFrame(); },
                 .count = [movie] { return movie->frameCount(); },
                 .loop = [movie] { return movie->loop(); },
                 .playing = [movie] { return movie->isPlaying(); }};
    player_.drive(this, controls_);
    connect(slider_, &QSlider::valueChanged, this, &TFSwf::sliderChange);
    // Each paint reports the frame index drawn, which keeps the slider, number and buttons in step
    // while the movie plays.
    connect(sFP_, &FlashView::painted, this, &TFSwf::sfpPaint);
    connect(scrollBar7_, &QScrollBar::valueChanged, this, [this](int zoom) { sFP_->setZoom(zoom); });
    return box;
}

QWidget* TFSwf::buildOptions() {
    auto* options = new QWidget;
    auto* row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    // The ids of the load-type buttons are used as SwfLoadType values (see loadType and
    // prepareShowing).
    loadTypes_ = new QButtonGroup(this);
    row->addWidget(radioGroup("RGLoadType", "Load Type :", {"New Movie", "Foreground", "Background", "Mix"}, 1,
                              loadTypes_));
    connect(loadTypes_, &QButtonGroup::idClicked, this, [this] { rgLoadTypeClick(); });

    auto* mixCol = new QVBoxLayout;
    label1_ = new QLabel("Mix Rate Percent");
    label1_->setObjectName("Label1");
    tbMix_ = new QSlider(Qt::Horizontal);
    tbMix_->setObjectName("TBMix");
    label1_->setBuddy(tbMix_);
    // The mix rate runs from 0 to 20 in steps of 1; prepareShowing sets it to 10, and options
    // passes it on as mixRate.
    tbMix_->setRange(0, 20);
    tbMix_->setTickPosition(QSlider::TicksBelow);
    tbMix_->setPageStep(1);
    mixCol->addStretch();
    mixCol->addWidget(label1_);
    mixCol->addWidget(tbMix_);
    mixCol->addStretch();
    row->addLayout(mixCol, 1);

    filters_ = new QButtonGroup(this);
    row->addWidget(radioGroup("RGFilter", "Load Filter : ", {"Linear", "NonLinear"}, 2, filters_));
    // NonLinear (id 1) is the default; options maps id 1 to NonLinear and any other id to Linear.
    filters_->button(1)->setChecked(true);
    greyTints_ = new QButtonGroup(this);
    row->addWidget(radioGroup("RGCOLOR", "Choose Grey Type:",
                              {"None", "White", "Red", "Green", "Blue", "Yellow", "Fuchsia", "Aqua"}, 2, greyTints_));
    return options;
}

void TFSwf::layoutPlayer() {
    const SignGeometry& g = state_.geometry();
    sampleScale_ = swfSampleScale(g.width);
    // The view is the sign's size times the sample scale, each side at least 1.
    const QSize view(std::max<int>(g.width, 1) * sampleScale_, std::max<int>(g.height, 1) * sampleScale_);
    // The panel is centred in the box, except that a wide sign starts at the box's left edge.
    sbPanel_->place(view, 10, {.wideEdge = 2, .alwaysWide = g.width > 384}, {.wideEdge = 2});
    // Worked example: a 192x32 view gives a 212x52 panel; with a frame width of 1 the preferred
    // size is 222x62. Each side is capped at kPlayerBoxMax before the frame is added, so a
    // 1000-wide panel asks for 820 plus the frame.
    const QSize panel = view + QSize(20, 20);
    const int frame = 2 * sbPanel_->frameWidth() + 8;
    sbPanel_->setPreferredSize({std::min(panel.width(), kPlayerBoxMax.width()) + frame,
                                std::min(panel.height(), kPlayerBoxMax.height()) + frame});
}

void TFSwf::updatePlayerButtons() { player_.refresh(controls_); }

void TFSwf::sfpPaint(int frame) {
    {
        // The blocker keeps this paint-driven move from reaching sliderChange, which during a drag
        // would seek again.
        const QSignalBlocker block(slider_);
        slider_->setValue(frame);
    }
    // Frames are shown numbered from 1.
    frameNo_->setText(QString::number(frame + 1));
    showWhetherWhole();
    // A movie that does not loop stops by itself at its end: the buttons follow.
    updatePlayerButtons();
}

void TFSwf::showWhetherWhole() {
    lIncomplete_->tell(sFP_->frameIncomplete() ? kFrameIncomplete : QString());
}

void TFSwf::sliderChange(int value) {
    // Only moves made while a mouse button is down on the slider seek; keyboard or wheel steps do
    // not move the movie.
    if (!sliderDragging_) return;
    sFP_->gotoFrame(value);
    const QSignalBlocker block(slider_);
    // The slider snaps to the frame the player actually reached; it is blocked so that this does
    // not seek again.
    slider_->setValue(sFP_->currentFrame());
}

bool TFSwf::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_) {
        if (event->type() == QEvent::MouseButtonPress) {
            sliderDragging_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            sliderDragging_ = false;
            // The buttons refresh when the drag ends.
            updatePlayerButtons();
        }
    }
    // The event is always passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}

void TFSwf::prepareShowing() {
    const SignGeometry& g = state_.geometry();
    // The last frame is the lower of nav.max and the image's last frame, clamped to 0..kMaxFrames:
    // nav.max 500 with 300 frames gives 299.
    const int lastFrame = std::clamp<int64_t>(
        std::min<int64_t>(state_.show.nav.max, int64_t(state_.show.image.frameCount()) - 1), 0, kMaxFrames);
    range_->prepare(state_.show.current(), lastFrame, g.width, g.height);
    // Every showing resets the load type to New Movie and the mix rate to 10, and re-sizes the
    // player for the current sign.
    loadTypes_->button(int(SwfLoadType::NewMovie))->setChecked(true);
    rgLoadTypeClick();
    tbMix_->setValue(10);
    layoutPlayer();
}

// If no button is checked, checkedId is -1, which maps to 0 (New Movie).
SwfLoadType TFSwf::loadType() const { return static_cast<SwfLoadType>(std::max(loadTypes_->checkedId(), 0)); }

void TFSwf::rgLoadTypeClick() {
    const SwfLoadType type = loadType();
    // The range, mix rate and its label apply only to the three modes that compose into existing
    // frames.
    const bool range = type != SwfLoadType::NewMovie;
    range_->setRangeEnabled(range);
    tbMix_->setEnabled(range);
    label1_->setEnabled(range);
    // Foreground ends where the movie ends: the Last bar is not used, and shows that end.
    if (type == SwfLoadType::Foreground) {
        range_->lastScroll()->setEnabled(false);
        range_->lastNumber()->setEnabled(false);
    }
    showForegroundEnd();
}

void TFSwf::showForegroundEnd() {
    if (loadType() != SwfLoadType::Foreground) {
        range_->showLastAs(range_->last());
        return;
    }
    // For Foreground, the shown Last is foregroundEnd of First, the movie's frame count and the
    // show's last frame, never below First; the picker's own Last stays unused.
    const int lastFrame = std::max<int>(static_cast<int>(state_.show.image.frameCount()) - 1, 0);
    const int first = range_->first();
    range_->showLastAs(std::max(first, foregroundEnd(first, sFP_->frameCount(), lastFrame)));
}

void TFSwf::bbLoadSwfClick() {
    if (busy_) return;
    // The dialog opens in the folder of the last file chosen.
    const auto path = prompts_.openFile({"Open", "Flash Files (*.swf)", "swf", initialFolder_});
    // A name that nothing has is ignored; anything else that is not a movie is told why.
    if (path && fileProblem(*path) != FileProblem::Missing) {
        // The folder is remembered even if the load then fails.
        initialFolder_ = std::filesystem::path(*path).parent_path().string();
        if (!sFP_->load(*path)) {
            // The movie loaded before stays.
            prompts_.message(sFP_->message(), Buttons::Ok, Icon::Warning);
        } else {
            if (!sFP_->message().empty()) prompts_.message(sFP_->message(), Buttons::Ok, Icon::Warning);
            const bool scripts = sFP_->movie() && sFP_->movie()->hasScripts();
            setStatus(scripts ? "This movie has scripts; they are not run." : QString());
        }
    }
    // This runs after a cancelled choice or a failed load too; the refresh then reflects the movie
    // kept.
    movieChange();
}

void TFSwf::movieChange() {
    const int frames = sFP_->frameCount();
    {
        const QSignalBlocker block(slider_);
        // The maximum is at least 1, so the slider's range stays valid for movies of 0 or 1 frame;
        // the slider is then disabled.
        slider_->setMaximum(std::max(1, frames - 1));
    }
    frameNo_->setText(QString::number(sFP_->currentFrame() + 1));
    showWhetherWhole();
    updatePlayerButtons();
    // Stepping and speed only make sense with more than one frame.
    slider_->setEnabled(frames > 1);
    speedBar_->setEnabled(frames > 1);
    showForegroundEnd();
}

void TFSwf::setInputsEnabled(bool on) {
    // A blanket enable would undo the per-mode and per-movie disables, so enabling again re-runs
    // rgLoadTypeClick and movieChange.
    for (QAbstractButton* b : loadTypes_->buttons()) b->setEnabled(on);
    for (QAbstractButton* b : filters_->buttons()) b->setEnabled(on);
    for (QAbstractButton* b : greyTints_->buttons()) b->setEnabled(on);
    range_->setRangeEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{tbMix_, label1_, bbLoad_, bDemo_, bApply_, speedBar_, slider_,
                                                      scrollBar7_})
        w->setEnabled(on);
    if (on) {
        rgLoadTypeClick();
        movieChange();
    }
}

SwfOptions TFSwf::options() const {
    // A missing tint choice (-1) maps to the first tint; the scale is the one layoutPlayer derived
    // from the sign width.
    return {.scale = sampleScale_,
            .tint = static_cast<GreyTint>(std::max(greyTints_->checkedId(), 0)),
            .filter = filters_->checkedId() == 1 ? MixFilter::NonLinear : MixFilter::Linear,
            .mixRate = tbMix_->value()};
}

bool TFSwf::runBatch(bool preview) {
    // With no movie loaded nothing starts, and false is returned.
    if (sFP_->frameCount() <= 0) {
        prompts_.message(kLoadSwfFirst, Buttons::Ok, Icon::Warning);
        return false;
    }
    // busy_ is held for the whole run; bbLoadSwfClick reads it and refuses to load during a batch.
    BusyGuard guard(busy_);
    startBatch();
    setInputsEnabled(false);
    const bool wasPlaying = sFP_->isPlaying();
    sFP_->stop();
    ImportControl control;
    // Each stop check pumps events and reports whether the user asked to stop; progress goes to
    // the status bar as text.
    control.stopRequested = [this] { return pumpAndAskStop(); };
    control.progress = [this](int percent) { setStatus(QString::fromStdString(progressText(percent))); };
    const ImportOutcome outcome = runMode(preview, control);
    setInputsEnabled(true);
    // Playback resumes after the run, except after a real New Movie append.
    if (wasPlaying && !(loadType() == SwfLoadType::NewMovie && !preview)) sFP_->play();
    updatePlayerButtons();
    // Demo always reports as Preview; a real run reports Appended for New Movie and Changed for
    // the compose modes.
    const ImportTarget target = preview                                 ? ImportTarget::Preview
                                : loadType() == SwfLoadType::NewMovie ? ImportTarget::Appended
                                                                        : ImportTarget::Changed;
    reportOutcome(outcome, target);
    return true;
}

ImportOutcome TFSwf::runMode(bool preview, const ImportControl& control) {
    const SignGeometry& g = state_.geometry();
    FlashMovieFrames movie(*sFP_);
    const SwfLoadType type = loadType();
    if (type == SwfLoadType::NewMovie) {
        // For New Movie, a preview writes into outputImage at the show's speed, and a real run
        // appends to the show.
        FrameBatch batch = preview ? FrameBatch::preview(state_.outputImage, g, state_.show.image.speed())
                                   : FrameBatch::append(state_.show);
        return appendSwfFrames(movie, batch, g, options(), control);
    }
    // The compose modes use the picker's First..Last. A preview passes a batch to write into; a
    // real run passes none and composes into the show.
    if (preview) {
        FrameBatch batch = FrameBatch::preview(state_.outputImage, g, state_.show.image.speed());
        return composeSwfIntoRange(movie, state_.show, type, range_->first(), range_->last(), options(), &batch,
                                   control);
    }
    return composeSwfIntoRange(movie, state_.show, type, range_->first(), range_->last(), options(), nullptr, control);
}

}  // namespace ledshow
