#include "app/forms/Application.h"

#include <QGroupBox>
#include <QLayout>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>

#include "app/forms/AboutBox.h"
#include "effects/forms/BorderForm.h"
#include "effects/forms/ScrollingTextForm.h"
#include "effects/forms/LightEffectsTab.h"
#include "effects/forms/AutoLightingTab.h"
#include "output/LiveMode.h"
#include "output/forms/ComPorts.h"
#include "output/forms/SoundActivityPanel.h"
#include "state/SharedState.h"
#include "output/FramePlayer.h"
#include "output/forms/DemoAnimForm.h"
#include "output/forms/RunViewForm.h"
#include "output/forms/ViewForm.h"
#include "output/forms/WiringForm.h"
#include "platform/Clock.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/AudioEngine.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/ReturnKey.h"
#include "platform/qt/ScreenPlacement.h"
#include "message/forms/Demo16Form.h"
#include "message/forms/MainForm16.h"
#include "message/forms/ImageModeEditor32.h"
#include "message/forms/KeyboardForm.h"
#include "message/forms/Demo32Form.h"
#include "message/forms/MessageTextEdit.h"
#include "message/forms/MainForm32.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/GraphicPickers.h"
#include "message/forms/ScrollSlots.h"
#include "message/forms/MessageLauncher.h"
#include "message/forms/PropertyDialogs.h"
#include "effects/forms/TransitionEffectForm.h"
#include "import/forms/GifForm.h"
#include "import/forms/ReadyEffectsPanel.h"
#include "import/forms/SwfForm.h"
#include "import/forms/VideoForm.h"
#include "output/forms/CocyfileForm.h"
#include "output/forms/LinkForms.h"
#include "show/forms/AddTextDialog.h"
#include "show/forms/MainCanvas.h"
#include "show/forms/MainForm.h"
#include "show/forms/ProjectCommands.h"
#include "show/forms/RangeDialogs.h"
#include "show/forms/SignSetupForm.h"

namespace ledshow {
namespace {

// The range tools: whatever the dialog's result, the views are refreshed starting with the
// thumbnails and the show marked modified; Timer1 is left as it is.
std::function<void()> rangeLauncher(MainForm& m, QDialog& dialog) {
    return [&m, &dialog] {
        dialog.exec();
        m.setCurrentFrame(m.state().show.current());
        m.refresh(MainForm::RefreshStart::ClearThumbnails, false, true);
        m.selectFrame(m.state().show.current(), false);
    };
}

}  // namespace

// The windows after the main one. Each window is created once below, in the fixed start-up order,
// and connected to the main window's launchers right after it is created.
struct Forms::Rest {
    std::unique_ptr<ScreenKeeper> screenKeeper;
    std::unique_ptr<AudioEngine> audio;
    std::unique_ptr<LiveMode> live;
    std::unique_ptr<SoundActivityPanel> soundActivity;  // lives in the main window's tab page
    MainCanvas* canvas = nullptr;  // owned by the main window
    LightEffectsTab* lightEffects = nullptr;  // lives in the main window's tab page
    AutoLightingTab* autoLighting = nullptr;  // lives in the main window's Auto Lighting tab page
    std::unique_ptr<TFAddText> addText;
    std::unique_ptr<AboutBox> about;
    // What New, Open and sign setup call in other windows; each window fills its own hooks.
    ShowHooks showHooks;
    std::unique_ptr<TFSign> sign;
    std::unique_ptr<ProjectCommands> project;
    std::unique_ptr<TFCopy> copy;
    std::unique_ptr<TFIntensity> intensity;
    std::unique_ptr<TFDelete> del;
    std::unique_ptr<DemoAnimForm> demoAnim;
    std::unique_ptr<ViewForm> view;
    std::unique_ptr<RunViewForm> runView;
    std::unique_ptr<CocyfileForm> cocyfile;
    std::unique_ptr<LinkForms> link;
    std::unique_ptr<TFWiring> wiring;
    std::unique_ptr<TMainForm16> mainForm16;
    std::unique_ptr<TFkey> key;
    std::unique_ptr<TFDemo16> demo16;
    std::unique_ptr<TMainForm32> mainForm32;
    std::unique_ptr<TFAddText32> addText32;
    std::unique_ptr<TFDemo32> demo32;
    // The item dialogs sit over their editors and go before them.
    std::unique_ptr<TFMovProp> movProp;
    std::unique_ptr<TFRotProp> rotProp;
    std::unique_ptr<TFMovProp32> movProp32;
    std::unique_ptr<TFRotProp32> rotProp32;
    std::unique_ptr<TGraphic> graphic;
    std::unique_ptr<TFScroll> scroll;
    std::unique_ptr<TGraphic32> graphic32;
    std::unique_ptr<TFEffect> effect;
    std::unique_ptr<TFMove> move;
    std::unique_ptr<TFBorder> border;
    ReadyEffectsPanel* readyEffects = nullptr;  // lives in the Auto Lighting tab's "Ready Effects" group
    std::unique_ptr<TFSwf> swf;
    std::unique_ptr<TFGif> gif;
    std::unique_ptr<TFVideo> video;
};

Forms::Forms(SharedState& state, QtPrompts& prompts, Clock& clock, Random& random)
    : rest_(std::make_unique<Rest>()) {
    // Before any window: every control, combo boxes included, is read by our interfaces.
    installAccessibility();
    // The main window first, so it is the application's main form.
    main_ = std::make_unique<MainForm>(state, prompts);
    MainForm& m = *main_;
    prompts.setParent(&m);
    Rest& r = *rest_;
    // Every dialog opens inside the screen and stays there when it grows.
    r.screenKeeper = std::make_unique<ScreenKeeper>();

    // The main window's Sound Activity tab and live mode.
    r.audio = std::make_unique<AudioEngine>(clock);
    r.live = std::make_unique<LiveMode>(*state.serialPort, clock);
    r.live->deviceChoice = [&m, &state] {
        selectCheckedComDevice(m, state);
        return state.serialPort->device();
    };
    r.soundActivity = std::make_unique<SoundActivityPanel>(m, *r.audio, *r.live, prompts);
    r.soundActivity->useShowHooks(r.showHooks);

    // The main window's canvas editor.
    r.canvas = new MainCanvas(m);

    // TAboutBox
    r.about = std::make_unique<AboutBox>(&m);
    m.connectLauncher(m.actions().about, [&r] { r.about->exec(); });

    // TFDemoAnim
    r.demoAnim = std::make_unique<DemoAnimForm>(state);
    m.connectLauncher(m.actions().demo, [&m, &r, &state] {
        m.showMemoryUse();
        copyShowForPlayers(state.show.image, state.outputImage);
        m.timer1()->stop();
        r.demoAnim->showPreviewPlayer();
        m.timer1()->start();
    });

    // TFSign
    r.sign = std::make_unique<TFSign>(state, prompts, r.showHooks, &m);
    r.project = std::make_unique<ProjectCommands>(state, prompts, r.showHooks);
    connectProjectCommands(m, r.showHooks, *r.project, *r.sign);
    // A new or opened show starts without the old show's floating cells.
    r.showHooks.showReplaced = [&r, replaced = r.showHooks.showReplaced] {
        r.canvas->discardFloating();
        ShowHooks::call(replaced);
    };
    // The main window's Light Effects tab.
    r.lightEffects = new LightEffectsTab(m, prompts);
    r.lightEffects->useShowHooks(r.showHooks);
    // The Auto Lighting and Sound Wave tabs, with the palette view and the effect list that New,
    // Open and sign setup refresh. Its "Ready Effects" group is readyEffectGroup().
    r.autoLighting = new AutoLightingTab(m, prompts, *r.demoAnim, random);
    r.autoLighting->useShowHooks(r.showHooks);
    // The Auto Lighting tab's Ready Effects: the effect movies of the swf folder.
    r.readyEffects = new ReadyEffectsPanel(m, prompts);
    r.autoLighting->readyEffectGroup()->layout()->addWidget(r.readyEffects);
    r.readyEffects->useShowHooks(r.showHooks);

    // TFAddText
    r.addText = std::make_unique<TFAddText>(state, &m);
    r.canvas->setAskText([&r] { return r.addText->exec() == QDialog::Accepted; });

    // TFCocyfile
    r.cocyfile = std::make_unique<CocyfileForm>(prompts, &m);

    // TFMove
    r.move = std::make_unique<TFMove>(state, prompts, *r.demoAnim, &m);
    m.connectFrameDialog(m.actions().moveLR, *r.move);

    // TFEffect
    r.effect = std::make_unique<TFEffect>(state, prompts, &m);
    // Whatever the dialog's result, the views are refreshed and the frame after the current one
    // (held at the last) becomes current: after OK that is the second transition frame.
    m.connectLauncher(m.actions().effect, [&m, &r] {
        r.effect->exec();
        m.refresh(MainForm::RefreshStart::ClearThumbnails, false, true);
        m.setCurrentFrame(m.state().show.current() + 1);
    });

    // TFBorder
    r.border = std::make_unique<TFBorder>(state, prompts, *r.demoAnim, &m);
    m.connectLauncher(m.actions().border, [&m, &r, &state] {
        r.border->exec();
        m.refresh(MainForm::RefreshStart::ClearThumbnails, false, true);
        m.setCurrentFrame(state.show.current() + 1);
    });

    // TMainForm16
    r.mainForm16 = std::make_unique<TMainForm16>(state.message, prompts, &m);

    // TFMovProp
    r.movProp = std::make_unique<TFMovProp>(r.mainForm16.get());
    // TFRotProp
    r.rotProp = std::make_unique<TFRotProp>(r.mainForm16.get());
    r.mainForm16->effectItems()->setDialogs(r.movProp.get(), r.rotProp.get());

    // TGraphic
    r.graphic = std::make_unique<TGraphic>(state.message, r.mainForm16.get());
    r.mainForm16->pickSymbol = [g = r.graphic.get()] { return g->pickSymbol(); };

    // TFDemo16
    r.demo16 = std::make_unique<TFDemo16>(state, m, prompts, clock, random, ledTables16());
    r.demo16->setPreviewTarget(r.mainForm16->pbPrv());
    r.mainForm16->setPlayer(r.demo16.get());
    r.demo16->refocusEditor = [&r] {
        if (r.mainForm16->isVisible() && r.mainForm16->rEdit()->isEnabled()) r.mainForm16->rEdit()->setFocus();
    };

    // TFScroll
    r.scroll = std::make_unique<TFScroll>(state.message, state.message.pictureSlots16, prompts, r.mainForm16.get());
    connectPickers16(*r.mainForm16->effectItems(), *r.graphic, *r.scroll, state.message.pictureSlots16);

    // TFkey
    r.key = std::make_unique<TFkey>(*r.mainForm16, state.message.rows16, &m);
    r.mainForm16->setKeyboard(r.key.get());

    // TMainForm32
    r.mainForm32 = std::make_unique<TMainForm32>(state.message, prompts, [&state] { return state.geometry().colorMode; }, &m);
    connectMessageModule(m, state, prompts, *r.mainForm16, *r.mainForm32);

    // TFMovProp32
    r.movProp32 = std::make_unique<TFMovProp32>(r.mainForm32.get());
    // TFRotProp32
    r.rotProp32 = std::make_unique<TFRotProp32>(r.mainForm32.get());
    r.mainForm32->effectItems()->setDialogs(r.movProp32.get(), r.rotProp32.get());

    // TGraphic32
    r.graphic32 = std::make_unique<TGraphic32>(state.message, r.mainForm32.get());
    r.mainForm32->pickerHasActiveControl = [g = r.graphic32.get()] { return g->isVisible(); };
    connectPicker32(*r.mainForm32->effectItems(), *r.graphic32);

    // TFDemo32
    r.demo32 = std::make_unique<TFDemo32>(state.message, state.show, prompts);
    r.demo32->refreshShow = [&m] { m.refresh(MainForm::RefreshStart::SelectFrame, true, true); };
    r.demo32->refocusEditor = [&r] {
        if (r.mainForm32->rEdit()->isEnabled()) r.mainForm32->rEdit()->setFocus();
    };
    r.mainForm32->setPlayer(r.demo32.get());
    r.demo32->showPreview = [&r](const QImage& strip) { r.mainForm32->pbPrv()->setPixmap(QPixmap::fromImage(strip)); };

    // TFAddText32
    r.addText32 = std::make_unique<TFAddText32>(state.message, &m);
    r.mainForm32->imageMode().askText = [&r] { return r.addText32->exec() == QDialog::Accepted; };

    // TFWiring
    r.wiring = std::make_unique<TFWiring>(state, prompts, &m);
    m.connectLauncher(m.actions().openWiring, [&r] { r.wiring->openWiring(); });
    r.showHooks.openWiringEditor = [&r] { r.wiring->openWiring(); };

    // TFSwf
    r.swf = std::make_unique<TFSwf>(state, prompts, [&r] { r.demoAnim->showPreviewPlayer(); }, &m);
    m.connectFrameDialog(m.actions().loadSwf, *r.swf);

    // TFGif
    r.gif = std::make_unique<TFGif>(state, prompts, [&r] { r.demoAnim->showPreviewPlayer(); }, &m);
    m.connectFrameDialog(m.actions().loadGif, *r.gif);

    // TFCopy
    r.copy = std::make_unique<TFCopy>(state, prompts, &m);
    m.connectLauncher(m.actions().copyFrames, rangeLauncher(m, *r.copy));

    // TFVideo: the " Movie " button and the Insert menu's "Load Movie"
    r.video = std::make_unique<TFVideo>(state, prompts, &m);
    for (QAction* a : {m.actions().movie, m.actions().loadMovie}) m.connectFrameDialog(a, *r.video);

    // TFView
    r.view = std::make_unique<ViewForm>(state, prompts, &m);
    m.connectLauncher(m.actions().viewDesign, [&r] { r.view->showDesignView(); });
    r.showHooks.openDesignView = [&r] { r.view->showDesignView(); };

    // TFProgSelect (with Send, Write to MMC and the Com menu)
    r.link = std::make_unique<LinkForms>(m, state, clock, *r.cocyfile);

    // TFRunView
    r.runView = std::make_unique<RunViewForm>(state, *r.view, &m);
    m.connectLauncher(m.actions().runView, [&m, &r, &state] {
        m.showMemoryUse();
        copyShowForPlayers(state.show.image, state.outputImage);
        m.timer1()->stop();
        r.runView->showRunView();
        m.timer1()->start();
    });

    // TFIntensity
    r.intensity = std::make_unique<TFIntensity>(state, prompts, &m);
    m.connectLauncher(m.actions().changeIntensity, rangeLauncher(m, *r.intensity));

    // TFDelete
    r.del = std::make_unique<TFDelete>(state, prompts, &m);
    m.connectLauncher(m.actions().deleteFrames, rangeLauncher(m, *r.del));

    // Every dialog: Return in an edit box clicks only the dialog's own default button.
    for (QDialog* d : m.findChildren<QDialog*>()) settleReturnKey(*d);
}

Forms::~Forms() = default;

Program::Program()
    : state(std::make_unique<SharedState>()),
      prompts(std::make_unique<QtPrompts>()),
      clock(std::make_unique<SystemClock>()),
      random(std::make_unique<SystemRandom>()) {
    QApplication::setApplicationName("BrevantoV2.22");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    forms = std::make_unique<Forms>(*state, *prompts, *clock, *random);
}

Program::~Program() = default;

int runApplication(QApplication& app) {
    Program program;
    program.forms->main().show();
    return app.exec();
}

}  // namespace ledshow
