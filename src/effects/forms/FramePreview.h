#pragma once
// The current frame as the Light Effects tab shows it below its controls: the edit buffer's cells
// drawn as squares, so each press shows its result without going back to the Frames tab.
#include <QWidget>

namespace ledshow {

class SharedState;

class FramePreview : public QWidget {
    Q_OBJECT
public:
    explicit FramePreview(const SharedState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The side of one cell in pixels for the current sign (0 without a sign).
    int cellSize() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const SharedState& state_;
};

}  // namespace ledshow
