/*
 * A wiring editor dialog where, for each controller output, the user lays a chain of sign pixels
 * over a zoomable cell grid and sets the board, the output count and each pixel's colour order.
 * Mouse drags on the nested Grid widget become cell rectangles that gridReleased hands to the
 * Wiring object for the current tool (wire, delete, move, colour, mask). Wiring edits the wiring
 * part of SharedState, which Grid reads directly when painting: chain lists, the pixel mask and
 * the colour-order map. After every edit, afterListChange resizes the scroll bar to the chain,
 * repaints and sets Undo's state. openWiring must run prepare before exec, and showEvent resets
 * the view settings each time the dialog appears.
 */
#include "output/forms/WiringForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "output/Boards.h"
#include "output/OutputEncoder.h"
#include "platform/Picture.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

// One colour per output, indexed by output number; used by the output buttons, the chain drawings
// and the chain browse overlay.
const std::array<TColor, kOutputCount> kOutputColors = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x8080FF, 0x808000, 0xFFFFFF, 0x4080FF, 0xFF80FF,
    0x80FF00, 0x8000FF, 0xFF0080, 0x800000, 0x008000, 0x004080, 0x408080, 0xFF00FF, 0xA4FFFF, 0x800080, 0xC10000,
    0x0050FF, 0x7846FF, 0x646400, 0x00C880, 0x64C865, 0xC8E696, 0xC81496, 0x635332, 0xC0C0C0, 0x805A96};

namespace {

QColor qcolor(TColor c) { return QColor::fromRgba(toArgb(c)); }

const QColor kOutline = qcolor(0xA0C0C0);
// Indexed by what channelOfByte returns for each of a pixel's three bytes.
constexpr std::array<TColor, 3> kChannelColors = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue

// The combo's row index is stored as board.sequence and passed on as the colour-order value, so
// these entries must stay in this order.
constexpr std::array<const char*, 6> kSequenceNames = {"RGB--->RGB", "RGB--->RBG", "RGB--->GRB",
                                                       "RGB--->GBR", "RGB--->BRG", "RGB--->BGR"};

// A wiring type's glyph: its path over a 4 x 3 area, drawn downward (rows) or rightward (columns).
QIcon typeGlyph(int type) {
    // The path is drawn on a 4 x 3 cell layout with 8 px spacing: column c lands at x = 4 + 8c and
    // row r at y = 8 + 8r, so cell (3,2) lands at (28,24). A green line joins the cells in visit
    // order, and a red dot marks the first cell.
    QPixmap pm(32, 32);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const auto cells = wiringVisitOrder({0, 0, 4, 3}, type, 4, 3);
    auto centre = [](std::pair<int, int> c) { return QPointF(4 + c.first * 8, 8 + c.second * 8); };
    p.setPen(QPen(Qt::green, 2));
    for (size_t i = 1; i < cells.size(); ++i) p.drawLine(centre(cells[i - 1]), centre(cells[i]));
    p.setBrush(Qt::red);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre(cells.front()), 3, 3);
    return QIcon(pm);
}

}  // namespace

// The cell grid. Paints only the part in view: at the largest zoom a long strip is far wider than
// any picture could be.
class TFWiring::Grid : public QWidget {
public:
    // The widget has no parent here because the scroll area takes ownership in setWidget. Mouse
    // tracking lets gridMoved update the position label without a pressed button, and the opaque
    // flag is accurate because paintEvent fills every exposed rectangle.
    explicit Grid(TFWiring& form) : QWidget(nullptr), form_(form) {
        setObjectName("Image");
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    // Points are in grid coordinates. The release also reports whether the left button ended the
    // drag, since only a left-button drag edits anything.
    void mousePressEvent(QMouseEvent* e) override { form_.gridPressed(e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { form_.gridMoved(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        form_.gridReleased(e->position().toPoint(), e->button() == Qt::LeftButton);
    }

private:
    void paintChains(QPainter& p, const QRect& view);
    void paintColorOrders(QPainter& p, const QRect& view);
    void paintChainBrowse(QPainter& p, const QRect& view);
    // At zoom z, cell (x,y) covers x*z to x*z+z-1. For example, with z = 10, cell (3,2) is the 10
    // x 10 square at (30,20), and centre() returns (35,25).
    QRect cellRect(int x, int y) const {
        const int z = form_.cellSize_;
        return QRect(x * z, y * z, z, z);
    }
    QPoint centre(int x, int y) const {
        const int z = form_.cellSize_;
        return QPoint(x * z + z / 2, y * z + z / 2);
    }
    // The positions of an output's chain that lie on the sign.
    template <typename F>
    void forEachPixel(int output, F f) const {
        // Entry 0 of a list holds the chain length, capped here at kMaxChainPixels. Entries 1..n
        // hold positions encoded as y * kMapSide + x. Positions outside the sign are skipped, but
        // the index passed to f is still the 1-based chain position.
        const WiringList& list = form_.state_.wiring.lists[output];
        const uint32_t n = std::min<uint32_t>(list[0], kMaxChainPixels);
        for (uint32_t i = 1; i <= n; ++i) {
            const int x = static_cast<int>(list[i] % kMapSide);
            const uint32_t y = list[i] / kMapSide;
            if (x < form_.sign_.width && y < form_.sign_.height) f(static_cast<int>(i), x, static_cast<int>(y));
        }
    }
    // Caps the wanted margin at (z - 2) / 2 so a circle never shrinks past nothing. For example,
    // at z = 6, inset(4) gives 2.
    int inset(int wanted) const { return std::min(wanted, std::max(0, (form_.cellSize_ - 2) / 2)); }

    TFWiring& form_;
};

void TFWiring::Grid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect view = e->rect();
    p.fillRect(view, Qt::black);
    const SignGeometry& g = form_.sign_;
    const int z = form_.cellSize_;
    const int x0 = std::max(0, view.left() / z), x1 = std::min<int>(g.width - 1, view.right() / z);
    const int y0 = std::max(0, view.top() / z), y1 = std::min<int>(g.height - 1, view.bottom() / z);
    const auto& mask = form_.state_.wiring.pixelMask;
    p.setPen(kOutline);
    p.setBrush(Qt::black);
    const int in = inset(4);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (mask[mapIndex(x, y)] == 1) p.drawEllipse(cellRect(x, y).adjusted(in, in, -in - 1, -in - 1));
    paintChains(p, view);
    if (form_.picked_) {
        const QRect c = cellRect(form_.pick_.x(), form_.pick_.y()).adjusted(1, 1, -2, -2);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
    if (form_.tool_ == WiringTool::Color) paintColorOrders(p, view);
    // The browse overlay appears only once the user has scrolled the position bar below its
    // maximum, the chain length.
    if (form_.posScroll_->value() != form_.posScroll_->maximum()) paintChainBrowse(p, view);
    if (form_.dragging_) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // QRect built from two points includes both points, so one pixel is trimmed; end_ is the
        // exclusive corner of the drag. normalized() handles drags that run left or up.
        p.drawRect(QRect(form_.start_, form_.end_).normalized().adjusted(0, 0, -1, -1));
    }
}

void TFWiring::Grid::paintChains(QPainter& p, const QRect& view) {
    const int in = inset(4);
    // The view is grown by a pixel so that shapes touching its border are still drawn.
    const QRect reach = view.adjusted(-1, -1, 1, 1);
    for (int o = 0; o < kOutputCount; ++o) {
        const QColor colour = qcolor(kOutputColors[o]);
        QPoint previous;
        bool first = true;
        forEachPixel(o, [&](int, int x, int y) {
            const QPoint c = centre(x, y);
            const QRect cell = cellRect(x, y);
            // The first on-sign pixel of each chain gets a cross whose arms reach to one pixel
            // inside the cell edges, past the inset circle drawn next.
            if (first) {
                previous = c;
                if (cell.intersects(reach)) {  // a cross marks where the chain starts
                    p.setPen(colour);
                    p.drawLine(cell.left() + 1, c.y(), cell.right() - 1, c.y());
                    p.drawLine(c.x(), cell.top() + 1, c.x(), cell.bottom() - 1);
                }
                first = false;
            }
            if (cell.intersects(reach)) {
                p.setPen(kOutline);
                p.setBrush(colour);
                p.drawEllipse(cell.adjusted(in, in, -in - 1, -in - 1));
            }
            // A segment is drawn when its bounding box, grown by a pixel right and down, meets the
            // view, even if both its ends are off screen. A skipped off-sign entry is bridged by
            // one line.
            if (QRect(previous, c).normalized().adjusted(0, 0, 1, 1).intersects(reach)) {
                p.setPen(colour);
                p.drawLine(previous, c);
            }
            previous = c;
        });
    }
}

void TFWiring::Grid::paintColorOrders(QPainter& p, const QRect& view) {
    // Each pixel shows three s x s squares in a white frame 3s + 2 wide and s + 2 high, centred in
    // the cell, with s = max(2, z / 6). At z = 24, s is 4, the frame is 14 x 6, and the squares
    // start 1, 5 and 9 px into it.
    const int s = std::max(2, form_.cellSize_ / 6);
    const auto& orders = form_.state_.wiring.colorOrderMap;
    for (int o = 0; o < kOutputCount; ++o)
        forEachPixel(o, [&](int, int x, int y) {
            if (!cellRect(x, y).intersects(view)) return;
            const QPoint c = centre(x, y);
            const QRect frame(c.x() - (3 * s + 2) / 2, c.y() - (s + 2) / 2, 3 * s + 2, s + 2);
            p.fillRect(frame, Qt::white);
            const uint8_t order = orders[mapIndex(x, y)];
            for (int b = 0; b < 3; ++b)
                p.fillRect(QRect(frame.left() + 1 + b * s, frame.top() + 1, s, s),
                           qcolor(kChannelColors[channelOfByte(order, b)]));
        });
}

// Only the current output's chain is drawn: each cell gets an outline and its 1-based chain
// number.
void TFWiring::Grid::paintChainBrowse(QPainter& p, const QRect& view) {
    const QColor colour = qcolor(kOutputColors[form_.output_]);
    QFont f = p.font();
    f.setPointSize(8);
    p.setFont(f);
    p.setBrush(Qt::NoBrush);
    // The scroll value v rings chain pixel v + 1. For example, with a 10-pixel chain scrolled to
    // 3, pixel 4 gets the four concentric rings.
    const int ringed = form_.posScroll_->value() + 1;
    forEachPixel(form_.output_, [&](int i, int x, int y) {
        const QRect cell = cellRect(x, y);
        if (!cell.intersects(view)) return;
        p.setPen(colour);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.drawText(cell.topLeft() + QPoint(1, 1 + p.fontMetrics().ascent()), QString::number(i));
        if (i == ringed)
            for (int d : {2, 4, 5, 6}) p.drawEllipse(cell.adjusted(inset(d), inset(d), -inset(d) - 1, -inset(d) - 1));
    });
}

// buildControls must run before loadBoardControls, which fills the widgets it creates. sign_ is a
// copy of the geometry; prepare refreshes it.
TFWiring::TFWiring(SharedState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts),
      wiring_(std::make_unique<Wiring>(state.wiring, state.show.geometry)), sign_(state.show.geometry) {
    setObjectName("FWiring");
    setWindowTitle("Wiring");
    buildControls();
    loadBoardControls();
}

TFWiring::~TFWiring() = default;

QWidget* TFWiring::grid() { return grid_; }

void TFWiring::buildControls() {
    auto* top = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    side->addWidget(buildBoardPanel());
    side->addWidget(buildOutputButtons());
    side->addWidget(buildTypeButtons());
    side->addWidget(buildToolPanel());
    side->addStretch();
    top->addLayout(side);

    // The range stays 0..0 until syncPosScroll sets it to the chain length. Every value change
    // repaints so the ringed pixel follows the bar.
    posScroll_ = new QScrollBar(Qt::Vertical, this);
    posScroll_->setObjectName("PosScroll");
    posScroll_->setAccessibleName("Chain position");
    posScroll_->setRange(0, 0);
    connect(posScroll_, &QScrollBar::valueChanged, this, [this] { redraw(); });
    top->addWidget(posScroll_);

    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName("ScrollBox");
    scrollBox_->setAccessibleName("Wiring grid");
    scrollBox_->setBackgroundRole(QPalette::Dark);
    grid_ = new Grid(*this);
    grid_->setAccessibleName("Wiring cells");
    scrollBox_->setWidget(grid_);
    scrollBox_->setMinimumSize(480, 360);
    top->addWidget(scrollBox_, 1);
}

QWidget* TFWiring::buildBoardPanel() {
    auto* panel = new QWidget(this);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    cbMbd_ = new QComboBox(panel);
    l->addWidget(buddyLabel("Controller Board: ", cbMbd_, panel), 0, 0);
    cbMbd_->setObjectName("CBMbd");
    for (int row = 0; row < kBoardCount; ++row) cbMbd_->addItem(QString::fromUtf8(boardName(row).data(), int(boardName(row).size())));
    l->addWidget(cbMbd_, 0, 1);
    cbSubBoard_ = new QComboBox(panel);
    l->addWidget(buddyLabel("Sub Board: ", cbSubBoard_, panel), 1, 0);
    cbSubBoard_->setObjectName("CBSubBoard");
    l->addWidget(cbSubBoard_, 1, 1);
    cSequence_ = new QComboBox(panel);
    l->addWidget(buddyLabel("Color Sequence:", cSequence_, panel), 2, 0);
    cSequence_->setObjectName("CSequence");
    for (const char* name : kSequenceNames) cSequence_->addItem(name);
    l->addWidget(cSequence_, 2, 1);
    sLabel1_ = new QLabel("Number of Outputs :", panel);
    sLabel1_->setObjectName("sLabel1");
    l->addWidget(sLabel1_, 3, 0);
    eOutNum_ = new QSpinBox(panel);
    eOutNum_->setObjectName("EOutNum");
    // This range is provisional; loadBoardControls and boardChanged replace it from the board's
    // rules.
    eOutNum_->setRange(1, 16);
    l->addWidget(eOutNum_, 3, 1);
    sLabel1_->setBuddy(eOutNum_);  // a screen reader names the up-down after the label, whatever it says

    // Each handler ignores index -1, which a combo reports when it is cleared or has no selection.
    connect(cbMbd_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) boardChanged(row);
    });
    connect(cbSubBoard_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The sub-board and sequence choices are written straight into the shared board settings,
        // with no other effect on the view.
        if (i >= 0) state_.wiring.board.subBoard = static_cast<uint8_t>(i);
    });
    connect(cSequence_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) state_.wiring.board.sequence = static_cast<uint8_t>(i);
    });
    connect(eOutNum_, &QSpinBox::valueChanged, this, [this](int n) { outNumChanged(n); });
    return panel;
}

QWidget* TFWiring::buildOutputButtons() {
    auto* panel = new QWidget(this);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    outputGroup_ = new QButtonGroup(this);
    // The group is exclusive, so checking a button unchecks the rest. Buttons sit eight to a row,
    // and each button's id and captured index equal its output number.
    for (int o = 0; o < kOutputCount; ++o) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QString("SBC%1").arg(o + 1));
        b->setCheckable(true);
        b->setFixedSize(20, 20);
        b->setText(QString::number(o + 1));
        b->setAccessibleName(QString("Output %1").arg(o + 1));
        const QColor c = qcolor(kOutputColors[o]);
        b->setStyleSheet(QString("QToolButton { background: %1; color: %2; border: 1px solid gray; font-size: 7pt; }"
                                 "QToolButton:checked { border: 2px solid white; }"
                                 "QToolButton:disabled { background: #404040; color: #808080; }")
                             .arg(c.name(), c.lightness() > 128 ? "black" : "white"));
        outputGroup_->addButton(b, o);
        l->addWidget(b, o / 8, o % 8);
        sbc_[o] = b;
        connect(b, &QToolButton::clicked, this, [this, o] { selectOutput(o); });
    }
    sbc_[0]->setChecked(true);
    return panel;
}

namespace {

// What each type button's glyph shows, for its tooltip and for screen readers (the order of a
// downward or rightward drag).
constexpr const char* kTypeNames[kWiringTypes] = {
    "Wiring type 1: rows, each right to left",
    "Wiring type 2: rows, each left to right",
    "Wiring type 3: columns, each top to bottom",
    "Wiring type 4: columns, each bottom to top",
    "Wiring type 5: rows back and forth, the first right to left",
    "Wiring type 6: rows back and forth, the first left to right",
    "Wiring type 7: columns up and down, the first top to bottom",
    "Wiring type 8: columns up and down, the first bottom to top",
};

}  // namespace

QWidget* TFWiring::buildTypeButtons() {
    auto* panel = new QWidget(this);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel("Wiring Type :", panel), 0, 0, 1, 4);
    auto* group = new QButtonGroup(this);
    // Types are numbered from 1. Button ids and type_ use that number, while sbm_ is indexed from
    // 0.
    for (int t = 1; t <= kWiringTypes; ++t) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QString("SBM%1").arg(t));
        b->setCheckable(true);
        b->setFixedSize(40, 40);
        b->setIcon(typeGlyph(t));
        b->setToolTip(kTypeNames[t - 1]);
        b->setAccessibleName(kTypeNames[t - 1]);
        b->setIconSize(QSize(32, 32));
        group->addButton(b, t);
        l->addWidget(b, 1 + (t - 1) / 4, (t - 1) % 4);
        sbm_[t - 1] = b;
        connect(b, &QToolButton::clicked, this, [this, t] { type_ = t; });
    }
    // Type 2 is checked at start, matching the type_ that showEvent restores.
    sbm_[1]->setChecked(true);
    return panel;
}

QWidget* TFWiring::buildToolPanel() {
    auto* panel = new QWidget(this);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    bMask_ = new QPushButton("Load Mask Bitmap", panel);
    bMask_->setObjectName("BMask");
    l->addWidget(bMask_, row, 0, 1, 2);
    mZoomIn_ = new QPushButton("Zoom In", panel);
    mZoomIn_->setObjectName("MZoomin");
    bZoomOut_ = new QPushButton("Zoom Out", panel);
    bZoomOut_->setObjectName("BZoomout");
    l->addWidget(mZoomIn_, row, 2);
    l->addWidget(bZoomOut_, row++, 3);

    auto* tools = new QButtonGroup(this);
    const std::array<std::pair<const char*, const char*>, 5> toolNames = {
        {{"SBWire", "Wire"}, {"SBDelete", "Delete"}, {"SBMove", "Move"}, {"SBColor", "Color"}, {"SBMask", "Mask"}}};
    auto* toolRow = new QHBoxLayout;
    // The cast relies on WiringTool numbering Wire through Mask as 1 to 5, in the order of
    // toolNames.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(panel);
        b->setObjectName(toolNames[i].first);
        b->setText(toolNames[i].second);
        b->setCheckable(true);
        tools->addButton(b, i + 1);
        toolRow->addWidget(b);
        tools_[i] = b;
        const auto t = static_cast<WiringTool>(i + 1);
        connect(b, &QToolButton::clicked, this, [this, t] { toolClicked(t); });
    }
    tools_[0]->setChecked(true);
    l->addLayout(toolRow, row++, 0, 1, 4);
    cbConfirmDelete_ = new QCheckBox("Confirm Delete", panel);
    cbConfirmDelete_->setObjectName("CBConfirmDelete");
    cbConfirmDelete_->setChecked(true);
    l->addWidget(cbConfirmDelete_, row++, 0, 1, 4);

    auto edit = [panel](const char* name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setMaximumWidth(60);
        return e;
    };
    ex1_ = edit("EX1");
    ey1_ = edit("EY1");
    ex2_ = edit("EX2");
    ey2_ = edit("EY2");
    ex1_->setAccessibleName("From column");
    ey1_->setAccessibleName("From row");
    ex2_->setAccessibleName("To column");
    ey2_->setAccessibleName("To row");
    l->addWidget(new QLabel("From :", panel), row, 0);
    l->addWidget(ex1_, row, 1);
    l->addWidget(ey1_, row++, 2);
    l->addWidget(new QLabel("To :", panel), row, 0);
    l->addWidget(ex2_, row, 1);
    l->addWidget(ey2_, row++, 2);

    bUndo_ = new QPushButton("Undo", panel);
    bUndo_->setObjectName("BUndo");
    bReset_ = new QPushButton("Reset", panel);
    bReset_->setObjectName("Breset");
    bWire_ = new QPushButton("Wire All", panel);
    bWire_->setObjectName("BWire");
    l->addWidget(bUndo_, row, 0);
    l->addWidget(bReset_, row, 1);
    l->addWidget(bWire_, row++, 2, 1, 2);
    l->addWidget(new QLabel("Position:", panel), row, 0);
    lPos_ = new QLabel("(1,1)", panel);
    lPos_->setObjectName("LPos");
    l->addWidget(lPos_, row, 1);
    bOk_ = new QPushButton("OK", panel);
    bOk_->setObjectName("BOK");
    l->addWidget(bOk_, row++, 3);

    connect(bMask_, &QPushButton::clicked, this, [this] { maskClicked(); });
    // Zoom moves in steps of 2 px per cell; zoom() refuses steps outside the allowed sizes.
    connect(mZoomIn_, &QPushButton::clicked, this, [this] { zoom(2); });
    connect(bZoomOut_, &QPushButton::clicked, this, [this] { zoom(-2); });
    connect(bUndo_, &QPushButton::clicked, this, [this] { undoClicked(); });
    connect(bReset_, &QPushButton::clicked, this, [this] { resetClicked(); });
    connect(bWire_, &QPushButton::clicked, this, [this] { wireAllClicked(); });
    connect(bOk_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    return panel;
}

// The board controls follow the settings (a file may have set them); nothing is reset here.
void TFWiring::loadBoardControls() {
    const BoardSettings b = state_.wiring.board;
    const int row = std::clamp<int>(b.board, 0, kBoardCount - 1);
    {
        // Signals are blocked so that filling the controls does not run boardChanged or
        // outNumChanged, which would reset the settings being shown.
        const QSignalBlocker block1(cbMbd_), block2(cbSubBoard_), block3(cSequence_), block4(eOutNum_);
        cbMbd_->setCurrentIndex(row);
        fillSubBoards(row, b.subBoard);
        cSequence_->setCurrentIndex(validColorOrder(b.sequence));
        eOutNum_->setRange(1, std::clamp<int>(b.outputsMax, 1, kOutputCount));
        eOutNum_->setValue(std::clamp<int>(b.outputs, 1, eOutNum_->maximum()));
    }
    // A file keeps only the outputs' maximum: every output that holds a chain stays reachable, and the
    // number shown counts them.
    int reach = eOutNum_->value();
    // Only outputs below the board's maximum are checked. For example, with outputs 2, a maximum
    // of 8 and a chain on the sixth list, the count becomes 6 and is written back to the settings.
    for (int i = 0; i < eOutNum_->maximum(); ++i)
        if (state_.wiring.lists[i][0] > 0) reach = std::max(reach, i + 1);
    if (reach != eOutNum_->value()) {
        const QSignalBlocker block(eOutNum_);
        eOutNum_->setValue(reach);
        state_.wiring.board.outputs = static_cast<uint8_t>(reach);
    }
    enableOutputButtons(reach);
}

// The Sub Board list and the outputs label of a board row, with the chip at `chip` selected.
void TFWiring::fillSubBoards(int row, int chip) {
    // A chip index past the end of the new list leaves no sub board selected.
    cbSubBoard_->clear();
    for (auto name : subBoardNames(row)) cbSubBoard_->addItem(QString::fromUtf8(name.data(), int(name.size())));
    cbSubBoard_->setCurrentIndex(chip < cbSubBoard_->count() ? chip : -1);
    const auto label = boardRule(row).outputsLabel;
    sLabel1_->setText(QString::fromUtf8(label.data(), int(label.size())));
}

void TFWiring::boardChanged(int row) {
    // Called only when the user changes the board. Unlike loadBoardControls, it starts the board
    // over from the row's rules: sub board 0 and the rule's default output count.
    selectBoard(state_.wiring.board, row);
    const BoardRule rule = boardRule(row);
    {
        const QSignalBlocker block1(cbSubBoard_), block2(eOutNum_);
        fillSubBoards(row, 0);
        eOutNum_->setRange(1, rule.outputsMax);
        eOutNum_->setValue(rule.outputsPosition);
    }
    // Buttons are enabled up to the board's maximum, not the default count just set.
    enableOutputButtons(rule.outputsMax);
    // If the current output's button is now disabled, selection moves to output 1.
    if (output_ >= rule.outputsMax) selectOutput(0);
}

void TFWiring::outNumChanged(int n) {
    state_.wiring.board.outputs = static_cast<uint8_t>(n);
    enableOutputButtons(n);
    // Any change to the count also moves the selection back to output 1.
    selectOutput(0);
}

void TFWiring::enableOutputButtons(int n) {
    for (int o = 0; o < kOutputCount; ++o) sbc_[o]->setEnabled(o < n);
}

void TFWiring::selectOutput(int output) {
    output_ = output;
    sbc_[output]->setChecked(true);
    syncPosScroll();
    redraw();
}

void TFWiring::syncPosScroll() {
    // Both the maximum and the value are set to the chain length, which hides the browse overlay.
    // Blocking signals avoids an extra repaint, since callers repaint themselves.
    const QSignalBlocker block(posScroll_);
    const int n = wiring_->count(output_);
    posScroll_->setMaximum(n);
    posScroll_->setValue(n);
}

void TFWiring::redraw() {
    const int z = cellSize_;
    // The grid covers the sign's cells plus a 20 px margin. For example, a 50 x 20 sign at z = 10
    // gives 520 x 220.
    grid_->resize(sign_.width * z + 20, sign_.height * z + 20);
    grid_->update();
}

void TFWiring::afterListChange() {
    syncPosScroll();
    redraw();
    bUndo_->setEnabled(wiring_->canUndo());
}

void TFWiring::prepare(const SignGeometry& sign) {
    // Reloads the wiring for the given sign and clears the undo state before the board controls
    // are refilled from the settings.
    sign_ = sign;
    wiring_->reload(sign);
    output_ = 0;
    sbc_[0]->setChecked(true);
    syncPosScroll();
    bUndo_->setEnabled(false);
    loadBoardControls();
}

int TFWiring::openWiring() {
    prepare(state_.show.geometry);
    return exec();
}

void TFWiring::showEvent(QShowEvent* event) {
    // These values are reset on every show, but tool_ and the tool buttons keep their last choice.
    // From/To reset to the whole sign, 1..width by 1..height.
    cellSize_ = kDefaultWiringCellSize;
    output_ = 0;
    sbc_[0]->setChecked(true);
    syncPosScroll();
    type_ = 2;
    sbm_[1]->setChecked(true);
    picked_ = false;
    dragging_ = false;
    ex1_->setText("1");
    ey1_->setText("1");
    ex2_->setText(QString::number(sign_.width));
    ey2_->setText(QString::number(sign_.height));
    cbConfirmDelete_->setChecked(true);
    redraw();
    QDialog::showEvent(event);
}

void TFWiring::toolClicked(WiringTool tool) {
    tool_ = tool;
    // With the Color tool, the From/To button applies colour orders instead of wiring.
    bWire_->setText(tool == WiringTool::Color ? "Color All" : "Wire All");
    if (tool == WiringTool::Delete) cbConfirmDelete_->setChecked(true);
    // A pending Move pick is dropped when another tool is chosen.
    if (tool != WiringTool::Move) picked_ = false;
    redraw();
}

void TFWiring::zoom(int delta) {
    const int z = cellSize_ + delta;
    if (z < kMinWiringCellSize || z > kMaxWiringCellSize) return;
    cellSize_ = z;
    redraw();
}

// The top-left corner of the cell under a grid point; points off the grid count as the nearest
// cell on it, so a drag past the edge never reaches outside the sign.
QPoint TFWiring::cellCorner(QPoint at) const {
    const int z = cellSize_;
    const int cx = std::clamp(at.x() / z - (at.x() < 0 ? 1 : 0), 0, std::max(0, sign_.width - 1));
    const int cy = std::clamp(at.y() / z - (at.y() < 0 ? 1 : 0), 0, std::max(0, sign_.height - 1));
    return QPoint(cx * z, cy * z);
}

CellRect TFWiring::dragArea() const {
    const int z = cellSize_;
    // Corners lie on cell boundaries and keep the drag's direction, so x0 may exceed x1. For
    // example, a drag from cell 5 leftward to cell 2 at z = 10 gives x0 = 6 and x1 = 2.
    return {start_.x() / z, start_.y() / z, end_.x() / z, end_.y() / z};
}

void TFWiring::gridPressed(QPoint at) {
    if (!sign_.valid()) return;
    dragging_ = true;
    anchor_ = cellCorner(at);
    start_ = anchor_;
    // A press alone covers just the anchor cell.
    end_ = anchor_ + QPoint(cellSize_, cellSize_);
    grid_->update();
}

void TFWiring::gridMoved(QPoint at) {
    if (!sign_.valid()) return;
    const QPoint c = cellCorner(at);
    const int z = cellSize_;
    lPos_->setText(QString("(%1,%2)").arg(c.x() / z + 1).arg(c.y() / z + 1));
    if (!dragging_) return;
    // The side is judged by the mouse point, not its cell: a drag along the anchor's own row runs
    // downward and one along its own column rightward, whichever way the mouse went.
    const int ax = anchor_.x(), ay = anchor_.y();
    // The start corner is the anchor cell's corner on the side away from the mouse, and the end is
    // the far corner of the mouse's cell, so both cells are always inside. With z = 10, anchor
    // (50,50) and the mouse at (23,71), start is (60,50) and end is (20,80), covering columns 2..5
    // and rows 5..7.
    if (at.x() >= ax && at.y() >= ay) {
        start_ = {ax, ay};
        end_ = {c.x() + z, c.y() + z};
    } else if (at.x() < ax && at.y() > ay) {
        start_ = {ax + z, ay};
        end_ = {c.x(), c.y() + z};
    } else if (at.x() > ax && at.y() < ay) {
        start_ = {ax, ay + z};
        end_ = {c.x() + z, c.y()};
    } else {
        start_ = {ax + z, ay + z};
        end_ = {c.x(), c.y()};
    }
    grid_->update();
}

void TFWiring::gridReleased(QPoint at, bool left) {
    if (!dragging_) return;
    dragging_ = false;
    // A release with any other button drops the drag without an edit.
    if (!left) {
        grid_->update();
        return;
    }
    const CellRect area = dragArea();
    const uint8_t order = static_cast<uint8_t>(std::max(0, cSequence_->currentIndex()));
    switch (tool_) {
        case WiringTool::Wire: wireArea(area); break;
        case WiringTool::Delete: deleteArea(area); break;
        case WiringTool::Move: {
            // The cell really under the mouse: a release beside the sign is no target.
            const int z = cellSize_;
            // This is floor division, so points left of or above the sign map to negative cells.
            // With z = 10, -3 and -10 give -1, and -11 gives -2.
            auto cellOf = [z](int v) { return v >= 0 ? v / z : -1 - (-v - 1) / z; };
            moveClick(QPoint(cellOf(at.x()), cellOf(at.y())));
            break;
        }
        case WiringTool::Color: wiring_->setColorOrderRect(area, order); break;
        case WiringTool::Mask: wiring_->toggleMaskRect(area); break;
    }
    // Runs after every tool, including Color and Mask, so the scroll bar, picture and Undo button
    // stay in step.
    afterListChange();
}

void TFWiring::wireArea(const CellRect& area) {
    const WireOutcome outcome = wiring_->wireRect(area, output_, type_);
    // Every cell in the wired rectangle also gets the currently chosen colour sequence.
    wiring_->setColorOrderRect(area, static_cast<uint8_t>(std::max(0, cSequence_->currentIndex())));
    if (outcome.notWired > 0)
        prompts_.note("Output " + std::to_string(output_ + 1) + " is full: an output drives at most " +
                      std::to_string(kMaxChainPixels) + " pixels. " + std::to_string(outcome.notWired) +
                      " pixels were not wired.");
    else if (outcome.wired == 0 && !areaHasMaskedPixel(area))
        prompts_.note("None of these cells is a pixel of the sign yet: mark them with the Mask tool, or use "
                      "sign setup's Wiring button to start the wiring with every pixel of the sign.");
}

bool TFWiring::areaHasMaskedPixel(const CellRect& area) const {
    // The area is scanned as half-open ranges in either direction, bounded by the map size rather
    // than the sign. Any nonzero mask value counts.
    for (int x = std::min(area.x0, area.x1); x < std::max(area.x0, area.x1); ++x)
        for (int y = std::min(area.y0, area.y1); y < std::max(area.y0, area.y1); ++y)
            if (x >= 0 && y >= 0 && x < kMapSide && y < kMapSide && state_.wiring.pixelMask[mapIndex(x, y)]) return true;
    return false;
}

void TFWiring::deleteArea(const CellRect& area) {
    std::function<bool()> confirm;
    // The confirm function is left empty when the box is unticked; otherwise it asks a Yes/Cancel
    // question and reports a Yes.
    if (cbConfirmDelete_->isChecked())
        confirm = [this] {
            return prompts_.message("Are you sure you want to delete pixels?", Buttons::YesCancel, Icon::Question) ==
                   Answer::Yes;
        };
    wiring_->deleteWiredRect(area, confirm);
}

void TFWiring::moveClick(QPoint cell) {
    // The first click picks a cell only if findWiredPixel reports a wired pixel there. The second
    // click moves the pick to the clicked cell and clears the pick, whatever the move returns.
    if (!picked_) {
        if (wiring_->findWiredPixel(cell.x(), cell.y())) {
            picked_ = true;
            pick_ = cell;
        }
        return;
    }
    wiring_->moveWiredPixel(pick_.x(), pick_.y(), cell.x(), cell.y());
    picked_ = false;
}

void TFWiring::wireAllClicked() {
    bool ok[4];
    const int v[4] = {ex1_->text().trimmed().toInt(&ok[0]), ey1_->text().trimmed().toInt(&ok[1]),
                      ex2_->text().trimmed().toInt(&ok[2]), ey2_->text().trimmed().toInt(&ok[3])};
    // If any of the four boxes fails to parse, nothing is changed.
    if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
        prompts_.note("From and To take whole numbers of columns and rows. Nothing was wired.");
        return;
    }
    // Held to the sign's cells, 1-based.
    auto column = [this](int c) { return std::clamp(c, 1, std::max<int>(1, sign_.width)); };
    auto row = [this](int r) { return std::clamp(r, 1, std::max<int>(1, sign_.height)); };
    // The 1-based inclusive cells become 0-based boundary corners. From (1,1) To (10,4) gives
    // {0,0,10,4}; a From larger than its To keeps that order.
    const CellRect area{column(v[0]) - 1, row(v[1]) - 1, column(v[2]), row(v[3])};
    if (tool_ == WiringTool::Color)
        wiring_->setColorOrderRect(area, static_cast<uint8_t>(std::max(0, cSequence_->currentIndex())));
    else
        wireArea(area);
    afterListChange();
}

void TFWiring::undoClicked() {
    wiring_->undo();
    afterListChange();
}

void TFWiring::resetClicked() {
    wiring_->reset();
    afterListChange();
}

void TFWiring::maskClicked() {
    FileDialogRequest request;
    request.title = "Load Mask Bitmap";
    request.filter = "Bitmaps (*.bmp);;JPEG (*.JPG *.jpg)";
    const auto path = prompts_.openFile(request);
    // A cancelled dialog changes nothing. A picture that fails to load shows its error text, and
    // the mask stays as it was.
    if (!path) return;
    const PictureResult picture = loadPicture(*path);
    if (!picture.ok()) {
        prompts_.error(picture.error);
        return;
    }
    wiring_->loadMask(picture.picture);
    afterListChange();
}

}  // namespace ledshow
