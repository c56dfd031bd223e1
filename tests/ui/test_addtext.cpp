/*
 * Checks that Add Text renders in exactly two colours, paper and ink, and that render offsets move
 * the text and clip it. The dialog tests then drive TFAddText against a SharedState: OK writes a
 * picture of the current text, sized to the current sign, into addTextStream, and Cancel leaves
 * that stream unchanged. They also exercise the font-name search, the size field's key handling,
 * the underline box and the move buttons. Each test calls test::qtApp() before it creates any
 * widget.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <set>

#include "state/SharedState.h"
#include "platform/Picture.h"
#include "show/TextStamp.h"
#include "show/forms/AddTextDialog.h"
#include "support/QtApp.h"

using namespace ledshow;

namespace {

// Paper is the background of every render, so white here means untouched canvas.
constexpr uint32_t kWhite = kTextPaper;

// Duplicates collapse, so a set of {paper, ink} proves that no other colour appears anywhere in
// the picture.
std::set<uint32_t> coloursOf(const Picture& p) { return {p.pixels.begin(), p.pixels.end()}; }

// Scans columns from the left, each one top to bottom, and returns the first column holding ink,
// or -1 when the picture has none.
int firstInkColumn(const Picture& p) {
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y)
            if (p.at(x, y) == kTextInk) return x;
    return -1;
}

// Reports a missing child together with its object name and returns null in that case; the calling
// test carries on.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

}  // namespace

TEST(AddTextRender, DejaVuSansGivesOnlyTheTwoStampColours) {
    test::qtApp();
    struct Case {
        int points;
        AddTextStyle style;
    };
    // Four sizes, each paired with a different combination of style flags, so every combination
    // must still render in two colours.
    const Case cases[] = {{10, {}}, {24, {true, false, false, false}}, {18, {false, true, true, false}},
                          {12, {true, true, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const QFont font = addTextFont("DejaVu Sans", c.points, c.style);
        EXPECT_EQ(font.pixelSize(), pointsToPixels(c.points));
        const Picture p = renderAddText(font, "Hg@8", 96, 40, 0, 0);
        ASSERT_EQ(p.width, 96);
        ASSERT_EQ(p.height, 40);
        // A single smoothed edge pixel would add a third colour and fail this check.
        EXPECT_EQ(coloursOf(p), (std::set<uint32_t>{kWhite, kTextInk}));
        // Drawn from the top-left corner: ink near column 0 and in the top rows.
        EXPECT_GE(firstInkColumn(p), 0);
        EXPECT_LE(firstInkColumn(p), 3);
    }
}

TEST(AddTextRender, OffsetsShiftTheTextAndCutItOff) {
    test::qtApp();
    const QFont font = addTextFont("DejaVu Sans", 14, {});
    const Picture at0 = renderAddText(font, "WWWW", 80, 24, 0, 0);
    const Picture left = renderAddText(font, "WWWW", 80, 24, -10, 3);
    // The second render moves the text 10 left and 3 down, so left(x, y) equals at0(x + 10, y -
    // 3). For example, left(0, 5) equals at0(10, 2). Rows 0 to 2 receive nothing and stay paper.
    // Columns 70 to 79 are skipped because x + 10 would fall past at0's width of 80.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 70; ++x) ASSERT_EQ(left.at(x, y), y >= 3 ? at0.at(x + 10, y - 3) : kWhite) << x << "," << y;
}

TEST(AddTextDialog, OkHandsOverTheCurrentTextAtTheCurrentSignSize) {
    test::qtApp();
    SharedState st(1 << 16);
    st.show.geometry = {32, 16, 5};
    TFAddText dlg(st);
    EXPECT_EQ(dlg.windowTitle(), "Add Text");
    EXPECT_EQ(child<QLabel>(dlg, "Panel")->text(), kAddTextSample);
    dlg.show();
    EXPECT_EQ(dlg.focusWidget(), child<QLineEdit>(dlg, "Edit"));
    child<QLineEdit>(dlg, "Edit")->setText("T");
    EXPECT_EQ(child<QLabel>(dlg, "Panel")->text(), "T");
    child<QPushButton>(dlg, "OKBtn")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    PictureResult first = decodePicture(st.addTextStream);
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(first.picture.width, 32);
    EXPECT_TRUE(coloursOf(first.picture).count(kTextInk));
    // The canvas cuts the stamp to the text and gives its two colours.
    const TextStamp stamp = prepareTextStamp(st.addTextStream, 0x11, 0x22);
    EXPECT_GT(stamp.width, 0);
    // Trimmed to the single letter "T", the stamp is narrower than the 32-pixel sign.
    EXPECT_LT(stamp.width, 32);
    EXPECT_EQ(std::set<uint32_t>(stamp.cells.begin(), stamp.cells.end()), (std::set<uint32_t>{0x11, 0x22}));

    // A wider sign, OK straight away: the picture is this text at the new size.
    st.show.geometry = {48, 16, 5};
    dlg.show();
    child<QPushButton>(dlg, "OKBtn")->click();
    const PictureResult second = decodePicture(st.addTextStream);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.picture.width, 48);
    EXPECT_EQ(second.picture.pixels, renderAddText(dlg.textFont(), "T", 48, 16, 0, 0).pixels);

    // Cancel leaves the stream as it was.
    const auto kept = st.addTextStream;
    dlg.show();
    child<QLineEdit>(dlg, "Edit")->setText("other");
    child<QPushButton>(dlg, "CancelBtn")->click();
    EXPECT_EQ(st.addTextStream, kept);
}

TEST(AddTextDialog, FontChoiceSizeFieldAndMoveButtons) {
    test::qtApp();
    SharedState st(1 << 16);
    st.show.geometry = {64, 24, 3};
    TFAddText dlg(st);
    dlg.show();
    auto* name = child<QLineEdit>(dlg, "EFontName");
    auto* names = child<QListWidget>(dlg, "FontName");
    name->clear();
    QTest::keyClicks(name, "dejavu sans");
    ASSERT_NE(names->currentItem(), nullptr);
    EXPECT_EQ(names->currentItem()->text(), "DejaVu Sans");
    EXPECT_EQ(name->text(), "DejaVu Sans");
    // A name that matches no item leaves nothing selected: the arrows then do nothing.
    QTest::keyClicks(name, "zzq");
    ASSERT_EQ(names->currentRow(), -1);
    QTest::keyClick(name, Qt::Key_Up);
    QTest::keyClick(name, Qt::Key_Down);
    EXPECT_EQ(names->currentRow(), -1);
    EXPECT_EQ(name->text(), "DejaVu Sanszzq");
    name->setText("DejaVu Sans");

    // The size field takes only whole numbers; Down in it picks the next size and renders.
    auto* size = child<QLineEdit>(dlg, "EFontSize");
    // "x" is rejected and the field keeps "8". Down then moves the size to 9, which becomes a
    // 12-pixel font.
    QTest::keyClicks(size, "x");
    EXPECT_EQ(size->text(), "8");
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(size->text(), "9");
    EXPECT_EQ(dlg.textFont().family(), "DejaVu Sans");
    EXPECT_EQ(dlg.textFont().pixelSize(), 12);
    QTest::keyClick(size, Qt::Key_Up);
    // The second Up leaves the field at 8.
    QTest::keyClick(size, Qt::Key_Up);
    EXPECT_EQ(size->text(), "8");

    child<QCheckBox>(dlg, "CBUnderline")->click();
    EXPECT_TRUE(dlg.textFont().underline());

    child<QLineEdit>(dlg, "Edit")->setText("Go");
    child<QToolButton>(dlg, "SBLeft5")->click();
    child<QToolButton>(dlg, "SBLeft5")->click();
    child<QToolButton>(dlg, "SBDown")->click();
    // Two Left5 clicks give -10 and one Down gives +1. The preview must match a direct render at
    // those offsets.
    EXPECT_EQ(dlg.textOffsetX(), -10);
    EXPECT_EQ(dlg.textOffsetY(), 1);
    EXPECT_EQ(dlg.preview().pixels, renderAddText(dlg.textFont(), "Go", 64, 24, -10, 1).pixels);
    dlg.reject();
    dlg.show();  // shown again: the offsets start at 0
    EXPECT_EQ(dlg.textOffsetX(), 0);
}
