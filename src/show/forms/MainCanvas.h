#pragma once
// The main window's canvas: a CanvasWidget on the edit buffer inside the scroll box, with the
// Paint tools, the zoom buttons and Load Picture connected, strokes stored into the current frame
// and the cell under the mouse shown in status panel 2.
#include <QObject>
#include <QPointer>
#include <functional>

namespace ledshow {

class MainForm;
class CanvasWidget;

class MainCanvas : public QObject {
    Q_OBJECT
public:
    explicit MainCanvas(MainForm& main);

    CanvasWidget* widget() { return widget_; }
    // The Add Text dialog, shown by the Text tool; true on OK (it has then filled the stream).
    void setAskText(std::function<bool()> ask);
    // Forgets the floating layer of a show that is being replaced (the caller redraws).
    void discardFloating();

    void zoomOutClick();
    void zoomInClick();
    void loadPictureClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void syncPicture();

    MainForm& main_;
    CanvasWidget* widget_ = nullptr;
    QPointer<QWidget> margin_;  // the scroll box's viewport, around the canvas
};

}  // namespace ledshow
