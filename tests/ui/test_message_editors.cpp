// The message editors as the user meets them: the module button, both windows' show handlers,
// the attribute controls, the colour selectors and the text box with its script follower.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageLauncher.h"
#include "message/forms/MessageTextEdit.h"
#include "platform/Cp1256.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/MainForm.h"
#include "support/QtApp.h"
#include "support/Typing.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;
using ledshow::test::typeText;

namespace {

// A four-letter Persian-script word used in several tests. Typed one character at a time it yields
// four edits, the last inserting one letter at position 3, as the check after typing it expects.
const QString kSalam = QString::fromUtf8("سلام");

// One change reported through an editor's textEdited hook: where it happened, what was removed and
// what was inserted. The defaulted equality lets EXPECT_EQ compare whole records.
struct Edit {
    int position;
    QString removed, inserted;
    bool operator==(const Edit&) const = default;
};
// gtest uses this printer when an Edit comparison fails, showing the position and both strings
// converted with toStdString instead of raw bytes.
void PrintTo(const Edit& e, std::ostream* os) {
    *os << "(" << e.position << ", \"" << e.removed.toStdString() << "\", \"" << e.inserted.toStdString() << "\")";
}

// Both editors share one state.message and one scripted prompt source. Each test gets a fresh
// fixture, so edits and reencodes count only that test's activity.
struct MessageEditorsTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    TMainForm16 f16{state.message, prompts};
    // The 32-row editor reads the colour mode through this callback whenever it asks. Filling the
    // show before formShow, as the colour test does, therefore changes the mode it sees.
    TMainForm32 f32{state.message, prompts, [this] { return state.geometry().colorMode; }};
    std::vector<Edit> edits;
    int reencodes = 0;

    // Both hooks go on each editor through the shared MessageEditorForm base. Every text change
    // and every re-encode from either window lands in the same edits vector and counter.
    void SetUp() override {
        for (MessageEditorForm* f : {static_cast<MessageEditorForm*>(&f16), static_cast<MessageEditorForm*>(&f32)}) {
            f->hooks.textEdited = [this](int p, const QString& r, const QString& i) { edits.push_back({p, r, i}); };
            f->hooks.reencode = [this] { ++reencodes; };
        }
    }
    // formShow reads the width and mode from the message state to build the status text, colour
    // buttons and enabled controls, so they must be set first. For example, width 128 with mode 5
    // gives "(16*128) 3 Color".
    void show16(int width, int mode) {
        state.message.sign16Width = width;
        state.message.sign16ColorMode = mode;
        f16.formShow();
    }
    // setCurrentIndex alone does not emit activated, so it is emitted here to reach the editor's
    // font handling the way a user's pick would.
    void chooseFont(MessageEditorForm& f, int index) {
        f.cFont()->setCurrentIndex(index);
        Q_EMIT f.cFont()->activated(index);
    }
};

}  // namespace

TEST_F(MessageEditorsTest, SixteenRowEditorShowsTheSignAndAFreshMessage) {
    EXPECT_EQ(f16.windowTitle(), "Orvin Talem");
    EXPECT_EQ(f16.size(), QSize(633, 267));
    EXPECT_FALSE(f16.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f16.pbPrv()->size(), QSize(581, 32));
    EXPECT_EQ(f16.bOk()->text(), "Apply");
    EXPECT_EQ(f16.cRed()->text(), "Invert Color 1");

    show16(128, 5);
    EXPECT_EQ(f16.statusText(), "(16*128) 3 Color");
    EXPECT_EQ(f16.color(0)->color(), 0x0000FFu);
    EXPECT_EQ(f16.color(1)->color(), 0x00FF00u);
    EXPECT_EQ(f16.color(2)->color(), 0xFF0000u);
    EXPECT_EQ(f16.color(0)->text(), "Color  1");
    EXPECT_EQ(f16.cFont()->count(), 14);
    EXPECT_EQ(f16.cFont()->currentText(), "Albertus(Eng)");
    EXPECT_EQ(f16.sFont()->text(), "En");
    EXPECT_EQ(f16.rEdit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(f16.itemGrid()->item(3, 0)->text(), "4");
    EXPECT_EQ(f16.pcFont()->currentIndex(), 0);
    EXPECT_EQ(f16.cColourType()->count(), 3);
    EXPECT_TRUE(f16.cGreen()->isEnabled());
    EXPECT_GT(f16.cFontName()->count(), 0);

    // Mode 0 is one colour: the colour buttons and colour group are disabled and the second colour
    // reads 0, while mode 3 sets it to 127.
    show16(64, 0);
    EXPECT_EQ(f16.statusText(), "(16*64) One Color");
    EXPECT_FALSE(f16.color(0)->isEnabled());
    EXPECT_FALSE(f16.cColourGroup()->isEnabled());
    EXPECT_FALSE(f16.cGreen()->isEnabled());
    EXPECT_EQ(f16.color(1)->color(), 0u);
    show16(64, 3);
    EXPECT_EQ(f16.color(1)->color(), 127u);
}

TEST_F(MessageEditorsTest, TypedScriptSwitchesTheModeAndFont) {
    show16(128, 5);
    // Persian mode once with "Nasim", back to English: Nasim is the saved Persian font.
    f16.sFontClick();
    EXPECT_EQ(f16.sFont()->text(), "Fa");
    chooseFont(f16, 5);
    f16.sFontClick();
    EXPECT_EQ(f16.cFont()->currentIndex(), 10);

    // Typing Persian letters switches the editor to Fa and restores the Persian font chosen
    // earlier. The row text holds one code-page byte per letter, four bytes for four letters.
    f16.rEdit()->setFocus();
    typeText(f16.rEdit(), kSalam);
    EXPECT_EQ(f16.sFont()->text(), "Fa");
    EXPECT_EQ(f16.cFont()->currentText(), "Nasim");
    EXPECT_EQ(state.message.rows16.languageFlag, LanguageFlag::Persian);
    EXPECT_EQ(state.message.rows16.text, "\xD3\xE1\xC7\xE3");
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[3], (Edit{3, "", kSalam.right(1)}));

    // Latin text switches back to En and its font. The caret ends at 10: four Persian letters plus
    // the six characters of " hello".
    typeText(f16.rEdit(), " hello");
    EXPECT_EQ(f16.sFont()->text(), "En");
    EXPECT_EQ(f16.cFont()->currentText(), "Albertus(Eng)");
    EXPECT_EQ(state.message.rows16.languageFlag, LanguageFlag::Latin);
    EXPECT_EQ(state.message.rows16.caret, 10);

    // The same on the 32-row editor, whose Persian fonts end at 9.
    state.message.sign32Width = 128;
    // The 32-row editor follows the same switching, with Elham as its Persian font and Arial as
    // its English one.
    f32.formShow();
    typeText(f32.rEdit(), kSalam);
    EXPECT_EQ(f32.sFont()->text(), "Fa");
    EXPECT_EQ(f32.cFont()->currentText(), "Elham");
    typeText(f32.rEdit(), "hello");
    EXPECT_EQ(f32.sFont()->text(), "En");
    EXPECT_EQ(f32.cFont()->currentText(), "Arial");
}

TEST_F(MessageEditorsTest, TextBoxReportsEveryChangeAndFiltersWhatGoesIn) {
    show16(128, 5);
    MessageTextEdit* e = f16.rEdit();
    e->setFocus();
    typeText(e, "abcd");
    edits.clear();
    // A selection replaced by a paste with diacritics: one change, the marks left out.
    e->setSelection(1, 2);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("بَب"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], (Edit{1, "bc", QString::fromUtf8("بب")}));
    EXPECT_EQ(e->text(), QString::fromUtf8("aببd"));
    EXPECT_EQ(f16.sFont()->text(), "Fa");  // the paste was Persian

    // Backspace, and a selection deleted.
    QTest::keyClick(e, Qt::Key_Backspace);
    // The caret sits after the pasted letters at 3, so Backspace removes the character at position
    // 2.
    EXPECT_EQ(edits.back(), (Edit{2, QString::fromUtf8("ب"), ""}));
    e->setSelection(0, 2);
    QTest::keyClick(e, Qt::Key_Delete);
    EXPECT_EQ(edits.back(), (Edit{0, QString::fromUtf8("aب"), ""}));
    EXPECT_EQ(e->text(), "d");

    // A paste with a character the code page lacks is refused whole, naming it.
    edits.clear();
    // A character missing from the code page makes the editor refuse the whole paste and name it.
    // QTRY_VERIFY runs the event loop until the prompt has been recorded.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("xЖy"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!prompts.shown.empty());
    EXPECT_EQ(prompts.lastText(), "The sign fonts have no character \"Ж\" (U+0416); nothing was inserted.");
    EXPECT_EQ(e->text(), "d");
    EXPECT_TRUE(edits.empty());

    // A picture on the clipboard is not pasted.
    prompts.shown.clear();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!prompts.shown.empty());
    EXPECT_EQ(prompts.lastText(), "The clipboard holds no text; only text can be pasted into the message.");
    EXPECT_EQ(e->text(), "d");

    // An input method's committed text goes through the same door.
    f16.sFontClick();
    ASSERT_EQ(f16.sFont()->text(), "En");
    edits.clear();
    e->setCursorPosition(1);
    QInputMethodEvent ime;
    ime.setCommitString(kSalam);
    QApplication::sendEvent(e, &ime);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], (Edit{1, "", kSalam}));
    EXPECT_EQ(f16.sFont()->text(), "Fa");
    e->setText("d");

    // Enter commits without breaking the line.
    int commits = 0;
    // Return goes to the enterPressed hook and leaves the text unchanged.
    f16.hooks.enterPressed = [&] { ++commits; };
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(e->text(), "d");
}

TEST_F(MessageEditorsTest, AttributeControlsRefuseTheOtherScriptAndReencodeInsideTheText) {
    show16(128, 5);
    f16.sFontClick();  // Persian, font 0
    // In Fa mode, index 11 is an English font, so the pick is refused: the combo returns to 0 and
    // the current font byte stays 0.
    chooseFont(f16, 11);  // "Arial(Eng)" in Fa
    EXPECT_EQ(f16.cFont()->currentIndex(), 0);
    EXPECT_EQ(state.message.rows16.current.fontByte, 0);

    typeText(f16.rEdit(), kSalam);
    // With the caret at the end of the text, a new Persian font appends a space and leaves the
    // caret at 5 (four letters plus the space). Nothing lies after the caret, so nothing is
    // re-encoded.
    chooseFont(f16, 3);  // a new Persian font at the end starts a new word
    EXPECT_EQ(f16.rEdit()->text(), kSalam + ' ');
    EXPECT_EQ(f16.rEdit()->cursorPosition(), 5);
    EXPECT_EQ(reencodes, 0);

    // With the caret inside the text, each attribute change triggers a re-encode. Group 5 maps to
    // colour type 34, and the re-encode resets pendingEdit to kEditTypedAtEnd.
    f16.rEdit()->setCursorPosition(2);
    f16.cColourGroupChange(5);  // "Shadow"
    EXPECT_EQ(state.message.rows16.current.colourType, 34);
    EXPECT_EQ(f16.cColourType()->currentText(), "Color2 With Color3 Shadow");
    EXPECT_EQ(reencodes, 1);
    EXPECT_EQ(state.message.rows16.pendingEdit, kEditTypedAtEnd);  // taken by the re-encode
    f16.cRed()->setChecked(true);
    // Invert Color 1 sets the 0x80 bit of the font byte and keeps font 3 in the low bits, giving
    // 0x83.
    EXPECT_EQ(state.message.rows16.current.fontByte, 0x80 | 3);
    EXPECT_EQ(reencodes, 2);

    // Reading order by the arrows; the En/Fa button leaves it.
    f16.sRightClick();
    // Only the arrow buttons set the reading direction; En/Fa leaves it as it was.
    EXPECT_EQ(f16.rEdit()->layoutDirection(), Qt::RightToLeft);
    f16.sFontClick();
    EXPECT_EQ(f16.rEdit()->layoutDirection(), Qt::RightToLeft);
    f16.sLeftClick();
    EXPECT_EQ(f16.rEdit()->layoutDirection(), Qt::LeftToRight);
}

TEST_F(MessageEditorsTest, ColourSelectorsSnapToTheSignsMode) {
    show16(128, 1);
    // The prompt answers the two clicks in order. In mode 1, 0xFF0000 snaps to 0 and 0x0080FF
    // snaps to 0xFFFF.
    prompts.colors = {0xFF0000, 0x0080FF};
    f16.color(1)->click();
    EXPECT_EQ(f16.color(1)->color(), 0u);
    EXPECT_EQ(state.message.rows16.colors[1], 0u);
    f16.color(1)->click();
    EXPECT_EQ(state.message.rows16.colors[1], 0xFFFFu);

    test::fillShow(state.show, SignGeometry{128, 32, 3}, 1);
    state.message.sign32Width = 128;
    f32.formShow();
    prompts.colors = {0x123456};
    f32.color(2)->click();
    // In mode 3 on the 32-row editor, 0x123456 keeps only its low byte 0x56, and drawValue32
    // becomes 3.
    EXPECT_EQ(state.message.rows32.colors[2], 0x56u);
    EXPECT_EQ(state.message.drawValue32, 3);
}

TEST_F(MessageEditorsTest, ThirtyTwoRowEditorAndItsDeactivationHooks) {
    EXPECT_EQ(f32.size(), QSize(800, 450));
    EXPECT_EQ(f32.pbPrv()->size(), QSize(766, 32));
    EXPECT_EQ(f32.scrollBox()->size(), QSize(790, 287));
    EXPECT_EQ(f32.bOk()->text(), "Applay");
    EXPECT_EQ(f32.cRed()->text(), "Invert Color1");
    test::fillShow(state.show, SignGeometry{128, 32, 5}, 1);
    f32.formShow();
    // After formShow, Apply and the demo button stay disabled and the scroll box is hidden.
    EXPECT_FALSE(f32.bOk()->isEnabled());
    EXPECT_FALSE(f32.sbDemo32()->isEnabled());
    EXPECT_TRUE(f32.scrollBox()->isHidden());
    EXPECT_EQ(f32.cFont()->count(), 13);
    EXPECT_EQ(f32.cFont()->currentText(), "Arial");
    EXPECT_EQ(f32.cSize()->currentText(), "16");
    f32.rEdit()->setText("ab");
    f32.rEdit()->setCursorPosition(1);
    // The caret sits inside "ab", so the size change re-encodes once, and the stored size becomes
    // 3.
    f32.cSize()->setCurrentIndex(3);
    Q_EMIT f32.cSize()->activated(3);
    EXPECT_EQ(state.message.rows32.current.size, 3);
    EXPECT_EQ(reencodes, 1);

    // Leaving the application stops the graphic picker's preview while the picker is up; the
    // player's stop is its own window's loss of activation.
    bool pickerUp = false;
    // Whether deactivation stops the picker preview depends on this callback. The player's stop
    // flag is left alone either way.
    f32.pickerHasActiveControl = [&] { return pickerUp; };
    f32.stopPreviewsOnDeactivate();
    EXPECT_FALSE(state.message.pickerPreviewStop32);
    pickerUp = true;
    f32.stopPreviewsOnDeactivate();
    EXPECT_TRUE(state.message.pickerPreviewStop32);
    EXPECT_FALSE(state.message.playerStop32);
}

TEST_F(MessageEditorsTest, ModuleButtonOpensTheEditorForTheSignOrSaysWhy) {
    MainForm m{state, prompts};
    // The wiring routes the main window's orvin action to the editor that fits the sign's height.
    connectMessageModule(m, state, prompts, f16, f32);
    QString textAtOpen;
    // Fills the show with the given size and triggers the button. The zero-delay timer runs inside
    // the modal dialog's event loop, so it records which window opened, types into it and presses
    // its cancel button; it returns null if no dialog opened.
    auto visit = [&](int w, int h) {
        test::fillShow(state.show, SignGeometry{uint16_t(w), uint16_t(h), 5}, 1);
        m.enableShowControls();
        QWidget* opened = nullptr;
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(opened)) {
                MessageTextEdit* edit = d == &f16 ? f16.rEdit() : f32.rEdit();
                textAtOpen = edit->text();
                typeText(edit, "abc");
                d->findChild<QPushButton*>(d == &f16 ? "Cancel" : "BCancel")->click();
            }
        });
        m.actions().orvin->trigger();
        QApplication::processEvents();
        return opened;
    };
    EXPECT_EQ(visit(128, 16), &f16);
    EXPECT_EQ(f16.result(), 0);  // Cancel: rejected
    EXPECT_EQ(state.message.sign16Width, 128);
    // The next visit starts empty.
    EXPECT_EQ(visit(128, 16), &f16);
    EXPECT_TRUE(textAtOpen.isEmpty());
    EXPECT_EQ(f16.rEdit()->text(), "abc");

    EXPECT_EQ(visit(128, 32), &f32);
    // At zoom 6 the 128x32 grid is 768x192 pixels. Gray lines fall at multiples of 6, so (0,0),
    // (6,3) and (3,6) are gray and the cell interior (3,3) is black.
    EXPECT_EQ(state.message.editor32Zoom, 6);
    const QImage grid = f32.image32()->pixmap().toImage();
    EXPECT_EQ(grid.size(), QSize(768, 192));
    EXPECT_EQ(grid.pixel(0, 0), qRgb(0x40, 0x40, 0x40));
    EXPECT_EQ(grid.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(grid.pixel(6, 3), qRgb(0x40, 0x40, 0x40));
    EXPECT_EQ(grid.pixel(3, 6), qRgb(0x40, 0x40, 0x40));

    prompts.shown.clear();
    test::fillShow(state.show, SignGeometry{384, 32, 5}, 1);
    // Calling the click handler directly shows the refusal: 384 columns is over the 256-column
    // limit.
    bbOrvinClick(state, prompts, f16, f32);
    EXPECT_EQ(prompts.lastText(),
              "The message editor for signs 32 to 96 rows high serves signs up to 256 columns wide; this sign has 384 "
              "columns.");
    test::fillShow(state.show, SignGeometry{128, 128, 5}, 1);
    m.enableShowControls();
    // The 128-row sign still enables the button, but the click refuses it by height and opens no
    // modal window.
    EXPECT_TRUE(m.actions().orvin->isEnabled());
    bbOrvinClick(state, prompts, f16, f32);
    EXPECT_EQ(prompts.lastText(), "The message editors serve signs 16 to 96 rows high; this sign has 128 rows.");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
