/*
 * Shows a CanvasEditor's cells as a zoomed picture and feeds the editor mouse input in widget
 * pixels. Every input handler and menu command ends in applyDamage. applyDamage redraws into the
 * cached image_ only the cells the editor marked as changed, or the whole image when the editor
 * asks for that. paintEvent copies image_, then draws the floating stamp layer and the rubber band
 * over it with XOR lines.
 */
#include "show/forms/CanvasWidget.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace ledshow {

namespace {

// Only the left and right buttons map to the editor's flags; any other button gives 0.
unsigned heldButtons(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? kLeftButton : 0u) | (b & Qt::RightButton ? kRightButton : 0u);
}

}  // namespace

CanvasWidget::CanvasWidget(std::span<TColor> cells, std::span<TColor> clipboard, const TColor& left,
                           const TColor& right, QWidget* parent, std::span<TColor> stamp)
    : QWidget(parent), editor_(cells, clipboard, left, right, stamp) {
    setObjectName("Image");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    menu_ = new QMenu(this);
    menu_->setObjectName("Pclb");
    cut_ = menu_->addAction("Cut", this, [this] { runMenuCommand(&CanvasEditor::cut); });
    copy_ = menu_->addAction("Copy", this, [this] { runMenuCommand(&CanvasEditor::copy); });
    paste_ = menu_->addAction("Paste", this, [this] { runMenuCommand(&CanvasEditor::paste); });
    clear_ = menu_->addAction("Clear Selection", this, [this] { runMenuCommand(&CanvasEditor::clearSelection); });
    invert_ = menu_->addAction("Invert Selection", this, [this] { runMenuCommand(&CanvasEditor::invertSelection); });
    // All actions start disabled. showPopup sets each one from the editor's menu state before the
    // menu appears.
    for (QAction* a : menu_->actions()) a->setEnabled(false);
    editor_.onPopup = [this](int x, int y) { showPopup(x, y); };
}

void CanvasWidget::runMenuCommand(void (CanvasEditor::*command)()) {
    (editor_.*command)();
    applyDamage();
}

void CanvasWidget::showPopup(int x, int y) {
    const SelectionMenu& m = editor_.menu();
    cut_->setEnabled(m.cut);
    copy_->setEnabled(m.copy);
    paste_->setEnabled(m.paste);
    clear_->setEnabled(m.clear);
    invert_->setEnabled(m.invert);
    menu_->popup(mapToGlobal(QPoint(x, y)));
}

void CanvasWidget::renderAll() {
    const int z = editor_.zoom();
    const QSize size(editor_.width() * z, editor_.height() * z);
    // The image is reallocated only when the size changes. The widget is fixed to that size so
    // that its scroll box can scroll it.
    if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
    setFixedSize(size);
    // Pending damage is dropped, because the full render below covers it.
    editor_.takeDamage();
    if (!image_.isNull())
        renderCanvas(editor_.cells(), editor_.width(), editor_.height(), z, reinterpret_cast<uint32_t*>(image_.bits()),
                     static_cast<size_t>(image_.bytesPerLine() / 4), grid_);
    update();
}

void CanvasWidget::applyDamage() {
    CanvasEditor::Damage d = editor_.takeDamage();
    if (d.full) {
        renderAll();
        return;
    }
    const int z = editor_.zoom();
    for (auto [x, y] : d.cells) {
        // Cells whose block would run past the image are skipped, and so is every cell while the
        // image is null because of a zero size.
        if (image_.isNull() || (x + 1) * z > image_.width() || (y + 1) * z > image_.height()) continue;
        renderCanvasCell(editor_.cells(), x, y, z, reinterpret_cast<uint32_t*>(image_.bits()),
                         static_cast<size_t>(image_.bytesPerLine() / 4), grid_);
        update(x * z, y * z, z, z);
    }
    // The floating layer and the rubber band are drawn over the picture on every paint.
    update();
}

QRect CanvasWidget::floatingRect() const {
    const FloatingLayer& l = editor_.floating();
    const int z = editor_.zoom();
    return l.empty() ? QRect() : QRect(l.left * z, l.top * z, l.width * z, l.height * z);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
    const int z = editor_.zoom();
    const FloatingLayer& l = editor_.floating();
    if (!l.empty()) {
        // Only the cells over the picture are drawn: a long text stamp at a large cell size would
        // otherwise ask for an image of gigabytes.
        const QRect r = floatingRect();
        // These set the visible cell range of the layer: c0 and r0 skip cells left of or above the
        // widget, and c1 and r1 round the widget's size up to whole cells. Example: a width of
        // 100, a cell size of 8 and a layer left of -3 give c0 = 3 and c1 = min(width, 13 + 3).
        const int c0 = std::max(0, -l.left), r0 = std::max(0, -l.top);
        const int c1 = std::min(l.width, (width() + z - 1) / z - l.left);
        const int r1 = std::min(l.height, (height() + z - 1) / z - l.top);
        if (c1 > c0 && r1 > r0) {
            QImage layer((c1 - c0) * z, (r1 - r0) * z, QImage::Format_RGB32);
            // stampCells is indexed with column c and row r at c * kMapSide + r, so the first
            // visible cell (c0, r0) is at c0 * kMapSide + r0.
            const auto cells = editor_.stampCells().subspan(static_cast<size_t>(c0) * kMapSide + r0);
            renderCanvas(cells, c1 - c0, r1 - r0, z, reinterpret_cast<uint32_t*>(layer.bits()),
                         static_cast<size_t>(layer.bytesPerLine() / 4), grid_);
            p.drawImage(r.topLeft() + QPoint(c0 * z, r0 * z), layer);
        }
        // An XOR outline stays visible on any colour. An inverted layer gets a 2-pixel dashed
        // line, and other layers a 1-pixel dotted one.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const bool inverted = l.look == FloatingLayer::Look::Inverted;
        p.setPen(QPen(Qt::white, inverted ? 2 : 1, inverted ? Qt::DashLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one so the outline lies inside the layer's cells.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const RubberBand& b = editor_.rubberBand();
    if (b.visible) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const QRect r = QRect(QPoint(b.x0, b.y0), QPoint(b.x1, b.y1)).normalized();
        switch (b.shape) {
            case RubberBandShape::Line: p.drawLine(b.x0, b.y0, b.x1, b.y1); break;
            case RubberBandShape::Rectangle: p.drawRect(r); break;
            case RubberBandShape::Ellipse: p.drawEllipse(r); break;
            case RubberBandShape::RoundRect: p.drawRoundedRect(r, r.width() / 4.0, r.height() / 4.0); break;
        }
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const QRect fr = floatingRect();
    // A press inside the layer belongs to the layer until release. onFloating_ sends the following
    // moves and the release the same way, with coordinates relative to the layer's corner.
    onFloating_ = fr.contains(pos);
    if (onFloating_) editor_.floatMouseDown(heldButtons(e->buttons()), pos.x() - fr.left(), pos.y() - fr.top());
    else editor_.mouseDown(heldButtons(e->buttons()), pos.x(), pos.y());
    applyDamage();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) { pointerMoved(e->position().toPoint(), e->buttons()); }

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) { pointerReleased(e->position().toPoint(), e->button()); }

void CanvasWidget::pointerMoved(QPoint pos, Qt::MouseButtons held) {
    // Moves over the layer drag it only while the left or right button is held; otherwise they go
    // to the canvas editor.
    if (onFloating_ && (held & (Qt::LeftButton | Qt::RightButton))) {
        const QRect fr = floatingRect();
        editor_.floatMouseMove(pos.x() - fr.left(), pos.y() - fr.top());
    } else {
        editor_.mouseMove(pos.x(), pos.y());
    }
    Q_EMIT cellUnderMouse(QString::asprintf("(%d, %d)", editor_.cellOf(pos.x()), editor_.cellOf(pos.y())));
    applyDamage();
}

void CanvasWidget::pointerReleased(QPoint pos, Qt::MouseButton button) {
    // A release reports the button that changed rather than the buttons still held, so only that
    // button's flag is passed on.
    const unsigned held = heldButtons(button);
    if (onFloating_) {
        const QRect fr = floatingRect();
        // The flag is cleared before the release is handed on, so the next press tests the layer
        // rectangle again.
        onFloating_ = false;
        editor_.floatMouseUp(held, pos.x() - fr.left(), pos.y() - fr.top());
    } else {
        editor_.mouseUp(held, pos.x(), pos.y());
    }
    applyDamage();
}

}  // namespace ledshow
