#include "app/forms/Application.h"

#include <QStyleFactory>

#include "app/forms/AboutBox.h"
#include "app/state/SharedState.h"
#include "platform/Clock.h"
#include "platform/qt/QtPrompts.h"
#include "show/forms/MainForm.h"

namespace ledshow {

struct Forms::Rest {
    std::unique_ptr<AboutBox> about;
};

Forms::Forms(SharedState& state, QtPrompts& prompts, Clock& clock, Random& random)
    : rest_(std::make_unique<Rest>()) {
    (void)clock;
    (void)random;
    // Created once, in this order; the main window first, so it is the application's main form.
    main_ = std::make_unique<MainForm>(state, prompts);
    prompts.setParent(main_.get());
    rest_->about = std::make_unique<AboutBox>(main_.get());
    main_->connectLauncher(main_->actions().about, [this] { rest_->about->exec(); });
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
