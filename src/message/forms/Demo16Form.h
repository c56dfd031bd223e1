#pragma once
// "Demo": the 16-row message player's window. A small borderless window on top of the main window
// that shows the simulated sign, 2 x 2 pixels per LED. Simulate plays a message in it; Apply plays
// it modally and appends every shown frame to the show; the editor's preview strip is drawn by a
// player of its own, so a preview never disturbs a play.
#include <QWidget>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "message/MessagePlayer.h"
#include "message/MessagePlayer16.h"
#include "message/PlayerCapture16.h"

class QEventLoop;
class QLabel;
class QTimer;

namespace ledshow {

class DemoStopWatch;
class MainForm;
class Prompts;
struct SharedState;

class TFDemo16 : public QWidget, public MessagePlayer, private PlayerHost {
    Q_OBJECT
public:
    TFDemo16(SharedState& state, MainForm& main, Prompts& prompts, Clock& clock, Random& random,
             const LedTables16& tables);
    ~TFDemo16() override;

    // MessagePlayer.
    bool playing() const override { return playing_; }
    void play(std::vector<uint8_t> block, bool capture) override;
    bool refusesCapture() override;
    void preview(std::vector<uint8_t> block, int caret) override;

    // Where the preview strip goes (the editor's PbPrv), and the text box that gets the focus back.
    void setPreviewTarget(QLabel* label) { previewTarget_ = label; }
    std::function<void()> refocusEditor;

    QWidget* paintDemo() const { return paintDemo_; }
    QTimer* timer1() const { return timer1_; }
    const QImage& bitmap() const { return bitmap_; }
    bool capturing() const { return capture_; }

    // The window's handlers.
    void formShow();
    void timer1Timer();
    void formDeactivate();
    bool formCloseQuery();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // PlayerHost.
    void wait(int64_t ms) override;
    bool pump() override;
    void present(const PlayerFrame16& frame) override;
    bool capture(const PlayerFrame16& frame) override;
    void presentPreview(std::span<const TColor> pixels) override;
    Clock& clock() override { return clock_; }
    Random& random() override { return random_; }

    PlayerConfig16 config() const;
    void requestStop();
    void finishCapture();

    SharedState& state_;
    MainForm& main_;
    Prompts& prompts_;
    Clock& clock_;
    Random& random_;
    const LedTables16& tables_;
    std::unique_ptr<MessagePlayer16> player_, previewPlayer_;
    std::unique_ptr<PlayerCapture16> capturer_;
    std::vector<uint8_t> block_;
    std::array<TColor, 3> previewColours_{};
    QWidget* paintDemo_ = nullptr;
    QTimer* timer1_ = nullptr;
    QLabel* previewTarget_ = nullptr;
    QEventLoop* waitLoop_ = nullptr;
    DemoStopWatch* stopWatch_ = nullptr;
    QImage bitmap_;
    bool playing_ = false, capture_ = false, stopPending_ = false, escaped_ = false, wasActive_ = false;
};

}  // namespace ledshow
