/*
 * A scroll area that shows a framed panel holding a FlashView inside a holder widget. place sets
 * the view and panel sizes and stores the edge rules. layoutPanel then positions the panel by
 * those rules on each resize and sizes the holder so the scroll bars appear when the panel is
 * larger than the viewport.
 */
#include "import/forms/MoviePanelBox.h"

#include <QFrame>
#include <QResizeEvent>

#include "platform/qt/FlashView.h"

namespace ledshow {

MoviePanelBox::MoviePanelBox(const char* boxName, const char* panelName, FlashView* view, QWidget* parent)
    : QScrollArea(parent), holder_(new QWidget), panel_(new QFrame(holder_)), view_(view) {
    setObjectName(boxName);
    panel_->setObjectName(panelName);
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Sunken);
    // The view is moved into the panel, where place positions it at the margin.
    view_->setParent(panel_);
    setWidget(holder_);
    // Not resizable, so the holder keeps the size layoutPanel gives it, and scrolling follows from
    // that.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int MoviePanelBox::edge(int box, int panel, const EdgeRule& rule) {
    // For example, in a box of 400, a 300 panel centred gets edge 50, while a 500 panel gets
    // wideEdge, 4.
    if (rule.alwaysWide || panel > box || !rule.centreWhenFits) return rule.wideEdge;
    return (box - panel) / 2;
}

void MoviePanelBox::place(QSize viewSize, int margin, EdgeRule left, EdgeRule top) {
    left_ = left;
    top_ = top;
    // At least 1×1, so the view and panel never get an empty size.
    viewSize = viewSize.expandedTo({1, 1});
    view_->setFixedSize(viewSize);
    panel_->setFixedSize(viewSize + QSize(2 * margin, 2 * margin));
    view_->move(margin, margin);
    layoutPanel();
}

void MoviePanelBox::layoutPanel() {
    const QSize box = viewport()->size();
    const QSize p = panel_->size();
    const int x = edge(box.width(), p.width(), left_);
    const int y = edge(box.height(), p.height(), top_);
    panel_->move(x, y);
    // The holder covers the box and the panel, so the box scrolls to a panel larger than itself.
    holder_->resize(std::max(box.width(), x + p.width() + left_.wideEdge),
                    std::max(box.height(), y + p.height() + top_.wideEdge));
}

void MoviePanelBox::setPreferredSize(QSize size) {
    preferred_ = size;
    updateGeometry();
}

QSize MoviePanelBox::sizeHint() const { return preferred_.isValid() ? preferred_ : QScrollArea::sizeHint(); }

QSize MoviePanelBox::minimumSizeHint() const {
    // Enough to see a part of the movie and both scroll bars.
    return sizeHint().boundedTo(QSize(200, 120));
}

void MoviePanelBox::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    layoutPanel();
}

}  // namespace ledshow
