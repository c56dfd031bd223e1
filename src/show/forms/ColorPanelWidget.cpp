/*
 * Builds colour swatches: sunken 22 by 22 frames filled with their colour, whose tooltip and
 * accessible name are rebuilt after each change of colour, meaning or spoken state. Mouse presses,
 * left double clicks and press keys become the pressed and doubleClicked signals, and connecting
 * pressed makes a swatch a tab stop. ColorSwatchRow lays eight swatches beside the stacked left
 * and right indicators and copies a pressed swatch's colour into them.
 */
#include "show/forms/ColorPanelWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace ledshow {

ColorPanelWidget::ColorPanelWidget(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFixedSize(22, 22);
    setAutoFillBackground(true);
    installAccessibility();
    setColor(0);
}

void ColorPanelWidget::setColor(TColor c) {
    color_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(toArgb(c)));
    setPalette(p);
    // Name and hex digits are both uppercased, the colour as eight zero-padded digits: name "PRed"
    // with colour 0xFF gives "PRED: $000000FF".
    setToolTip(QString("%1: $%2").arg(objectName()).arg(c, 8, 16, QChar('0')).toUpper());
    updateName();
}

void ColorPanelWidget::setMeaning(const QString& meaning) {
    meaning_ = meaning;
    updateName();
}

void ColorPanelWidget::setSpokenState(const QString& state) {
    state_ = state;
    updateName();
}

void ColorPanelWidget::updateName() {
    // Meaning "Colour panel 1", state "current" and full red read "Colour panel 1, current: Red";
    // an empty state drops the comma part.
    setAccessibleName(meaning_ + (state_.isEmpty() ? "" : ", " + state_) + ": " + colorDescription(color_));
}

QString colorDescription(TColor c) {
    const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    // On/off modes store a lit blue as 254.
    auto level = [](int v) { return v == 0 ? 0 : v >= 254 ? 1 : -1; };
    const int lr = level(r), lg = level(g), lb = level(b);
    if (lr >= 0 && lg >= 0 && lb >= 0) {
        static const char* const names[] = {"Black", "Red", "Green", "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
        // Red 255, green 255 and blue 0 give index 1 + 2 = 3, "Yellow"; blue 254 alone gives 4,
        // "Blue".
        return names[lr + 2 * lg + 4 * lb];
    }
    // One channel anywhere from 1 to 253 is enough for this numeric form, e.g. "red 128, green 0,
    // blue 0".
    return QString("red %1, green %2, blue %3").arg(r).arg(g).arg(b);
}

void ColorPanelWidget::mousePressEvent(QMouseEvent* e) {
    // The flags come from the buttons held at the press: a right press while left is held reports
    // both, and a middle press reports neither.
    Q_EMIT pressed(e->buttons() & Qt::LeftButton, e->buttons() & Qt::RightButton);
}

void ColorPanelWidget::keyPressEvent(QKeyEvent* e) {
    if (!isPressKey(*e)) {
        QFrame::keyPressEvent(e);
        return;
    }
    // A key gives exactly one flag, with Shift choosing right.
    const bool right = e->modifiers() & Qt::ShiftModifier;
    Q_EMIT pressed(!right, right);
}

void ColorPanelWidget::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void ColorPanelWidget::connectNotify(const QMetaMethod& signal) {
    // Tab focus, so a mouse click does not take the focus; takesPresses reads this policy.
    if (signal == QMetaMethod::fromSignal(&ColorPanelWidget::pressed)) setFocusPolicy(Qt::TabFocus);
}

QWidget* stackedColorPanels(const QString& leftName, const QString& rightName, ColorPanelWidget*& left,
                            ColorPanelWidget*& right) {
    auto* box = new QWidget;
    box->setFixedSize(34, 30);
    // Created before the left panel, so the left one, as the later sibling, is drawn on top; at
    // (12, 8) its 22 by 22 ends at the box's edge.
    right = new ColorPanelWidget(rightName, box);
    right->move(12, 8);
    left = new ColorPanelWidget(leftName, box);
    left->move(0, 0);
    left->setMeaning("Left colour");
    right->setMeaning("Right colour");
    return box;
}

void ColorPanelWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Q_EMIT doubleClicked();
}

}  // namespace ledshow

namespace ledshow {

ColorSwatchRow::ColorSwatchRow(const QString& prefix, Prompts& prompts, std::function<int()> colorMode, QWidget* parent)
    : QWidget(parent) {
    const char* names[] = {"Red", "Black", "Green", "Yellow", "Aqua", "Blue", "Fuchsia", "White"};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(stackedColorPanels(prefix + "CLeft", prefix + "CRight", left_, right_));
    for (int i = 0; i < kColorPanelCount; ++i) {
        auto* s = new ColorPanelWidget(prefix + names[i]);
        s->setMeaning(QString("Colour swatch %1").arg(i + 1));
        swatches_[size_t(i)] = s;
        // colorsChanged follows even when neither flag was set.
        connect(s, &ColorPanelWidget::pressed, this, [this, s](bool l, bool r) {
            if (l) left_->setColor(s->color());
            if (r) right_->setColor(s->color());
            Q_EMIT colorsChanged();
        });
        // prompts must outlive the row; colorMode is asked at each double click.
        connect(s, &ColorPanelWidget::doubleClicked, this, [this, s, &prompts, colorMode] {
            const TColor c = quantizeColor(prompts.chooseColor(s->color()), colorMode());
            s->setColor(c);
            left_->setColor(c);
            Q_EMIT colorsChanged();
        });
        row->addWidget(s);
    }
    applyColorMode(5);
}

void ColorSwatchRow::applyColorMode(int colorMode) {
    const ColorModeControls c = colorModeControls(colorMode);
    for (int i = 0; i < kColorPanelCount; ++i) {
        swatches_[size_t(i)]->setColor(c.panelColors[size_t(i)]);
        swatches_[size_t(i)]->setEnabled(c.panelEnabled[size_t(i)]);
    }
    // Each mode change resets the indicators.
    left_->setColor(kRed);
    right_->setColor(kBlack);
}

void ColorSwatchRow::takeSelectedColor(TColor c) {
    swatch(PRed)->setColor(c);
    left_->setColor(c);
}

}  // namespace ledshow
