#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/qt/ScreenPlacement.h"
#include "show/forms/MainForm.h"
#include "support/ProgramForms.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// A laptop screen: the smallest the program's dialogs must fit whole. The program is registered to
// start on the offscreen platform with this screen (screen.json beside this file).
const QRect kScreen(0, 0, 1366, 768);

struct DialogPlacement : ::testing::Test {
    void SetUp() override {
        test::qtApp();
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(screen == kScreen) << "the screen is " << screen.width() << " x " << screen.height()
                                       << ", not the laptop's: run the program through ctest";
    }
};

void useSign(test::ProgramForms& p, SignGeometry g) {
    test::fillShow(p.st->show, g, 3);
    p.forms.main().syncFrameScroll();
    p.forms.main().enableShowControls();
}

// Where a window stands once the layout changes its showing set off have all been worked in.
QRect settledFrame(QWidget& w) {
    QRect f = w.frameGeometry();
    for (int still = 0, rounds = 0; still < 3 && rounds < 50; ++rounds) {
        QApplication::processEvents();
        still = w.frameGeometry() == f ? still + 1 : 0;
        f = w.frameGeometry();
    }
    return f;
}

// Opens a dialog through its launcher, notes where it stands once shown, and closes it with a
// click on its Cancel button.
QRect openAndCancel(QAction* launcher) {
    QRect placed;
    QTimer::singleShot(0, [&placed] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        placed = settledFrame(*dlg);
        QTest::mouseClick(dlg->findChild<QPushButton*>("BCancel"), Qt::LeftButton);
    });
    launcher->trigger();
    return placed;
}

}  // namespace

TEST_F(DialogPlacement, ImportDialogsOpenWholeAtTheScreensCentreEachTime) {
    test::ProgramForms program(1 << 22);
    program.forms.main().show();
    const MainForm::Actions& a = program.forms.main().actions();
    for (QAction* launcher : {a.loadGif, a.loadSwf}) {
        SCOPED_TRACE(launcher->text().toStdString());
        // A small sign first, then the largest: the dialog grows and still opens whole, centred.
        for (SignGeometry g : {SignGeometry{64, 32, 5}, SignGeometry{384, 128, 5}}) {
            SCOPED_TRACE(testing::Message() << g.width << " x " << g.height);
            useSign(program, g);
            const QRect placed = openAndCancel(launcher);
            EXPECT_TRUE(kScreen.contains(placed))
                << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
            EXPECT_LE((placed.center() - kScreen.center()).manhattanLength(), 2);
        }
    }
}

TEST_F(DialogPlacement, EveryDialogOfTheProgramOpensInsideTheScreen) {
    test::ProgramForms program(1 << 22);
    program.forms.main().show();
    for (SignGeometry g : {SignGeometry{384, 128, 5}, SignGeometry{1000, 1, 5}, SignGeometry{2, 2, 5}}) {
        useSign(program, g);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            if (!dlg || dlg->isVisible()) continue;
            dlg->show();
            const QRect f = settledFrame(*dlg);
            EXPECT_TRUE(kScreen.contains(f))
                << dlg->metaObject()->className() << " \"" << dlg->windowTitle().toStdString() << "\" for "
                << g.width << " x " << g.height << ": " << f.x() << "," << f.y() << " " << f.width() << "x"
                << f.height();
            dlg->hide();
        }
    }
}

TEST_F(DialogPlacement, ADialogPartlyOffTheScreenIsMovedOnToIt) {
    ScreenKeeper keeper;
    const int right = kScreen.right() + 1, bottom = kScreen.bottom() + 1;
    struct Case {
        const char* what;
        QPoint at;
        QSize size;
        QSize grown;  // the size it takes once shown, if it grows
        // Where its frame must stand, for the frame's size.
        std::function<QPoint(QSize)> want;
    };
    const Case cases[] = {
        {"past the bottom right",
         {1200, 700},
         {300, 200},
         {},
         [&](QSize f) { return QPoint(right - f.width(), bottom - f.height()); }},
        {"above and left", {-50, -40}, {300, 200}, {}, [](QSize) { return QPoint(0, 0); }},
        {"grows past the right edge",
         {1000, 100},
         {300, 200},
         {500, 300},
         [&](QSize f) { return QPoint(right - f.width(), 100); }},
        {"larger than the screen", {100, 100}, {1500, 900}, {}, [](QSize) { return QPoint(0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dlg;
        dlg.move(c.at);
        dlg.resize(c.size);
        dlg.show();
        if (c.grown.isValid()) dlg.resize(c.grown);
        const QRect f = dlg.frameGeometry();
        EXPECT_EQ(f.topLeft(), c.want(f.size()));
        EXPECT_TRUE(kScreen.contains(f)) << f.width() << "x" << f.height();
    }
}
