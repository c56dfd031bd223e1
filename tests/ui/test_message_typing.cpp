// The message editors turning what the user does into the message stream: typing, clicking into a
// word and restyling it, pasting, the room left, Enter in image mode, and the 16-row window-font
// tab with its dot preview and picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "message/forms/MainForm16.h"
#include "message/forms/ImageModeEditor32.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "platform/Picture.h"
#include "state/SharedState.h"
#include "support/QtApp.h"
#include "support/Typing.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;
using ledshow::test::typeText;

namespace {

using Bytes = std::vector<uint8_t>;


struct MessageTypingTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    TMainForm16 f16{state.message, prompts};
    TMainForm32 f32{state.message, prompts, [this] { return state.geometry().colorMode; }};
    Editor16State& e16 = state.message.rows16;
    Editor32State& e32 = state.message.rows32;

    void SetUp() override {
        state.message.sign16Width = 128;
        state.message.sign16ColorMode = 5;
        f16.formShow();
        state.message.sign32Width = 128;
        state.message.sign32Height = 32;
        f32.formShow();
    }
    static void pickColourType(MessageEditorForm& f, int group, int type) {
        f.cColourGroup()->setCurrentIndex(group);
        Q_EMIT f.cColourGroup()->activated(group);
        f.cColourType()->setCurrentIndex(type);
        Q_EMIT f.cColourType()->activated(type);
    }
    static void click(MessageTextEdit* e, int caret) {
        QApplication::processEvents();
        e->setCursorPosition(caret);
    }
};

}  // namespace

TEST_F(MessageTypingTest, ClickIntoAWordRestyleItAndPasteMovesNoStyle) {
    MessageTextEdit* e = f16.rEdit();
    e->setFocus();
    typeText(e, "ab cd");
    EXPECT_EQ(e16.stream, (Bytes{254, 10, 0, 124, 125, 0, 126, 127, 255}));
    EXPECT_TRUE(f16.roomText().startsWith("Room left: 65,527 bytes, ")) << f16.roomText().toStdString();

    click(e, 1);
    pickColourType(f16, 1, 1);  // "Color1,Color2", type 4
    EXPECT_EQ(e16.stream, (Bytes{254, 10, 4, 124, 125, 0, 254, 10, 0, 126, 127, 255}));
    EXPECT_EQ(e16.display, (Bytes{254, 10, 0, 127, 126, 254, 10, 4, 0, 125, 124, 255}));

    // Clicking into the other word shows its attribute; back in the first, the recolour.
    click(e, 4);
    EXPECT_EQ(f16.cColourGroup()->currentIndex(), 0);
    EXPECT_EQ(f16.cColourType()->currentIndex(), 0);
    click(e, 2);
    EXPECT_EQ(f16.cColourGroup()->currentIndex(), 1);
    EXPECT_EQ(f16.cColourType()->currentIndex(), 1);
    f16.cRed()->setChecked(true);  // invert the same word
    EXPECT_EQ(e16.stream, (Bytes{254, 138, 4, 124, 125, 0, 254, 10, 0, 126, 127, 255}));

    // A paste in the middle moves no style.
    click(e, 3);
    QGuiApplication::clipboard()->setText("xy");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e16.stream, (Bytes{254, 138, 4, 124, 125, 0, 147, 148, 254, 10, 0, 126, 127, 255}));

    // At the end a colour waits for the next character typed.
    QApplication::processEvents();
    e->end(false);
    pickColourType(f16, 0, 2);
    typeText(e, "e");
    EXPECT_EQ(e16.stream, (Bytes{254, 138, 4, 124, 125, 0, 147, 148, 254, 10, 0, 126, 127, 254, 10, 2, 128, 255}));
}

TEST_F(MessageTypingTest, InputPastThePlayersRoomIsRefusedWhole) {
    MessageTextEdit* e = f32.rEdit();
    e->setFocus();
    QGuiApplication::clipboard()->setText(QString(247, 'a'));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e32.stream.size(), 7u + 247 + 1);
    EXPECT_EQ(f32.roomText(), "Room left: 0 bytes");
    typeText(e, "b");
    EXPECT_EQ(e->text().size(), 247);
    QTRY_VERIFY(f32.roomText().startsWith("That input does not fit"));
    EXPECT_EQ(e32.text.size(), 247u);
    EXPECT_EQ(e32.stream.size(), 7u + 247 + 1);

    // Restyling one word of a full message would add a record: refused, the controls go back.
    QApplication::processEvents();
    e->setSelection(100, 1);
    typeText(e, " ");
    const Bytes full = e32.stream;
    click(e, 50);
    pickColourType(f32, 0, 1);
    EXPECT_EQ(e32.stream, full);
    EXPECT_EQ(f32.cColourType()->currentIndex(), 0);
    EXPECT_EQ(e32.current.colourType, 0);
    EXPECT_TRUE(f32.roomText().startsWith("That input does not fit"));
}

TEST_F(MessageTypingTest, ThirtyTwoRowsSizeOneWordAndSendTheDrawingInImageMode) {
    MessageTextEdit* e = f32.rEdit();
    e->setFocus();
    typeText(e, "ab cd");
    click(e, 4);
    f32.cSize()->setCurrentIndex(2);
    Q_EMIT f32.cSize()->activated(2);
    EXPECT_EQ(e32.stream, (Bytes{254, 1, 9, 0, 0, 0, 0, 124, 125, 0, 254, 2, 9, 0, 0, 0, 0, 126, 127, 255}));
    click(e, 1);
    EXPECT_EQ(f32.cSize()->currentIndex(), 1);
    click(e, 5);
    EXPECT_EQ(f32.cSize()->currentIndex(), 2);

    // The window-fonts tab is not this editor's.
    f32.pcFont()->setCurrentIndex(1);
    EXPECT_EQ(f32.pcFont()->currentIndex(), 0);

    // Image mode: Enter sends the drawing; typing the marker text is only text.
    typeText(e, "<Image Mode>");
    EXPECT_EQ(state.message.ledCells32[5 * 256 + 13], 0);
    // CBimage is image mode: with nothing drawn Enter keeps the message and says why.
    f32.imageMode().cbImageClick(true);
    EXPECT_TRUE(e32.imageMode);
    const Bytes text = e32.stream;
    Q_EMIT e->committed();
    EXPECT_EQ(e32.stream, text);
    EXPECT_TRUE(f32.roomText().startsWith("Nothing is drawn"));
    state.message.ledCells32[5 * 256 + 13] = 1;
    Q_EMIT e->committed();
    EXPECT_EQ(e32.stream, (Bytes{254, 128, 8, 5, 16, 6, 0, 32}));
    EXPECT_EQ(e32.display, e32.stream);
    EXPECT_EQ(state.message.ledCells32[5 * 256 + 13], 1);
}

TEST_F(MessageTypingTest, WindowFontTabDrawsAJoinedPersianWordAndEnterSendsIt) {
    f16.pcFont()->setCurrentIndex(1);
    const int dejavu = f16.cFontName()->findText("DejaVu Sans");
    ASSERT_GE(dejavu, 0);
    f16.cFontName()->setCurrentIndex(dejavu);
    f16.eFontSize()->setValue(11);  // 15 pixels: the word with its joins within the sign's 16 rows
    MessageTextEdit* e = f16.rEdit();
    e->setFocus();
    typeText(e, QString::fromUtf8("تشنگی"));
    const WindowFontColumns& c = f16.windowFontColumns();
    ASSERT_GT(c.last, 10);
    int first = 0;
    while (c.columns[first] == 0) ++first;
    EXPECT_LT(first, 3);
    for (int x = first; x <= c.last; ++x) EXPECT_NE(c.columns[x], 0) << "blank column " << x;
    // Aligned to the top: row 0 holds the word's top.
    uint16_t all = 0;
    for (int x = 0; x <= c.last; ++x) all |= c.columns[x];
    EXPECT_TRUE(all & 1);

    // A shift of 5 more rows moves the text up.
    const uint16_t column = c.columns[c.last / 2];
    f16.seShift()->setValue(f16.seShift()->value() + 5);
    EXPECT_EQ(f16.windowFontColumns().columns[c.last / 2] & 0x07FF, column >> 5);

    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_GT(e16.stream.size(), 30u);
    EXPECT_EQ((Bytes{e16.stream.begin(), e16.stream.begin() + 3}), (Bytes{254, 0, 128}));
    EXPECT_EQ(e16.stream[12], 11);  // "DejaVu Sans"
    const int a = e16.stream[24] | (e16.stream[25] << 8);
    EXPECT_EQ(a, f16.windowFontColumns().last);
    EXPECT_EQ(e16.stream.size(), 11u + 17 + 2 * a);

    // Back on the sign fonts, typing re-encodes the text into a normal stream.
    f16.pcFont()->setCurrentIndex(0);
    typeText(e, " ");
    EXPECT_EQ((Bytes{e16.stream.begin(), e16.stream.begin() + 3}), (Bytes{254, 0, 0}));
    EXPECT_EQ(e16.stream.back(), 255);
}

TEST_F(MessageTypingTest, WindowFontPictureLoadsBeforeImageModeIsSet) {
    f16.pcFont()->setCurrentIndex(1);
    MessageTextEdit* e = f16.rEdit();
    typeText(e, "ab");
    f16.cFontRed()->setChecked(true);

    QTemporaryDir dir;
    const std::string broken = dir.filePath("broken.jpg").toStdString();
    std::ofstream(broken) << "not a picture";
    prompts.files.push_back(broken);
    f16.sbmpClick();
    EXPECT_FALSE(prompts.lastText().empty());
    EXPECT_EQ(e->text(), "ab");
    EXPECT_TRUE(f16.cFontRed()->isChecked());

    // A BMP named .JPG: the content says what it is.
    Picture p(600, 40, 0);
    p.set(4, 2, 0x0000FF);
    p.set(590, 3, 0x0000FF);  // beyond the strip
    const std::string bmp = dir.filePath("picture.JPG").toStdString();
    const std::vector<uint8_t> bytes = encodeBmp24(p);
    std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    prompts.files.push_back(bmp);
    f16.sbmpClick();
    EXPECT_EQ(e->text(), "<Image Mode>");
    EXPECT_FALSE(f16.cFontRed()->isChecked());
    EXPECT_FALSE(f16.eFontSize()->isEnabled());
    EXPECT_FALSE(f16.cFontName()->isEnabled());
    EXPECT_EQ(f16.windowFontColumns().last, 4);
    EXPECT_EQ(f16.windowFontColumns().columns[4], 1u << 2);
}
