#pragma once
// The wiring editor: board, sub-board, colour sequence and outputs, and on a zoomed grid of the
// sign's cells which pixels exist and how each output's chain runs through them. Thin: every
// change goes through output/Wiring; the grid paints only the cells in view.
#include <QDialog>
#include <array>
#include <memory>

#include "state/SharedState.h"
#include "output/Wiring.h"
#include "platform/Prompts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace ledshow {

enum class WiringTool { Wire = 1, Delete, Move, Color, Mask };

// One colour per output, as TColor ($00BBGGRR).
extern const std::array<TColor, kOutputCount> kOutputColors;

constexpr int kDefaultWiringCellSize = 20;
constexpr int kMinWiringCellSize = 4;
constexpr int kMaxWiringCellSize = 42;

class TFWiring : public QDialog {
    Q_OBJECT
public:
    TFWiring(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~TFWiring() override;

    // The main window's "Open Wiring" and sign setup's "Wiring" (which has emptied the wiring and
    // set the typed sign): the chain bar on output 1's count, SBC1 pressed, Undo disabled, then
    // the editor modally on the current sign.
    int openWiring();
    // What both do before the window is shown (tests show the window without blocking).
    void prepare(const SignGeometry& sign);

    int cellSize() const { return cellSize_; }
    int currentOutput() const { return output_; }
    int wiringType() const { return type_; }
    WiringTool tool() const { return tool_; }
    const Wiring& wiring() const { return *wiring_; }
    QWidget* grid();
    // The cell area of the current drag (start corner to end corner, in cells).
    CellRect dragArea() const;
    bool hasPick() const { return picked_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Grid;
    friend class Grid;

    void buildControls();
    QWidget* buildBoardPanel();
    QWidget* buildOutputButtons();
    QWidget* buildTypeButtons();
    QWidget* buildToolPanel();
    void loadBoardControls();
    void fillSubBoards(int row, int chip);
    void boardChanged(int row);
    void outNumChanged(int n);
    void selectOutput(int output);
    void toolClicked(WiringTool tool);
    void wireAllClicked();
    void undoClicked();
    void resetClicked();
    void maskClicked();
    void zoom(int delta);
    void afterListChange();
    void syncPosScroll();
    void enableOutputButtons(int n);
    void redraw();

    // Mouse on the grid, in grid pixels.
    void gridPressed(QPoint at);
    void gridMoved(QPoint at);
    void gridReleased(QPoint at, bool left);
    QPoint cellCorner(QPoint at) const;
    void wireArea(const CellRect& area);
    bool areaHasMaskedPixel(const CellRect& area) const;
    void deleteArea(const CellRect& area);
    void moveClick(QPoint cell);

    SharedState& state_;
    Prompts& prompts_;
    std::unique_ptr<Wiring> wiring_;
    SignGeometry sign_;
    int cellSize_ = kDefaultWiringCellSize;
    int output_ = 0;
    int type_ = 2;
    WiringTool tool_ = WiringTool::Wire;
    bool dragging_ = false;
    QPoint anchor_, start_, end_;  // grid pixels
    bool picked_ = false;
    QPoint pick_;  // cell

    QScrollArea* scrollBox_ = nullptr;
    Grid* grid_ = nullptr;
    QComboBox* cbMbd_ = nullptr;
    QComboBox* cbSubBoard_ = nullptr;
    QComboBox* cSequence_ = nullptr;
    QLabel* sLabel1_ = nullptr;
    QSpinBox* eOutNum_ = nullptr;
    std::array<QToolButton*, kOutputCount> sbc_{};
    QButtonGroup* outputGroup_ = nullptr;
    QScrollBar* posScroll_ = nullptr;
    std::array<QToolButton*, kWiringTypes> sbm_{};
    std::array<QToolButton*, 5> tools_{};
    QLineEdit *ex1_ = nullptr, *ey1_ = nullptr, *ex2_ = nullptr, *ey2_ = nullptr;
    QPushButton *bUndo_ = nullptr, *bReset_ = nullptr, *bWire_ = nullptr, *bOk_ = nullptr, *bMask_ = nullptr;
    QPushButton *mZoomIn_ = nullptr, *bZoomOut_ = nullptr;
    QCheckBox* cbConfirmDelete_ = nullptr;
    QLabel* lPos_ = nullptr;
};

}  // namespace ledshow
