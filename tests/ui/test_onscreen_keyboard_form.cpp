// TFkey on the 16-row editor: clicked and physical keys type into REdit through its edit path, F1
// switches the editor's script, and the editor's Keyboard button opens it below the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "message/forms/KeyboardForm.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MessageTextEdit.h"
#include "state/SharedState.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;

namespace {

struct KeyboardFormTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    TMainForm16 f16{state.message, prompts};
    TFkey kb{f16, state.message.rows16};
    std::vector<std::tuple<int, QString, QString>> edits;

    void SetUp() override {
        state.message.sign16Width = 96;
        f16.hooks.textEdited = [this](int p, const QString& r, const QString& i) { edits.emplace_back(p, r, i); };
        f16.setKeyboard(&kb);
        f16.show();
        kb.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        kb.hide();
        f16.hide();
    }
    void click(int tag) { kb.button(tag)->click(); }
    QString text() { return f16.rEdit()->text(); }
};

}  // namespace

TEST_F(KeyboardFormTest, ClickedKeysEditTheTextThroughItsEditPath) {
    EXPECT_EQ(kb.panel(1), "English");
    EXPECT_EQ(kb.panel(2), "Insert");
    EXPECT_EQ(kb.button(55)->text(), "v");
    click(55);
    click(70);
    EXPECT_EQ(text(), "v ");
    click(kKeyF1);  // Persian, as the editor's own En/Fa button
    EXPECT_EQ(f16.sFont()->text(), "Fa");
    EXPECT_EQ(kb.panel(1), "Persian");
    EXPECT_EQ(kb.button(29)->text(), QString(QChar(0x0636)));
    click(42);  // seen
    click(14);  // peh
    EXPECT_EQ(state.message.rows16.text, "v \xD3\x81");
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[3], std::make_tuple(3, QString(), QString(QChar(0x067E))));

    // Home, then the left arrow goes one character forward; Backspace and Del at both ends.
    click(kKeyHome);
    EXPECT_EQ(kb.panel(0), "0");
    click(kKeyBackspace);
    EXPECT_EQ(text().size(), 4);
    click(kKeyLeft);
    click(kKeyDel);
    EXPECT_EQ(state.message.rows16.text, "v\xD3\x81");
    // The edit went through the re-encode, which takes the pending edit.
    EXPECT_EQ(state.message.rows16.model.text, state.message.rows16.text);
    EXPECT_EQ(state.message.rows16.pendingEdit, kEditTypedAtEnd);
    EXPECT_EQ(edits.back(), std::make_tuple(1, QString(" "), QString()));
    click(kKeyEnd);
    click(kKeyDel);
    click(kKeyBackspace);
    EXPECT_EQ(state.message.rows16.text, "v\xD3");
    EXPECT_EQ(state.message.rows16.model.text, state.message.rows16.text);
    EXPECT_EQ(state.message.rows16.stream, (std::vector<uint8_t>{254, 10, 0, 145, 254, 0, 0, 26, 255}));
    // A dead key types nothing.
    const size_t before = edits.size();
    click(15 + 10);  // '-' types; shift layer of tag 17 is dead
    kb.button(kKeyShiftLeft)->click();
    click(17);
    EXPECT_EQ(edits.size(), before + 1);
    EXPECT_FALSE(text().contains(QChar(0)));
}

TEST_F(KeyboardFormTest, AClickedShiftTypesOneCapital) {
    // Shift, h, i types "Hi": the clicked Shift lets go after one character key.
    click(kKeyShiftLeft);
    EXPECT_TRUE(kb.button(kKeyShiftRight)->isChecked());
    EXPECT_EQ(kb.button(46)->text(), "H");
    click(46);
    EXPECT_FALSE(kb.button(kKeyShiftLeft)->isChecked());
    EXPECT_EQ(kb.button(46)->text(), "h");
    click(36);
    EXPECT_EQ(text(), "Hi");
    // Clicked twice it is off again; caret keys leave it on.
    click(kKeyShiftLeft);
    click(kKeyShiftRight);
    click(36);
    click(kKeyShiftLeft);
    click(kKeyHome);
    click(36);
    EXPECT_EQ(text(), "IHii");
}

TEST_F(KeyboardFormTest, PhysicalKeysTypeThroughTheirButtonsAfterATick) {
    QTest::keyClick(&kb, Qt::Key_V);
    QTest::keyClick(&kb, Qt::Key_V, Qt::ShiftModifier);
    EXPECT_EQ(kb.keyboard().queued(), 2u);
    EXPECT_TRUE(kb.timer1()->isActive());
    EXPECT_TRUE(kb.button(55)->isDown());
    // Two 100 ms ticks; a loaded machine may take longer to deliver them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kb.timer1()->isActive(); }, 5000));
    EXPECT_EQ(text(), "vV");
    EXPECT_FALSE(kb.button(55)->isDown());

    // The 31st key waiting empties the queue.
    for (int i = 0; i < 31; ++i) QTest::keyPress(&kb, Qt::Key_A);
    EXPECT_EQ(kb.keyboard().queued(), 0u);
    QTest::qWait(150);
    EXPECT_EQ(text(), "vV");
}

TEST_F(KeyboardFormTest, KeyboardButtonOpensItBelowTheEditor) {
    kb.hide();
    QPoint at;
    QTimer::singleShot(0, [&] {
        at = kb.pos();
        kb.closeButton()->click();
    });
    f16.sbCalendar()->click();
    EXPECT_EQ(at.y(), f16.y() + 335);
    EXPECT_NEAR(at.x() + kb.width() / 2, f16.x() + f16.width() / 2, 1);
}
