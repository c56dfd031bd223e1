/*
 * Builds the Ready Effects panel: a folder field with a list of the .swf files in that folder, a
 * Flash player box with zoom and a frame-count label, and an Apply button that appends the clicked
 * movie's frames to the show. Editing the folder refills the list, and clicking an entry loads
 * that file into the player. Apply runs importReadyEffect on the player's frames under busy_, and
 * its stop callback pumps events. Apply's enabled state is recomputed after each click on an
 * entry, each tab change, each show replacement and each run. The show hooks chain onto the
 * handlers already installed.
 */
#include "import/forms/ReadyEffectsPanel.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "import/SwfImport.h"
#include "import/forms/FlashMovieFrames.h"
#include "import/forms/ImportWidgets.h"
#include "import/forms/MoviePanelBox.h"
#include "platform/BusyGuard.h"
#include "platform/qt/FlashView.h"
#include "show/forms/FullShowRefusal.h"
#include "show/forms/MainForm.h"

namespace ledshow {

ReadyEffectsPanel::ReadyEffectsPanel(MainForm& main, Prompts& prompts, QWidget* parent)
    : QWidget(parent), main_(main), prompts_(prompts) {
    setObjectName("ReadyEffects");
    // The folder and its movies on the left, the player with its zoom and Apply on the right.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* col = new QVBoxLayout;
    auto* playerCol = new QVBoxLayout;
    row->addLayout(col, 1);
    row->addLayout(playerCol);

    auto* folderRow = new QHBoxLayout;
    deEffect_ = new QLineEdit;
    deEffect_->setObjectName("DEEffect");
    deEffect_->setAccessibleName("Effect movie folder");
    browse_ = new QToolButton;
    browse_->setObjectName("DEEffectButton");
    browse_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse_->setToolTip("Choose the folder of the effect movies");
    browse_->setAccessibleName("Choose folder");
    folderRow->addWidget(deEffect_, 1);
    folderRow->addWidget(browse_);
    col->addLayout(folderRow);

    lvPreview_ = new QListWidget;
    lvPreview_->setObjectName("LVPreview");
    lvPreview_->setAccessibleName("Ready effects");
    lvPreview_->setViewMode(QListView::ListMode);
    lvPreview_->setIconSize({16, 16});
    lvPreview_->setMinimumHeight(90);
    col->addWidget(lvPreview_);

    fpPreview_ = new FlashView;
    fpPreview_->setObjectName("FPPreview");
    sbPreview_ = new MoviePanelBox("SBPreview", "SWFPanel", fpPreview_);
    sbPreview_->setFixedSize(320, 120);
    sbPreview_->setAccessibleName("Effect player");
    playerCol->addWidget(sbPreview_, 0, Qt::AlignHCenter);

    auto* zoomRow = new QHBoxLayout;
    auto* zoomLabel = new QLabel("Zoom:");
    sbPreZoom_ = new QScrollBar(Qt::Horizontal);
    sbPreZoom_->setObjectName("SBPreZoom");
    // The zoom runs from 20 to 180 and starts at 100; each value goes unchanged to
    // FlashView::setZoom through the connection below.
    sbPreZoom_->setRange(20, 180);
    sbPreZoom_->setValue(100);
    sbPreZoom_->setPageStep(4);
    zoomLabel->setBuddy(sbPreZoom_);
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(sbPreZoom_, 1);
    playerCol->addLayout(zoomRow);

    auto* applyRow = new QHBoxLayout;
    lPreTotal_ = new QLabel("Total Frame :");
    lPreTotal_->setObjectName("LPreTotal");
    sButton1_ = new QPushButton("Apply");
    sButton1_->setObjectName("sButton1");
    applyRow->addWidget(lPreTotal_, 1);
    applyRow->addWidget(sButton1_);
    playerCol->addLayout(applyRow);

    // This is connected before the initial setText below, so that text also fills the list. It
    // fires on every edit, so the folder is re-read at each keystroke.
    connect(deEffect_, &QLineEdit::textChanged, this, &ReadyEffectsPanel::deEffectChange);
    connect(browse_, &QToolButton::clicked, this, [this] {
        // A cancelled choice changes nothing; a chosen folder goes into the field, and its
        // textChanged refills the list.
        if (auto folder = prompts_.selectFolder("Ready Effects", deEffect_->text().toStdString()))
            deEffect_->setText(QString::fromStdString(*folder));
    });
    connect(lvPreview_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lvPreviewClick(item->data(Qt::UserRole).toString()); });
    connect(sbPreZoom_, &QScrollBar::valueChanged, this, [this](int zoom) { fpPreview_->setZoom(zoom); });
    connect(sButton1_, &QPushButton::clicked, this, &ReadyEffectsPanel::sButton1Click);
    // The show can change on another tab, so Apply is re-evaluated on every tab change.
    connect(&main_, &MainForm::tabChanged, this, [this] { updateApply(); });

    // The main window's show handler points the list at the swf folder beside the program.
    deEffect_->setText(QApplication::applicationDirPath() + "/swf/");
    placePreview();
    updateApply();
}

void ReadyEffectsPanel::useShowHooks(ShowHooks& hooks) {
    // Each hook keeps the handler that was already installed and runs it before its own step, so
    // earlier subscribers still hear the event.
    hooks.flashPreviewScaleChanged = [this, before = hooks.flashPreviewScaleChanged] {
        ShowHooks::call(before);
        placePreview();
    };
    hooks.showReplaced = [this, before = hooks.showReplaced] {
        ShowHooks::call(before);
        updateApply();
    };
}

void ReadyEffectsPanel::deEffectChange() {
    // The list is cleared first. A folder that does not exist yields no entries.
    lvPreview_->clear();
    const QDir dir(deEffect_->text());
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Files only, "*.swf" in any case, sorted by name.
    for (const QFileInfo& f : dir.entryInfoList({"*.swf"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(icon, f.fileName(), lvPreview_);
        item->setData(Qt::UserRole, f.absoluteFilePath());
    }
}

void ReadyEffectsPanel::lvPreviewClick(const QString& file) {
    // Clicks are ignored while Apply runs (busy_ is set while events are pumped) and for items
    // that carry no path.
    if (busy_ || file.isEmpty()) return;
    if (!fpPreview_->load(file.toStdString())) {
        // The movie shown before stays.
        prompts_.message(fpPreview_->message(), Buttons::Ok, Icon::Warning);
    } else {
        // A load can succeed and still carry a message; it is shown as a warning.
        if (!fpPreview_->message().empty()) prompts_.message(fpPreview_->message(), Buttons::Ok, Icon::Warning);
        const bool scripts = fpPreview_->movie() && fpPreview_->movie()->hasScripts();
        // Status slot 0 is cleared when the new movie has no scripts, so an earlier note does not
        // linger.
        main_.setStatusText(0, scripts ? "This movie has scripts; they are not run." : QString());
        lPreTotal_->setText("Total Frame : " + QString::number(fpPreview_->frameCount()));
    }
    // This runs on both outcomes; after a failed load, frameCount still refers to the movie kept
    // from before.
    updateApply();
}

void ReadyEffectsPanel::placePreview() {
    const SharedState& state = main_.state();
    const int s = state.flashPreviewScale;
    // The view is the sign's size times the preview scale, each side at least 1: a 96x16 sign at
    // scale 2 gives 192x32.
    const QSize view(std::max<int>(state.geometry().width, 1) * s, std::max<int>(state.geometry().height, 1) * s);
    sbPreview_->place(view, 5, {.wideEdge = 4}, {.wideEdge = 4});
}

void ReadyEffectsPanel::updateApply() {
    // Apply is on only when no run is active, a show exists and the player holds at least one
    // frame.
    sButton1_->setEnabled(!busy_ && main_.state().show.exists && fpPreview_->frameCount() > 0);
}

void ReadyEffectsPanel::sButton1Click() {
    SharedState& state = main_.state();
    // The handler is public and can be called without the button, so the conditions of updateApply
    // are checked again here.
    if (busy_ || !state.show.exists || fpPreview_->frameCount() <= 0) return;
    // Refused while the movie still plays, before any of the run starts.
    if (refusedAsFull(state.show, prompts_)) return;
    ImportOutcome outcome;
    {
        // The scope ends the busy_ guard and re-enables the panel before the frame bar moves and
        // any message is shown.
        BusyGuard guard(busy_);
        setEnabled(false);
        // lastPump_ is the throttle's timestamp for pumpEventsThrottled; it is reset to 0 before
        // each run.
        lastPump_ = 0;
        // The player is stopped so that the frames are read from a still movie.
        fpPreview_->stop();
        FlashMovieFrames movie(*fpPreview_);
        ImportControl control;
        // The callback never asks to stop; it only pumps events so the window repaints. The panel
        // is disabled meanwhile, so its controls take no clicks.
        control.stopRequested = [this] {
            pumpEventsThrottled(lastPump_);
            return false;
        };
        outcome = importReadyEffect(movie, state.show, state.flashPreviewScale, control);
        setEnabled(true);
    }
    // The show is marked modified only when at least one frame was appended.
    if (outcome.done > 0) state.show.modified = true;
    // The frame bar goes to the new last frame, which shows it.
    main_.setCurrentFrame(state.show.current());
    updateApply();
    // An empty text means there is nothing to tell.
    const std::string text = importMessage(outcome, ImportTarget::Appended);
    if (!text.empty()) prompts_.message(text, Buttons::Ok, Icon::Warning);
}

}  // namespace ledshow
