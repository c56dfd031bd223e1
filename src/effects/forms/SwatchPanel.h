#pragma once
// A colour swatch of the Light Effects tab: a colour panel with a caption ("=" on the current
// swatch, ">" or "<" on the direction panel) drawn in black or white.
#include "show/forms/ColorPanelWidget.h"

namespace ledshow {

class SwatchPanel : public ColorPanelWidget {
    Q_OBJECT
public:
    SwatchPanel(const QString& name, int width, int height, QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    void setCaptionBlack(bool black);
    bool captionBlack() const { return captionBlack_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    bool captionBlack_ = true;
};

}  // namespace ledshow
