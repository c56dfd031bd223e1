#pragma once
// A clickable colour swatch: the tool bar's eight colour panels and the left/right colour panels.
#include <QFrame>

#include "show/Color.h"

namespace ledshow {

class ColorPanelWidget : public QFrame {
    Q_OBJECT
public:
    explicit ColorPanelWidget(const QString& name, QWidget* parent = nullptr);
    void setColor(TColor c);
    TColor color() const { return color_; }

signals:
    // Which of the left and right buttons are pressed.
    void pressed(bool left, bool right);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TColor color_ = 0;
};

// The left and right colour indicators, overlapping like two stacked cards (the left one on top),
// in one widget for a tool row.
QWidget* stackedColorPanels(const QString& leftName, const QString& rightName, ColorPanelWidget*& left,
                            ColorPanelWidget*& right);

}  // namespace ledshow
