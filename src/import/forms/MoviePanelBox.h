#pragma once
// A scroll box holding one panel with a Flash view in it: the view's size is set from the sign,
// the panel is a margin larger with the view centred in it, and the panel is centred in the box,
// or put at a fixed edge where the rule says so. The box scrolls when the panel is larger.
#include <QScrollArea>

class QFrame;

namespace ledshow {

class FlashView;

class MoviePanelBox : public QScrollArea {
    Q_OBJECT
public:
    // Where the panel's left (or top) edge goes.
    struct EdgeRule {
        bool centreWhenFits = true;  // (box - panel) / 2 when the panel fits
        int wideEdge = 4;            // the edge used when it does not fit
        bool alwaysWide = false;     // the edge is used whatever the sizes
    };

    MoviePanelBox(const char* boxName, const char* panelName, FlashView* view, QWidget* parent = nullptr);

    // The view becomes viewSize; the panel viewSize + 2 * margin on each axis.
    void place(QSize viewSize, int margin, EdgeRule left, EdgeRule top);
    // The size the box asks its dialog for. Where the dialog has less room on the screen the box
    // takes less, down to a small least size, and the panel scrolls.
    void setPreferredSize(QSize size);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QFrame* panel() const { return panel_; }

    // One edge by the rule.
    static int edge(int box, int panel, const EdgeRule& rule);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutPanel();

    QWidget* holder_;
    QFrame* panel_;
    FlashView* view_;
    EdgeRule left_, top_;
    QSize preferred_;
};

}  // namespace ledshow
