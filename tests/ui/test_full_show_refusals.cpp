// A show that cannot take one more frame: each long run that adds frames refuses at the click on its
// Apply, before any of the run starts, and leaves the show as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "effects/forms/AutoLightingTab.h"
#include "effects/forms/LightEffectsTab.h"
#include "effects/forms/ScrollingTextForm.h"
#include "import/GifFixtures.h"
#include "import/forms/GifForm.h"
#include "import/forms/ReadyEffectsPanel.h"
#include "import/forms/SwfForm.h"
#include "import/forms/VideoForm.h"
#include "message/LedTables.h"
#include "message/forms/Demo16Form.h"
#include "message/forms/Demo32Form.h"
#include "message/forms/EffectItemsPanel.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "message/forms/PropertyDialogs.h"
#include "output/forms/DemoAnimForm.h"
#include "platform/qt/FlashView.h"
#include "show/PaletteSeeds.h"
#include "show/forms/MainForm.h"
#include "show/forms/ShowHooks.h"
#include "support/QtApp.h"
#include "support/ScriptedClock.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/SwfFixtures.h"
#include "support/TestVideos.h"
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

// Clicks `apply` and counts how often the current frame was loaded as a run's start meanwhile.
int clickCountingFrameLoads(FullShow& t, QWidget* apply) {
    int loads = 0;
    t.main.loadFrameToCanvas = [&loads] { ++loads; };
    QTest::mouseClick(apply, Qt::LeftButton);
    t.main.loadFrameToCanvas = nullptr;
    return loads;
}

bool equalizer(FullShow& t) {
    auto* tab = new AutoLightingTab(t.main, t.prompts, t.player, t.random);
    tab->useShowHooks(t.hooks);
    t.setUpSign();
    t.showTab(3);
    tab->equalizerList()->setCurrentRow(0);
    t.random.values.assign(1000, 7);  // the bars start from random draws
    const int loads = clickCountingFrameLoads(t, t.main.findChild<QPushButton*>("sButton2"));
    return loads > 0 || t.random.values.size() != 1000;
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

// ---- the frame dialogs the main window opens, and the Auto Lighting tab ----

QPushButton* buttonCalled(QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// Clicks the main window's button of `command`, whose launcher is the main window's own, and works
// the dialog it opens with `inDialog` once it shows.
void fromMainButton(FullShow& t, QAction* command, const std::function<void(QDialog&)>& inDialog) {
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || opened) return;
        opened = true;
        inDialog(*d);
        // A dialog left open would hold the test; it is cancelled, which the checks then see.
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d->reject();
        }
    });
    poll.start(10);
    QTest::mouseClick(t.main.findChild<QToolButton*>(command->objectName() + "Button"), Qt::LeftButton);
    EXPECT_TRUE(opened);
}

bool scrollingText(FullShow& t) {
    TFMove move(t.state, t.prompts, t.player, &t.main);
    t.main.connectFrameDialog(t.main.actions().moveLR, move);
    t.setUpSign();
    fromMainButton(t, t.main.actions().moveLR, [](QDialog& d) {
        QTest::keyClicks(d.findChild<QPlainTextEdit*>("REdit"), "ab");
        QTest::mouseClick(buttonCalled(d, "Apply"), Qt::LeftButton);
    });
    return false;
}

bool autoLightingEffect(FullShow& t) {
    auto* tab = new AutoLightingTab(t.main, t.prompts, t.player, t.random);
    tab->useShowHooks(t.hooks);
    t.setUpSign();
    t.showTab(2);
    const int cursor = t.state.paletteCursor.position;
    const int loads = clickCountingFrameLoads(t, t.main.findChild<QPushButton*>("BAdd008"));
    return loads > 0 || t.state.paletteCursor.position != cursor;
}

bool readyEffect(FullShow& t) {
    auto* tab = new AutoLightingTab(t.main, t.prompts, t.player, t.random);
    auto* panel = new ReadyEffectsPanel(t.main, t.prompts);
    tab->readyEffectGroup()->layout()->addWidget(panel);
    tab->useShowHooks(t.hooks);
    panel->useShowHooks(t.hooks);
    t.setUpSign();
    t.showTab(2);
    test::ScratchDir dir;
    test::writeBytes(dir / "fx.swf", test::busyMovie(3).finish());
    panel->deEffect()->setText(QString::fromStdString(dir.path.string()));
    QListWidget* list = panel->lvPreview();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(panel->fpPreview()->isPlaying());
    QTest::mouseClick(panel->sButton1(), Qt::LeftButton);
    return !panel->fpPreview()->isPlaying();  // the run stops the movie first
}

// A two-frame GIF and a three-frame movie, in a folder of their own.
struct ImportFiles {
    test::ScratchDir dir;
    std::string gif = dir / "two.gif", swf = dir / "three.swf";
    ImportFiles() {
        test::writeBytes(gif, test::solidFramesGif(4, 2, {{.width = 4, .height = 2, .color = 1},
                                                          {.width = 4, .height = 2, .color = 2}}));
        test::writeBytes(swf, test::busyMovie(3).finish());
    }
};

// Opens the import dialog from the main window's button, loads `file` with "Laod", picks `mode` and
// clicks Apply; returns the dialog's status text.
template <class Dialog>
QString importThroughMain(FullShow& t, QAction* command, const std::string& file, const QString& mode) {
    Dialog dialog(t.state, t.prompts, [] {}, &t.main);
    t.main.connectFrameDialog(command, dialog);
    t.setUpSign();
    t.prompts.files.push_back(file);
    fromMainButton(t, command, [&mode](QDialog& d) {
        QTest::mouseClick(buttonCalled(d, "Laod"), Qt::LeftButton);
        // On the round mark: a short caption leaves the middle of a wide item outside what takes clicks.
        for (QRadioButton* r : d.findChildren<QRadioButton*>())
            if (r->text() == mode) QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->height() / 2, r->height() / 2));
        QTest::mouseClick(buttonCalled(d, "Apply"), Qt::LeftButton);
    });
    return dialog.statusText();
}

// A run that started would have said how many of the movie's frames it added, and the launcher would
// have marked the show: both are checked for every row.
bool gifNewMovie(FullShow& t) {
    const ImportFiles files;
    importThroughMain<TFGif>(t, t.main.actions().loadGif, files.gif, "New Movie");
    return false;
}

bool swfNewMovie(FullShow& t) {
    const ImportFiles files;
    importThroughMain<TFSwf>(t, t.main.actions().loadSwf, files.swf, "New Movie");
    return false;
}

bool videoCapture(FullShow& t) {
    const test::TempFolder folder("ledshow-full-show-video");
    const std::string clip = (folder.path / "clip.mpg").string();
    EXPECT_TRUE(test::makeVideo(clip, 10, 32, 16, test::gop12("-c:v mpeg2video")));
    TFVideo video(t.state, t.prompts, &t.main);
    t.main.connectFrameDialog(t.main.actions().movie, video);
    t.setUpSign();
    t.prompts.files.push_back(clip);
    int logged = 0;
    fromMainButton(t, t.main.actions().movie, [&logged](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("btnPlayerOpenFile"), Qt::LeftButton);
        auto* log = d.findChild<QPlainTextEdit*>("MemoLog");
        const int opened = log->blockCount();
        QTest::mouseClick(d.findChild<QPushButton*>("BApply"), Qt::LeftButton);
        logged = log->blockCount() - opened;  // each frame tried logs a line
        QTest::mouseClick(d.findChild<QPushButton*>("BClose"), Qt::LeftButton);
    });
    return logged > 0;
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
        {"Move, scrolling text", {16, 8, 5}, scrollingText},
        {"Auto Lighting, effect", {16, 8, 5}, autoLightingEffect},
        {"Auto Lighting, Ready Effects", {16, 8, 5}, readyEffect},
        {"Laod Gif, New Movie", {16, 8, 5}, gifNewMovie},
        {"Laod SWF, New Movie", {16, 8, 5}, swfNewMovie},
        {"Movie, video capture", {16, 8, 5}, videoCapture},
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

// The import modes that write over existing frames add none: they run on a full show as on any
// other, and the main window marks the show modified after them.
TEST(FullShowRefusals, ImportModesThatWriteOverFramesStillRun) {
    struct Case {
        const char* what;
        bool swf;
        const char* mode;
    };
    const Case cases[] = {
        {"Laod Gif, Background", false, "Background"},
        {"Laod SWF, Foreground", true, "Foreground"},
        {"Laod SWF, Background", true, "Background"},
        {"Laod SWF, Mix", true, "Mix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullShow t({16, 8, 5});
        const ImportFiles files;
        const QString status = c.swf ? importThroughMain<TFSwf>(t, t.main.actions().loadSwf, files.swf, c.mode)
                                     : importThroughMain<TFGif>(t, t.main.actions().loadGif, files.gif, c.mode);
        EXPECT_EQ(status, "Progress=100%");
        EXPECT_TRUE(t.prompts.shown.empty()) << t.prompts.lastText();
        EXPECT_EQ(t.state.show.image.frameCount(), kFrames);
        EXPECT_TRUE(t.state.show.modified);
    }
}
