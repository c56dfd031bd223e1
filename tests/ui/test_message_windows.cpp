// The message editors as the program shows them, run modally from the module button with the Qt
// prompts: Return in the message text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "show/forms/MainForm.h"
#include "support/ProgramForms.h"
#include "support/ShowFixtures.h"
#include "support/Typing.h"

using namespace ledshow;

namespace {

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
};

}  // namespace

TEST_F(MessageWindows, ReturnInTheMessageTextLeavesTheEditorOpen) {
    struct Case {
        const char* what;
        uint16_t height;
        bool windowFonts;
    };
    const Case cases[] = {{"16 rows", 16, false}, {"16 rows, Window Fonts", 16, true}, {"32 rows", 32, false}};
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
        if (c.windowFonts) EXPECT_EQ(lead, (std::vector<uint8_t>{254, 0, 128})) << c.what;
        else EXPECT_EQ(lead[0], 254) << c.what;
    }
}
