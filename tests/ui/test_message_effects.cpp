// Effect items and the hand-over as the user meets them: the family menus, the property dialogs,
// the item grid with Remove and Edit, and Simulate and Apply handing blocks to a player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "message/MessageBlocks.h"
#include "message/MessagePlayer.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/ImageModeEditor32.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "message/forms/PropertyDialogs.h"
#include "state/SharedState.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;

namespace {

// Records what the editors hand over; "playing" stands for a Simulate still running.
struct RecordingPlayer : MessagePlayer {
    // One record per play() call: the handed block, whether it was an Apply capture or a Simulate,
    // and whether the watched editor was still visible at that moment.
    struct Play {
        std::vector<uint8_t> block;
        bool capture;
        bool editorVisible;
    };
    std::vector<Play> plays;
    std::vector<std::vector<uint8_t>> previews;
    bool running = false;
    QWidget* editor = nullptr;
    // Reports `running`, which the tests set by hand to stand for a Simulate still in progress.
    bool playing() const override { return running; }
    // Always false, so nothing on the player side ever stops an Apply capture in these tests.
    bool refusesCapture() override { return false; }
    void play(std::vector<uint8_t> block, bool capture) override {
        // Visibility is sampled at the moment of the hand-over, so tests can tell whether the
        // editor hid before or after the block was played.
        plays.push_back({std::move(block), capture, editor && editor->isVisible()});
    }
    void preview(std::vector<uint8_t> block, int) override { previews.push_back(std::move(block)); }
};

// Answers the next modal dialog; a property dialog nobody expects is cancelled and remembered.
struct DialogScript {
    int unexpected = 0;
    // The zero-delay timer fires once the dialog's own modal loop is running, so this must be
    // called before the action that opens the dialog; the ASSERT only returns from the lambda, not
    // from the test.
    void next(std::function<void(QDialog&)> answer) {
        QTimer::singleShot(0, [answer] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(*d);
        });
    }
    // If no PropertyDialog is modal when the timer fires, nothing happens; tests follow the action
    // with processEvents so the timer runs even when no dialog opened and blocked.
    void none() {
        QTimer::singleShot(0, [this] {
            if (auto* d = qobject_cast<PropertyDialog*>(QApplication::activeModalWidget())) {
                ++unexpected;
                d->reject();
            }
        });
    }
};

// These helpers find buttons and combos by object name.
void ok(QDialog& d) { d.findChild<QPushButton*>("BOK")->click(); }
void cancel(QDialog& d) { d.findChild<QPushButton*>("BCancel")->click(); }
QComboBox* combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); }

// Both editors share state.message; each panel gets its own move and rotate dialogs, bound to its
// own form.
struct MessageEffectsTest : ::testing::Test {
    QApplication& app = test::qtApp();
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    TMainForm16 f16{state.message, prompts};
    TMainForm32 f32{state.message, prompts, [] { return 0; }};
    TFMovProp mov{&f16};
    TFRotProp rot{&f16};
    TFMovProp32 mov32{&f32};
    TFRotProp32 rot32{&f32};
    RecordingPlayer player;
    DialogScript dialogs;
    // Members initialise in declaration order, so f16 and f32 already exist when these references
    // are taken from them.
    EffectItemsPanel& items16 = *f16.effectItems();
    EffectItemsPanel& items32 = *f32.effectItems();

    // Sign sizes are set before formShow, so the shown forms and the defaults of their dialogs
    // start from 128 columns for 16 rows and 192 x 32 for 32 rows.
    void SetUp() override {
        items16.setDialogs(&mov, &rot);
        items32.setDialogs(&mov32, &rot32);
        state.message.sign16Width = 128;
        state.message.sign32Width = 192;
        state.message.sign32Height = 32;
        f16.formShow();
        f32.formShow();
    }
    // Column 1 of the grid holds the item's name.
    QString gridName(MessageEditorForm& f, int r) { return f.itemGrid()->item(r, 1)->text(); }
    // Copies the first two bytes of row r, the code and its option byte.
    std::array<uint8_t, 2> item16(int r) { return {state.message.items16.item(r)[0], state.message.items16.item(r)[1]}; }
    // Copies the whole 32-row record, eight bytes in these tests: code, option, then the area
    // values EX1, EY1, EX2, EY2, then two more bytes.
    std::vector<uint8_t> item32(int r) {
        auto i = state.message.items32.item(r);
        return {i.begin(), i.end()};
    }
};

}  // namespace

TEST_F(MessageEffectsTest, GridScriptAddEditCancelRemoveAndAFifthItem) {
    int& count = state.message.rows16.itemCount;
    // Roll Up at speed 0.
    dialogs.next([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Roll Up");
        EXPECT_EQ(d.focusWidget(), d.findChild<QPushButton*>("BOK"));
        EXPECT_FALSE(combo(d, "CSpeed")->isEditable());
        EXPECT_EQ(combo(d, "CSpeed")->itemText(0), "0");
        combo(d, "CSpeed")->setCurrentIndex(0);
        ok(d);
    });
    items16.down1Click(2);
    // The stored option byte is 15, that is 1 | 2 | 12.
    EXPECT_EQ(item16(0), (std::array<uint8_t, 2>{2, 1 | 2 | 12}));
    EXPECT_EQ(gridName(f16, 0), "Roll Up");
    EXPECT_TRUE(items16.bRemove()->isEnabled());

    // Rotate Center with two rotations, then Move Left.
    dialogs.next([](QDialog& d) {
        combo(d, "CNum")->setCurrentIndex(1);
        ok(d);
    });
    items16.down1Click(24);
    dialogs.next([](QDialog& d) {
        EXPECT_TRUE(d.findChild<QCheckBox*>("CBOut")->isEnabled());
        EXPECT_TRUE(d.findChild<QCheckBox*>("CBOut")->isChecked());
        ok(d);
    });
    // The Move Left button opens the move dialog with CBOut enabled and checked; it stores code 66
    // with option 1.
    items16.bmLeftClick();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(item16(1), (std::array<uint8_t, 2>{24, 1}));
    EXPECT_EQ(item16(2), (std::array<uint8_t, 2>{66, 1}));
    EXPECT_EQ(gridName(f16, 2), "Move Left");

    // Edit the Rotate: the dialog shows what is stored; OK rewrites row 1 and the count stays.
    f16.itemGrid()->setCurrentCell(1, 1);
    // The dialog is filled from row 1 as stored: CNum at index 1 as chosen above, and CEnd at
    // index 2.
    dialogs.next([this](QDialog& d) {
        EXPECT_EQ(combo(d, "CNum")->currentIndex(), 1);
        EXPECT_EQ(combo(d, "CEnd")->currentIndex(), 2);
        EXPECT_EQ(state.message.rows16.itemCount, 3) << "the count is left alone during the dialog";
        combo(d, "CStart")->setCurrentIndex(1);
        combo(d, "CSpeed")->setCurrentIndex(1);
        ok(d);
    });
    items16.bEdit()->click();
    // Changing CStart and CSpeed to index 1 turns the option from 1 into 25 in place; no row is
    // added.
    EXPECT_EQ(item16(1), (std::array<uint8_t, 2>{24, 25}));
    EXPECT_EQ(count, 3);
    // Cancel changes nothing.
    dialogs.next([](QDialog& d) {
        combo(d, "CStart")->setCurrentIndex(2);
        cancel(d);
    });
    // A double click opens the same editing dialog as Edit; Cancel leaves row 1 untouched.
    items16.gridDblClick();
    EXPECT_EQ(item16(1), (std::array<uint8_t, 2>{24, 25}));

    // Remove takes the last item.
    items16.bRemoveClick();
    EXPECT_EQ(count, 2);
    // 255 marks an unused row, and its grid name is empty.
    EXPECT_EQ(item16(2)[0], 255);
    EXPECT_EQ(gridName(f16, 2), "");

    // Fill to four; a fifth is refused without a dialog.
    for (int code : {11, 12}) {
        dialogs.next(ok);
        items16.down1Click(code);
    }
    EXPECT_EQ(count, 4);
    // This snapshot shows that the refused fifth item writes nothing anywhere in the table.
    const EffectTable16 before = state.message.items16;
    dialogs.none();
    items16.down1Click(1);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.unexpected, 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(state.message.items16, before);

    // An unused row opens nothing; removing down to 0 disables Remove.
    for (int i = 0; i < 4; ++i) items16.bRemoveClick();
    EXPECT_FALSE(items16.bRemove()->isEnabled());
    // Row 0 is now unused, so a double click on it must open no dialog; none() would count one.
    f16.itemGrid()->setCurrentCell(0, 1);
    dialogs.none();
    items16.gridDblClick();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(MessageEffectsTest, OutOfScreenStaysAsTheLastMoveDialogLeftIt) {
    // After start-up it is unchecked: a Roll sets bit 1.
    dialogs.next(ok);
    items16.down1Click(1);
    EXPECT_EQ(item16(0)[1], 1 | 2);
    dialogs.next(ok);
    // Move Right with defaults stores option 1, without the bit 1 (value 2) that the Roll got.
    items16.bmRightClick();
    EXPECT_EQ(item16(1)[1], 1);
    // Disabled but still checked after Move Right: bit 1 stays clear.
    dialogs.next([](QDialog& d) {
        EXPECT_FALSE(d.findChild<QCheckBox*>("CBOut")->isEnabled());
        EXPECT_FALSE(d.findChild<QCheckBox*>("CBClear")->isEnabled());
        ok(d);
    });
    // Code 30 opens a dialog with CBOut and CBClear both disabled; the stored option is still 1.
    items16.down1Click(30);
    EXPECT_EQ(item16(2)[1], 1);
}

TEST_F(MessageEffectsTest, MenusFollowTheFamilyAndThePickers) {
    // Returns nullopt when the caption is absent from that menu, so a test can tell a disabled
    // entry from a missing one, as with Time on the 16-row panel.
    auto enabled = [](EffectItemsPanel& p, const char* menu, const QString& caption) {
        for (QAction* a : p.menu(menu)->actions())
            if (a->text() == caption) return std::optional<bool>(a->isEnabled());
        return std::optional<bool>();
    };
    // SBWord exists only on the 16-row panel, and the Move button captions differ between the two
    // panels.
    EXPECT_NE(items16.familyButton("SBWord"), nullptr);
    EXPECT_EQ(items32.familyButton("SBWord"), nullptr);
    EXPECT_EQ(items16.bmLeft()->text(), "M_Left");
    EXPECT_EQ(items32.bmRight()->text(), "Move Right");
    EXPECT_EQ(enabled(items16, "PoRotate", "Up"), true);
    EXPECT_EQ(enabled(items32, "PoRotate", "Up"), false);
    EXPECT_EQ(enabled(items32, "PoSimple", "Time"), true);
    EXPECT_EQ(enabled(items32, "PoSimple", "Temperature"), false);
    EXPECT_EQ(enabled(items16, "PoSimple", "Time"), std::nullopt);
    // Graphic items wait for their picker.
    EXPECT_EQ(enabled(items16, "Pographic", "Graph Center"), false);
    EXPECT_EQ(enabled(items16, "Pographic", "BMP scroll"), false);
    int picked = 0;
    // The stub checks that the item's code is already in place before the picker is asked. It
    // writes graphic 4 when editing and graphic 2 when adding, and returning true accepts the
    // item.
    items16.pickers.pickGraphic = [&](int code, std::span<uint8_t> item, bool editing) {
        EXPECT_EQ(item[0], code);
        item[1] = encodeGraphic16({editing ? 4 : 2, false});
        ++picked;
        return true;
    };
    // reset re-evaluates the enabling: Graph Center becomes available now that pickGraphic is set,
    // while BMP scroll stays disabled with only this picker set.
    items16.reset();
    EXPECT_EQ(enabled(items16, "Pographic", "Graph Center"), true);
    EXPECT_EQ(enabled(items16, "Pographic", "BMP scroll"), false);
    // The menu's item carries its code as the Tag.
    QAction* center = items16.menu("Pographic")->actions()[8];
    center->trigger();
    // encodeGraphic16({2, false}) gives 0x83 here; editing with graphic 4 below gives 0x85.
    EXPECT_EQ(item16(0), (std::array<uint8_t, 2>{79, 0x83}));
    EXPECT_EQ(gridName(f16, 0), "Graph Center");
    // The current cell is in column 0, but the double click still edits row 0.
    f16.itemGrid()->setCurrentCell(0, 0);
    items16.gridDblClick();
    EXPECT_EQ(item16(0), (std::array<uint8_t, 2>{79, 0x85}));
    // One call for the add and one for the edit.
    EXPECT_EQ(picked, 2);
}

TEST_F(MessageEffectsTest, ThirtyTwoRowsWorkAreaAndTheEnablingRule) {
    // Roll Down over the upper half of 192 x 32.
    dialogs.next([](QDialog& d) {
        auto* x2 = d.findChild<QSpinBox*>("EX2");
        EXPECT_EQ(x2->value(), 32);
        EXPECT_EQ(combo(d, "CSpeed")->itemText(0), "1");
        x2->stepDown();  // by 16
        EXPECT_EQ(x2->value(), 16);
        EXPECT_EQ(d.findChild<QSpinBox*>("EX1")->maximum(), 8) << "the area stays at least 8 high";
        ok(d);
    });
    items32.down1Click(1);
    // Bytes 2 to 5 are EX1 0, EY1 0, EX2 16 and EY2 192 (the sign width); the last two stay 255.
    EXPECT_EQ(item32(0), (std::vector<uint8_t>{1, 3, 0, 0, 16, 192, 255, 255}));
    // With an item but no text, Simulate and Apply are both disabled.
    EXPECT_FALSE(f32.sbDemo32()->isEnabled()) << "no text yet";
    EXPECT_FALSE(f32.bOk()->isEnabled());

    // Time over the whole sign: the area is where the last dialog left it.
    dialogs.next([](QDialog& d) {
        EXPECT_FALSE(combo(d, "CSpeed")->isEnabled());
        EXPECT_FALSE(d.findChild<QCheckBox*>("CBClear")->isChecked());
        auto* x2 = d.findChild<QSpinBox*>("EX2");
        EXPECT_EQ(x2->value(), 16);
        x2->stepUp();
        ok(d);
    });
    items32.down1Click(68);
    EXPECT_EQ(item32(1), (std::vector<uint8_t>{68, 2, 0, 0, 32, 192, 255, 255}));

    // Text plus items enables both buttons; removing both items disables them again even though
    // the text stays.
    f32.rEdit()->setFocus();
    f32.rEdit()->insert("Hi");
    EXPECT_TRUE(f32.sbDemo32()->isEnabled());
    EXPECT_TRUE(f32.bOk()->isEnabled());
    items32.bRemoveClick();
    items32.bRemoveClick();
    EXPECT_FALSE(f32.sbDemo32()->isEnabled());
    EXPECT_FALSE(f32.bOk()->isEnabled());

    // Editing restores the stored area; 256 columns read back from a stored 0.
    state.message.sign32Width = 256;
    state.message.sign32Height = 96;
    f32.formShow();
    dialogs.next([](QDialog& d) {
        EXPECT_EQ(d.findChild<QSpinBox*>("EY2")->value(), 256);
        EXPECT_EQ(d.findChild<QSpinBox*>("EX2")->value(), 96);
        ok(d);
    });
    items32.down1Click(26);
    // 256 does not fit in a byte, so EY2 is stored as 0.
    EXPECT_EQ(item32(0), (std::vector<uint8_t>{26, 0, 0, 0, 96, 0, 255, 255}));
    // Editing reads the stored 0 back as 256. Setting EY1 to 248 raises EY2's minimum to 256,
    // keeping the area eight apart, and 248 lands in byte 3.
    f32.itemGrid()->setCurrentCell(0, 1);
    dialogs.next([](QDialog& d) {
        EXPECT_EQ(d.findChild<QSpinBox*>("EY2")->value(), 256);
        d.findChild<QSpinBox*>("EY1")->setValue(248);
        EXPECT_EQ(d.findChild<QSpinBox*>("EY2")->minimum(), 256);
        ok(d);
    });
    items32.gridDblClick();
    EXPECT_EQ(item32(0), (std::vector<uint8_t>{26, 0, 0, 248, 96, 0, 255, 255}));
}

TEST_F(MessageEffectsTest, SimulateKeepsTheEditorOpenAndApplyClosesIt) {
    // Pointing the recorder at the editor lets each play record whether the editor was still
    // visible.
    f16.setPlayer(&player);
    player.editor = &f16;
    f16.show();
    dialogs.next(ok);
    items16.down1Click(2);
    // Simulate plays a non-capture block and leaves the editor open.
    f16.sbDemo()->click();
    ASSERT_EQ(player.plays.size(), 1u);
    EXPECT_FALSE(player.plays[0].capture);
    EXPECT_TRUE(f16.isVisible());
    EXPECT_EQ(player.plays[0].block.size(), kMessageBlock16Size);
    // The empty message, then its item.
    EXPECT_EQ(std::vector<uint8_t>(player.plays[0].block.begin() + 20, player.plays[0].block.begin() + 23),
              (std::vector<uint8_t>{255, 2, 3}));

    // While it plays a keystroke's preview goes to the preview, and Simulate and Apply wait.
    player.running = true;
    const size_t previewsBefore = player.previews.size();
    f16.sendPreview(std::vector<uint8_t>{254, 10, 0, 125, 255});
    f16.sbDemo()->click();
    f16.bOk()->click();
    EXPECT_EQ(player.plays.size(), 1u);
    ASSERT_EQ(player.previews.size(), previewsBefore + 1);
    // Byte 25 of the forwarded preview carries kPreviewItemCode.
    EXPECT_EQ(player.previews.back()[25], kPreviewItemCode);
    EXPECT_TRUE(f16.isVisible());

    // On the Window Fonts tab the record is built first, as Enter does.
    player.running = false;
    // Index 1 of pcFont is the Window Fonts tab; Apply there first builds the record, as Enter
    // would.
    f16.pcFont()->setCurrentIndex(1);
    f16.bOk()->click();
    ASSERT_EQ(player.plays.size(), 2u);
    // An empty line: last column 1, two dark columns.
    EXPECT_EQ(std::vector<uint8_t>(player.plays[1].block.begin() + 20, player.plays[1].block.begin() + 31),
              (std::vector<uint8_t>{254, 0, 128, 1, 0, 0, 0, 0, 0, 2, 3}));
    // Apply hands over a capture while the editor is still shown, and only then hides it.
    EXPECT_TRUE(player.plays[1].capture);
    EXPECT_TRUE(player.plays[1].editorVisible) << "the capture ends before the editor closes";
    EXPECT_FALSE(f16.isVisible());
}

TEST_F(MessageEffectsTest, ThirtyTwoRowApplyClosesFirstAndRefusesAnEmptyDrawing) {
    f32.setPlayer(&player);
    player.editor = &f32;
    f32.show();
    // Entering image mode removes the items, last first.
    dialogs.next(ok);
    items32.down1Click(5);
    f32.imageMode().cbImageClick(true);
    EXPECT_EQ(state.message.rows32.itemCount, 0);
    EXPECT_EQ(state.message.items32.code(0), 255);
    EXPECT_EQ(gridName(f32, 0), "");
    EXPECT_FALSE(items32.bRemove()->isEnabled());
    EXPECT_FALSE(f32.bOk()->isEnabled());
    // No Move or graphic items on a drawing.
    EXPECT_FALSE(items32.bmLeft()->isEnabled());
    dialogs.none();
    items32.bmLeftClick();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.unexpected, 0);
    // Code 5 is still accepted in image mode and enables Apply. Leaving image mode re-enables
    // Move, and re-entering removes the item again, so it is added once more.
    dialogs.next(ok);
    items32.down1Click(5);
    ASSERT_TRUE(f32.bOk()->isEnabled());
    f32.imageMode().cbImageClick(false);
    EXPECT_TRUE(items32.bmLeft()->isEnabled());
    f32.imageMode().cbImageClick(true);
    dialogs.next(ok);
    items32.down1Click(5);

    // With no lit cell, Simulate and Apply each show the same prompt (two in all) and nothing
    // plays.
    f32.sbDemo32()->click();
    f32.bOk()->click();
    EXPECT_TRUE(player.plays.empty());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.lastText(), "The drawing is empty: draw the image before Simulate or Apply.");
    EXPECT_TRUE(f32.isVisible());

    // One lit cell makes the drawing non-empty.
    state.message.ledCells32[5 * 256 + 13] = 1;
    f32.sbDemo32()->click();
    f32.bOk()->click();
    ASSERT_EQ(player.plays.size(), 2u);
    // The 32-row editor hides before the capture is played, the reverse of the 16-row order.
    EXPECT_FALSE(player.plays[0].capture);
    EXPECT_TRUE(player.plays[1].capture);
    EXPECT_FALSE(player.plays[1].editorVisible) << "the editor closes before the player shows";
    EXPECT_EQ(player.plays[1].block.size(), kMessageBlock32Size);
    // Bytes 6 and 7 match the sign height 32 and width 192 set in SetUp.
    EXPECT_EQ(player.plays[1].block[6], 32);
    EXPECT_EQ(player.plays[1].block[7], 192);
    // The record is built from the drawing first: one mono cell at row 13, column 5, then the item.
    EXPECT_EQ(std::vector<uint8_t>(player.plays[1].block.begin() + 40, player.plays[1].block.begin() + 49),
              (std::vector<uint8_t>{254, 128, 8, 5, 16, 6, 0, 32, 5}));
}

TEST_F(MessageEffectsTest, ThirtyTwoRowSimulatePutsAFloatingSelectionDownFirst) {
    f32.setPlayer(&player);
    f32.show();
    f32.imageMode().cbImageClick(true);
    dialogs.next(ok);
    items32.down1Click(5);
    // One cell at column 5, row 13, lifted and dragged two cells right: it still floats.
    ImageEditor32& ed = f32.imageMode().editor();
    // Mouse coordinates are in pixels, cell times zoom; the +1 puts the press inside cell (5, 13)
    // of the floating selection.
    const int z = ed.zoom();
    ed.setCell(5, 13, 1);
    ed.selectTool(ImageTool32::Select);
    // Dragging a selection rectangle over cells (5, 13) to (6, 14) lifts the lit cell into a
    // float.
    ed.mouseDown(kImageLeft, 5 * z, 13 * z);
    ed.mouseMove(6 * z, 14 * z);
    ed.mouseUp(kImageLeft, 6 * z, 14 * z);
    // The float is dragged two cells right to column 7, but it has not been put down, so grid cell
    // (7, 13) is still 0.
    ed.floatMouseDown(kImageLeft, 5 * z + 1, 13 * z + 1);
    ed.floatMouseMove(7 * z + 1, 13 * z + 1);
    ed.floatMouseUp(kImageLeft, 7 * z + 1, 13 * z + 1);
    ASSERT_TRUE(ed.selectionActive());
    ASSERT_EQ(ed.cell(7, 13), 0);

    // Simulate puts the float down first: the selection ends, the temporary image hides, column 7
    // is lit and column 5 cleared.
    f32.sbDemo32()->click();
    ASSERT_EQ(player.plays.size(), 1u);
    // What plays is what the grid showed: the cell at column 7, and the float is down.
    EXPECT_EQ(std::vector<uint8_t>(player.plays[0].block.begin() + 40, player.plays[0].block.begin() + 48),
              (std::vector<uint8_t>{254, 128, 8, 7, 16, 8, 0, 32}));
    EXPECT_FALSE(ed.selectionActive());
    EXPECT_FALSE(f32.imageMode().tempImage32()->isVisible());
    EXPECT_EQ(ed.cell(7, 13), 1);
    EXPECT_EQ(ed.cell(5, 13), 0);
}

TEST_F(MessageEffectsTest, BmpScrollItemCarriesItsSlotToThePlayer) {
    // Four bytes standing in the second picture slot, which is index 1 of PictureSlots.
    const std::vector<uint8_t> slot2 = {1, 8, 1, 0x81};
    // The stub picks slot 2 via encodeSlot({2, 0}) and accepts.
    items16.pickers.pickSlot = [](int, std::span<uint8_t> item, bool) {
        item[1] = encodeSlot({2, 0});
        return true;
    };
    items16.pickers.pictureSlots = [&] {
        PictureSlots s{};
        s[1] = slot2;
        return s;
    };
    // With both pickSlot and pictureSlots set, reset enables BMP scroll, entry 9 of the Pographic
    // menu.
    items16.reset();
    items16.menu("Pographic")->actions()[9]->trigger();
    EXPECT_EQ(gridName(f16, 0), "BMP Scroll");
    f16.setPlayer(&player);
    f16.actSimulateExecute();
    ASSERT_EQ(player.plays.size(), 1u);
    const std::vector<uint8_t>& b = player.plays[0].block;
    // The empty page at 20, the items, repeat and hold, then the directory at 31.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 20, b.begin() + 23), (std::vector<uint8_t>{255, 80, 0xC2}));
    // Byte 2 holds 31, the offset where the directory starts.
    EXPECT_EQ(b[2], 31);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 33, b.begin() + 35), (std::vector<uint8_t>{41, 0}));
    // Bytes 41 to 44 are slot 2's bytes, copied unchanged.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 41, b.begin() + 45), slot2);
}

TEST_F(MessageEffectsTest, EveryEditSendsThePreviewOfTheDisplayCopy) {
    f16.setPlayer(&player);
    f16.rEdit()->setFocus();
    f16.rEdit()->insert("ab");
    ASSERT_FALSE(player.previews.empty());
    // The expected preview is 1 + 1 + 18 bytes of header, then the display copy of "ab", ending
    // with 1, 1.
    std::vector<uint8_t> expected = {255, 1};
    expected.insert(expected.end(), 18, 255);
    expected.insert(expected.end(), {254, 10, 0, 125, 124, 255, 91, 255, 255, 255, 255, 255, 255, 255, 1, 1});
    EXPECT_EQ(player.previews.back(), expected);
    const size_t sent = player.previews.size();
    // Moving the caret alone sends the preview again; previews never call play().
    f16.rEdit()->setCursorPosition(1);
    EXPECT_GT(player.previews.size(), sent) << "a caret move sends it again";
    EXPECT_TRUE(player.plays.empty());

    // Opening the editor again empties the message, and the strip follows: no earlier text stays in it.
    std::vector<uint8_t> empty = {255, 1};
    empty.insert(empty.end(), 18, 255);
    empty.insert(empty.end(), {255, 91, 255, 255, 255, 255, 255, 255, 255, 1, 1});
    // formShow empties the message, so the next preview is the same layout with no text bytes.
    f16.formShow();
    EXPECT_EQ(player.previews.back(), empty);
    f32.setPlayer(&player);
    // The 32-row editor does the same: after formShow its preview equals BuildPreviewBlock32 of
    // the reset stream {254, 1, 9, 0, 0, 0, 0, 255}.
    f32.rEdit()->insert("ab");
    const std::vector<uint8_t> typed32 = player.previews.back();
    f32.formShow();
    EXPECT_NE(player.previews.back(), typed32);
    const std::vector<uint8_t> reset32 = {254, 1, 9, 0, 0, 0, 0, 255};
    EXPECT_EQ(player.previews.back(), BuildPreviewBlock32(reset32).bytes);
}

TEST(MessagePlayerWindow, SixteenRowPlayerCentresOnTheMainWindow) {
    // A 294 x 69 window centred on 100, 50, 800 x 600 gives x = 100 + 506 / 2 = 353 and y = 50 +
    // 531 / 2 = 315, using integer division.
    EXPECT_EQ(playerWindowRect16(128, {100, 50, 800, 600}), (PlayerWindowRect{100 + (800 - 294) / 2, 50 + (600 - 69) / 2, 294, 69}));
}
