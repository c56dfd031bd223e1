// The message editors as the program shows them, run modally from the module button with the Qt
// prompts: Return in the message text, and what ends a Simulate.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "message/forms/Demo16Form.h"
#include "message/forms/Demo32Form.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "show/forms/MainForm.h"
#include "support/OwnDisplay.h"
#include "support/ProgramForms.h"
#include "support/ShowFixtures.h"
#include "support/Typing.h"

using namespace ledshow;

namespace {

// Shows every event an object gets to `seen`, before the object handles it.
struct EventWatch : QObject {
    EventWatch(QObject& watched, std::function<void(QEvent*)> seen) : seen_(std::move(seen)) {
        watched.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        seen_(e);
        return false;
    }
    std::function<void(QEvent*)> seen_;
};

struct MessageWindows : ::testing::Test {
    test::ProgramForms program{1 << 22};
    MainForm& main() { return program.forms.main(); }
    MessageState& message() { return program.st->message; }

    void sign(uint16_t height) {
        test::fillShow(program.st->show, SignGeometry{128, height, 5}, 1);
        main().enableShowControls();
    }
    // Opens the sign's editor from the module button; `visit` runs inside its modal loop, and the
    // editor is cancelled afterwards if it is still open.
    void inEditor(const std::function<void(MessageEditorForm&)>& visit) {
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<MessageEditorForm*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "no editor";
                return;
            }
            visit(*editor);
            if (editor->isVisible()) editor->bCancel()->click();
        });
        main().actions().orvin->trigger();
    }
    // Adds an item through its property dialog, answered with OK at the given speed.
    static void addItem(MessageEditorForm& editor, int code, int speed) {
        QTimer::singleShot(0, [speed] {
            QWidget* d = QApplication::activeModalWidget();
            d->findChild<QComboBox*>("CSpeed")->setCurrentIndex(speed);
            d->findChild<QPushButton*>("BOK")->click();
        });
        editor.effectItems()->down1Click(code);
    }
    template <typename Demo>
    static Demo* find(const char* name) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name) return dynamic_cast<Demo*>(w);
        return nullptr;
    }
};

}  // namespace

TEST_F(MessageWindows, ReturnInTheMessageTextLeavesTheEditorOpen) {
    struct Case {
        const char* what;
        uint16_t height;
        bool windowFonts;
    };
    const Case cases[] = {
        {"16 rows", 16, false}, {"16 rows, Window Fonts", 16, true}, {"32 rows", 32, false}};
    for (const Case& c : cases) {
        sign(c.height);
        bool openAfterReturn = false;
        uint32_t framesAfterReturn = 0;
        std::vector<uint8_t> stream;
        inEditor([&](MessageEditorForm& editor) {
            // With an item the message would play into the show on Apply.
            addItem(editor, 41, 0);
            if (c.windowFonts) editor.pcFont()->setCurrentIndex(1);
            editor.rEdit()->setFocus();
            test::typeText(editor.rEdit(), "abc");
            QTest::keyClick(editor.rEdit(), Qt::Key_Return);
            QApplication::processEvents();
            openAfterReturn = editor.isVisible() && QApplication::activeModalWidget() == &editor;
            framesAfterReturn = program.st->show.image.frameCount();
            stream = c.height == 16 ? message().rows16.stream : message().rows32.stream;
        });
        EXPECT_TRUE(openAfterReturn) << c.what;
        EXPECT_EQ(framesAfterReturn, 1u) << c.what;
        // What Enter does: the window-font record, or the stream of the text.
        const std::vector<uint8_t> lead(stream.begin(), stream.begin() + 3);
        if (c.windowFonts)
            EXPECT_EQ(lead, (std::vector<uint8_t>{254, 0, 128})) << c.what;
        else
            EXPECT_EQ(lead[0], 254) << c.what;
    }
}

TEST_F(MessageWindows, ClickElsewhereOrEscEndsASimulateAtOnce) {
    enum class Act { ClickEditor, EscInText };
    struct Case {
        const char* what;
        uint16_t height;
        Act act;
    };
    const Case cases[] = {
        {"16 rows, click on the editor", 16, Act::ClickEditor},
        {"16 rows, Esc in the text", 16, Act::EscInText},
        {"32 rows, click on the editor", 32, Act::ClickEditor},
        {"32 rows, Esc in the text", 32, Act::EscInText},
    };
    auto* demo16 = find<TFDemo16>("FDemo16");
    auto* demo32 = find<TFDemo32>("FDemo32");
    ASSERT_TRUE(demo16 && demo32);
    for (const Case& c : cases) {
        sign(c.height);
        QWidget* demo = c.height == 16 ? static_cast<QWidget*>(demo16) : demo32;
        auto playing = [&] { return c.height == 16 ? demo16->playing() : demo32->playing(); };
        bool playingBefore = false, editorOpen = false;
        int framesAfterStop = -1;
        qint64 stopTook = -1;
        inEditor([&](MessageEditorForm& editor) {
            addItem(editor, 41, 3);  // Hold at speed 3: the frame stays up for more than a second
            editor.rEdit()->setFocus();
            test::typeText(editor.rEdit(), "ab");
            QToolButton* simulate = c.height == 16 ? static_cast<TMainForm16&>(editor).sbDemo()
                                                   : static_cast<TMainForm32&>(editor).sbDemo32();
            // The play runs in nested event loops from its first tick (500 ms after the window
            // shows on 16 rows, 1 s on 32): the user's action comes once that tick has come, while
            // the Hold frame is up.
            QElapsedTimer t, sinceSimulate;
            int shown = 0;
            QTimer watch;
            watch.setInterval(50);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // On 32 rows, the Hold frame counts as shown once it is up: the action then comes
                // in its pause.
                const bool leadIn = c.height == 16 ? demo16->timer1()->isActive()
                                                   : demo32->timer1().isActive() || demo32->player().framesShown == 0;
                playingBefore = playing() && !leadIn && demo->isVisible();
                if (!playingBefore && sinceSimulate.elapsed() < 10000) return;
                watch.stop();
                shown = demo32->player().framesShown;
                t.start();
                switch (c.act) {
                    case Act::ClickEditor:
                        QTest::mouseClick(&editor, Qt::LeftButton, {}, QPoint(3, 3));
                        break;
                    case Act::EscInText:
                        QTest::keyClick(editor.rEdit(), Qt::Key_Escape);
                        break;
                }
            });
            sinceSimulate.start();
            watch.start();
            QTest::mouseClick(simulate, Qt::LeftButton);
            (void)QTest::qWaitFor([&] { return t.isValid() && !playing(); }, 15000);
            stopTook = t.elapsed();
            if (c.height == 32) framesAfterStop = demo32->player().framesShown - shown;
            editorOpen = editor.isVisible();
        });
        EXPECT_TRUE(playingBefore) << c.what;
        EXPECT_LT(stopTook, 400) << c.what << ": the play ran on";
        EXPECT_FALSE(demo->isVisible()) << c.what;
        EXPECT_TRUE(editorOpen) << c.what << ": the stop closes nothing but the Demo";
        if (c.height == 32) {
            EXPECT_EQ(framesAfterStop, 0) << c.what;
        }
        EXPECT_EQ(program.st->show.image.frameCount(), 1u) << c.what;
    }
}

TEST_F(MessageWindows, LeavingForTheMainWindowOrAnotherApplicationEndsASimulateUnderAWindowManager) {
    // The main window waits under the modal editor; only a window manager moves the activation
    // there when the user clicks it, and the Demo then loses it. A switch to another application
    // takes the activation from the whole program, and so from the Demo. The Demo holds the
    // activation while it plays, even when the user clicked into another application just as it
    // opened: the window manager gives it back, so the Demo's loss of activation is the one stop
    // that leaving the program needs.
    LEDSHOW_ON_OWN_DISPLAY();
    test::OtherApplication other;
    ASSERT_TRUE(other.shown());
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    auto* demo16 = find<TFDemo16>("FDemo16");
    auto* demo32 = find<TFDemo32>("FDemo32");
    ASSERT_TRUE(demo16 && demo32);
    enum class Act { ClickMainWindow, SwitchApplication, ClickAwayAsItOpensThenSwitch };
    struct Case {
        const char* what;
        uint16_t height;
        Act act;
        // The stop comes at once from the action's arrival; the activation leaves for another
        // application a tenth of a second later, Qt waiting that long for it to come back. A play
        // that ran on would still hold its closing pause of 700 ms.
        qint64 stopWithin;
    };
    const Case cases[] = {
        {"16 rows, a click on the main window", 16, Act::ClickMainWindow, 500},
        {"16 rows, another application activated", 16, Act::SwitchApplication, 600},
        {"16 rows, a click into another application as the Demo opens, then a switch to it", 16,
         Act::ClickAwayAsItOpensThenSwitch, 600},
        {"32 rows, a click on the main window", 32, Act::ClickMainWindow, 500},
        {"32 rows, another application activated", 32, Act::SwitchApplication, 600},
        {"32 rows, a click into another application as the Demo opens, then a switch to it", 32,
         Act::ClickAwayAsItOpensThenSwitch, 600},
    };
    for (const Case& c : cases) {
        sign(c.height);
        QWidget* demo = c.height == 16 ? static_cast<QWidget*>(demo16) : demo32;
        auto playing = [&] { return c.height == 16 ? demo16->playing() : demo32->playing(); };
        bool demoActive = false, switched = true, clickedAway = true, editorOpen = false;
        qint64 stopTook = -1;
        // The Show event comes before the window is mapped: the click reaches the other application
        // before the window manager sees the Demo.
        bool opened = false;
        EventWatch demoOpens(*demo, [&](QEvent* e) {
            if (c.act != Act::ClickAwayAsItOpensThenSwitch || e->type() != QEvent::Show || opened) return;
            opened = true;
            clickedAway = other.click() && other.active();
        });
        inEditor([&](MessageEditorForm& editor) {
            addItem(editor, 41, 3);
            editor.rEdit()->setFocus();
            test::typeText(editor.rEdit(), "ab");
            QToolButton* simulate = c.height == 16 ? static_cast<TMainForm16&>(editor).sbDemo()
                                                   : static_cast<TMainForm32&>(editor).sbDemo32();
            QElapsedTimer t, sinceSimulate;
            // Once the Demo's lead-in is over, its play runs and it holds the activation (a busy
            // machine may take seconds to get there), the user leaves it.
            QTimer watch;
            watch.setInterval(50);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const bool leadIn =
                    c.height == 16 ? demo16->timer1()->isActive() : demo32->timer1().isActive();
                demoActive = playing() && !leadIn && demo->isActiveWindow();
                if (!demoActive && sinceSimulate.elapsed() < 10000) return;
                watch.stop();
                if (c.act == Act::ClickMainWindow) {
                    // A corner of the main window that neither the editor nor the Demo covers.
                    const QPoint corner = main().mapToGlobal(QPoint(12, main().height() - 12));
                    test::clickOnScreen(corner.x(), corner.y());
                } else {
                    switched = other.activate();
                }
                // The click has reached the X server, or the other application has the activation;
                // this loop has not run since.
                t.start();
            });
            // Through the X server too: the window manager gives the Demo the activation for the
            // user's own click. The click comes once the window manager has put the editor on the
            // screen, which a busy machine may take seconds to do; before that it would land on
            // the window below.
            (void)QTest::qWaitForWindowExposed(&editor, 10000);
            sinceSimulate.start();
            watch.start();
            const QPoint button = simulate->mapToGlobal(simulate->rect().center());
            test::clickOnScreen(button.x(), button.y());
            (void)QTest::qWaitFor([&] { return t.isValid() && !playing(); }, 15000);
            stopTook = t.elapsed();
            editorOpen = editor.isVisible();
        });
        EXPECT_TRUE(demoActive) << c.what << ": the Demo did not take activation under the modal editor";
        EXPECT_TRUE(switched) << c.what << ": the other application did not take the activation";
        EXPECT_TRUE(clickedAway) << c.what << ": the click did not activate the other application";
        EXPECT_LT(stopTook, c.stopWithin) << c.what << ": the play ran on";
        EXPECT_FALSE(demo->isVisible()) << c.what;
        EXPECT_TRUE(editorOpen) << c.what;
    }
}
