#pragma once
// The main window: menus, tool bar, colour panels, the Frames tab with the canvas area, the frame
// buttons and thumbnails, the other tabs' pages, the status bar and Timer1. Other windows reach it
// through its actions (launchers), its refresh procedure and the hooks below.
#include <QMainWindow>
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "state/SharedState.h"
#include "platform/Prompts.h"
#include "show/FrameOps.h"
#include "show/Thumbnails.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QScrollArea;
class QScrollBar;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;

namespace ledshow {

class ColorPanelWidget;
class ColorSelectButton;
class ThumbBox;

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    // Every command of the main window. A command shared by a button and a menu item is one action
    // (the button shows the action's iconText as its caption).
    struct Actions {
        // File
        QAction *newShow, *open, *fileSave, *saveMenu, *saveAs, *exit;
        // Edit and frame buttons
        QAction *insertFrame, *deleteFrame, *deleteFrames, *cutFrame, *copyFrame, *copyFrames, *deleteAllFrames,
            *pasteButton, *pasteFrame, *frameUp, *frameDown, *changeIntensity;
        // Paint and canvas tools
        QAction *selectArea, *pen, *line, *rectangle, *fillRectangle, *text, *loadPicture, *zoomOut, *zoomIn;
        // Generators and imports
        QAction *border, *effect, *moveLR, *orvin, *loadGif, *loadSwf, *loadMovie, *movie;
        // Tools
        QAction *setClock, *demo, *runView, *openWiring, *viewDesign, *applyMaskFilter, *programSelect, *programSelectMenu, *send,
            *writeMmc;
        std::array<QAction*, 16> com;
        QAction* about;
    };

    enum class RefreshStart { SelectFrame, ClearThumbnails };

    MainForm(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~MainForm() override;

    SharedState& state() { return state_; }
    Prompts& prompts() { return prompts_; }
    Actions& actions() { return actions_; }

    // Connects a command to the window that carries it out. Until a command is connected it stays
    // disabled, whatever the show state says.
    void connectLauncher(QAction* action, std::function<void()> fn);
    bool isConnected(QAction* action) const { return connected_.count(action) != 0; }
    // Connects a command to a modal dialog that adds or changes frames: after it closes, whatever its
    // result, the current frame is selected and refreshed, Timer1 runs and the show is marked
    // modified; a dialog that only refused its run on a full show leaves all of that as it was.
    void connectFrameDialog(QAction* action, QDialog& dialog);

    // The refresh every frame writer runs after changing frames: SelectFrame (current frame, not
    // forced) or ClearThumbnails, then UnpackThumbnails, LoadFrameToCanvas, RenderCanvas; then,
    // where asked, Timer1 on and the show marked modified.
    void refresh(RefreshStart first, bool timerOn = false, bool setModified = false);
    // Makes frame f current (held to the existing frames), as moving the frame scroll bar does.
    void setCurrentFrame(int f);
    void selectFrame(int f, bool forced);
    // After sign setup OK, Open or the live-mode loader: the scroll bar follows the show's count.
    void syncFrameScroll();
    void syncSpeedBar();
    void mirrorFrameBar();
    void enableShowControls();
    void disableShowControls();
    void applyColorModeControls();
    void showMemoryUse();
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    QTimer* timer1() { return timer1_; }

    // Hooks the canvas editor fills: reload the edit buffer from the current frame and redraw it.
    std::function<void()> loadFrameToCanvas;
    std::function<void()> renderCanvas;
    // Reads the thumbnails' frames from the show again and redraws them (after a canvas stroke).
    void unpackThumbnails();
    // Hooks asked before the window closes; any that returns false keeps it open.
    void addCloseGuard(std::function<bool()> guard) { closeGuards_.push_back(std::move(guard)); }

    // Places other windows fill.
    QScrollArea* scrollBox() { return scrollBox_; }
    QTabWidget* pageControl() { return pageControl_; }
    QWidget* tabPage(int index);
    QCheckBox* hardwareEnable() { return hardwareEnable_; }
    QCheckBox* cbProg() { return cbProg_; }
    QComboBox* cbOProg() { return cbOProg_; }
    QCheckBox* cbStrech() { return cbStrech_; }
    QSlider* speedBar() { return speedBar_; }
    QScrollBar* imageScroll() { return imageScroll_; }
    QString lightEffectsFrameNumber() const;
    ColorPanelWidget* panel(int i) { return panels_[i]; }
    const ThumbStrip& thumbs() const { return thumbs_; }
    bool thumbLabelVisible(int slot) const;
    QString thumbNumber(int slot) const;

    // Frame list commands (also reached through the actions).
    void insertFrameClick();
    void deleteFrameClick();
    void cutFrameClick();
    void copyFrameClick();
    void pasteFrameClick();
    void frameUpClick();
    void frameDownClick();
    void deleteAllFramesClick();
    void applyMaskFilterClick();

Q_SIGNALS:
    // The page control changed to this tab (after "Send to Hardware Enabled" was unchecked).
    void tabChanged(int index);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildActions();
    void buildMenus();
    QWidget* buildToolBar();
    QWidget* buildFramesTab();
    void buildStatusBar();
    void setShowControlsEnabled(bool on);
    void imageScrollChange(int value);
    void timer1Tick();
    void drawThumbnails();
    void afterFrameOp(bool refreshFirstClear);
    // Insert and Paste: refused with a message when the show cannot grow.
    void growFrames(FrameOp (*op)(Show&));
    void panelPressed(int i, bool left, bool right);
    void panelDoubleClicked(int i);
    void colorSelectChosen(TColor c);
    void showColors();
    void comClick(int i);

    SharedState& state_;
    Prompts& prompts_;
    Actions actions_{};
    std::set<QAction*> connected_;
    std::set<QAction*> showControls_;  // disabled while no show exists
    std::set<QAction*> enabledLater_;  // not enabled with the show, but by their own events
    std::vector<std::function<bool()>> closeGuards_;
    ThumbStrip thumbs_;

    QTimer* timer1_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    QScrollBar* imageScroll_ = nullptr;
    QScrollBar* lImageScroll_ = nullptr;
    QLabel* noL_ = nullptr;
    QSlider* speedBar_ = nullptr;
    QLabel* lSpeed_ = nullptr;
    QCheckBox* hardwareEnable_ = nullptr;
    QCheckBox* cbProg_ = nullptr;
    QComboBox* cbOProg_ = nullptr;
    QCheckBox* cbStrech_ = nullptr;
    ColorSelectButton* colorSelect_ = nullptr;
    std::array<ColorPanelWidget*, kColorPanelCount> panels_{};
    ColorPanelWidget* pcLeft_ = nullptr;
    ColorPanelWidget* pcRight_ = nullptr;
    std::array<ThumbBox*, 3> thumbBoxes_{};
    std::array<QLabel*, 3> frameLbl_{};
    std::array<QLabel*, 3> noLbl_{};
    std::array<QLabel*, 5> statusPanels_{};
    bool refreshing_ = false;
};

}  // namespace ledshow
