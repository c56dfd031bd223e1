#pragma once
// The "Custom Effect" dialog: a line of text in any installed font, drawn smoothed as high as the
// sign, cleaned of its edge pixels if asked, and scrolled across the sign left or right at one of
// seven speeds; Demo plays the run in the preview player, Apply appends it to the show.
#include <QDialog>
#include <QFont>
#include <QImage>
#include <memory>

#include "effects/ScrollingText.h"
#include "platform/Prompts.h"
#include "state/SharedState.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace ledshow {

class ColorSelectButton;
class ColorSwatchRow;
class DemoAnimForm;

// CFontstyle's items.
enum MoveFontStyle { Regular, Italic, Bold, BoldItalic };

// The font from the dialog's settings: the pixel size of the points on a 96-dpi screen, smoothed.
QFont moveTextFont(const QString& family, int points, int styleItem, bool underline);

// The drawing surface PB1: one pixel row per sign row, as wide as the text (at least 2000 and at
// most the strip's 10,001 columns), filled with the background colour inside black outline rows
// and columns; the text (memo line breaks drawn as spaces) on its own background with its top at
// `offset`; then the contour clean-up over the text's columns.
struct MoveSurface {
    Picture picture;
    int textWidth = 0;  // A, cut at the strip's width
};
MoveSurface renderMoveSurface(const QFont& font, const QString& text, int height, int offset, TColor textColor,
                              TColor backColor, ContourMode contour);

// A radio group of the items in the box, the first chosen; button ids are the item numbers.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& items);
// The generator dialogs' "Demo", "Apply" and "Cancel" buttons (BDemo, BApply, BCancel) added to
// `into`; none of them is pressed by Enter.
struct DemoApplyCancel {
    QPushButton* demo;
    QPushButton* apply;
    QPushButton* cancel;
};
DemoApplyCancel addDemoApplyCancel(QBoxLayout* into);

class TFMove : public QDialog {
    Q_OBJECT
public:
    TFMove(SharedState& state, Prompts& prompts, DemoAnimForm& player, QWidget* parent = nullptr);
    ~TFMove() override;

    TColor moveTextColor() const { return moveTextColor_; }
    TColor moveBackColor() const { return moveBackColor_; }
    int moveTextOffset() const { return moveTextOffset_; }
    const MoveSurface& surface() const { return surface_; }

    // The handlers the controls call (public so tests can drive them as the controls do).
    void RenderMoveText();
    void BDemoClick();
    void BApplyClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    // The text and background colours from the indicators, then a redraw.
    void takeColors();
    void SEShiftChange(int v);
    ScrollRun run() const;
    ContourMode contour() const;
    void setInputsEnabled(bool on);

    SharedState& state_;
    Prompts& prompts_;
    DemoAnimForm& player_;
    QPlainTextEdit* rEdit_;
    QScrollArea* scrollBox_;
    QLabel* pb1_;
    QComboBox* cFontName_;
    QSpinBox* eFontSize_;
    QComboBox* cFontStyle_;
    QCheckBox* cbUnderline_;
    QSpinBox* seShift_;
    ColorSwatchRow* swatches_;
    ColorSelectButton* colorSelect_;
    QComboBox* cbSpeed_;
    QButtonGroup* rgMove_;
    QButtonGroup* rgContour_;
    QPushButton* bDemo_;
    QPushButton* bApply_;
    QPushButton* bCancel_;

    TColor moveTextColor_ = kRed;
    TColor moveBackColor_ = kBlack;
    int moveTextOffset_ = 0;
    MoveSurface surface_;
    std::unique_ptr<TextStrip> strip_;
    bool busy_ = false;
};

}  // namespace ledshow
