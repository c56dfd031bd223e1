#pragma once
// The effect items' property dialogs: TFMovProp (Clear Screen, Out of Screen, speed) and TFRotProp
// (start and end angle, speed, rotations) for 16 rows; TFMovProp32 and TFRotProp32 add the work
// area on 32 to 96 rows. Each is made once and keeps its controls between openings.
#include <QDialog>
#include <QSpinBox>

#include "message/EffectItems.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ledshow {

// A work-area edit: read-only, stepped only by its arrows.
class AreaUpDown : public QSpinBox {
    Q_OBJECT
public:
    explicit AreaUpDown(int step, QWidget* parent = nullptr);
};

// The work area's four up-downs: X1 (first row), Y1 (first column), X2, Y2 (after the last), in
// steps of 8 and always at least 8 x 8.
class WorkAreaBox : public QWidget {
    Q_OBJECT
public:
    WorkAreaBox(int x2Step, QWidget* parent = nullptr);
    // X1 0..H - 8, X2 8..H at H, Y1 0..W - 8, Y2 8..W at W.
    void resetRanges(int signHeight, int signWidth);
    void setArea(const WorkArea& a);
    WorkArea area() const;

    void udX1Click();
    void udX2Click();
    void udY1Click();
    void udY2Click();

    AreaUpDown *x1, *y1, *x2, *y2;

private:
    int height_ = 8, width_ = 8;
};

// Shared by both property dialogs: OK and Cancel, the caption and the focus on show.
class PropertyDialog : public QDialog {
    Q_OBJECT
public:
    PropertyDialog(const char* objectName, MessageFamily family, QWidget* parent);
    // The caption becomes the effect's name.
    void prepare(int code);
    // Shows the dialog modally; true after OK.
    bool run();
    WorkAreaBox* workArea() const { return area_; }
    QPushButton* bOk() const { return bOk_; }
    QPushButton* bCancel() const { return bCancel_; }

protected:
    void showEvent(QShowEvent* e) override;
    // The speed list: "0".."3" on 16 rows, "1".."4" on 32 rows; never typed into.
    QComboBox* speedList(const char* objectName);
    // Lays out the controls above the work area (32 rows) and OK/Cancel.
    void finish(QLayout* controls, int x2Step);

    MessageFamily family_;
    WorkAreaBox* area_ = nullptr;
    QPushButton *bOk_ = nullptr, *bCancel_ = nullptr;
};

class TFMovProp : public PropertyDialog {
    Q_OBJECT
public:
    explicit TFMovProp(QWidget* parent = nullptr) : TFMovProp(MessageFamily::Rows16, parent) {}
    // The enable states and presets of the adding table; stored values replace the presets when
    // an item is edited. Out of Screen keeps its state where the preset leaves it alone.
    void setup(const DialogPreset& p, const MoveProps* stored);
    MoveProps props() const;

    QCheckBox* cbClear() const { return cbClear_; }
    QCheckBox* cbOut() const { return cbOut_; }
    QComboBox* cSpeed() const { return cSpeed_; }

protected:
    TFMovProp(MessageFamily family, QWidget* parent);

private:
    QCheckBox *cbClear_, *cbOut_;
    QComboBox* cSpeed_;
};

class TFRotProp : public PropertyDialog {
    Q_OBJECT
public:
    explicit TFRotProp(QWidget* parent = nullptr) : TFRotProp(MessageFamily::Rows16, parent) {}
    void setup(const RotateProps& p);
    RotateProps props() const;

    QComboBox* cStart() const { return cStart_; }
    QComboBox* cEnd() const { return cEnd_; }
    QComboBox* cSpeed() const { return cSpeed_; }
    QComboBox* cNum() const { return cNum_; }

protected:
    TFRotProp(MessageFamily family, QWidget* parent);

private:
    QComboBox *cStart_, *cEnd_, *cSpeed_, *cNum_;
};

class TFMovProp32 : public TFMovProp {
    Q_OBJECT
public:
    explicit TFMovProp32(QWidget* parent = nullptr) : TFMovProp(MessageFamily::Rows32, parent) {}
};

class TFRotProp32 : public TFRotProp {
    Q_OBJECT
public:
    explicit TFRotProp32(QWidget* parent = nullptr) : TFRotProp(MessageFamily::Rows32, parent) {}
};

}  // namespace ledshow
