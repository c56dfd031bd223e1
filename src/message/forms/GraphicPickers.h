#pragma once
// The graphic pickers: TGraphic (16 rows: graphics for the graphic effect items, or an inline
// symbol) and TGraphic32 (32 to 96 rows: a graphic with its size, mirror, speed and work area).
// Both show four entries at a time as moving previews with a scroll bar through all of them.
#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "message/GraphicPicker.h"
#include "message/MessageState.h"
#include "platform/qt/Accessibility.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace ledshow {

class WorkAreaBox;

// One preview box: the 160 x 16 preview drawn at (5, 5) and, for the selected entry, a frame of
// pen width 5 in the highlight colour. A tab stop that Space or Enter picks as a click does.
class PreviewBox : public QWidget, public Pressable {
    Q_OBJECT
public:
    PreviewBox(int tag, QWidget* parent);
    // What a reader hears: the entry the box shows ("Symbol 7"), or that it shows none.
    void showsEntry(const QString& kind, int number);
    void press() override {
        if (pressed) pressed(tag_);
    }
    int tag() const { return tag_; }
    void setPreview(const QImage& image);
    void setSelected(bool on);
    bool selected() const { return selected_; }
    const QImage& preview() const { return image_; }
    std::function<void(int tag)> pressed;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int tag_;
    bool selected_ = false;
    QImage image_;
};

// What both pickers share: the boxes, the scroll bar, the number label, the timers and OK/Cancel.
class GraphicPickerForm : public QDialog {
    Q_OBJECT
public:
    GraphicPickerForm(const char* objectName, QWidget* parent);

    // Handlers, reachable for tests.
    void imageScrollChange(int position);
    void pbMouseDown(int tag);
    void previewTick();  // Timer1Timer and Timer2Timer
    void formClose();

    const PickerSelection& selection() const { return sel_; }
    PreviewBox* box(int k) const { return boxes_[k]; }
    QScrollBar* imageScroll() const { return imageScroll_; }
    QLabel* l1() const { return l1_; }
    QPushButton* bbOk() const { return bbOk_; }
    QPushButton* bbCancel() const { return bbCancel_; }
    QTimer* timer1() { return &timer1_; }
    QTimer* timer2() { return &timer2_; }

protected:
    enum class Entries { Graphics, Symbols };  // graphics move in their boxes, symbols stand
    // FormShow: the entries of a list of `count` from `entry`, `selected` preselected, colour
    // previews on Timer2 or mono ones on Timer1.
    void prepare(const std::string& caption, Entries kind, int count, int selected, bool colour,
                 std::function<GraphicFrames(int)> entry);
    // Shows the picker modally; true after OK.
    bool run();
    // Builds the window around the family's own controls.
    void finish(QLayout* options);
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void loadEntries();
    void select(int n, bool forced);
    void resetStrips(bool positions);

    std::array<PreviewBox*, kPickerBoxes> boxes_{};
    QScrollBar* imageScroll_ = nullptr;
    QLabel* l1_ = nullptr;
    QPushButton *bbOk_ = nullptr, *bbCancel_ = nullptr;
    QTimer timer1_, timer2_;
    PickerSelection sel_;
    std::array<PreviewStrip, kPickerBoxes> strips_{};
    std::function<GraphicFrames(int)> entry_;
    Picture bitmap_;
    Entries kind_ = Entries::Graphics;
    bool colour_ = false, scrolling_ = false;

protected:
    // A tick that finds it set closes the picker as Cancel (the application was left).
    bool* stopFlag_ = nullptr;
};

class TGraphic : public GraphicPickerForm {
    Q_OBJECT
public:
    TGraphic(MessageState& message, QWidget* parent = nullptr);

    // A graphic effect item (71..79): the item's two bytes, with the stored values when editing;
    // on OK the code and parameter byte are written and true returned.
    bool pickGraphic(int code, const std::string& caption, std::span<uint8_t> item, bool editing);
    // An inline symbol (0..207), or none after Cancel.
    std::optional<int> pickSymbol();

    // FormShow of either mode, without the modal loop (tests drive the shown form).
    void showForGraphic(int code, const std::string& caption, const uint8_t* stored);
    void showForSymbols();

    QCheckBox* cSpeed() const { return cSpeed_; }

private:
    MessageState& message_;
    QCheckBox* cSpeed_ = nullptr;
};

class TGraphic32 : public GraphicPickerForm {
    Q_OBJECT
public:
    TGraphic32(MessageState& message, QWidget* parent = nullptr);

    // A graphic effect item (71..79) of 8 bytes; on OK writes code, flags, work area and graphic.
    bool pickGraphic(int code, const std::string& caption, std::span<uint8_t> item, bool editing);
    void showForGraphic(int code, const std::string& caption, const uint8_t* stored);
    // What OK writes, from the controls.
    GraphicProps32 props() const;
    WorkArea area() const;
    WorkAreaBox* workArea() const { return area_; }

    QCheckBox* cSize() const { return cSize_; }
    QCheckBox* cInvert() const { return cInvert_; }
    QComboBox* cspeed() const { return cspeed_; }
    QSpinBox* ex1() const;
    QSpinBox* ex2() const;
    QSpinBox* ey1() const;
    QSpinBox* ey2() const;

private:
    MessageState& message_;
    QCheckBox *cSize_ = nullptr, *cInvert_ = nullptr;
    QComboBox* cspeed_ = nullptr;
    WorkAreaBox* area_ = nullptr;
};

}  // namespace ledshow
