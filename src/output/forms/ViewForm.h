#pragma once
// The design view: place every sign pixel on a picture of the physical sign, give it a shape and
// a size, and keep the result in a layout file (.Pos). The run view plays the show on it.
#include <QDialog>
#include <QImage>

#include "state/SharedState.h"
#include "output/DesignLayout.h"
#include "platform/Prompts.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace ledshow {

class DesignCanvas;

class ViewForm : public QDialog {
    Q_OBJECT
public:
    ViewForm(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~ViewForm() override;

    // Shows the view modally (the main window's "View Design" and sign setup's "Design View").
    int showDesignView();

    // The background picture; null until one is loaded. The run view paints on a copy of it.
    const QImage& background() const { return background_; }
    // Loads a BMP or JPEG picture as the background; the error text, empty on success.
    std::string loadBackground(const std::string& path);
    PixelRef selected() const { return selected_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void clickOnPicture(QPoint at);
    void selectionChanged();
    void modeChanged();
    void editSelected(const std::function<void(LayoutRecord&)>& change);
    void autoPlaceChanged();
    void loadPictureClicked();
    void saveClicked();
    void loadClicked();
    void drawDesignView();
    bool editMode() const;
    bool placeMode() const;

    SharedState& state_;
    Prompts& prompts_;
    DesignLayout& layout_;
    PixelRef selected_;
    QImage background_;

    QScrollArea* scroll_ = nullptr;
    DesignCanvas* canvas_ = nullptr;  // TransImage over Image
    QScrollBar* sbx_ = nullptr;
    QScrollBar* sby_ = nullptr;
    QLabel* lWidth_ = nullptr;
    QLabel* lHeight_ = nullptr;
    QSpinBox* xGrid_ = nullptr;
    QSpinBox* yGrid_ = nullptr;
    QCheckBox* showGrid_ = nullptr;
    QToolButton* circle_ = nullptr;
    QToolButton* rect_ = nullptr;
    QSpinBox* halfWidth_ = nullptr;
    QSpinBox* halfHeight_ = nullptr;
    QSpinBox* top_ = nullptr;
    QSpinBox* left_ = nullptr;
    QToolButton* place_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* showNum_ = nullptr;
    QCheckBox* autoPlace_ = nullptr;
};

}  // namespace ledshow
