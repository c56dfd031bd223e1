/*
 * Wires a CanvasWidget over SharedState: the edit buffer serves as its cells and the back buffer
 * as its clipboard, with the left and right colours. Each stroke stores the buffer into the
 * current frame and refreshes the thumbnails, and MainForm receives the load and render hooks.
 * Zoom, Load Picture and renderCanvas call syncPicture first, so the editor has the sign's size
 * and the stored zoom before it acts.
 */
#include "show/forms/MainCanvas.h"

#include <QAction>
#include <QCheckBox>
#include <QMouseEvent>
#include <QScrollArea>

#include "show/forms/CanvasWidget.h"
#include "show/forms/MainForm.h"

namespace ledshow {

MainCanvas::MainCanvas(MainForm& main) : QObject(&main), main_(main) {
    SharedState& st = main.state();
    widget_ = new CanvasWidget(st.editBuffer, st.backBuffer, st.colors.left, st.colors.right);
    // The scroll area owns the widget from here on.
    main.scrollBox()->setWidget(widget_);
    CanvasEditor& ed = widget_->editor();
    ed.textStream = &st.addTextStream;
    ed.onStroke = [this] {
        SharedState& s = main_.state();
        storeCanvasToFrame(s.show, s.editBuffer);
        main_.unpackThumbnails();
    };
    main.loadFrameToCanvas = [this] { loadFrameToCanvas(main_.state().show, main_.state().editBuffer); };
    main.renderCanvas = [this] {
        syncPicture();
        widget_->renderAll();
    };
    // The grey margin of the scroll box answers the mouse as the canvas does: the cell readout
    // follows it and a button released there stores the frame.
    margin_ = main.scrollBox()->viewport();
    // Tracking lets moves with no button held reach the filter, so the cell readout keeps
    // following.
    margin_->setMouseTracking(true);
    margin_->installEventFilter(this);
    connect(widget_, &CanvasWidget::cellUnderMouse, this, [this](const QString& t) { main_.setStatusText(2, t); });

    MainForm::Actions& a = main.actions();
    const std::pair<QAction*, CanvasTool> tools[] = {
        {a.selectArea, CanvasTool::Select}, {a.pen, CanvasTool::Pen},
        {a.line, CanvasTool::Line},         {a.rectangle, CanvasTool::Rectangle},
        {a.fillRectangle, CanvasTool::FillRectangle}, {a.text, CanvasTool::Text},
    };
    for (auto [action, tool] : tools)
        main.connectLauncher(action, [this, tool = tool] {
            widget_->editor().selectTool(tool);
            widget_->applyDamage();
        });
    main.connectLauncher(a.zoomOut, [this] { zoomOutClick(); });
    main.connectLauncher(a.zoomIn, [this] { zoomInClick(); });
    main.connectLauncher(a.loadPicture, [this] { loadPictureClick(); });
}

bool MainCanvas::eventFilter(QObject* watched, QEvent* e) {
    if (watched == margin_ && margin_->isVisible() &&
        (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease)) {
        auto* m = static_cast<QMouseEvent*>(e);
        // Viewport coordinates become canvas coordinates, which may lie outside the canvas's
        // rectangle.
        const QPoint at = widget_->mapFrom(margin_.data(), m->position().toPoint());
        if (e->type() == QEvent::MouseMove) widget_->pointerMoved(at, m->buttons());
        else widget_->pointerReleased(at, m->button());
    }
    // The base filter returns false, so the viewport still gets the event.
    return QObject::eventFilter(watched, e);
}

void MainCanvas::setAskText(std::function<bool()> ask) { widget_->editor().askText = std::move(ask); }

void MainCanvas::discardFloating() { widget_->editor().discardFloating(); }

// The editor follows the sign and the zoom that sign setup and Open leave in the shared state.
void MainCanvas::syncPicture() {
    const SharedState& st = main_.state();
    const SignGeometry& g = st.geometry();
    CanvasEditor& ed = widget_->editor();
    // With no show the picture is 0 by 0, while the plane count still follows the sign.
    ed.setPicture(st.show.exists ? g.width : 0, st.show.exists ? g.height : 0, g.planeCount());
    ed.setZoom(st.canvasZoom);
}

void MainCanvas::zoomOutClick() {
    syncPicture();
    // When zoomOut refuses, the stored zoom and the drawing stay as they were.
    if (!widget_->editor().zoomOut()) return;
    main_.state().canvasZoom = widget_->editor().zoom();
    widget_->renderAll();
}

void MainCanvas::zoomInClick() {
    syncPicture();
    if (!widget_->editor().zoomIn()) return;
    main_.state().canvasZoom = widget_->editor().zoom();
    widget_->renderAll();
}

void MainCanvas::loadPictureClick() {
    const auto path = main_.prompts().openFile({"Load Picture", "Bitmaps (*.bmp);;JPEG (*.JPG *.jpg)", {}, {}});
    // Cancel leaves everything as it was; a load error is reported and the canvas is left alone.
    if (!path) return;
    const PictureResult r = loadPicture(*path);
    if (!r.ok()) {
        main_.prompts().error(r.error);
        return;
    }
    syncPicture();
    // The Strech box's state goes to the editor with the picture; then only what the editor
    // reports changed is redrawn.
    widget_->editor().loadPicture(r.picture, main_.cbStrech()->isChecked());
    widget_->applyDamage();
}

}  // namespace ledshow
