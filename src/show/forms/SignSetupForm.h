#pragma once
// "Setup Sign Dimention": the sign's size and colour mode for a new show, and the doors to the
// wiring editor and the design view on the size typed here.
#include <QDialog>
#include <QWidget>

#include "state/SharedState.h"
#include "platform/Prompts.h"
#include "show/SignSetup.h"
#include "show/forms/ShowHooks.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ledshow {

// An up-down beside an edit: its arrows step a position held to min..max and write it into the edit.
class UpDown : public QWidget {
public:
    UpDown(QLineEdit* edit, QWidget* parent);
    void setRange(const SizeRange& r);
    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    void step(int delta);

private:
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0, max_ = 0, position_ = 0;
};

class TFSign : public QDialog {
public:
    TFSign(SharedState& state, Prompts& prompts, ShowHooks& hooks, QWidget* parent = nullptr);

    // The handlers, reachable for tests.
    void formShow();
    void rgLightingClick(LightingType t);
    void liWidthChange();
    void bWiringClick();
    void bDesignViewClick();
    void bbOkClick();
    void bbCancelClick();

    QLineEdit* liHeight() const { return liHeight_; }
    QLineEdit* liWidth() const { return liWidth_; }
    UpDown* udlHeight() const { return udlHeight_; }
    UpDown* udlWidth() const { return udlWidth_; }
    QComboBox* cblColor() const { return cblColor_; }
    QRadioButton* lightingButton(LightingType t) const { return lighting_[static_cast<int>(t)]; }

    void reject() override;  // Cancel, Esc
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    LightingType lightingType() const;
    // The typed size held to the range; tells the user and gives nullopt when it is not a number.
    std::optional<int> readSize(QLineEdit* edit, const SizeRange& r);
    std::optional<SignGeometry> typedGeometry(uint8_t colorMode);
    void holdToRange(QLineEdit* edit, const SizeRange& r);

    SharedState& state_;
    Prompts& prompts_;
    ShowHooks& hooks_;
    QRadioButton* lighting_[3] = {};
    QLineEdit* liHeight_ = nullptr;
    QLineEdit* liWidth_ = nullptr;
    UpDown* udlHeight_ = nullptr;
    UpDown* udlWidth_ = nullptr;
    QComboBox* cblColor_ = nullptr;
    QPushButton* bWiring_ = nullptr;
    QPushButton* bDesignView_ = nullptr;
    QPushButton* bbOk_ = nullptr;
    QPushButton* bbCancel_ = nullptr;
    SignGeometry saved_;  // the sign as it was when the dialog was shown
};

}  // namespace ledshow
