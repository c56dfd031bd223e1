// The graphic pickers and the picture slot dialog as the user drives them: OK writes the item,
// Cancel and leaving the application write nothing, the previews move.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "message/forms/GraphicPickers.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "state/SharedState.h"
#include <QTableWidget>
#include "message/MessageBlocks.h"
#include "message/MessagePlayer.h"
#include "message/forms/MessageTextEdit.h"
#include "message/forms/ScrollSlots.h"
#include "support/QtApp.h"
#include "support/RunCommand.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;
namespace fs = std::filesystem;

namespace {

// Runs `act` once the modal loop has started, then presses `button` unless act closed the dialog.
void whenShown(QDialog& d, std::function<void()> act, QPushButton* button) {
    // The timer is parented to the dialog and fires on the first turn of the modal loop that the
    // pick call starts. The dialog is captured by reference, so it must outlive that loop. With a
    // null button, act must close the dialog itself.
    QTimer::singleShot(0, &d, [&d, act, button] {
        act();
        // The visibility check avoids clicking a button when act has already closed the dialog.
        if (d.isVisible() && button) button->click();
    });
}

struct Pickers : ::testing::Test {
    // Creates the QApplication before any widget; each test starts from a default MessageState.
    Pickers() { test::qtApp(); }
    MessageState message;
};

TEST_F(Pickers, GraphicPicker16AddsTheItemOnOkAndNothingOnCancel) {
    message.sign16Width = 96, message.sign16ColorMode = 1;
    TGraphic g(message);
    std::array<uint8_t, 2> item{255, 255};
    whenShown(g, [&] {
        // In colour mode 1 the scroll ends at 101 and timer2 drives the previews; in mode 0 below
        // it ends at 98 with timer1.
        EXPECT_EQ(g.windowTitle(), "Gr Text Right");
        EXPECT_EQ(g.imageScroll()->maximum(), 101);
        EXPECT_TRUE(g.timer2()->isActive());
        EXPECT_FALSE(g.cSpeed()->isChecked());
        QTest::mouseClick(g.box(2), Qt::LeftButton);
        g.cSpeed()->setChecked(true);
    }, g.bbOk());
    // OK returns true and writes code 72 with option 3. Closing stops the preview timer and
    // disables the scroll bar.
    ASSERT_TRUE(g.pickGraphic(72, "Gr Text Right", item, false));
    EXPECT_EQ(item, (std::array<uint8_t, 2>{72, 3}));  // graphic 2 with Double Speed
    EXPECT_FALSE(g.timer2()->isActive());
    EXPECT_FALSE(g.imageScroll()->isEnabled());

    // Editing opens on the stored graphic and option; Cancel leaves the item.
    whenShown(g, [&] {
        EXPECT_EQ(g.selection().selected, 2);
        EXPECT_TRUE(g.cSpeed()->isChecked());
        g.imageScroll()->setValue(40);
    }, g.bbCancel());
    EXPECT_FALSE(g.pickGraphic(72, "Gr Text Right", item, true));
    EXPECT_EQ(item, (std::array<uint8_t, 2>{72, 3}));

    message.sign16ColorMode = 0;
    whenShown(g, [&] {
        EXPECT_EQ(g.imageScroll()->maximum(), 98);
        EXPECT_TRUE(g.timer1()->isActive());
        // Scrolling to 98 puts the top at 95 with box 3 selected; OK stores 99 with the high bit
        // set.
        g.imageScroll()->setValue(98);
        EXPECT_EQ(g.selection().top, 95);
        EXPECT_TRUE(g.box(3)->selected());
    }, g.bbOk());
    ASSERT_TRUE(g.pickGraphic(79, "Graph Center", item, false));
    EXPECT_EQ(item, (std::array<uint8_t, 2>{79, 99 | 0x80}));
}

TEST_F(Pickers, PreviewsMoveAndDrawTheSelectionFrame) {
    message.sign16ColorMode = 1;
    TGraphic g(message);
    g.showForGraphic(71, "Text Right", nullptr);
    const QImage first = g.box(0)->preview();
    // Each previewTick advances the animation. The label shows the selection one-based only after
    // the next tick: box 0 reads "1", and box 3 reads "4".
    for (int i = 0; i < 5; ++i) g.previewTick();
    EXPECT_NE(g.box(0)->preview(), first) << "the preview moves";
    EXPECT_EQ(g.l1()->text(), "1");
    g.pbMouseDown(3);
    EXPECT_TRUE(g.box(3)->selected());
    EXPECT_FALSE(g.box(0)->selected());
    g.previewTick();
    EXPECT_EQ(g.l1()->text(), "4");
    const QImage framed = g.box(3)->grab().toImage();
    // Pixel (1, 13) of the grabbed box is in the highlight colour, which is the selection frame.
    EXPECT_EQ(framed.pixelColor(1, 13), g.palette().color(QPalette::Active, QPalette::Highlight));
    g.formClose();

    // Symbols stand still at the middle of the strip in red on grey.
    g.showForSymbols();
    // In symbol mode the scroll ends at 207. The previews are grey (191) with some pure red pixel
    // in the 160 x 16 strip, and further ticks leave them unchanged.
    EXPECT_EQ(g.imageScroll()->maximum(), 207);
    for (int i = 0; i < 3; ++i) g.previewTick();
    const QImage sym = g.box(0)->preview();
    EXPECT_EQ(sym.pixelColor(0, 0), QColor(191, 191, 191));
    bool red = false;
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 16; ++y) red = red || sym.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    for (int i = 0; i < 3; ++i) g.previewTick();
    EXPECT_EQ(g.box(0)->preview(), sym);
    g.formClose();
}

TEST_F(Pickers, SymbolPickerGivesTheSymbolNumber) {
    TGraphic g(message);
    // pickSymbol returns the scroll position on OK and nullopt on Cancel.
    whenShown(g, [&] { g.imageScroll()->setValue(120); }, g.bbOk());
    EXPECT_EQ(g.pickSymbol(), 120);
    whenShown(g, [] {}, g.bbCancel());
    EXPECT_EQ(g.pickSymbol(), std::nullopt);
}

// The preview blocks the editor hands its player.
struct PreviewRecorder : MessagePlayer {
    std::vector<std::vector<uint8_t>> previews;
    bool playing() const override { return false; }
    bool refusesCapture() override { return false; }
    void play(std::vector<uint8_t>, bool) override {}
    void preview(std::vector<uint8_t> block, int) override { previews.push_back(std::move(block)); }
};

TEST_F(Pickers, SymbolButtonPutsThePickedSymbolIntoTheTextAndThePreviewAtOnce) {
    test::ScriptedPrompts prompts;
    message.sign16Width = 96, message.sign16ColorMode = 1;
    TMainForm16 editor(message, prompts);
    PreviewRecorder player;
    editor.setPlayer(&player);
    editor.show();
    TGraphic g(message, &editor);
    editor.pickSymbol = [&g] { return g.pickSymbol(); };
    // Symbols sit in the stream as 253, number, 253; this collects each number.
    const auto symbols = [&] {
        std::vector<int> found;
        const auto& s = message.rows16.stream;
        for (size_t i = 0; i + 2 < s.size(); ++i)
            if (s[i] == 253 && s[i + 2] == 253) found.push_back(s[i + 1]);
        return found;
    };
    QTest::keyClicks(editor.rEdit(), "ab");
    whenShown(g, [&] { g.imageScroll()->setValue(7); }, g.bbOk());
    // Clicking sGraph runs pickSymbol. OK with 7 inserts that symbol, and the preview already
    // matches the display copy with no keystroke in between.
    QTest::mouseClick(editor.sGraph(), Qt::LeftButton);
    EXPECT_EQ(symbols(), std::vector<int>{7});
    // No keystroke since: the strip already shows the symbol.
    ASSERT_FALSE(player.previews.empty());
    EXPECT_EQ(player.previews.back(), BuildPreviewBlock16(message.rows16.display).bytes);
    // Cancel inserts nothing, so the stream still holds only symbol 7.
    whenShown(g, [&] { g.imageScroll()->setValue(9); }, g.bbCancel());
    QTest::mouseClick(editor.sGraph(), Qt::LeftButton);
    EXPECT_EQ(symbols(), std::vector<int>{7});
    editor.hide();
}

TEST_F(Pickers, GraphicPicker32WritesTheItemRecord) {
    message.sign32Width = 128, message.sign32Height = 32, message.sign32ColorMode = 3;
    TGraphic32 g(message);
    std::array<uint8_t, 8> item;
    item.fill(255);
    whenShown(g, [&] {
        // For 128 x 32 in colour mode 3 the scroll ends at 37 and speed starts at index 3. EX2 and
        // EY2 default to the sign height and width.
        EXPECT_EQ(g.imageScroll()->maximum(), 37);
        EXPECT_EQ(g.cspeed()->currentIndex(), 3);
        EXPECT_EQ(g.ex2()->value(), 32);
        EXPECT_EQ(g.ey2()->value(), 128);
        g.imageScroll()->setValue(13);
        g.imageScroll()->setValue(10);
        EXPECT_EQ(g.selection().top, 10);
        // The selection is top plus box: 10 + 3 = 13, which is stored as byte 6 = 14.
        g.pbMouseDown(3);  // box 3 at top 10
        EXPECT_EQ(g.selection().selected, 13);
        g.cSize()->setChecked(true);
        g.cInvert()->setChecked(true);
        g.cspeed()->setCurrentIndex(0);
        // EX1 at 16 raises EX2's minimum to 24, keeping the area eight high.
        g.ex1()->stepBy(2);  // the lower half: rows 16..31
        EXPECT_EQ(g.ex2()->minimum(), 24);
    }, g.bbOk());
    ASSERT_TRUE(g.pickGraphic(79, "Graph Center", item, false));
    EXPECT_EQ(item, (std::array<uint8_t, 8>{79, 0x0F, 16, 0, 32, 128, 14, 255}));

    // Leaving the application closes the picker at its next tick, storing nothing.
    std::array<uint8_t, 8> kept = item;
    whenShown(g, [&] {
        g.cSize()->setChecked(false);
        message.pickerPreviewStop32 = true;
        g.previewTick();
    }, nullptr);
    EXPECT_FALSE(g.pickGraphic(79, "Graph Center", item, true));
    EXPECT_EQ(item, kept);
}

TEST_F(Pickers, WorkAreaStaysEightApart) {
    message.sign32Width = 256, message.sign32Height = 96, message.sign32ColorMode = 0;
    TGraphic32 g(message);
    g.showForGraphic(71, "Text Right", nullptr);
    // For 256 x 96 mono the scroll ends at 69.
    EXPECT_EQ(g.imageScroll()->maximum(), 69);
    // EX2 at 40 caps EX1 at 32, so 96 is clamped to 32. EY1 at 8 raises EY2's minimum to 16, so 0
    // is clamped to 16.
    g.ex2()->setValue(40);
    EXPECT_EQ(g.ex1()->maximum(), 32);
    g.ex1()->setValue(96);
    EXPECT_EQ(g.ex1()->value(), 32);
    EXPECT_EQ(g.ex2()->minimum(), 40);
    g.ey1()->setValue(8);
    g.ey2()->setValue(0);
    EXPECT_EQ(g.ey2()->value(), 16);
    EXPECT_EQ(g.area().y2, 16);
    g.formClose();
    // A 256-column area reads back from its stored 0.
    const uint8_t stored[8] = {71, 0x0C, 0, 0, 96, 0, 5, 0};
    g.showForGraphic(71, "Text Right", stored);
    EXPECT_EQ(g.ey2()->value(), 256);
    EXPECT_EQ(g.selection().selected, 4);
    EXPECT_EQ(g.cspeed()->currentIndex(), 0);
    g.formClose();
}

struct SlotDialog : Pickers {
    SlotDialog() {
        // mkdtemp fills in the XXXXXX of the template in place, and the destructor removes the
        // whole directory.
        std::string t = (fs::temp_directory_path() / "fscroll-XXXXXX").string();
        mkdtemp(t.data());
        dir = t;
        message.sign16Width = 96, message.sign16ColorMode = 1;
    }
    ~SlotDialog() override { fs::remove_all(dir); }
    fs::path dir;
    test::ScriptedPrompts prompts;
};

TEST_F(SlotDialog, LoadInvertSaveAndAddTheItem) {
    // ImageMagick's convert and cjpeg build a 30 x 20 JPEG, red above and lime in rows 10 to 19.
    test::runCommand("cd '" + dir.string() + "' && convert -size 30x20 xc:red -fill lime -draw 'rectangle 0,10 29,19' a.ppm && cjpeg -quality 100 a.ppm > a.jpg");
    TFScroll f(message, message.pictureSlots16, prompts);
    std::array<uint8_t, 2> item{255, 255};
    whenShown(f, [&] {
        EXPECT_EQ(f.windowTitle(), "BMP Scroll");
        // The dialog opens on slot 1 at speed index 3. Slot button 2 maps to pictures[1], and each
        // queued file name answers the next file dialog.
        EXPECT_TRUE(f.sbPic(1)->isChecked());
        EXPECT_EQ(f.cSpeed()->currentIndex(), 3);
        f.sbPic(2)->click();
        prompts.files.push_back((dir / "a.jpg").string());
        f.bbLoad()->click();
        const PictureSlot& s = message.pictureSlots16.pictures[1];
        EXPECT_EQ(s.header().width, 30);
        // The 20-row picture is stored 24 high.
        EXPECT_EQ(s.header().height, 24);
        EXPECT_TRUE(message.pictureSlots16.used[1]);
        f.sbInvert()->click();
        EXPECT_TRUE(slotPixel(s, 0, 22, 1) && slotPixel(s, 0, 22, 2));
        prompts.files.push_back((dir / "saved.bmp").string());
        f.bbSave()->click();
        f.cSpeed()->setCurrentIndex(3);
    }, f.bbOk());
    ASSERT_TRUE(f.pickSlot(80, "BMP Scroll", item, false));
    // Slot 2 at speed index 3 stores 2. In the editor test below, speed index 0 adds 3 << 6.
    EXPECT_EQ(item, (std::array<uint8_t, 2>{80, 2}));
    EXPECT_TRUE(fs::exists(dir / "saved.bmp"));
    // Save asked for its file with "bmp" as the default extension, and no message was shown.
    EXPECT_EQ(prompts.fileRequests.back().defaultExtension, "bmp");
    EXPECT_TRUE(prompts.shown.empty());

    // Editing reopens slot 2; a damaged file is named and the slot stays; an empty slot is not saved.
    std::ofstream(dir / "bad.jpg") << "not a picture";
    // Neither the failed load nor the Cancel changes slot 2 in any way.
    const PictureSlot before = message.pictureSlots16.pictures[1];
    whenShown(f, [&] {
        EXPECT_TRUE(f.sbPic(2)->isChecked());
        prompts.files.push_back((dir / "bad.jpg").string());
        f.bbLoad()->click();
        f.sbClr(3)->click();
        f.bbSave()->click();
        f.cSpeed()->setCurrentIndex(0);
    }, f.bbCancel());
    EXPECT_FALSE(f.pickSlot(80, "BMP Scroll", item, true));
    EXPECT_EQ(item, (std::array<uint8_t, 2>{80, 2}));
    EXPECT_EQ(message.pictureSlots16.pictures[1], before);
    // One message names bad.jpg and another refuses to save the cleared slot 3. The current slot
    // stays 3 even though the dialog was cancelled.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_NE(prompts.shown[0].text.find("bad.jpg"), std::string::npos);
    EXPECT_NE(prompts.shown[1].text.find("empty"), std::string::npos);
    EXPECT_EQ(message.pictureSlots16.current, 3);
}

// The editors' menus open the pickers; OK lands the item and its grid name, Cancel nothing.
TEST(PickersInTheEditors, MenuItemsAddGraphicAndBmpScrollItems) {
    test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    state.message.sign16Width = 96, state.message.sign16ColorMode = 1;
    state.message.sign32Width = 128, state.message.sign32Height = 32, state.message.sign32ColorMode = 3;
    TMainForm16 f16(state.message, prompts);
    TMainForm32 f32(state.message, prompts, [] { return 3; });
    TGraphic g16(state.message, &f16);
    TFScroll scroll(state.message, state.message.pictureSlots16, prompts, &f16);
    TGraphic32 g32(state.message, &f32);
    // These calls hook the panels to the pickers, so the menu codes below open the real dialogs.
    connectPickers16(*f16.effectItems(), g16, scroll, state.message.pictureSlots16);
    connectPicker32(*f32.effectItems(), g32);
    f16.formShow();
    f32.formShow();

    // Scrolling to 4 and pressing OK stores 0x85 with the name "Gr Text Right". A later Cancel for
    // code 79 leaves one item.
    whenShown(g16, [&] { g16.imageScroll()->setValue(4); }, g16.bbOk());
    f16.effectItems()->down1Click(72);
    EXPECT_EQ(state.message.items16.item(0)[0], 72);
    EXPECT_EQ(state.message.items16.item(0)[1], 0x85);
    EXPECT_EQ(f16.itemGrid()->item(0, 1)->text(), "Gr Text Right");
    EXPECT_TRUE(f16.effectItems()->bRemove()->isEnabled());
    whenShown(g16, [] {}, g16.bbCancel());
    f16.effectItems()->down1Click(79);
    EXPECT_EQ(state.message.rows16.itemCount, 1);

    // Slot 4 at speed index 0 stores 4 | 3 << 6, that is 196.
    whenShown(scroll, [&] { scroll.cSpeed()->setCurrentIndex(0); scroll.sbPic(4)->click(); }, scroll.bbOk());
    f16.effectItems()->down1Click(80);
    EXPECT_EQ(state.message.items16.item(1)[1], 4 | 3 << 6);
    EXPECT_EQ(f16.itemGrid()->item(1, 1)->text(), "BMP Scroll");

    // Checking cSize with the other defaults stores option 1 and byte 6 = 1, which is selection 0
    // plus one.
    whenShown(g32, [&] { g32.cSize()->setChecked(true); }, g32.bbOk());
    f32.effectItems()->down1Click(79);
    EXPECT_EQ(state.message.items32.item(0)[0], 79);
    EXPECT_EQ(state.message.items32.item(0)[1], 1 | 0);
    EXPECT_EQ(state.message.items32.item(0)[6], 1);
    EXPECT_EQ(f32.itemGrid()->item(0, 1)->text(), "Graph Center");
}

}  // namespace
