#pragma once
// The painter of a CanvasEditor: the zoomed cells with their grid, the floating layer, the rubber
// band and the floating layer's popup menu. Mouse events go to the editor as they come.
#include <QImage>
#include <QWidget>
#include <span>

#include "show/CanvasEditor.h"

class QMenu;
class QAction;

namespace ledshow {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    // The buffers and colours belong to the caller (see CanvasEditor).
    CanvasWidget(std::span<TColor> cells, std::span<TColor> clipboard, const TColor& left, const TColor& right,
                 QWidget* parent = nullptr, std::span<TColor> stamp = {});

    CanvasEditor& editor() { return editor_; }
    void setGridColor(uint32_t argb) { grid_ = argb; }
    // Sizes the widget to the picture at the editor's zoom and redraws every cell.
    void renderAll();
    // Redraws what the editor changed since the last call.
    void applyDamage();
    // The popup menu of the floating layer: "Cut", "Copy", "Paste", "Clear Selection", "Invert Selection".
    QMenu* popupMenu() { return menu_; }
    const QImage& picture() const { return image_; }
    // Mouse move and release at a point in this widget's coordinates, wherever they were seen:
    // the scroll box around the canvas passes on its own.
    void pointerMoved(QPoint pos, Qt::MouseButtons held);
    void pointerReleased(QPoint pos, Qt::MouseButton button);

Q_SIGNALS:
    // The cell under the mouse as "(%d, %d)".
    void cellUnderMouse(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRect floatingRect() const;
    void showPopup(int x, int y);
    void runMenuCommand(void (CanvasEditor::*command)());

    CanvasEditor editor_;
    QImage image_;
    uint32_t grid_ = kCanvasGridArgb;
    bool onFloating_ = false;  // the press that is held began on the floating layer
    QMenu* menu_ = nullptr;
    QAction *cut_ = nullptr, *copy_ = nullptr, *paste_ = nullptr, *clear_ = nullptr, *invert_ = nullptr;
};

}  // namespace ledshow
