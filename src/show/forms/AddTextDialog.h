#pragma once
// The Add Text dialog: a line of text in any installed font, rendered into a picture of the sign's
// size (white, the text in pure red) that the user can shift pixel by pixel; OK hands the picture
// to the canvas's text stamp through SharedState::addTextStream.
#include <QDialog>
#include <QFont>

#include "state/SharedState.h"
#include "platform/Picture.h"
#include "show/AddText.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ledshow {

// The font of a family, point size and style as the sign gets it: the pixel size of the points on
// a 96-dpi screen and no smoothing, so every pixel is either text or background.
QFont addTextFont(const QString& family, int points, const AddTextStyle& style);

// `text` in `font` drawn in pure red on a white w x h picture, its top-left corner at (x, y);
// whatever falls outside is cut off.
Picture renderAddText(const QFont& font, const QString& text, int w, int h, int x, int y);

class TFAddText : public QDialog {
    Q_OBJECT
public:
    explicit TFAddText(SharedState& state, QWidget* parent = nullptr);

    const Picture& preview() const { return preview_; }
    int textOffsetX() const { return offsetX_; }
    int textOffsetY() const { return offsetY_; }
    const QFont& textFont() const { return font_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildFontAttributes();
    QWidget* buildPreviewPanel();
    // The font from the three edits, the style list and the check boxes, then the preview.
    void renderPreview();
    // The text at the offsets with the current font.
    void redraw();
    void moveText(int dx, int dy);
    void searchList(QListWidget* list, QLineEdit* edit);
    void takeListItem(QListWidget* list, QLineEdit* edit);
    void okClick();

    SharedState& state_;
    QLineEdit* eFontName_;
    QListWidget* fontName_;
    QLineEdit* eFontStyle_;
    QListWidget* fontStyle_;
    QLineEdit* eFontSize_;
    QListWidget* fontSize_;
    QCheckBox* cbUnderline_;
    QCheckBox* cbStrikeout_;
    QLabel* sample_;
    QWidget* previewPanel_;
    QLabel* image_;
    QLineEdit* edit_;
    QFont font_;
    int points_ = 8;
    int offsetX_ = 0, offsetY_ = 0;
    Picture preview_;
};

}  // namespace ledshow
