#pragma once
// The 32..96-row editor's image mode as the user meets it: the `CBimage` box, the tool buttons,
// `SBPic`, the cell grid `Image32` with the floating block `tempImage32` in `ScrollBox`, the
// pop-up menu `Pclb`, the two scale actions and the status panels. The drawing rules live in
// ImageEditor32; this class only wires the controls to it and paints what it reports.
#include <QLabel>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "message/ImageEditor32.h"
#include "platform/Prompts.h"

class QAction;
class QCheckBox;
class QMenu;
class QStatusBar;
class QToolButton;
class QWidget;

namespace ledshow {

class TMainForm32;

// `Image32`: the grid picture, with the cells the pen set since the last full redraw and the dotted
// rubber band painted over it.
class ImageGrid32 : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    struct PenCell {
        QRect rect;
        QRgb argb;
    };
    std::vector<PenCell> penCells;
    RubberBand band;
    std::function<void(QMouseEvent*)> onPress, onMove, onRelease;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class ImageModeEditor32 : public QObject {
    Q_OBJECT
public:
    ImageModeEditor32(TMainForm32& form, MessageState& message, Prompts& prompts);
    ~ImageModeEditor32() override;

    ImageEditor32& editor() { return editor_; }
    // The Add Text dialog of the text tool: true on OK, when the message state's AddText32 stream
    // holds the picture.
    std::function<bool()> askText;
    // Removes every effect item, last first (the item records are the effect items' own); by
    // default the item grid's rows are cleared and the count set to 0.
    std::function<void()> removeItems;

    // The rows the window lays out: the image-mode box with the tools, and the status bar.
    QWidget* toolBar() const { return toolBar_; }
    QStatusBar* statusBar() const { return statusBar_; }
    QCheckBox* cbImage() const { return cbImage_; }
    QToolButton* toolButton(ImageTool32 tool) const { return tools_[static_cast<int>(tool)]; }
    QToolButton* sbPic() const { return sbPic_; }
    QLabel* tempImage32() const { return float_; }
    QMenu* pclb() const { return pclb_; }
    QAction* increaseScale() const { return increase_; }
    QAction* decreaseScale() const { return decrease_; }
    QString statusPanel(int i) const;

    // Handlers.
    void cbImageClick(bool on);
    void sbPicClick();
    void drawCellGrid32();
    // Puts a floating block or text down and repaints, before the drawing is built into a record.
    void putFloatDown();
    // The window is shown: image mode off, the select tool, a fresh AddText32 stream.
    void formShow();
    void formClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enableTools(bool on);
    void fitWindow();
    void chooseTool(ImageTool32 tool);
    void scale(bool up);
    // Paints what the editor changed: the grid, the pen's cells, the float and the menu items.
    void refresh();
    void drawFloat();
    void popupAt(int x, int y);

    TMainForm32& form_;
    MessageState& message_;
    Prompts& prompts_;
    ImageEditor32 editor_;
    ImageGrid32* grid_ = nullptr;
    QLabel* float_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QCheckBox* cbImage_ = nullptr;
    QToolButton* tools_[6] = {};
    QToolButton* sbPic_ = nullptr;
    QMenu* pclb_ = nullptr;
    QAction *cut_ = nullptr, *copy_ = nullptr, *paste_ = nullptr, *clear_ = nullptr, *invert_ = nullptr;
    QAction *increase_ = nullptr, *decrease_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[3] = {};
};

}  // namespace ledshow
