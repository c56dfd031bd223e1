#pragma once
// The Add Text dialog: a line of text in any installed font, rendered into a picture of the sign's
// size (white, the text in pure red) that the user can shift pixel by pixel; OK hands the picture
// to the canvas's text stamp through SharedState::addTextStream.
#include <QDialog>
#include <QFont>
#include <functional>
#include <utility>
#include <vector>

#include "state/SharedState.h"
#include "platform/Picture.h"
#include "show/AddText.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ledshow {

class PictureBox;

// The font of a family, point size and style as the sign gets it: the pixel size of the points on
// a 96-dpi screen and no smoothing, so every pixel is either text or background.
QFont addTextFont(const QString& family, int points, const AddTextStyle& style);

// `text` in `font` drawn in pure red on a white w x h picture, its top-left corner at (x, y);
// whatever falls outside is cut off.
Picture renderAddText(const QFont& font, const QString& text, int w, int h, int x, int y);

// Where the dialog's picture comes from and goes: its size, and what OK does with the bmp file image.
struct AddTextTarget {
    std::function<std::pair<int, int>()> pictureSize;
    std::function<void(std::vector<uint8_t>)> deliver;
};

class TFAddText : public QDialog {
    Q_OBJECT
public:
    // The frame editor's dialog: the sign's size, the picture into SharedState::addTextStream.
    explicit TFAddText(SharedState& state, QWidget* parent = nullptr);
    TFAddText(AddTextTarget target, QWidget* parent);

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

    AddTextTarget target_;
    QLineEdit* eFontName_;
    QListWidget* fontName_;
    QLineEdit* eFontStyle_;
    QListWidget* fontStyle_;
    QLineEdit* eFontSize_;
    QListWidget* fontSize_;
    QCheckBox* cbUnderline_;
    QCheckBox* cbStrikeout_;
    QLabel* sample_;
    PictureBox* previewPanel_;
    QLabel* image_;
    QLineEdit* edit_;
    QFont font_;
    int points_ = 8;
    int offsetX_ = 0, offsetY_ = 0;
    Picture preview_;
};

// The image editor's dialog: the message sign's size, the picture into the AddText32 stream that
// the 32..96-row editor makes while it is shown.
class TFAddText32 : public TFAddText {
    Q_OBJECT
public:
    explicit TFAddText32(MessageState& message, QWidget* parent = nullptr);
};

}  // namespace ledshow
