/*
 * A palette editor: a colour grid to drag across, a strip picturing the current palette with a
 * cursor marker below it, a colour count, a colour picker, a combo of saved palettes and four
 * buttons. Every action edits state_.currentPalette, a string of items each ending in "/", or
 * state_.paletteList. Each action then calls refreshPaletteView, which updates the count, cursor
 * and strip, and rebuilds the combo only when the saved list has changed. The three small widgets
 * report mouse actions to the panel through callbacks.
 */
#include "effects/forms/PalettePanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>

#include "effects/Palette.h"
#include "show/Color.h"
#include "show/PaletteSeeds.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/MainForm.h"
#include "state/SharedState.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {
namespace {

// A palette as a picture `height` pixels high and one column per colour (one black column when
// it has none); unreadable items show black.
QImage stripImage(const std::string& palette, int height) {
    const auto colors = readPalette(palette).colors;
    // A QImage needs at least one column, so an empty palette gets one column that stays black
    // from the fill.
    QImage img(std::max<int>(1, int(colors.size())), height, QImage::Format_RGB32);
    img.fill(Qt::black);
    for (int x = 0; x < int(colors.size()); ++x)
        for (int y = 0; y < height; ++y) img.setPixel(x, y, toArgb(colors[size_t(x)]));
    return img;
}

// Copies the grid picture pixel by pixel into an image that can be painted.
QImage gridImage() {
    const Picture& g = paletteGridPicture();
    QImage img(g.width, g.height, QImage::Format_RGB32);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) img.setPixel(x, y, toArgb(g.at(x, y)));
    return img;
}

// Image1: the colour grid. A drag shows a dotted rubber band over the cells (drawn over the
// picture, never into it) and the drop appends the cells it spans.
class GridWidget : public QWidget {
public:
    explicit GridWidget(std::function<void(QPoint, QPoint)> drop) : drop_(std::move(drop)), picture_(gridImage()) {
        setObjectName("Image1");
        setAccessibleName("Palette colour grid");
        // The widget is fixed at the grid's size, so mouse positions can be passed to the drop as
        // grid pixel positions.
        setFixedSize(kGridWidth, kGridHeight);
        setToolTip("1");
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
        if (!dragging_) return;
        QPen pen(Qt::white, 1, Qt::DotLine);
        // XOR makes the white dotted line invert whatever lies under it, so the band stays visible
        // on any colour; it is only painted, and picture_ is never changed.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(pen);
        // normalized() keeps the band correct when the drag goes up or to the left of the press
        // point.
        p.drawRect(QRect(down_, move_).normalized());
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Any mouse button starts a drag.
        dragging_ = true;
        down_ = move_ = e->position().toPoint();
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        move_ = e->position().toPoint();
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        dragging_ = false;
        update();
        // Qt keeps sending mouse events to the widget that was pressed, so the release point can
        // lie outside the grid.
        drop_(down_, e->position().toPoint());
    }

private:
    std::function<void(QPoint, QPoint)> drop_;
    QImage picture_;
    bool dragging_ = false;
    QPoint down_, move_;
};

// PalImage: the current palette stretched over 200 x 24 pixels; a click appends the picker's colour.
class StripWidget : public QWidget {
public:
    StripWidget(const SharedState& state, std::function<void()> click) : state_(state), click_(std::move(click)) {
        setObjectName("PalImage");
        setFixedSize(kCursorTrack, 24);
        setCursor(Qt::CrossCursor);
    }
    void redraw() {
        // The strip is drawn from the palette only here, so paintEvent shows the palette as of the
        // last redraw.
        image_ = stripImage(state_.currentPalette, 24);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // The palette image is stretched over the whole widget: five colours across a 200-pixel
        // strip make columns 40 pixels wide.
        p.drawImage(QRect(0, 0, width(), height()), image_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a left release inside the strip counts, so dragging off the strip before letting go
        // cancels the click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) click_();
    }

private:
    const SharedState& state_;
    std::function<void()> click_;
    QImage image_;
};

// CurImage: the cursor marker under the strip; its left edge is the palette position's pixel.
class CursorWidget : public QWidget {
public:
    CursorWidget(SharedState& state, std::function<void()> moved, QWidget* parent)
        : QWidget(parent), state_(state), moved_(std::move(moved)) {
        setObjectName("CurImage");
        setAccessibleName("Palette cursor");
        setFixedSize(17, 12);
        setToolTip("5");
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 220, 0));
        // The triangle's vertical left edge starts at x = 0.5, so the widget's left edge marks the
        // position, as the class comment says.
        const QPointF tip[3] = {{0.5, 0.5}, {8.5, 11.5}, {0.5, 11.5}};
        p.drawPolygon(tip, 3);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        // A left press tells the cursor model where it was pressed; a later move acts only if that
        // press started a drag.
        cursorPress(state_.paletteCursor, state_.currentPalette, e->position().toPoint().x());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        PaletteCursor& c = state_.paletteCursor;
        if (!c.dragActive) return;
        const QPoint at = e->position().toPoint();
        // Passes the mouse position in widget coordinates along with the widget's own y; moved_
        // then places the widget at the model's new left.
        cursorMove(c, at.x(), at.y(), y());
        moved_();
    }
    void mouseReleaseEvent(QMouseEvent*) override { cursorRelease(state_.paletteCursor); }

private:
    SharedState& state_;
    std::function<void()> moved_;
};

QPushButton* button(const char* name, const char* caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

}  // namespace

PalettePanel::PalettePanel(MainForm& main, Prompts& prompts, QWidget* parent)
    : QWidget(parent), state_(main.state()) {
    setObjectName("sPanel18");
    auto* grid = new GridWidget([this](QPoint a, QPoint b) { gridDrop(a.x(), a.y(), b.x(), b.y()); });
    grid_ = grid;
    auto* strip = new StripWidget(state_, [this] { palImageClick(); });
    strip_ = strip;
    auto* track = new QWidget;
    // The track is the strip's width plus the cursor's 17 pixels, so the cursor still fits when
    // its left edge is at the last pixel.
    track->setFixedSize(kCursorTrack + 17, 12);
    cursor_ = new CursorWidget(state_, [this] { placeCursor(); }, track);

    total_ = new QLineEdit;
    total_->setObjectName("ETotColor");
    total_->setAccessibleName("Colours in the palette");
    total_->setReadOnly(true);
    total_->setFixedWidth(48);
    combo_ = new QComboBox;
    combo_->setObjectName("CBPalette");
    nameControl(combo_, "Palette");
    combo_->setIconSize(QSize(80, 16));
    combo_->setMinimumWidth(170);
    combo_->setPlaceholderText("Palette");
    // activated fires only on a user's choice, so the index -1 set in refreshPaletteView never
    // loads a palette.
    connect(combo_, &QComboBox::activated, this, &PalettePanel::cbPaletteChange);
    // The colour mode is read through this function each time it is needed, so the picker follows
    // later changes to the sign.
    picker_ = new ColorSelectButton("Color", prompts, [this] { return int(state_.geometry().colorMode); }, kRed);
    picker_->setObjectName("PaletteColorSelect");

    auto* clear = button("BBClear", "Clear");
    auto* del = button("BBDelete", "Delete");
    auto* save = button("BBSave", "Save");
    auto* remove = button("BBRemove", "Remove");
    connect(clear, &QPushButton::clicked, this, &PalettePanel::bbClearClick);
    connect(del, &QPushButton::clicked, this, &PalettePanel::bbDeleteClick);
    connect(save, &QPushButton::clicked, this, &PalettePanel::bbSaveClick);
    connect(remove, &QPushButton::clicked, this, &PalettePanel::bbRemoveClick);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(grid_, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(strip_);
    right->addWidget(track);
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel("Colors :"));
    counts->addWidget(total_);
    counts->addWidget(picker_);
    counts->addStretch();
    right->addLayout(counts);
    right->addWidget(combo_);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {clear, del, save, remove}) buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    row->addLayout(right);
    row->addStretch();
    // Fills the count, strip and combo for the palette already in the state.
    refreshPaletteView();
}

void PalettePanel::refreshPaletteView() {
    total_->setText(QString::number(paletteColorCount(state_.currentPalette)));
    cursorAfterRefresh(state_.paletteCursor, state_.currentPalette);
    static_cast<StripWidget*>(strip_)->redraw();
    // The combo follows every change of the saved list, so no item names a palette that is gone.
    if (comboShown_ && shownList_ == state_.paletteList) return;
    comboShown_ = true;
    shownList_ = state_.paletteList;
    const QSignalBlocker block(combo_);
    combo_->clear();
    for (const std::string& p : savedPalettes(state_.paletteList)) {
        QImage img = stripImage(p, 16).scaled(80, 16);
        combo_->addItem(QIcon(QPixmap::fromImage(img)), QString::fromStdString(paletteCaption(p)));
    }
    // No item stays chosen, so the placeholder shows and picking the same palette again still
    // fires activated.
    combo_->setCurrentIndex(-1);
}

void PalettePanel::gridDrop(int x0, int y0, int x1, int y1) {
    appendGridColors(state_.currentPalette, {x0, y0}, {x1, y1});
    refreshPaletteView();
}

void PalettePanel::palImageClick() {
    // Appends the picker's colour as one more "/"-terminated item.
    state_.currentPalette += colorItemText(picker_->color()) + "/";
    refreshPaletteView();
}

void PalettePanel::bbClearClick() {
    clearPalette(state_.currentPalette);
    refreshPaletteView();
}

void PalettePanel::bbDeleteClick() {
    deleteLastColor(state_.currentPalette);
    refreshPaletteView();
}

void PalettePanel::bbSaveClick() {
    saveCurrentPalette(state_.paletteList, state_.currentPalette);
    state_.show.modified = true;  // the saved list goes into the project file
    refreshPaletteView();
}

void PalettePanel::bbRemoveClick() {
    // The show is marked modified only when the list has more than one entry.
    if (state_.paletteList.size() > 1) state_.show.modified = true;
    removeLastPalette(state_.paletteList);
    refreshPaletteView();
}

void PalettePanel::cbPaletteChange(int index) {
    // Index -1 means no item, so it is ignored.
    if (index < 0) return;
    state_.currentPalette = savedPaletteAt(state_.paletteList, index);
    // An empty saved entry is replaced by the string "/".
    if (state_.currentPalette.empty()) state_.currentPalette = "/";
    refreshPaletteView();
}

void PalettePanel::placeCursor() {
    const PaletteCursor& c = state_.paletteCursor;
    // The cursor's left edge goes to the model's pixel, and its tooltip shows the palette
    // position.
    cursor_->move(c.left, 0);
    cursor_->setToolTip(QString::number(c.position));
}

}  // namespace ledshow
