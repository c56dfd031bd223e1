#pragma once
// A colour-picker button: shows its current colour as a swatch beside its caption; a click opens
// the colour dialog at that colour and keeps the answer snapped to the sign's colour mode (the
// dialog's result is not tested: after Cancel the previous colour comes back and is kept).
#include <QToolButton>
#include <functional>

#include "platform/Prompts.h"
#include "show/Color.h"

namespace ledshow {

class ColorSelectButton : public QToolButton {
    Q_OBJECT
public:
    // colorMode is asked at each click, so the button follows sign setup and Open.
    ColorSelectButton(const QString& caption, Prompts& prompts, std::function<int()> colorMode,
                      TColor initial = kRed, QWidget* parent = nullptr);
    TColor color() const { return color_; }
    // Shows c as it is; emits nothing.
    void setColor(TColor c);
    // Replaces the colour mode's quantiser as the snap of picked colours.
    void setSnap(std::function<TColor(TColor)> snap) { snap_ = std::move(snap); }

Q_SIGNALS:
    // After a click, with the snapped colour (also when it did not change).
    void colorChosen(TColor c);

private:
    void pick();
    Prompts& prompts_;
    std::function<int()> colorMode_;
    std::function<TColor(TColor)> snap_;
    TColor color_;
};

}  // namespace ledshow
