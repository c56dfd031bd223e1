#pragma once
// "Demo": the 32..96-row message player's window. Borderless, on top, centred on the desktop, it
// shows the W x H sign stretched about three screen pixels per LED. Simulate shows it and returns;
// Apply shows it modally, appends every shown frame to the show (the count shows at the bottom,
// Esc stops), refreshes the main window once and returns. The preview strip is drawn on a player
// of its own, so it never touches a play in progress.
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "message/MessagePlayer.h"
#include "message/MessagePlayer32.h"
#include "message/PlayerCapture16.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

class QFrame;
class QEventLoop;

namespace ledshow {

class DemoStopWatch;
struct MessageState;
struct Show;

class TFDemo32 final : public QWidget, public MessagePlayer, private PlayerHost {
public:
    TFDemo32(MessageState& message, Show& show, Prompts& prompts, QWidget* parent = nullptr);
    ~TFDemo32() override;

    // MessagePlayer.
    bool playing() const override { return playing_; }
    void play(std::vector<uint8_t> block, bool capture) override;
    bool refusesCapture() override;
    void preview(std::vector<uint8_t> block, int caret) override;

    // After Apply: the main window's one refresh. After a play: the editor's text box takes the
    // focus back when it is enabled (FormClose).
    std::function<void()> refreshShow;
    std::function<void()> refocusEditor;
    // Where the preview strip goes: 766 x 33 pixels.
    std::function<void(const QImage&)> showPreview;

    // FormShow, Timer1Timer, FormDeactivate: open to tests.
    void formShow();
    void timer1Timer();
    void formDeactivate();
    bool playerDone() const { return player_.done; }
    MessagePlayer32& player() { return player_; }
    QTimer& timer1() { return timer1_; }
    QLabel* image() const { return image_; }
    uint32_t capturedFrames() const { return capture_ ? capture_->added() : 0; }

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // PlayerHost.
    void wait(int64_t ms) override;
    bool pump() override;
    void present(const PlayerFrame16&) override {}
    bool capture(const PlayerFrame16&) override { return false; }
    void present(const PlayerFrame32& frame) override;
    bool capture(const PlayerFrame32& frame) override;
    Clock& clock() override { return clock_; }
    Random& random() override { return random_; }

    MessageState& message_;
    Show& show_;
    Prompts& prompts_;
    SystemClock clock_;
    SystemRandom random_;
    MessagePlayer32 player_{*this};
    std::unique_ptr<PlayerCapture16> capture_;
    QFrame* pdemo_ = nullptr;
    QFrame* ppdemo_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* count_ = nullptr;
    QTimer timer1_;
    QEventLoop* applyLoop_ = nullptr;
    QEventLoop* waitLoop_ = nullptr;
    DemoStopWatch* stopWatch_ = nullptr;
    bool playing_ = false;
};

}  // namespace ledshow
