#pragma once
// The run view: plays the frames of OutputImage on the design view's picture, each placed pixel
// painted as its shape in its colour, from "Run" until "Close" or RunViewStop.
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <optional>
#include <vector>

#include "state/SharedState.h"
#include "output/FramePlayer.h"
#include "output/RunViewPainter.h"

class QPushButton;
class QScrollArea;

namespace ledshow {

class ViewForm;

class RunViewForm : public QDialog {
    Q_OBJECT
public:
    RunViewForm(SharedState& state, const ViewForm& view, QWidget* parent = nullptr);
    ~RunViewForm() override;

    // Shows the view modally (the main window's "Run View").
    int showRunView();

    // "Run": starts the play loop; ignored while it runs.
    void run();
    bool isRunning() const { return running_; }
    const QImage& picture() const { return picture_; }
    // One step of the play loop: paints the next frame and returns the delay until the following
    // one, or -1 when RunViewStop ended the loop.
    int paintNextFrame();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();
    void stopLoop();

    SharedState& state_;
    const ViewForm& view_;
    QScrollArea* scroll_;   // sa
    QWidget* image_;        // RImage
    QPushButton* run_;
    QPushButton* close_;
    QTimer frameTimer_;
    QImage picture_;
    std::optional<FrameStepper> stepper_;
    RunViewPainter painter_;
    SignGeometry geometry_;
    std::vector<uint32_t> frame_;
    bool running_ = false;
};

}  // namespace ledshow
