#pragma once
// What the Auto Lighting tab's "Ready Effects" group holds: the effect movies of a folder (at start the swf folder
// beside the program), a Flash view that plays the one clicked at the size sign setup and Open
// choose, its zoom and frame count, and "Apply", which appends every frame of it to the show.
#include <QWidget>

#include "platform/Prompts.h"
#include "show/forms/ShowHooks.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace ledshow {

class FlashView;
class MainForm;
class MoviePanelBox;

class ReadyEffectsPanel : public QWidget {
    Q_OBJECT
public:
    ReadyEffectsPanel(MainForm& main, Prompts& prompts, QWidget* parent = nullptr);

    // Sign setup and Open size the preview through flashPreviewScaleChanged; a new show enables Apply.
    void useShowHooks(ShowHooks& hooks);

    // Handlers (also reached through the controls).
    void deEffectChange();
    void lvPreviewClick(const QString& file);
    void sButton1Click();
    // FPPreview W*s' x H*s', SWFPanel 10 larger, both centred (or at 4 when larger than the box).
    void placePreview();

    QLineEdit* deEffect() const { return deEffect_; }
    QListWidget* lvPreview() const { return lvPreview_; }
    FlashView* fpPreview() const { return fpPreview_; }
    MoviePanelBox* sbPreview() const { return sbPreview_; }
    QScrollBar* sbPreZoom() const { return sbPreZoom_; }
    QLabel* lPreTotal() const { return lPreTotal_; }
    QPushButton* sButton1() const { return sButton1_; }

private:
    void updateApply();

    MainForm& main_;
    Prompts& prompts_;
    bool busy_ = false;
    qint64 lastPump_ = 0;
    QLineEdit* deEffect_;
    QToolButton* browse_;
    QListWidget* lvPreview_;
    FlashView* fpPreview_;
    MoviePanelBox* sbPreview_;
    QScrollBar* sbPreZoom_;
    QLabel* lPreTotal_;
    QPushButton* sButton1_;
};

}  // namespace ledshow
