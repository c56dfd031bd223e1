// A show that cannot take one more frame: each long run that adds frames refuses at the click on its
// Apply, before any of the run starts, and leaves the show as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "effects/forms/AutoLightingTab.h"
#include "effects/forms/LightEffectsTab.h"
#include "message/LedTables.h"
#include "message/forms/Demo16Form.h"
#include "message/forms/Demo32Form.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "message/forms/PropertyDialogs.h"
#include "output/forms/DemoAnimForm.h"
#include "show/PaletteSeeds.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "support/QtApp.h"
#include "support/ScriptedClock.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/Typing.h"

using namespace ledshow;

namespace {

constexpr uint32_t kFrames = 3;

// Counts how often a window is shown.
struct ShownCount : QObject {
    int shown = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++shown;
        return false;
    }
};

// The main window over a show of kFrames frames in an image with no room for one more.
struct FullShow {
    explicit FullShow(const SignGeometry& g)
        : g(g), state(ShowImage::recordOffset(kFrames, g) + kInsertTail), main(state, prompts) {
        hooks.colorModeApplied = [this] { main.applyColorModeControls(); };
    }
    // What sign setup's OK and the module button leave behind, once the row's windows are made.
    void setUpSign() {
        test::fillShow(state.show, g, kFrames);
        state.paletteList = seedPaletteList();
        state.currentPalette = seedPalette(1);
        MessageState& m = state.message;
        m.sign16Width = m.sign32Width = g.width;
        m.sign32Height = g.height;
        m.sign16ColorMode = m.sign32ColorMode = g.colorMode;
        main.syncFrameScroll();
        main.enableShowControls();
        for (auto* hook : {&hooks.showReplaced, &hooks.refillAutoEffectList, &hooks.refreshPaletteView,
                           &hooks.colorModeApplied})
            ShowHooks::call(*hook);
        main.show();
        before.assign(state.show.image.data(), state.show.image.data() + state.show.image.capacity());
    }
    void showTab(int i) {
        main.pageControl()->setCurrentIndex(i);
        QApplication::processEvents();
    }
    QApplication& app = test::qtApp();
    SignGeometry g;
    SharedState state;
    test::ScriptedPrompts prompts;
    test::ScriptedRandom random;
    SystemClock clock;
    MainForm main;
    DemoAnimForm player{state};
    ShowHooks hooks;
    std::vector<uint8_t> before;
};

// Clicks Apply of the row's window on a full show; true when any of the run started.
using Attempt = std::function<bool(FullShow&)>;

bool lightEffectsAutoFade(FullShow& t) {
    auto* tab = new LightEffectsTab(t.main, t.prompts);
    tab->useShowHooks(t.hooks);
    t.setUpSign();
    t.showTab(1);
    QTest::mouseClick(tab->findChild<QRadioButton*>("ALFunc1"), Qt::LeftButton);
    QTest::mouseClick(tab->findChild<QPushButton*>("AutoApply"), Qt::LeftButton);
    return false;  // what the run leaves behind (a refreshed, modified show) is checked for every row
}

bool equalizer(FullShow& t) {
    auto* tab = new AutoLightingTab(t.main, t.prompts, t.player, t.random);
    tab->useShowHooks(t.hooks);
    t.setUpSign();
    t.showTab(3);
    tab->equalizerList()->setCurrentRow(0);
    t.random.values.assign(1000, 7);  // the bars start from random draws
    QTest::mouseClick(t.main.findChild<QPushButton*>("sButton2"), Qt::LeftButton);
    return t.random.values.size() != 1000;
}

// Adds the item of `code` to the editor, its property dialog answered with OK.
void addItem(MessageEditorForm& editor, int code) {
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("BOK")->click(); });
    editor.effectItems()->down1Click(code);
}

// What the user made in a message editor: the text, the item grid's names and the items behind them.
struct EditorMessage {
    QString text;
    QStringList itemNames;
    EffectTable16 items16;
    EffectTable32 items32;
    int itemCount16 = 0, itemCount32 = 0;
    bool operator==(const EditorMessage&) const = default;
};

EditorMessage messageIn(const MessageEditorForm& editor, const MessageState& m) {
    EditorMessage e{editor.rEdit()->text(), {}, m.items16, m.items32, m.rows16.itemCount, m.rows32.itemCount};
    for (int r = 0; r < editor.itemGrid()->rowCount(); ++r) e.itemNames << editor.itemGrid()->item(r, 1)->text();
    return e;
}

// The family's editor with its Demo window as the player: an item and a text (the 32-row Apply
// wants both), then a click on Apply; true when the Demo window showed. Nothing was applied, so
// the editor stays open with its message as typed.
template <class MovProp, class RotProp, class Editor, class Demo>
bool applyMessage(FullShow& t, Editor& editor, Demo& demo, int code) {
    MovProp mov(&editor);
    RotProp rot(&editor);
    editor.effectItems()->setDialogs(&mov, &rot);
    ShownCount demoShown;
    demo.installEventFilter(&demoShown);
    editor.setPlayer(&demo);
    t.setUpSign();
    editor.formShow();
    editor.show();
    addItem(editor, code);
    editor.rEdit()->setFocus();
    test::typeText(editor.rEdit(), "ab");
    const EditorMessage typed = messageIn(editor, t.state.message);
    EXPECT_EQ(typed.text, "ab");
    EXPECT_FALSE(typed.itemNames.front().isEmpty()) << "the item was not added";
    QTest::mouseClick(editor.bOk(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(editor.isVisible()) << "the refusal closed the editor";
    EXPECT_TRUE(messageIn(editor, t.state.message) == typed) << "the message was not kept as typed";
    return demoShown.shown > 0;
}

bool message16(FullShow& t) {
    TMainForm16 editor(t.state.message, t.prompts);
    TFDemo16 demo(t.state, t.main, t.prompts, t.clock, t.random, ledTables16());
    return applyMessage<TFMovProp, TFRotProp>(t, editor, demo, 2);
}

bool message32(FullShow& t) {
    TMainForm32 editor(t.state.message, t.prompts, [&t] { return int(t.g.colorMode); });
    TFDemo32 demo(t.state.message, t.state.show, t.prompts);
    return applyMessage<TFMovProp32, TFRotProp32>(t, editor, demo, 5);
}

}  // namespace

TEST(FullShowRefusals, ApplyOnAFullShowIsRefusedBeforeTheRunStarts) {
    struct Case {
        const char* what;
        SignGeometry g;
        Attempt attempt;
    };
    const Case cases[] = {
        {"Light Effects, auto fade", {16, 8, 5}, lightEffectsAutoFade},
        {"Sound Wave, equalizer", {16, 8, 5}, equalizer},
        {"16-row message", {64, 16, 5}, message16},
        {"32-row message", {64, 32, 5}, message32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullShow t(c.g);
        EXPECT_FALSE(c.attempt(t)) << "the run started";
        EXPECT_EQ(t.prompts.shown.size(), 1u);
        EXPECT_EQ(t.prompts.lastText(), growthRefusedText(kFrames + 1));
        EXPECT_EQ(t.state.show.image.frameCount(), kFrames);
        EXPECT_FALSE(t.state.show.modified) << "nothing was changed";
        EXPECT_TRUE(std::equal(t.before.begin(), t.before.end(), t.state.show.image.data()));
    }
}
