/*
 * The design view, where the sign's pixels are placed over a background picture. layout_, taken
 * from state.designLayout, holds one LayoutRecord per sign pixel; the SBX and SBY bars pick the
 * selected pixel, a click goes through placeAtClick, and the shape, size and position controls
 * change only the selected, placed record and only in Edit mode. drawDesignView rebuilds the
 * overlay from layout_ after every change and, in Edit mode, loads the selected record back into
 * the controls under signal blockers. Layouts are saved to and loaded from .Pos files.
 */
#include "output/forms/ViewForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/FileKind.h"
#include "platform/Picture.h"
#include "show/Color.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

namespace {
// Without a picture the user still places pixels, on a black area as large as Top and Left reach.
constexpr int kPlainSide = 1000;
// Placed shapes are outlined red, the selected one in Edit mode green, and grid lines are yellow.
const QColor kOutline(0xFF, 0x00, 0x00);
const QColor kSelectedOutline(0x00, 0xFF, 0x00);
const QColor kGridLine(0xFF, 0xFF, 0x00);
}  // namespace

// The background picture with the drawing overlay on top; clicks go to the view.
class DesignCanvas final : public QWidget {
public:
    explicit DesignCanvas(QWidget* parent) : QWidget(parent) { setObjectName("TransImage"); }
    std::function<void(QPoint)> onClick;
    QImage background;
    QImage overlay;  // transparent where nothing is drawn

    // The fixed size lets the scroll area scroll over the whole picture; the overlay is
    // reallocated and cleared, so nothing shows until the next drawDesignView.
    void resizeTo(QSize size) {
        setFixedSize(size);
        overlay = QImage(size, QImage::Format_ARGB32_Premultiplied);
        overlay.fill(Qt::transparent);
    }

protected:
    // Only the exposed rectangle is repainted; without a background the area is black under the
    // overlay.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        if (background.isNull())
            p.fillRect(e->rect(), Qt::black);
        else
            p.drawImage(e->rect(), background, e->rect());
        p.drawImage(e->rect(), overlay, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The click is in canvas coordinates, which are picture pixels because the canvas is
        // exactly the picture's size.
        if (onClick) onClick(e->position().toPoint());
    }
};

ViewForm::ViewForm(SharedState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), layout_(state.designLayout) {
    setObjectName("FView");
    setWindowTitle("FView");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildControls();
    canvas_->resizeTo(QSize(kPlainSide, kPlainSide));
    resize(1000, 700);
}

ViewForm::~ViewForm() = default;

void ViewForm::buildControls() {
    auto* root = new QHBoxLayout(this);
    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName("Design picture");
    canvas_ = new DesignCanvas(scroll_);
    canvas_->setAccessibleName("Design canvas");
    canvas_->onClick = [this](QPoint p) { clickOnPicture(p); };
    scroll_->setWidget(canvas_);
    root->addWidget(scroll_, 1);

    auto* side = new QVBoxLayout;
    root->addLayout(side);
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto tool = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(true);
        return b;
    };
    auto spin = [this](const char* name, int lo, int hi, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setValue(value);
        return s;
    };

    auto* loadBmp = button("BLoadBMP", "Load BMP");
    side->addWidget(loadBmp);

    auto* grid = new QGridLayout;
    side->addLayout(grid);
    sbx_ = new QScrollBar(Qt::Horizontal, this);
    sbx_->setObjectName("SBX");
    sby_ = new QScrollBar(Qt::Horizontal, this);
    sby_->setObjectName("SBY");
    // Wide enough to drag across a sign's columns, not only to step with the arrows.
    sbx_->setMinimumWidth(160);
    sby_->setMinimumWidth(160);
    // Column 2 stretches, so the scroll bars take the side panel's spare width.
    grid->setColumnStretch(2, 1);
    lWidth_ = new QLabel("1", this);
    lWidth_->setObjectName("LWidth");
    lHeight_ = new QLabel("1", this);
    lHeight_->setObjectName("LHeight");
    grid->addWidget(buddyLabel("X:", sbx_, this), 0, 0);
    grid->addWidget(lWidth_, 0, 1);
    grid->addWidget(sbx_, 0, 2);
    grid->addWidget(buddyLabel("Y:", sby_, this), 1, 0);
    grid->addWidget(lHeight_, 1, 1);
    grid->addWidget(sby_, 1, 2);

    // A grid step of 1 draws no lines, because drawDesignView draws them only for steps above 1.
    xGrid_ = spin("VXGrid", 1, 25, 1);
    yGrid_ = spin("VYGrid", 1, 25, 1);
    showGrid_ = new QCheckBox("Show Grid", this);
    showGrid_->setObjectName("CBShowGrid");
    auto* grids = new QGridLayout;
    side->addLayout(grids);
    grids->addWidget(buddyLabel("X Grid :", xGrid_, this), 0, 0);
    grids->addWidget(xGrid_, 0, 1);
    grids->addWidget(buddyLabel("Y Grid :", yGrid_, this), 1, 0);
    grids->addWidget(yGrid_, 1, 1);
    grids->addWidget(showGrid_, 2, 0, 1, 2);

    circle_ = tool("SBCircle", "Circle");
    rect_ = tool("SBrect", "Rect");
    auto* shapes = new QButtonGroup(this);
    shapes->addButton(circle_);
    shapes->addButton(rect_);
    circle_->setChecked(true);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(circle_);
    shapeRow->addWidget(rect_);
    side->addLayout(shapeRow);

    // Half sizes run 3..100; Top and Left reach 1000, matching kPlainSide, until a loaded picture
    // sets their maxima.
    halfWidth_ = spin("VUDWidth", 3, 100, 5);
    halfHeight_ = spin("VUDHeight", 3, 100, 5);
    top_ = spin("VUDTop", 0, 1000, 0);
    left_ = spin("VUDLeft", 0, 1000, 0);
    auto* sizes = new QGridLayout;
    side->addLayout(sizes);
    sizes->addWidget(buddyLabel("Width : ", halfWidth_, this), 0, 0);
    sizes->addWidget(halfWidth_, 0, 1);
    sizes->addWidget(buddyLabel("Height :", halfHeight_, this), 1, 0);
    sizes->addWidget(halfHeight_, 1, 1);
    sizes->addWidget(buddyLabel("Top :", top_, this), 2, 0);
    sizes->addWidget(top_, 2, 1);
    sizes->addWidget(buddyLabel("Left :", left_, this), 3, 0);
    sizes->addWidget(left_, 3, 1);

    place_ = tool("SBPlace", "Place");
    edit_ = tool("SBEdit", "Edit");
    showNum_ = tool("SBShow", "Show Num");
    auto* modes = new QButtonGroup(this);
    for (auto* b : {place_, edit_, showNum_}) {
        modes->addButton(b);
        side->addWidget(b);
    }
    // Show Num is neither Place nor Edit, so clicks on the picture do nothing in that mode.
    place_->setChecked(true);
    auto* del = button("SBDelete", "Delete");
    autoPlace_ = new QCheckBox("Auto Place", this);
    autoPlace_->setObjectName("CBAutoplace");
    auto* clear = button("BClear", "Clear");
    auto* save = button("BSave", "Save");
    auto* load = button("BLoad", "Load");
    auto* ok = button("BOK", "OK");
    for (QWidget* w : std::initializer_list<QWidget*>{del, autoPlace_, clear, save, load, ok}) side->addWidget(w);
    side->addStretch(1);

    connect(loadBmp, &QPushButton::clicked, this, &ViewForm::loadPictureClicked);
    connect(sbx_, &QScrollBar::valueChanged, this, &ViewForm::selectionChanged);
    connect(sby_, &QScrollBar::valueChanged, this, &ViewForm::selectionChanged);
    connect(xGrid_, &QSpinBox::valueChanged, this, &ViewForm::drawDesignView);
    connect(yGrid_, &QSpinBox::valueChanged, this, &ViewForm::drawDesignView);
    connect(showGrid_, &QCheckBox::toggled, this, &ViewForm::drawDesignView);
    connect(place_, &QToolButton::clicked, this, &ViewForm::modeChanged);
    connect(edit_, &QToolButton::clicked, this, &ViewForm::modeChanged);
    // All six editors go through editSelected, so they take effect only in Edit mode and only on a
    // placed record.
    connect(circle_, &QToolButton::clicked, this, [this] { editSelected([](LayoutRecord& r) { r.shape = 0; }); });
    connect(rect_, &QToolButton::clicked, this, [this] { editSelected([](LayoutRecord& r) { r.shape = 1; }); });
    connect(halfWidth_, &QSpinBox::valueChanged, this,
            [this](int v) { editSelected([v](LayoutRecord& r) { r.halfWidth = static_cast<uint16_t>(v); }); });
    connect(halfHeight_, &QSpinBox::valueChanged, this,
            [this](int v) { editSelected([v](LayoutRecord& r) { r.halfHeight = static_cast<uint8_t>(v); }); });
    connect(top_, &QSpinBox::valueChanged, this, [this](int v) { editSelected([v](LayoutRecord& r) { r.y = v; }); });
    connect(left_, &QSpinBox::valueChanged, this, [this](int v) { editSelected([v](LayoutRecord& r) { r.x = v; }); });
    // Delete unplaces the selected pixel in any mode.
    connect(del, &QPushButton::clicked, this, [this] {
        layout_.unplace(selected_.x, selected_.y);
        drawDesignView();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        layout_.clear();
        drawDesignView();
    });
    connect(autoPlace_, &QCheckBox::toggled, this, &ViewForm::autoPlaceChanged);
    connect(save, &QPushButton::clicked, this, &ViewForm::saveClicked);
    connect(load, &QPushButton::clicked, this, &ViewForm::loadClicked);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int ViewForm::showDesignView() { return exec(); }

// Each open by exec starts fresh: the layout is sized to the sign, the bars span 0..width-1 and
// 0..height-1 (a 32x16 sign gives 0..31 and 0..15, an empty one 0..0), the selection returns to
// 0,0 under blockers, and Place mode is set before a single selectionChanged redraws.
void ViewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restored from the task bar: the view goes on as it was.
    if (event->spontaneous()) return;
    const SignGeometry& g = state_.geometry();
    layout_.resize(g.width, g.height);
    {
        const QSignalBlocker bx(sbx_), by(sby_);
        sbx_->setRange(0, std::max(0, g.width - 1));
        sby_->setRange(0, std::max(0, g.height - 1));
        sbx_->setValue(0);
        sby_->setValue(0);
    }
    place_->setChecked(true);
    modeChanged();
    selectionChanged();
}

bool ViewForm::editMode() const { return edit_->isChecked(); }
bool ViewForm::placeMode() const { return place_->isChecked(); }

// The labels count from 1: pixel x = 0 shows as "1".
void ViewForm::selectionChanged() {
    selected_ = {sbx_->value(), sby_->value()};
    lWidth_->setText(QString::number(selected_.x + 1));
    lHeight_->setText(QString::number(selected_.y + 1));
    drawDesignView();
}

void ViewForm::modeChanged() {
    // Top and Left are editable only in Edit mode.
    for (QSpinBox* s : {top_, left_}) s->setEnabled(editMode());
    drawDesignView();
}

void ViewForm::editSelected(const std::function<void(LayoutRecord&)>& change) {
    // at may give no record for a position outside the layout, which also ends the edit.
    LayoutRecord* r = layout_.at(selected_.x, selected_.y);
    if (!r || !r->placed || !editMode()) return;
    change(*r);
    drawDesignView();
}

void ViewForm::autoPlaceChanged() {
    sbx_->setEnabled(!autoPlace_->isChecked());
    sby_->setEnabled(!autoPlace_->isChecked());
}

// The settings are read fresh at each click. placeAtClick may move the selection through sel; the
// bars then follow under blockers, so selectionChanged does not redraw as well, and a single
// redraw runs at the end. A refused click redraws nothing.
void ViewForm::clickOnPicture(QPoint at) {
    if (!placeMode() && !editMode()) return;
    const PlaceSettings s{placeMode(),
                          xGrid_->value(),
                          yGrid_->value(),
                          static_cast<uint8_t>(circle_->isChecked() ? 0 : 1),
                          static_cast<uint16_t>(halfWidth_->value()),
                          static_cast<uint8_t>(halfHeight_->value())};
    PixelRef sel = selected_;
    if (!placeAtClick(layout_, sel, at.x(), at.y(), s)) return;
    if (!(sel == selected_)) {
        const QSignalBlocker bx(sbx_), by(sby_);
        sbx_->setValue(sel.x);
        sby_->setValue(sel.y);
        selected_ = sel;
        lWidth_->setText(QString::number(sel.x + 1));
        lHeight_->setText(QString::number(sel.y + 1));
    }
    drawDesignView();
}

// Converts the loaded picture pixel by pixel into an RGB32 image, sizes the canvas to it and
// limits Top and Left to its height and width. The bars are reset unblocked, so selectionChanged
// may run. Returns the error text, or an empty string on success.
std::string ViewForm::loadBackground(const std::string& path) {
    const PictureResult loaded = loadPicture(path);
    if (!loaded.ok()) return loaded.error;
    const Picture& pic = loaded.picture;
    QImage picture(pic.width, pic.height, QImage::Format_RGB32);
    for (int y = 0; y < pic.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < pic.width; ++x) row[x] = toArgb(pic.at(x, y));
    }
    background_ = picture;
    canvas_->background = background_;
    canvas_->resizeTo(background_.size());
    canvas_->move(0, 0);
    top_->setMaximum(background_.height());
    left_->setMaximum(background_.width());
    sbx_->setValue(0);
    sby_->setValue(0);
    drawDesignView();
    return {};
}

void ViewForm::loadPictureClicked() {
    // A cancelled dialog or an empty name does nothing.
    const auto name = prompts_.openFile({"Load BMP", "Bitmaps (*.bmp);;JPEG (*.JPG *.jpg)", {}, {}});
    if (!name || name->empty()) return;
    if (const std::string error = loadBackground(*name); !error.empty()) prompts_.error(error);
}

void ViewForm::saveClicked() {
    const auto name = prompts_.saveFile({"Save", "*.Pos (*.Pos)", "Pos", {}});
    if (!name || name->empty()) return;
    const std::string error = saveLayoutFile(*name, layout_);
    if (!error.empty()) prompts_.error(error);
}

void ViewForm::loadClicked() {
    const auto name = prompts_.openFile({"Load", "*.Pos (*.Pos)", {}, {}});
    // Nothing by that name: nothing happens. A link to nothing, or a folder, is told.
    if (!name || name->empty() || fileProblem(*name) == FileProblem::Missing) return;
    // A file whose size does not match the layout is still loaded, then followed by a warning
    // built from its byte count and the layout's width and height.
    const LayoutFileLoad load = loadLayoutFile(*name, layout_);
    if (!load.error.empty()) {
        prompts_.error(load.error);
        return;
    }
    if (!load.result.sizeMatches)
        prompts_.message(layoutSizeWarning(load.fileBytes, layout_.width(), layout_.height()), Buttons::Ok,
                         Icon::Warning);
    drawDesignView();
}

void ViewForm::drawDesignView() {
    QImage& overlay = canvas_->overlay;
    overlay.fill(Qt::transparent);
    QPainter p(&overlay);
    // Each shape's inside is cleared, so only its outline shows over the picture.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setBrush(Qt::transparent);
    auto drawShape = [&p](const LayoutRecord& r) {
        // The box runs from the centre minus to the centre plus the half sizes: x = 50 with
        // halfWidth 5 gives columns 45..55.
        const QRect box(QPoint(r.x - r.halfWidth, r.y - r.halfHeight), QPoint(r.x + r.halfWidth, r.y + r.halfHeight));
        if (r.shape == 0)
            p.drawEllipse(box);
        else
            p.drawRect(box);
    };
    p.setPen(QPen(kOutline, 3));
    for (int y = 0; y < layout_.height(); ++y)
        for (int x = 0; x < layout_.width(); ++x)
            if (const LayoutRecord* r = layout_.at(x, y); r->placed) drawShape(*r);
    if (showGrid_->isChecked()) {
        p.setPen(QPen(kGridLine, 1));
        const int gx = xGrid_->value(), gy = yGrid_->value();
        // Lines start at 0 and repeat every step: a step of 10 on a 1000-wide overlay draws 100
        // lines, at 0, 10 and so on up to 990.
        if (gx > 1)
            for (int x = 0; x < overlay.width(); x += gx) p.drawLine(x, 0, x, overlay.height() - 1);
        if (gy > 1)
            for (int y = 0; y < overlay.height(); y += gy) p.drawLine(0, y, overlay.width() - 1, y);
    }
    // The selected record is outlined green over its red outline, and its values are copied into
    // the controls under blockers so they do not call editSelected back; this happens even when
    // the record is not placed.
    if (editMode()) {
        if (const LayoutRecord* r = layout_.at(selected_.x, selected_.y)) {
            p.setPen(QPen(kSelectedOutline, 3));
            if (r->placed) drawShape(*r);
            const QSignalBlocker b1(circle_), b2(rect_), b3(halfWidth_), b4(halfHeight_), b5(top_), b6(left_);
            (r->shape == 0 ? circle_ : rect_)->setChecked(true);
            halfWidth_->setValue(r->halfWidth);
            halfHeight_->setValue(r->halfHeight);
            top_->setValue(r->y);
            left_->setValue(r->x);
        }
    }
    // The painter is ended before update, so the repaint shows the finished overlay.
    p.end();
    canvas_->update();
}

}  // namespace ledshow
