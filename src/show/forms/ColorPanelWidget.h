#pragma once
// A clickable colour swatch: the tool bar's eight colour panels and the left/right colour panels.
// A screen reader hears what the swatch is and the colour it holds; a swatch that takes presses
// is a tab stop that Space or Enter presses as the left button would (with Shift, the right).
#include <QFrame>
#include <array>
#include <functional>

#include "platform/Prompts.h"
#include "platform/qt/Accessibility.h"
#include "show/ColorModes.h"

#include "show/Color.h"

namespace ledshow {

class ColorPanelWidget : public QFrame, public Pressable {
    Q_OBJECT
public:
    explicit ColorPanelWidget(const QString& name, QWidget* parent = nullptr);
    void setColor(TColor c);
    TColor color() const { return color_; }
    // What the swatch is ("Light colour 9"); its accessible name is this with its colour.
    void setMeaning(const QString& meaning);
    void press() override { Q_EMIT pressed(true, false); }
    bool takesPresses() const override { return focusPolicy() != Qt::NoFocus; }

Q_SIGNALS:
    // Which of the left and right buttons are pressed.
    void pressed(bool left, bool right);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // A swatch whose presses someone hears becomes a tab stop.
    void connectNotify(const QMetaMethod& signal) override;
    // What the swatch shows besides its colour ("current"), said after its meaning.
    void setSpokenState(const QString& state);

private:
    void updateName();
    TColor color_ = 0;
    QString meaning_ = "Colour";
    QString state_;
};

// How a reader says a colour: its name when each channel is off or full, else its three levels.
QString colorDescription(TColor c);

// The left and right colour indicators, overlapping like two stacked cards (the left one on top),
// in one widget for a tool row.
QWidget* stackedColorPanels(const QString& leftName, const QString& rightName, ColorPanelWidget*& left,
                            ColorPanelWidget*& right);

}  // namespace ledshow

namespace ledshow {

// A dialog's eight colour swatches (prefix + "Red", "Black", "Green", "Yellow", "Aqua", "Blue",
// "Fuchsia", "White") with its overlapping left and right colour indicators (prefix + "CLeft",
// "CRight"). The colour mode sets the swatches as it sets the main window's colour panels. A press
// takes a swatch's colour into the indicators (left button left, right button right); a double
// click picks the swatch's colour in the colour dialog, snapped to the mode, and makes it the left
// colour; either way colorsChanged() follows.
class ColorSwatchRow : public QWidget {
    Q_OBJECT
public:
    ColorSwatchRow(const QString& prefix, Prompts& prompts, std::function<int()> colorMode, QWidget* parent = nullptr);
    ColorPanelWidget* swatch(int i) const { return swatches_[size_t(i)]; }
    ColorPanelWidget* left() const { return left_; }
    ColorPanelWidget* right() const { return right_; }
    // The panels' colours and which are enabled in the mode; left red, right black.
    void applyColorMode(int colorMode);
    // The "Color Select" picker's colour: the red swatch's and the left colour.
    void takeSelectedColor(TColor c);

Q_SIGNALS:
    void colorsChanged();

private:
    std::array<ColorPanelWidget*, kColorPanelCount> swatches_{};
    ColorPanelWidget* left_;
    ColorPanelWidget* right_;
};

}  // namespace ledshow
