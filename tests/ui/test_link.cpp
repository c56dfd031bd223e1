#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "output/CardWriter.h"
#include "output/ControllerLink.h"
#include "output/forms/CocyfileForm.h"
#include "output/forms/ComPorts.h"
#include "output/forms/LinkForms.h"
#include "output/forms/ProgSelectForm.h"
#include "output/forms/TransferRunner.h"
#include "platform/Bytes.h"
#include "show/forms/MainForm.h"
#include "support/ControllerEmulator.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"

using namespace ledshow;
using ledshow::test::ControllerEmulator;
using ledshow::test::EmulatorScript;
namespace fs = std::filesystem;

namespace {

// The main window with its controller commands, a controller on a pseudo-terminal listed as the
// machine's only serial adapter, and a small wired show.
struct LinkWindowTest : ::testing::Test {
    QApplication& app = test::qtApp();
    fs::path dir = fs::temp_directory_path() / ("ledshow-link-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SharedState state{1 << 20};
    test::ScriptedPrompts prompts;
    SystemClock clock;
    std::unique_ptr<ControllerEmulator> emu;
    std::unique_ptr<MainForm> main;
    std::unique_ptr<CocyfileForm> cocyfile;
    std::unique_ptr<LinkForms> link;

    void start(const EmulatorScript& script = {}) {
        fs::remove_all(dir);
        fs::create_directories(dir / "dev");
        emu = std::make_unique<ControllerEmulator>(script);
        fs::create_symlink(emu->devicePath(), dir / "dev" / "ttyUSB0");
        state.serialDeviceFolder = (dir / "dev").string();
        main = std::make_unique<MainForm>(state, prompts);
        cocyfile = std::make_unique<CocyfileForm>(prompts, main.get());
        link = std::make_unique<LinkForms>(*main, state, clock, *cocyfile);
        test::fillShow(state.show, SignGeometry{8, 4, 5}, 3);
        main->syncFrameScroll();
        main->enableShowControls();
        main->actions().send->setEnabled(true);  // as New and Open leave them
        main->actions().writeMmc->setEnabled(true);
        state.wiring.lists[0][0] = 5;
        for (int i = 1; i <= 5; ++i) state.wiring.lists[0][static_cast<size_t>(i)] = wiringPosition(i, 1);
    }
    void TearDown() override {
        link.reset();
        cocyfile.reset();
        main.reset();
        emu.reset();
        fs::remove_all(dir);
    }
    bool finish() { return QTest::qWaitFor([&] { return !link->runner().busy(); }, 15000); }
};

}  // namespace

TEST_F(LinkWindowTest, SendRunsOnAWorkerWithTheWindowLockedAndDeliversTheImage) {
    start();
    auto& a = main->actions();
    ASSERT_TRUE(a.send->isEnabled());
    link->sendClick();
    EXPECT_TRUE(link->runner().busy());
    for (QAction* act : {a.send, a.writeMmc, a.demo, a.runView, a.programSelect, a.open, a.newShow, a.insertFrame})
        EXPECT_FALSE(act->isEnabled()) << act->text().toStdString();
    EXPECT_FALSE(main->centralWidget()->isEnabled());  // live mode, the program choice, the canvas
    ASSERT_TRUE(finish());
    EXPECT_TRUE(a.send->isEnabled());
    EXPECT_TRUE(a.open->isEnabled());
    EXPECT_TRUE(main->centralWidget()->isEnabled());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText();
    EXPECT_EQ(link->gauge()->value(), 100);
    const uint64_t length = outputTransferLength(getLe32(state.outputImage.data() + 5));
    EXPECT_EQ(main->statusText(3).toStdString(), memoryUseBytesText(length));
    EXPECT_EQ(main->statusText(0), "Try:1");
    emu->waitQuiet();
    auto got = emu->image();
    ASSERT_EQ(got.size(), length + 1024);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), state.outputImage.data()));
    EXPECT_FALSE(state.serialPort->isOpen());
}

TEST_F(LinkWindowTest, SingleFileControllerForcesProgramOne) {
    EmulatorScript s;
    s.programAnswer = 4;
    start(s);
    main->cbProg()->click();
    main->cbOProg()->setCurrentIndex(4);
    link->sendClick();
    ASSERT_TRUE(finish());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, linktext::kSingleFileMode);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
    EXPECT_EQ(main->cbOProg()->currentIndex(), 0);
    EXPECT_FALSE(main->cbOProg()->isEnabled());
    EXPECT_FALSE(main->cbProg()->isChecked());
    emu->waitQuiet();
    EXPECT_EQ(emu->log(), (std::vector<uint8_t>{4, 0, 0, 2}));
}

TEST_F(LinkWindowTest, ClosingMidTransferAsksThenCancels) {
    EmulatorScript s;
    s.programAnswer.reset();  // eight silent probes: about a second
    start(s);
    main->cbOProg()->setCurrentIndex(1);
    link->sendClick();
    prompts.answers = {Answer::No};
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(link->runner().busy());
    prompts.answers = {Answer::Yes};
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(link->runner().busy());
    EXPECT_FALSE(state.serialPort->isOpen());
    QTest::qWait(20);  // the queued end of the job arrives and shows nothing
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST_F(LinkWindowTest, ProgramSelectPanelAndComMenu) {
    start();
    // The program choice: checking enables the combo on P1, unchecking disables it back on P1.
    main->cbProg()->click();
    EXPECT_TRUE(main->cbOProg()->isEnabled());
    EXPECT_EQ(main->cbOProg()->currentText(), "P1");
    main->cbOProg()->setCurrentIndex(6);
    main->cbProg()->click();
    EXPECT_FALSE(main->cbOProg()->isEnabled());
    EXPECT_EQ(main->cbOProg()->currentText(), "P1");

    EXPECT_EQ(main->actions().com[0]->text().toStdString(), "Com1 (" + (dir / "dev" / "ttyUSB0").string() + ")");
    EXPECT_EQ(main->actions().com[1]->text(), "Com2 (no port)");
    ProgSelectForm& panel = link->progSelect();
    panel.show();
    EXPECT_EQ(panel.programButton(11)->text(), "Program 11");
    panel.programButton(11)->click();
    panel.programButton(1)->click();
    panel.programButton(16)->click();
    panel.onOffButton()->click();
    panel.grayLevelButton()->click();
    panel.speedButton()->click();
    EXPECT_FALSE(state.serialPort->isOpen());
    // Live mode holds the port: the panel uses it and leaves it open.
    state.serialPort->open();
    panel.programButton(3)->click();
    EXPECT_TRUE(state.serialPort->isOpen());
    state.serialPort->close();
    emu->waitQuiet();
    EXPECT_EQ(emu->programCommands(), (std::vector<std::string>{"PA", "P0", "PF", "PO", "PL", "PS", "P2"}));
    EXPECT_TRUE(prompts.shown.empty());
    panel.hide();

    // An item with no port behind it: the reason is shown and nothing is sent.
    main->actions().com[1]->trigger();
    panel.show();
    panel.programButton(2)->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Cannot open device COM2: no serial port is present for this item");
    panel.hide();
}

TEST_F(LinkWindowTest, WriteToMmcAsksForTheFolderAndWritesTheShowFile) {
    start();
    QLineEdit* edit = cocyfile->directoryEdit();
    edit->clear();
    for (char c : std::string("abc")) edit->insert(QString(c));  // typed one by one
    EXPECT_EQ(edit->text(), "abc/");
    main->cbOProg()->setCurrentIndex(2);
    const std::string card = (dir / "card").string();
    fs::create_directories(card);
    QTimer::singleShot(0, cocyfile.get(), [&] {
        cocyfile->directoryEdit()->setText(QString::fromStdString(card));
        cocyfile->okButton()->click();
    });
    link->writeToMmcClick();
    ASSERT_TRUE(finish());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText();
    const uint64_t length = outputTransferLength(getLe32(state.outputImage.data() + 5));
    EXPECT_EQ(fs::file_size(fs::path(card) / "Velmar2.bif"), length);
    EXPECT_EQ(link->gauge()->value(), 100);
}

// A synchronised board with nothing wired has no file to write: the user is told before any folder
// is asked for.
TEST_F(LinkWindowTest, WriteToMmcOnASynchronisedBoardWithNothingWiredSaysSo) {
    start();
    state.wiring.board.board = 15;
    state.wiring.lists[0][0] = 0;
    link->writeToMmcClick();
    EXPECT_FALSE(link->runner().busy());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, cardNothingToWrite(state.wiring));
}

// Checking a Com item binds it to the device its caption names: when another adapter goes away
// and the ports move up, Send still goes to that device, or fails naming it; never to another.
TEST_F(LinkWindowTest, ComItemStaysOnTheDeviceItWasCheckedFor) {
    start();
    ControllerEmulator second;
    fs::create_symlink(second.devicePath(), dir / "dev" / "ttyUSB1");
    refreshComCaptions(*main, state);  // as when the menu opens
    QAction* com2 = main->actions().com[1];
    const std::string secondLink = (dir / "dev" / "ttyUSB1").string();
    EXPECT_EQ(com2->text().toStdString(), "Com2 (" + secondLink + ")");
    com2->trigger();
    fs::remove(dir / "dev" / "ttyUSB0");  // the first adapter is unplugged
    refreshComCaptions(*main, state);
    EXPECT_EQ(main->actions().com[0]->text().toStdString(), "Com1 (" + secondLink + ")");
    EXPECT_EQ(com2->text().toStdString(), "Com2 (" + secondLink + ")");

    link->sendClick();
    ASSERT_TRUE(finish());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText();
    second.waitQuiet();
    EXPECT_FALSE(second.image().empty());
    emu->waitQuiet();
    EXPECT_TRUE(emu->log().empty());

    // Now Com2's own device goes: the open fails naming it, and nothing reaches the other port.
    fs::create_symlink(emu->devicePath(), dir / "dev" / "ttyUSB0");
    fs::remove(dir / "dev" / "ttyUSB1");
    refreshComCaptions(*main, state);
    EXPECT_EQ(com2->text().toStdString(), "Com2 (" + secondLink + ", gone)");
    link->sendClick();
    ASSERT_TRUE(finish());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Cannot open device COM2 (" + secondLink + "): No such file or directory");
    emu->waitQuiet();
    EXPECT_TRUE(emu->log().empty());
}
