/*
 * Builds the main window in a fixed order, starting with the actions, since the menus, tool bar
 * and Frames tab all read actions_. Then come the tool bar with its colour controls, the tab
 * pages, the status bar and a 50 ms timer that is created but not started here. The Frames tab
 * holds the canvas scroll box, the frame scroll bar, three thumbnail boxes, the frame buttons and
 * the speed slider, and four more pages follow it. Commands are attached through connectLauncher,
 * which shows any std::exception from a command through Prompts and sets the action's enabled
 * state from the show-control sets.
 */
#include "show/forms/MainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "show/Color.h"
#include "show/FrameOps.h"
#include "platform/qt/Accessibility.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/ThumbBox.h"
#include "state/ShowFiles.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {
namespace {

// The action is a child of owner. A tool button showing this action uses its icon text, so BBMove
// reads " Move" on the bar but "Move L / R" in the Insert menu; with no caption Qt takes the icon
// text from text.
QAction* makeAction(QObject* owner, const QString& name, const QString& text, const QString& caption = {}) {
    auto* a = new QAction(text, owner);
    a->setObjectName(name);
    if (!caption.isEmpty()) a->setIconText(caption);
    a->setToolTip(text);
    return a;
}

// SP_CustomBase stands for no icon: such a button shows the action's icon text instead, e.g. "PG"
// for Program Select.
QToolButton* makeButton(QAction* a, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* b = new QToolButton;
    // Buttons that show only an icon keep the command's name as their tooltip.
    if (icon != QStyle::SP_CustomBase) a->setIcon(b->style()->standardIcon(icon));
    b->setDefaultAction(a);
    // The button's name is the action's plus "Button", e.g. "SBNewButton".
    b->setObjectName(a->objectName() + "Button");
    b->setToolButtonStyle(icon != QStyle::SP_CustomBase ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

MainForm::MainForm(SharedState& state, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), state_(state), prompts_(prompts) {
    setObjectName("MainForm");
    setWindowTitle(kProgramCaption);
    // A fixed frame with minimise and close only: the window keeps the size its contents ask for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Must come before buildMenus and buildToolBar, which put these actions in place.
    buildActions();
    buildMenus();

    auto* central = new QWidget;
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(2, 2, 2, 2);
    col->addWidget(buildToolBar());
    pageControl_ = new QTabWidget;
    pageControl_->setObjectName("PageControl1");
    pageControl_->setAccessibleName("Pages");
    // The page tabs sit below the pages.
    pageControl_->setTabPosition(QTabWidget::South);
    // Frames is index 0, so tabPage(1) is Light Effects and tabPage(4) is Sound Activity.
    pageControl_->addTab(buildFramesTab(), "Frames");
    const char* names[] = {"TabLightEffects", "TabAutoLighting", "TabSoundWave", "TabSoundActivity"};
    const char* captions[] = {"Light Effects", "Auto Lighting", "Sound Wave", "Sound Activity"};
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget;
        page->setObjectName(names[i]);
        // Parented to the page, so page->layout() returns it later; the static_casts below rely on
        // each extra page having exactly this QVBoxLayout.
        new QVBoxLayout(page);
        pageControl_->addTab(page, captions[i]);
    }
    // The Light Effects tab mirrors the frame bar and shows the current frame number.
    {
        auto* row = new QHBoxLayout;
        lImageScroll_ = new QScrollBar(Qt::Horizontal);
        lImageScroll_->setObjectName("LImageScroll");
        lImageScroll_->setAccessibleName("Frame");
        noL_ = new QLabel("0");
        noL_->setObjectName("NoL");
        row->addWidget(lImageScroll_, 1);
        row->addWidget(noL_);
        // The mirror row sits at the top of Light Effects, with a stretch beneath it pushing it
        // up.
        static_cast<QVBoxLayout*>(tabPage(1)->layout())->addLayout(row);
        static_cast<QVBoxLayout*>(tabPage(1)->layout())->addStretch();
        // One way only: the mirror bar moves the frame bar, and the equality check skips the call
        // when they already agree.
        connect(lImageScroll_, &QScrollBar::valueChanged, this, [this](int v) {
            if (imageScroll_->value() != v) imageScroll_->setValue(v);
        });
    }
    hardwareEnable_ = new QCheckBox("Send to Hardware Enabled");
    hardwareEnable_->setObjectName("HardwareEnable");
    // The live-mode box sits alone on the Sound Activity page.
    static_cast<QVBoxLayout*>(tabPage(4)->layout())->addWidget(hardwareEnable_);
    col->addWidget(pageControl_, 1);
    setCentralWidget(central);
    connect(pageControl_, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving or entering any tab ends live mode first.
        hardwareEnable_->setChecked(false);
        Q_EMIT tabChanged(index);
    });
    buildStatusBar();
    // With the window flags above, the window takes the layout's size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    statusBar()->setSizeGripEnabled(false);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    // Created but not started; once something starts it, timer1Tick runs every 50 ms.
    timer1_->setInterval(50);
    connect(timer1_, &QTimer::timeout, this, &MainForm::timer1Tick);

    // Start-up: one frame counted although no sign exists yet, zoom 1, every show control off.
    state_.show.frameCount = 1;
    state_.show.nav = {};
    state_.canvasZoom = 1;
    state_.colors.lights.light = state_.colors.lights.directionColor = kRed;
    state_.colors.lights.current = 0;
    state_.colors.autoFore = kRed;
    state_.colors.autoBack = kBlack;
    state_.colors.foreIndex = 0;
    state_.colors.backIndex = 1;
    // imageScroll_ exists only after buildFramesTab, so this cannot move above it; the range 0 to
    // 0 matches the single counted frame.
    imageScroll_->setRange(0, 0);
    imageScroll_->setEnabled(true);
    showColors();
    disableShowControls();
}

MainForm::~MainForm() = default;

void MainForm::buildActions() {
    Actions& a = actions_;
    a.newShow = makeAction(this, "SBNew", "New");
    a.open = makeAction(this, "SBLoad", "Open");
    a.fileSave = makeAction(this, "Filesave", "Save");
    a.saveMenu = makeAction(this, "Save1", "Save");
    a.saveAs = makeAction(this, "SaveAs1", "Save As..");
    a.exit = makeAction(this, "Exit1", "Exit");
    a.insertFrame = makeAction(this, "SBInsert", "Insert Frame");
    a.deleteFrame = makeAction(this, "SBDelete", "Delete Frame");
    a.deleteFrames = makeAction(this, "DeleteFrames1", "Delete Frame(s)");
    a.cutFrame = makeAction(this, "SBCut", "Cut Frame");
    a.copyFrame = makeAction(this, "SBCopy", "Copy Frame");
    a.copyFrames = makeAction(this, "CopyFrame1", "Copy Frame(s)");
    a.deleteAllFrames = makeAction(this, "DeleteAllFrames1", "Delete All Frames");
    a.pasteButton = makeAction(this, "SBPaste", "Paste Frame");
    a.pasteFrame = makeAction(this, "PasteFrame1", "Paste Frame");
    a.frameUp = makeAction(this, "SBUp", "Frame Up");
    a.frameDown = makeAction(this, "SBDown", "Frame Down");
    a.changeIntensity = makeAction(this, "ChangeIntensity1", "Change Intensity");
    a.selectArea = makeAction(this, "SBSel", "Select Area");
    a.pen = makeAction(this, "SBPen", "Pen");
    a.line = makeAction(this, "SBLine", "Line");
    a.rectangle = makeAction(this, "SBRect", "Rectangle");
    a.fillRectangle = makeAction(this, "SBFillrect", "Fill Rectangle");
    a.text = makeAction(this, "SBText", "Text");
    a.loadPicture = makeAction(this, "SBPic", "Load Picture");
    a.zoomOut = makeAction(this, "SBZoomOut", "Zoom Out");
    a.zoomIn = makeAction(this, "SBZoomin", "Zoom In");
    for (QAction* t : {a.selectArea, a.pen, a.line, a.rectangle, a.fillRectangle, a.text}) t->setCheckable(true);
    // The six tools join an exclusive action group, so checking one unchecks the others; Pen
    // starts checked.
    auto* tools = new QActionGroup(this);
    for (QAction* t : {a.selectArea, a.pen, a.line, a.rectangle, a.fillRectangle, a.text}) tools->addAction(t);
    a.pen->setChecked(true);
    a.border = makeAction(this, "BBorder", "Border");
    a.effect = makeAction(this, "BBEffect", "Effect");
    a.moveLR = makeAction(this, "BBMove", "Move L / R", " Move");
    a.orvin = makeAction(this, "BBOrvin", "Orvin Talem");
    a.loadGif = makeAction(this, "BBLoadgif", "Load Gif", "Laod Gif");
    a.loadSwf = makeAction(this, "BBLoadSWF", "Load SWF", "Laod SWF");
    a.loadMovie = makeAction(this, "LoadMovie1", "Load Movie");
    a.movie = makeAction(this, "BBmovie", " Movie ");
    a.setClock = makeAction(this, "SetClock1", "Set Clock");
    a.demo = makeAction(this, "SBDemo", "Demo");
    a.runView = makeAction(this, "RunView1", "Run View");
    a.openWiring = makeAction(this, "OpenWiring", "Open Wiring");
    a.viewDesign = makeAction(this, "ViewDesign1", "View Design");
    a.applyMaskFilter = makeAction(this, "ApplyMaskFilter1", "Apply Mask Filter");
    a.programSelect = makeAction(this, "SBClock", "Program Select", "PG");
    // The Tools menu's item opens the same panel but, unlike the PG button, is not switched off with
    // the show or by live mode.
    a.programSelectMenu = makeAction(this, "ProgramSelect1", "Program Select");
    a.programSelectMenu->setEnabled(false);  // until the panel is connected
    a.send = makeAction(this, "SBSEnd", "Send");
    a.writeMmc = makeAction(this, "SBMMC", "Write to MMC", "SD");
    auto* coms = new QActionGroup(this);
    // Sixteen Com actions, Com1 to Com16, form another exclusive group with Com1 checked at start;
    // each triggers comClick with its 0-based index.
    for (int i = 0; i < 16; ++i) {
        a.com[i] = makeAction(this, QString("Com%1").arg(i + 1), QString("Com%1").arg(i + 1));
        a.com[i]->setCheckable(true);
        coms->addAction(a.com[i]);
        connect(a.com[i], &QAction::triggered, this, [this, i] { comClick(i); });
    }
    a.com[0]->setChecked(true);
    a.about = makeAction(this, "About1", "About");

    // The frame list commands are this window's own.
    auto own = [this](QAction* act, void (MainForm::*fn)()) { connectLauncher(act, [this, fn] { (this->*fn)(); }); };
    own(a.insertFrame, &MainForm::insertFrameClick);
    own(a.deleteFrame, &MainForm::deleteFrameClick);
    own(a.cutFrame, &MainForm::cutFrameClick);
    own(a.copyFrame, &MainForm::copyFrameClick);
    own(a.pasteButton, &MainForm::pasteFrameClick);
    own(a.pasteFrame, &MainForm::pasteFrameClick);
    own(a.frameUp, &MainForm::frameUpClick);
    own(a.frameDown, &MainForm::frameDownClick);
    own(a.deleteAllFrames, &MainForm::deleteAllFramesClick);
    own(a.applyMaskFilter, &MainForm::applyMaskFilterClick);
    // close() goes through closeEvent, so a close guard can stop Exit.
    connectLauncher(a.exit, [this] { close(); });
    // "Set Clock" is enabled with the show and has no action of its own.
    connectLauncher(a.setClock, [] {});
}

void MainForm::buildMenus() {
    Actions& a = actions_;
    // The tool and Com items read as radio items.
    auto addMenu = [this](QWidget* to, const char* title) {
        auto* m = new AccessibleMenu(title, to);
        if (auto* bar = qobject_cast<QMenuBar*>(to)) bar->addMenu(m);
        else static_cast<QMenu*>(to)->addMenu(m);
        return m;
    };
    QMenu* file = addMenu(menuBar(), "File");
    // The File menu's Save is saveMenu, a separate action from the tool bar's fileSave, so each
    // needs its own connection.
    file->addActions({a.newShow, a.open, a.saveMenu, a.saveAs});
    file->addSeparator();
    file->addAction(a.exit);
    QMenu* edit = addMenu(menuBar(), "Edit");
    // The menu holds the plural Delete Frame(s) and Copy Frame(s) actions, which are distinct from
    // the deleteFrame and copyFrame on the side buttons.
    edit->addActions({a.insertFrame, a.deleteFrames, a.cutFrame, a.copyFrames, a.deleteAllFrames, a.pasteFrame,
                      a.frameUp, a.frameDown, a.changeIntensity});
    QMenu* paint = addMenu(menuBar(), "Paint");
    paint->addActions({a.selectArea, a.pen, a.line, a.rectangle, a.fillRectangle, a.loadPicture, a.zoomOut, a.zoomIn});
    QMenu* insert = addMenu(menuBar(), "Insert");
    insert->addActions({a.border, a.effect, a.moveLR, a.orvin, a.loadGif, a.loadSwf, a.loadMovie});
    QMenu* tools = addMenu(menuBar(), "Tools");
    tools->addActions({a.setClock, a.demo, a.runView, a.openWiring, a.viewDesign, a.applyMaskFilter,
                       a.programSelectMenu, a.send, a.writeMmc});
    QMenu* options = addMenu(menuBar(), "Options");
    QMenu* com = addMenu(options, "Setting Comport");
    com->setObjectName("SettingComport");
    // The Com actions are already exclusive; this submenu only shows them.
    for (QAction* c : a.com) com->addAction(c);
    addMenu(menuBar(), "Help")->addAction(a.about);
}

QWidget* MainForm::buildToolBar() {
    Actions& a = actions_;
    auto* bar = new QWidget;
    bar->setObjectName("ToolBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(makeButton(a.newShow, QStyle::SP_FileIcon));
    row->addWidget(makeButton(a.open, QStyle::SP_DialogOpenButton));
    row->addWidget(makeButton(a.fileSave, QStyle::SP_DialogSaveButton));
    for (QAction* act : {a.programSelect, a.send, a.writeMmc, a.demo, a.border, a.effect, a.moveLR, a.orvin,
                         a.loadGif, a.loadSwf, a.movie})
        row->addWidget(makeButton(act));
    // The colour mode is read from the sign's geometry at each click, and the button starts at the
    // stored colour-select colour.
    colorSelect_ = new ColorSelectButton("Color Select", prompts_, [this] { return state_.geometry().colorMode; },
                                         state_.colors.colorSelect);
    colorSelect_->setObjectName("sColorSelect");
    connect(colorSelect_, &ColorSelectButton::colorChosen, this, &MainForm::colorSelectChosen);
    row->addWidget(colorSelect_);
    const char* panelNames[] = {"PRed", "PBlack", "PGreen", "PYellow", "PAqua", "PBlue", "PFuchsia", "PWhite"};
    for (int i = 0; i < kColorPanelCount; ++i) {
        // Connecting pressed below makes each panel a tab stop (see
        // ColorPanelWidget::connectNotify); the panels start disabled.
        panels_[i] = new ColorPanelWidget(panelNames[i]);
        panels_[i]->setMeaning(QString("Colour panel %1").arg(i + 1));
        panels_[i]->setEnabled(false);
        connect(panels_[i], &ColorPanelWidget::pressed, this, [this, i](bool l, bool r) { panelPressed(i, l, r); });
        connect(panels_[i], &ColorPanelWidget::doubleClicked, this, [this, i] { panelDoubleClicked(i); });
        row->addWidget(panels_[i]);
    }
    // stackedColorPanels fills pcLeft_ and pcRight_ through its reference parameters.
    row->addWidget(stackedColorPanels("PCLeft", "PCRight", pcLeft_, pcRight_));
    cbProg_ = new QCheckBox("Program Select");
    cbProg_->setObjectName("CBProg");
    cbOProg_ = new QComboBox;
    cbOProg_->setObjectName("CBOProg");
    nameControl(cbOProg_, "Program");
    for (int i = 1; i <= 16; ++i) cbOProg_->addItem(QString("P%1").arg(i));
    // clicked comes only from the user, not from setChecked; the program list is enabled along
    // with the box and reset to P1 either way.
    connect(cbProg_, &QCheckBox::clicked, this, [this] {
        cbOProg_->setEnabled(cbProg_->isChecked());
        cbOProg_->setCurrentIndex(0);
    });
    row->addWidget(cbProg_);
    row->addWidget(cbOProg_);
    row->addStretch();
    return bar;
}

QWidget* MainForm::buildFramesTab() {
    Actions& a = actions_;
    auto* page = new QWidget;
    page->setObjectName("TabFrames");
    auto* grid = new QGridLayout(page);

    auto* tools = new QHBoxLayout;
    for (QAction* act : {a.selectArea, a.pen, a.line, a.rectangle, a.fillRectangle, a.text, a.loadPicture})
        tools->addWidget(makeButton(act));
    // MainCanvas's Load Picture reads this box when it places a picture.
    cbStrech_ = new QCheckBox("Strech");
    cbStrech_->setObjectName("CBStrech");
    tools->addWidget(cbStrech_);
    tools->addWidget(makeButton(a.zoomOut, QStyle::SP_ArrowDown));
    tools->addWidget(makeButton(a.zoomIn, QStyle::SP_ArrowUp));
    tools->addStretch();
    // The tool row spans both the canvas column and the frame-bar column.
    grid->addLayout(tools, 0, 0, 1, 2);

    scrollBox_ = new QScrollArea;
    scrollBox_->setObjectName("ScrollBox");
    scrollBox_->setAccessibleName("Frame picture");
    // 779 by 450 at least; with the fixed window size this sets a floor on the whole window.
    scrollBox_->setMinimumSize(779, 450);
    // The Dark role colours the grey margin around the canvas, from which MainCanvas forwards
    // mouse events.
    scrollBox_->setBackgroundRole(QPalette::Dark);
    grid->addWidget(scrollBox_, 1, 0);

    imageScroll_ = new QScrollBar(Qt::Vertical);
    imageScroll_->setObjectName("ImageScroll");
    imageScroll_->setAccessibleName("Frame");
    // A page step of 4 frames, the same large step as the frame-range bars.
    imageScroll_->setPageStep(4);
    // Every value change, whether from the user, the mirror bar or code, runs imageScrollChange.
    connect(imageScroll_, &QScrollBar::valueChanged, this, &MainForm::imageScrollChange);
    grid->addWidget(imageScroll_, 1, 1);

    auto* side = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* box = new QGroupBox;
        auto* v = new QVBoxLayout(box);
        auto* labels = new QHBoxLayout;
        frameLbl_[i] = new QLabel("Frame #");
        frameLbl_[i]->setObjectName(QString("Frame%1Lbl").arg(i + 1));
        noLbl_[i] = new QLabel;
        noLbl_[i]->setObjectName(QString("No%1").arg(i + 1));
        labels->addWidget(frameLbl_[i]);
        labels->addWidget(noLbl_[i]);
        labels->addStretch();
        frameLbl_[i]->setVisible(false);
        noLbl_[i]->setVisible(false);
        thumbBoxes_[i] = new ThumbBox(i);
        thumbBoxes_[i]->setMinimumSize(180, 60);
        connect(thumbBoxes_[i], &ThumbBox::clicked, this, [this](int tag) {
            // Ignored while no frame is counted; focus moves to the frame bar only when the bar is
            // enabled.
            if (state_.show.frameCount < 1) return;
            if (imageScroll_->isEnabled()) imageScroll_->setFocus();
            // The tag is an offset from the first thumbnail's frame: with firstThumbFrame 10, tag
            // 2 selects frame 12, but only if the show has at least 13 frames.
            const int f = thumbs_.firstThumbFrame + tag;
            if (f < state_.show.frameCount) selectFrame(f, true);
        });
        v->addLayout(labels);
        v->addWidget(thumbBoxes_[i], 1);
        side->addWidget(box, 1);
    }
    auto* frames = new QGridLayout;
    int n = 0;
    for (auto [act, icon] : std::initializer_list<std::pair<QAction*, QStyle::StandardPixmap>>{
             {a.insertFrame, QStyle::SP_FileDialogNewFolder},
             {a.deleteFrame, QStyle::SP_TrashIcon},
             {a.cutFrame, QStyle::SP_DialogDiscardButton},
             {a.copyFrame, QStyle::SP_FileDialogDetailedView},
             {a.pasteButton, QStyle::SP_DialogApplyButton},
             {a.frameUp, QStyle::SP_ArrowUp},
             {a.frameDown, QStyle::SP_ArrowDown}}) {
        // Four buttons per row: Insert, Delete, Cut and Copy fill row 0, and Paste, Up and Down
        // take columns 0 to 2 of row 1.
        frames->addWidget(makeButton(act, icon), n / 4, n % 4);
        ++n;
    }
    side->addLayout(frames);
    auto* speed = new QHBoxLayout;
    lSpeed_ = new QLabel("Speed");
    lSpeed_->setObjectName("LSpeed");
    speedBar_ = new QSlider(Qt::Horizontal);
    speedBar_->setObjectName("sTBSpeed");
    lSpeed_->setBuddy(speedBar_);
    speedBar_->setRange(1, 10);
    speedBar_->setValue(6);
    connect(speedBar_, &QSlider::valueChanged, this, [this](int v) {
        // Without a show the slider moves but nothing is stored; a setValue from code triggers
        // this too.
        if (!state_.show.exists) return;
        setShowSpeed(state_.show, v);
    });
    speed->addWidget(lSpeed_);
    speed->addWidget(speedBar_, 1);
    side->addLayout(speed);
    grid->addLayout(side, 1, 2);
    grid->setColumnStretch(0, 1);
    return page;
}

void MainForm::buildStatusBar() {
    // Five panels, the last stretching over the spare width. MainCanvas writes the cell readout to
    // panel 2, and showMemoryUse writes panel 3.
    const int widths[] = {240, 40, 120, 300, 50};
    for (int i = 0; i < 5; ++i) {
        statusPanels_[i] = new QLabel;
        statusPanels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        statusPanels_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(statusPanels_[i], i == 4 ? 1 : 0);
    }
    statusBar()->setObjectName("StatusBar");
}

QWidget* MainForm::tabPage(int index) { return pageControl_->widget(index); }

void MainForm::setStatusText(int panel, const QString& text) {
    // Panels outside 0 to 4 are ignored, and statusText returns an empty string for them.
    if (panel >= 0 && panel < 5) statusPanels_[panel]->setText(text);
}

QString MainForm::statusText(int panel) const {
    return panel >= 0 && panel < 5 ? statusPanels_[panel]->text() : QString();
}

void MainForm::showMemoryUse() {
    // Panel 3 shows the text that memoryUseText makes from the show image's used size.
    setStatusText(3, QString::fromStdString(memoryUseText(state_.show.image.usedSize())));
}

void MainForm::connectLauncher(QAction* action, std::function<void()> fn) {
    // The PG button's command also goes to the Tools menu item, which then runs the same function
    // through its own guard.
    if (action == actions_.programSelect) connectLauncher(actions_.programSelectMenu, fn);
    // connected_ records each action that has been given a command.
    connected_.insert(action);
    connect(action, &QAction::triggered, this, [this, fn = std::move(fn)] {
        // No exception may reach the event loop.
        try {
            fn();
        } catch (const std::exception& e) {
            // The message is shown and the command ends there, while the event loop carries on.
            prompts_.error(e.what());
        }
    });
    // A command connected after the show controls were switched takes the state it would have had.
    if (state_.show.exists && showControls_.count(action) && !enabledLater_.count(action)) action->setEnabled(true);
    // Once the show-control set has been filled, any action outside it is switched on when it is
    // connected.
    if (!showControls_.empty() && !showControls_.count(action)) action->setEnabled(true);
}

void MainForm::closeEvent(QCloseEvent* e) {
    // Guards run in order; the first that returns false keeps the window open, and the rest are
    // not asked.
    for (auto& guard : closeGuards_) {
        if (!guard()) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// Only marks Com item i as checked; no port is opened here.
void MainForm::comClick(int i) { actions_.com[i]->setChecked(true); }

}  // namespace ledshow
