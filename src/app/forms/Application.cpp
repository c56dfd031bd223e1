#include "app/forms/Application.h"

#include <QStyleFactory>

#include "app/forms/AboutBox.h"
#include "app/state/SharedState.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/MainForm.h"

namespace ledshow {

// The windows after the main one. Each window is created once below, in the fixed start-up order,
// and connected to the main window's launchers right after it is created.
struct Forms::Rest {
    std::unique_ptr<AboutBox> about;
};

Forms::Forms(SharedState& state, QtPrompts& prompts, Clock& clock, Random& random)
    : rest_(std::make_unique<Rest>()) {
    (void)clock;
    (void)random;
    // The main window first, so it is the application's main form.
    main_ = std::make_unique<MainForm>(state, prompts);
    MainForm& m = *main_;
    prompts.setParent(&m);
    Rest& r = *rest_;

    // TAboutBox
    r.about = std::make_unique<AboutBox>(&m);
    m.connectLauncher(m.actions().about, [&r] { r.about->exec(); });

    // TFDemoAnim

    // TFSign

    // TFAddText

    // TFCocyfile

    // TFMove

    // TFEffect

    // TFBorder

    // TMainForm16

    // TFMovProp

    // TFRotProp

    // TGraphic

    // TFDemo16

    // TFScroll

    // TFkey

    // TMainForm32

    // TFMovProp32

    // TFRotProp32

    // TGraphic32

    // TFDemo32

    // TFAddText32

    // TFWiring

    // TFSwf

    // TFGif

    // TFCopy

    // TFVideo

    // TFView

    // TFProgSelect

    // TFRunView

    // TFIntensity

    // TFDelete

}

Forms::~Forms() = default;

int runApplication(QApplication& app) {
    QApplication::setApplicationName("BrevantoV2.22");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    auto state = std::make_unique<SharedState>();
    QtPrompts prompts;
    SystemClock clock;
    SystemRandom random;
    Forms forms(*state, prompts, clock, random);
    forms.main().show();
    return app.exec();
}

}  // namespace ledshow
