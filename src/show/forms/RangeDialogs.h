#pragma once
// The three frame range dialogs of the Edit menu: Delete Frame(s), Copy Frame(s) and Change
// Intensity. They share one layout: a progress bar, the start and end frame bars with their
// numbers, "First Frame" / "Last Frame" buttons and frame previews.
#include <QDialog>
#include <optional>

#include "state/SharedState.h"
#include "platform/Prompts.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QVBoxLayout;

namespace ledshow {

struct RangeResult;

class FrameRangeDialog : public QDialog {
    Q_OBJECT
public:
    FrameRangeDialog(SharedState& state, Prompts& prompts, QWidget* parent);

    QScrollBar* firstScroll() const { return firstScroll_; }
    QScrollBar* lastScroll() const { return lastScroll_; }

protected:
    void showEvent(QShowEvent* e) override;
    // What each dialog adds to the shared show handler.
    virtual void formShow() {}
    // The frame bar's range: up to the show's last frame.
    int lastFrame() const;
    // A frame bar with its read-only number edit and preview, in a row of the given layout.
    struct FrameBar {
        QScrollBar* scroll;
        QLineEdit* number;
        QLabel* image;
    };
    FrameBar addFrameBar(QVBoxLayout* into, const QString& label, const QString& name, const QString& numberName,
                         const QString& imageName, QPushButton* button);
    void setUpBar(const FrameBar& bar);
    void drawPreview(QLabel* image, int frame);
    // Tells the user why nothing was done; true when it was done.
    bool report(const RangeResult& r);
    // A whole number from a field, or a message and nothing.
    std::optional<int> wholeNumber(QLineEdit* field);
    QPushButton* addButton(const QString& name, const QString& text);

    SharedState& state_;
    Prompts& prompts_;
    QProgressBar* progressBar_;
    QVBoxLayout* body_;     // the range group and whatever each dialog adds
    QVBoxLayout* range_;    // the start and end bars
    QHBoxLayout* buttons_;  // the buttons at the bottom
    FrameBar first_{}, last_{};
    QScrollBar* firstScroll_ = nullptr;
    QScrollBar* lastScroll_ = nullptr;
};

class TFDelete : public FrameRangeDialog {
    Q_OBJECT
public:
    TFDelete(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);

private:
    void formShow() override;
    void bDeleteClick();

    QRadioButton* rbAllFrame_;
    QRadioButton* rbSpace_;
    QLineEdit* eSpace_;
};

class TFCopy : public FrameRangeDialog {
    Q_OBJECT
public:
    TFCopy(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);

private:
    void formShow() override;
    void bCopyClick();

    FrameBar paste_{};
    QRadioButton* rbPaste_;
    QRadioButton* rbRepeat_;
    QLineEdit* eRepeat_;
};

class TFIntensity : public FrameRangeDialog {
    Q_OBJECT
public:
    TFIntensity(SharedState& state, Prompts& prompts, QWidget* parent = nullptr);

private:
    void formShow() override;
    void bApplyClick();

    QScrollBar *sbRed_, *sbGreen_, *sbBlue_, *sbAll_;
};

}  // namespace ledshow
