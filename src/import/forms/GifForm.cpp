/*
 * The GIF import dialog. It loads a file into gif_ and plays it in a GifAnimator, driven by the
 * shared speed bar and a frame slider. On Demo or Apply, it runs a batch that appends the frames
 * to the show or mixes them into a frame range. The animator's signals update the slider, the
 * frame number and the buttons; the slider drives the animator back, under QSignalBlocker, so
 * neither update calls the other again. runBatch checks that there is something to import, locks
 * the inputs, pauses play and hands over to runMode, which picks the preview, mix or append path.
 */
#include "import/forms/GifForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "import/GifImport.h"
#include "import/forms/GifAnimator.h"
#include "import/forms/ImportWidgets.h"
#include "platform/BusyGuard.h"
#include "show/forms/FrameRangePicker.h"

namespace ledshow {
TFGif::TFGif(SharedState& state, Prompts& prompts, std::function<void()> showPreview, QWidget* parent)
    : ImportDialog("FGif", "Load GIF Files", state.show, prompts, std::move(showPreview), parent), state_(state) {
    auto* col = new QVBoxLayout(this);

    range_ = new FrameRangePicker;
    // The range picker's pictures come from the show's own frames at the sign's geometry; a
    // negative frame number draws frame 0.
    range_->setFrameDrawer([this](int f) {
        return frameToBitmap(state_.show.image, state_.geometry(), static_cast<uint32_t>(std::max(f, 0)));
    });
    col->addWidget(range_);

    auto* options = new QHBoxLayout;
    auto* filterBox = new QGroupBox("Mix Filter : ");
    filterBox->setObjectName("RGFilter");
    auto* filterCol = new QVBoxLayout(filterBox);
    auto* filterGroup = new QButtonGroup(this);
    linear_ = addRadio("Linear", filterGroup, 0, filterCol);
    nonLinear_ = addRadio("NonLinear", filterGroup, 1, filterCol);
    linear_->setChecked(true);
    options->addWidget(filterBox);

    auto* mixCol = new QVBoxLayout;
    label1_ = new QLabel("Mix Rate Percent");
    label1_->setObjectName("Label1");
    tbMix_ = new QSlider(Qt::Horizontal);
    tbMix_->setObjectName("TBMix");
    label1_->setBuddy(tbMix_);
    // The mix rate is stepped by one from 0 to 20; prepareShowing sets it to 10 on each showing.
    tbMix_->setRange(0, 20);
    tbMix_->setTickPosition(QSlider::TicksBelow);
    tbMix_->setPageStep(1);
    mixCol->addWidget(label1_);
    mixCol->addWidget(tbMix_);
    options->addLayout(mixCol, 1);

    auto* typeBox = new QGroupBox("Load Type :");
    typeBox->setObjectName("RGLoadType");
    auto* typeCol = new QVBoxLayout(typeBox);
    auto* typeGroup = new QButtonGroup(this);
    newMovie_ = addRadio("New Movie", typeGroup, NewMovie, typeCol);
    background_ = addRadio("Background", typeGroup, Background, typeCol);
    newMovie_->setChecked(true);
    // idClicked comes only from user clicks, so prepareShowing calls rgLoadTypeClick itself after
    // setChecked.
    connect(typeGroup, &QButtonGroup::idClicked, this, [this] { rgLoadTypeClick(); });
    options->addWidget(typeBox);
    col->addLayout(options);

    buildPlayer(col);

    addButtons(col, "BBLoadgif");
    connect(bbLoad_, &QPushButton::clicked, this, &TFGif::bbLoadgifClick);
    addStatusBar(col);
    // Run once so the controls match having no GIF: a count of 0 leaves the slider and the speed
    // bar disabled.
    imageChange();
}

TFGif::~TFGif() = default;

void TFGif::buildPlayer(QVBoxLayout* into) {
    auto* box = new QGroupBox;
    auto* col = new QVBoxLayout(box);
    image_ = new GifAnimator;
    col->addWidget(image_, 1);
    player_ = PlayerBar::build();
    speedBar_ = player_.bar;
    playBtn_ = player_.play, stopBtn_ = player_.stop, rewindBtn_ = player_.rewind;
    backBtn_ = player_.back, nextBtn_ = player_.next, forwardBtn_ = player_.forward;
    frameNo_ = player_.frameNo;
    col->addWidget(speedBar_);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName("Slider");
    slider_->setAccessibleName("Frame position");
    slider_->setRange(0, 1);
    slider_->setSingleStep(1);
    col->addWidget(slider_);
    into->addWidget(box, 1);

    // The controls capture the animator pointer. drive copies them into the button connections,
    // which have this dialog as context.
    GifAnimator* image = image_;
    controls_ = {.play = [image] { image->setAnimate(true); },
                 .stop = [image] { image->setAnimate(false); },
                 .go = [image](int n) { image->setFrameIndex(n); },
                 .current = [image] { return image->frameIndex(); },
                 .count = [image] { return image->count(); },
                 .loop = [image] { return image->loop(); },
                 .playing = [image] { return image->animate(); }};
    player_.drive(this, controls_);
    connect(slider_, &QSlider::valueChanged, this, &TFGif::sliderChange);
    connect(image_, &GifAnimator::changed, this, &TFGif::imageChange);
    connect(image_, &GifAnimator::frameChanged, this, &TFGif::imageFrameChanged);
    connect(image_, &GifAnimator::started, this, &TFGif::updatePlayerButtons);
    connect(image_, &GifAnimator::stopped, this, &TFGif::updatePlayerButtons);
}

void TFGif::updatePlayerButtons() { player_.refresh(controls_); }

void TFGif::imageChange() {
    const int count = image_->count();
    {
        const QSignalBlocker block(slider_);
        // The maximum is at least 1, as setRange(0, 1) began. The blocker stops a clamp of the
        // value from calling sliderChange and moving the animation.
        slider_->setMaximum(std::max(1, count - 1));
    }
    // The frame number is shown counted from 1, so index 0 shows "1".
    frameNo_->setText(QString::number(image_->frameIndex() + 1));
    updatePlayerButtons();
    // With one frame or none, there is nothing to step or play.
    slider_->setEnabled(count > 1);
    speedBar_->setEnabled(count > 1);
}

void TFGif::imageFrameChanged() {
    {
        const QSignalBlocker block(slider_);
        // Blocked, so the slider following the animation does not call setFrameIndex back.
        slider_->setValue(image_->frameIndex());
    }
    frameNo_->setText(QString::number(image_->frameIndex() + 1));
    updatePlayerButtons();
}

// setFrameIndex clamps the value, and the slider is set to the index that results. For example,
// with one frame, the slider at 1 gives index 0, and the slider goes back to 0.
void TFGif::sliderChange(int value) {
    image_->setFrameIndex(value);
    const QSignalBlocker block(slider_);
    slider_->setValue(image_->frameIndex());
}

void TFGif::prepareShowing() {
    const SignGeometry& g = state_.geometry();
    // The last frame is min(nav.max, frameCount - 1), clamped to 0..kMaxFrames; for a show with no
    // frames, -1 becomes 0.
    const int lastFrame = std::clamp<int64_t>(std::min<int64_t>(state_.show.nav.max, int64_t(state_.show.image.frameCount()) - 1), 0, kMaxFrames);
    range_->prepare(state_.show.current(), lastFrame, g.width, g.height);
    // Each showing starts again in New Movie with mix 10, and the range and mix controls are
    // disabled to match.
    newMovie_->setChecked(true);
    rgLoadTypeClick();
    tbMix_->setValue(10);
}

void TFGif::rgLoadTypeClick() {
    const bool background = loadType() == Background;
    range_->setRangeEnabled(background);
    tbMix_->setEnabled(background);
    label1_->setEnabled(background);
}

TFGif::LoadType TFGif::loadType() const { return background_->isChecked() ? Background : NewMovie; }
MixFilter TFGif::filter() const { return nonLinear_->isChecked() ? MixFilter::NonLinear : MixFilter::Linear; }

void TFGif::bbLoadgifClick() {
    // Ignored while a batch runs.
    if (busy_) return;
    const auto path = prompts_.openFile({"Open", "GIF Files (*.gif)", "gif", initialFolder_});
    if (path) {
        initialFolder_ = std::filesystem::path(*path).parent_path().string();
        // Lets the window repaint after the file dialog before the load blocks.
        QApplication::processEvents();
        GifLoad load = loadGif(*path);
        if (!load.ok()) {
            // The GIF loaded before stays.
            prompts_.message(load.error, Buttons::Ok, Icon::Warning);
        } else {
            if (!load.warning.empty()) prompts_.message(load.warning, Buttons::Ok, Icon::Warning);
            // The animator lets go of the old animation before the move frees it, so it never
            // points at a destroyed GifAnimation.
            image_->setImage(nullptr);
            gif_ = std::move(load.animation);
        }
    }
    // Also reached on a cancelled or failed load, so the GIF held before is shown again at frame
    // 0, stopped, and then follows the same play rule.
    image_->setImage(gif_.get());
    image_->setLoop(gif_ && gif_->loop());
    if (gif_ && !gif_->empty()) image_->setFrameIndex(0);
    updatePlayerButtons();
    // imageChange, from the changed signal, enables the speed bar only for more than one frame, so
    // a single-frame GIF is not played.
    if (playBtn_->isEnabled() && speedBar_->isEnabled()) {
        image_->setAnimate(true);
        updatePlayerButtons();
    }
}

void TFGif::setInputsEnabled(bool on) {
    range_->setRangeEnabled(on);
    // bCancel_ is not in the list, so Cancel stays usable during a batch to ask for the stop.
    for (QWidget* w : std::initializer_list<QWidget*>{linear_, nonLinear_, tbMix_, newMovie_, background_,
                                                      bbLoad_, bDemo_, bApply_, speedBar_, slider_})
        w->setEnabled(on);
    // On re-enabling, the rules tied to the state come back: mix and label only in Background, and
    // slider and speed bar only for more than one frame.
    if (on) {
        rgLoadTypeClick();
        imageChange();
    }
}

bool TFGif::runBatch(bool preview) {
    const bool background = loadType() == Background;
    const bool haveFrames = gif_ && !gif_->empty();
    // Without frames, only a New Movie Demo runs; it finishes an empty preview. Background, or any
    // Apply, needs a GIF first.
    if (!haveFrames && (background || !preview)) {
        prompts_.message(kLoadGifFirst, Buttons::Ok, Icon::Warning);
        return false;
    }
    // busy_ is handed to BusyGuard for the batch; the click handlers return early while busy_ is
    // set.
    BusyGuard guard(busy_);
    startBatch();
    setInputsEnabled(false);
    // Play is paused during the batch and resumed afterwards only if it was running.
    const bool wasPlaying = image_->animate();
    image_->setAnimate(false);
    ImportControl control;
    // Each stop check pumps events, so Cancel or Esc can set the stop during the batch.
    control.stopRequested = [this] { return pumpAndAskStop(); };
    control.progress = [this](int percent) {
        setStatus(QString::fromStdString(progressText(percent)));
    };
    const ImportOutcome outcome = runMode(preview, background, haveFrames, control);
    setInputsEnabled(true);
    if (wasPlaying) image_->setAnimate(true);
    updatePlayerButtons();
    // The target tells the message where the frames went: Preview for Demo, Changed for a
    // Background Apply, Appended for a New Movie Apply.
    reportOutcome(outcome, preview ? ImportTarget::Preview : background ? ImportTarget::Changed : ImportTarget::Appended);
    return true;
}

ImportOutcome TFGif::runMode(bool preview, bool background, bool haveFrames, const ImportControl& control) {
    const SignGeometry& g = state_.geometry();
    ImportOutcome outcome;
    if (preview) {
        // Demo writes into the output image at the show's speed, leaving the show's frames as they
        // are.
        FrameBatch batch = FrameBatch::preview(state_.outputImage, g, state_.show.image.speed());
        if (!haveFrames) {
            batch.finish();
        } else if (background) {
            // Demo gives the mix this preview batch; the Apply path below passes nullptr instead.
            outcome = mixGifIntoRange(*gif_, state_.show, range_->first(), range_->last(), tbMix_->value(), filter(),
                                      &batch, control);
        } else {
            outcome = writeGifFrames(*gif_, batch, g, filter(), control);
        }
    } else if (background) {
        outcome = mixGifIntoRange(*gif_, state_.show, range_->first(), range_->last(), tbMix_->value(), filter(),
                                  nullptr, control);
    } else {
        // New Movie Apply appends to the show itself.
        FrameBatch batch = FrameBatch::append(state_.show);
        outcome = writeGifFrames(*gif_, batch, g, filter(), control);
    }
    return outcome;
}

}  // namespace ledshow
