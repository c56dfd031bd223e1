#pragma once
// A clickable colour swatch: the tool bar's eight colour panels and the left/right colour panels.
#include <QFrame>
#include <array>

#include "platform/Prompts.h"
#include "show/ColorModes.h"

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

namespace ledshow {

// A dialog's eight colour swatches (prefix + "Red", "Black", "Green", "Yellow", "Aqua", "Blue",
// "Fuchsia", "White") with its overlapping left and right colour indicators (prefix + "CLeft",
// "CRight"). The colour mode sets the swatches as it sets the main window's colour panels.
class ColorSwatchRow : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatchRow(const QString& prefix, QWidget* parent = nullptr);
    ColorPanelWidget* swatch(int i) const { return swatches_[size_t(i)]; }
    ColorPanelWidget* left() const { return left_; }
    ColorPanelWidget* right() const { return right_; }
    // The panels' colours and which are enabled in the mode; left red, right black.
    void applyColorMode(int colorMode);
    // A mouse press on swatch i: the left button gives the left colour, the right button the right.
    void takeSwatch(int i, bool left, bool right);
    // A double click on swatch i: the colour dialog from the swatch's colour, snapped to the mode,
    // becomes the swatch's and the left colour.
    void pickSwatchColor(int i, Prompts& prompts, int colorMode);
    // The "Color Select" picker's colour: the red swatch's and the left colour.
    void takeSelectedColor(TColor c);

signals:
    void swatchPressed(int i, bool left, bool right);
    void swatchDoubleClicked(int i);

private:
    std::array<ColorPanelWidget*, kColorPanelCount> swatches_{};
    ColorPanelWidget* left_;
    ColorPanelWidget* right_;
};

}  // namespace ledshow
