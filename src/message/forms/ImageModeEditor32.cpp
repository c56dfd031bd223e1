/*
 * Binds the image-mode controls of the 32-row message window to an ImageEditor32 and paints what
 * the editor reports. Mouse events on the grid label and on the floating label both reach the
 * editor in grid pixel coordinates, and each handler then calls refresh. refresh reads the
 * editor's damage record and repaints either the whole grid or only the pen's cells, then the
 * rubber band, the floating block and the enabled state of the pop-up menu items. The check box
 * switches the window between text entry and the grid and resizes it to fit. Showing the window
 * turns image mode off and creates a fresh text stream, and hiding it drops that stream.
 */
#include "message/forms/ImageModeEditor32.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "message/forms/MainForm32.h"
#include "message/forms/MessageTextEdit.h"
#include "platform/TColor.h"

namespace ledshow {
namespace {

constexpr const char* kImageModeText = "<Image Mode>";
constexpr int kEditor32Height = 450;

// Maps Qt's button flags onto the editor's kImageLeft and kImageRight bits: both buttons held give
// both bits, and a middle button alone gives 0.
unsigned pressedButtons(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? kImageLeft : 0u) | (b & Qt::RightButton ? kImageRight : 0u);
}

// A cosmetic pen keeps its width in device pixels, so the outline stays one or two pixels thin
// whatever the painter's transform.
QPen dottedWhite(int width = 1, Qt::PenStyle style = Qt::DotLine) {
    QPen pen(Qt::white, width, style);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

// Paints the label's pixmap first and the overlays after it. Each pen cell is a grey square with
// the cell colour inset by one pixel, which matches a cell's outline. Only drawCellGrid32 empties
// penCells, so these overlays pile up until the next full redraw.
void ImageGrid32::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    // No painter is created when there is nothing to overlay.
    if (penCells.empty() && !band.visible) return;
    QPainter p(this);
    for (const PenCell& c : penCells) {
        p.fillRect(c.rect, QColor::fromRgb(0x404040));
        p.fillRect(c.rect.adjusted(1, 1, -1, -1), QColor::fromRgb(c.argb));
    }
    if (band.visible) {
        // XOR, as the band was drawn on the grid: it shows on every cell colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(dottedWhite());
        if (band.shape == RubberShape32::Line)
            p.drawLine(band.x0, band.y0, band.x1, band.y1);
        else
            p.drawRect(QRect(QPoint(band.x0, band.y0), QPoint(band.x1, band.y1)).normalized());
    }
}

// The three mouse handlers only forward to the callbacks that ImageModeEditor32 sets, and they do
// nothing when no callback is set.
void ImageGrid32::mousePressEvent(QMouseEvent* e) {
    if (onPress) onPress(e);
}
void ImageGrid32::mouseMoveEvent(QMouseEvent* e) {
    if (onMove) onMove(e);
}
void ImageGrid32::mouseReleaseEvent(QMouseEvent* e) {
    if (onRelease) onRelease(e);
}

ImageModeEditor32::ImageModeEditor32(TMainForm32& form, MessageState& message, Prompts& prompts)
    : QObject(&form), form_(form), message_(message), prompts_(prompts), editor_(message) {
    // Precondition: the form's image32 widget must be an ImageGrid32, because grid_ is used
    // straight away.
    grid_ = qobject_cast<ImageGrid32*>(form.image32());
    // With tracking on, onMove fires even when no button is held.
    grid_->setMouseTracking(true);
    // Top-left alignment keeps pixmap pixel (0,0) at widget (0,0), so event positions equal grid
    // pixel coordinates.
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto at = [](QMouseEvent* e) { return e->position().toPoint(); };
    grid_->onPress = [this, at](QMouseEvent* e) {
        editor_.mouseDown(pressedButtons(e->buttons()), at(e).x(), at(e).y());
        refresh();
    };
    grid_->onMove = [this, at](QMouseEvent* e) {
        editor_.mouseMove(at(e).x(), at(e).y());
        refresh();
    };
    grid_->onRelease = [this, at](QMouseEvent* e) {
        // Release uses button(), the single button being released, because buttons() no longer
        // includes it.
        editor_.mouseUp(pressedButtons(e->button()), at(e).x(), at(e).y());
        refresh();
    };

    // The floating block is a child of the grid, so its geometry is in grid pixels. Its mouse
    // events come through eventFilter, not through the grid's callbacks.
    float_ = new QLabel(grid_);
    float_->setObjectName("tempImage32");
    float_->hide();
    float_->installEventFilter(this);

    toolBar_ = new QWidget;
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(0, 0, 0, 0);
    cbImage_ = new QCheckBox("Image Mode");
    cbImage_->setObjectName("CBimage");
    row->addWidget(cbImage_);
    connect(cbImage_, &QCheckBox::clicked, this, &ImageModeEditor32::cbImageClick);
    struct Tool {
        const char* name;
        const char* caption;
        const char* tip;
    } const tools[] = {{"SBSel", "Select", "Select"},       {"SBPen", "Pen", "Pen"},
                       {"SBLine", "Line", "Line"},          {"SBRect", "Rect", "Rectangle"},
                       {"SBFillrect", "Fill", "Filled rectangle"}, {"SBText", "Text", "Text"}};
    auto* group = new QButtonGroup(this);
    // Button index i is cast to ImageTool32, and toolButton indexes tools_ by the tool. The
    // table's order must therefore follow the enum's order.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton;
        b->setObjectName(tools[i].name);
        b->setText(tools[i].caption);
        b->setToolTip(tools[i].tip);
        b->setCheckable(true);
        group->addButton(b, i);
        row->addWidget(b);
        tools_[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { chooseTool(static_cast<ImageTool32>(i)); });
    }
    // Select is the tool checked at start, as formShow also chooses.
    tools_[0]->setChecked(true);
    sbPic_ = new QToolButton;
    sbPic_->setObjectName("SBPic");
    sbPic_->setText("Picture...");
    sbPic_->setToolTip("Load a bmp picture into the cells");
    row->addWidget(sbPic_);
    connect(sbPic_, &QToolButton::clicked, this, &ImageModeEditor32::sbPicClick);
    row->addStretch(1);

    pclb_ = new QMenu(&form);
    pclb_->setObjectName("Pclb");
    // Builds a disabled menu action that calls an ImageEditor32 member through a pointer-to-member
    // and then repaints; refresh enables each action from the editor's SelectionMenu.
    const auto item = [this](const char* name, const char* caption, void (ImageEditor32::*command)()) {
        QAction* a = pclb_->addAction(caption);
        a->setObjectName(name);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, command] {
            (editor_.*command)();
            refresh();
        });
        return a;
    };
    cut_ = item("Cut2", "Cut", &ImageEditor32::cut);
    copy_ = item("Copy2", "Copy", &ImageEditor32::copy);
    paste_ = item("Paste2", "Paste", &ImageEditor32::paste);
    clear_ = item("ClearSelection", "Clear Selection", &ImageEditor32::clearSelection);
    invert_ = item("InvertSelection", "Invert Selection", &ImageEditor32::invertSelection);

    increase_ = new QAction("Increase Scale", &form);
    increase_->setObjectName("IncreaseScale");
    increase_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    decrease_ = new QAction("DEcrease Scale", &form);
    decrease_->setObjectName("DecreaseScale");
    decrease_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    // The actions are added to the form so the Ctrl+F1 and Ctrl+F2 shortcuts work anywhere in the
    // window; enableTools turns them on only in image mode.
    form.addAction(increase_);
    form.addAction(decrease_);
    connect(increase_, &QAction::triggered, this, [this] { scale(true); });
    connect(decrease_, &QAction::triggered, this, [this] { scale(false); });

    statusBar_ = new QStatusBar;
    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);
    // Panel 2 stretches to take the remaining width. The editor writes its origin text to panel 0
    // and its current text to panel 2; nothing here writes panel 1.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setMinimumWidth(140);
        statusBar_->addWidget(panels_[i], i == 2 ? 1 : 0);
    }

    editor_.onOrigin = [this](const std::string& s) { panels_[0]->setText(QString::fromStdString(s)); };
    editor_.onCurrent = [this](const std::string& s) { panels_[2]->setText(QString::fromStdString(s)); };
    editor_.onPopup = [this](int x, int y) { popupAt(x, y); };
    // Before asking, the editor is pointed at the message's AddText32 stream, or at null once
    // formClosed has reset it. The result is false when no askText is set.
    editor_.askText = [this] {
        editor_.textStream = message_.addText32Stream ? &*message_.addText32Stream : nullptr;
        return askText && askText();
    };
    // The default removal walks the rows from last to first and blanks every column except column
    // 0, then zeroes the item count.
    removeItems = [this] {
        QTableWidget* items = form_.itemGrid();
        for (int r = items->rowCount() - 1; r >= 0; --r)
            for (int c = 1; c < items->columnCount(); ++c)
                if (QTableWidgetItem* cell = items->item(r, c)) cell->setText({});
        message_.rows32.itemCount = 0;
    };
    // The tools stay disabled until image mode is checked.
    enableTools(false);
    // Watching the form's Show and Hide events drives formShow and formClosed.
    form.installEventFilter(this);
}

ImageModeEditor32::~ImageModeEditor32() = default;

QString ImageModeEditor32::statusPanel(int i) const { return panels_[i]->text(); }

// The pop-up menu actions are left alone here because refresh governs them.
void ImageModeEditor32::enableTools(bool on) {
    for (QToolButton* b : tools_) b->setEnabled(on);
    sbPic_->setEnabled(on);
    increase_->setEnabled(on);
    decrease_->setEnabled(on);
}

void ImageModeEditor32::cbImageClick(bool on) {
    // Image mode is this box's state: Enter sends the drawing, the text no longer encodes.
    message_.rows32.imageMode = on;
    {
        // The blocker keeps the box from emitting signals while its state is set from code.
        const QSignalBlocker block(cbImage_);
        cbImage_->setChecked(on);
    }
    MessageTextEdit* edit = form_.rEdit();
    // The text controls are disabled while the drawing is being edited and are enabled again when
    // image mode is left.
    for (QWidget* w : std::initializer_list<QWidget*>{form_.sLeft(), form_.sRight(), form_.cFont(), form_.cSize(),
                                                      form_.cRed()})
        w->setEnabled(!on);
    form_.pbPrv()->setVisible(!on);  // the preview strip's panel gives its place to the grid
    if (on) {
        // Entering image mode removes the effect items, draws the grid and shows the scroll box
        // before it resizes, so fitWindow measures the layout with the grid visible.
        if (removeItems) removeItems();
        form_.sbDemo32()->setEnabled(false);
        form_.bOk()->setEnabled(false);
        drawCellGrid32();
        enableTools(true);
        form_.scrollBox()->show();
        edit->setText(kImageModeText);
        edit->setEnabled(false);
        form_.pcFont()->setCurrentIndex(0);
        drawFloat();
        fitWindow();
    } else {
        enableTools(false);
        form_.scrollBox()->hide();
        // fitWindow runs after the scroll box is hidden, so the window shrinks back to
        // kEditor32Height.
        fitWindow();
        edit->setEnabled(true);
        edit->clear();
        edit->setFocus();
    }
}

void ImageModeEditor32::fitWindow() {
    // The grid takes more room than the preview strip it replaces: the window grows to hold the
    // font tabs, the items and the colour selectors below it, and shrinks back afterwards.
    QLayout* layout = form_.layout();
    // activate() recomputes the layout now, so sizeHint reflects the scroll box that was just
    // shown or hidden.
    layout->activate();
    // With the grid visible the height is the larger of 450 and the layout's hint: a hint of 620
    // gives 620, and a hint of 300 gives 450. Without the grid the height is always 450, and the
    // width never changes.
    const int height = form_.scrollBox()->isVisible() ? std::max(kEditor32Height, layout->sizeHint().height())
                                                      : kEditor32Height;
    form_.setFixedSize(form_.width(), height);
}

void ImageModeEditor32::chooseTool(ImageTool32 tool) {
    editor_.selectTool(tool);
    // Checking the button here keeps the button group in step when the tool is changed from code,
    // as formShow does.
    tools_[static_cast<int>(tool)]->setChecked(true);
    refresh();
}

void ImageModeEditor32::sbPicClick() {
    const auto path = prompts_.openFile({"Open", "Bitmaps (*.bmp)", "bmp", ""});
    // A cancelled dialog returns no path, and nothing changes.
    if (!path) return;
    const PictureResult read = loadPicture(*path);
    // A failed read shows its error and leaves the cells untouched.
    if (!read.ok()) {
        prompts_.message(read.error, Buttons::Ok, Icon::Error);
        return;
    }
    editor_.importPicture(read.picture);
    // Only the Select button is checked here; chooseTool is not called.
    tools_[0]->setChecked(true);
    refresh();
}

void ImageModeEditor32::scale(bool up) {
    // The view is repainted only when the scale call returns true.
    if (up ? editor_.increaseScale() : editor_.decreaseScale()) refresh();
}

void ImageModeEditor32::drawCellGrid32() {
    // Renders the whole grid at z pixels per cell: 96×32 cells at zoom 4 give a 384×128 image.
    const int w = message_.sign32Width, h = message_.sign32Height, z = editor_.zoom();
    // A full redraw already contains every pen cell, so the overlay list is emptied first.
    grid_->penCells.clear();
    // When the sign has no width or height, the old pixmap and size stay as they are.
    if (w <= 0 || h <= 0) return;
    QImage img(w * z, h * z, QImage::Format_RGB32);
    DrawCellGrid32(message_.ledCells32, w, h, z, reinterpret_cast<uint32_t*>(img.bits()),
                   static_cast<size_t>(img.bytesPerLine() / 4));
    grid_->setPixmap(QPixmap::fromImage(std::move(img)));
    grid_->resize(w * z, h * z);
}

// Renders the editor's floating block into the float label at the block's cell position times the
// zoom, or hides the label when the editor has no block.
void ImageModeEditor32::drawFloat() {
    const FloatingLayer& f = editor_.floating();
    const int z = editor_.zoom();
    if (f.empty()) {
        float_->clear();
        float_->hide();
        return;
    }
    const int w = f.width * z, h = f.height * z;
    // Premultiplied ARGB makes a cleared pixel (0) fully transparent over the grid.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    DrawCellGrid32(editor_.floatCells(), f.width, f.height, z, reinterpret_cast<uint32_t*>(img.bits()),
                   static_cast<size_t>(img.bytesPerLine() / 4));
    if (f.look == FloatingLayer::Look::Text) {
        // A text is ORed in when stamped: its dark cells let the drawing below show through.
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                if (line[x] == kCellPaletteArgb[0] || line[x] == kCellOutlineArgb) line[x] = 0;
        }
    }
    {
        // The frame is XORed onto the block's own pixels. An inverted block gets a 2-pixel dashed
        // frame inset by one pixel, and any other look gets a 1-pixel dotted frame on the edge.
        // The scope ends the painter before the image is handed to the pixmap.
        QPainter p(&img);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (f.look == FloatingLayer::Look::Inverted) {
            p.setPen(dottedWhite(2, Qt::DashLine));
            p.drawRect(1, 1, w - 2, h - 2);
        } else {
            p.setPen(dottedWhite());
            p.drawRect(0, 0, w - 1, h - 1);
        }
    }
    float_->setPixmap(QPixmap::fromImage(std::move(img)));
    // A 10×4-cell block at cell (3,2) with zoom 5 sits at (15,10) and measures 50×20 pixels.
    float_->setGeometry(f.left * z, f.top * z, w, h);
    float_->show();
    // raise keeps the block above any other children of the grid.
    float_->raise();
}

void ImageModeEditor32::putFloatDown() {
    editor_.putFloatDown();
    refresh();
}

void ImageModeEditor32::refresh() {
    // The damage record tells what changed since the last call: a full redraw, individual pen
    // cells, or the floating block.
    ImageEditor32::Damage d = editor_.takeDamage();
    if (d.full) {
        drawCellGrid32();
        grid_->update();
    } else {
        const int z = editor_.zoom();
        // Each pen cell fills a rect one pixel larger than the cell so its outline overlaps its
        // neighbours'. For example, cell (2,1) at zoom 4 covers x 8..12 and y 4..8.
        for (auto [c, r] : d.penCells) {
            const int v = editor_.cell(c, r);
            // The pen shows the colour selector's colour until the next full redraw.
            const QRgb argb = v == 0 ? 0xFF000000u : toArgb(message_.rows32.colors[v - 1]);
            const QRect rect(c * z, r * z, z + 1, z + 1);
            grid_->penCells.push_back({rect, argb});
            grid_->update(rect);
        }
    }
    const RubberBand& band = editor_.rubberBand();
    // The band is updated when it is visible now or was visible before, so the old outline is
    // erased once when the band goes away.
    if (band.visible || grid_->band.visible) {
        grid_->band = band;
        grid_->update();
    }
    // The float is re-rendered only when the damage marks it as changed.
    if (d.floating) drawFloat();
    const SelectionMenu& m = editor_.menu();
    cut_->setEnabled(m.cut);
    copy_->setEnabled(m.copy);
    paste_->setEnabled(m.paste);
    clear_->setEnabled(m.clear);
    invert_->setEnabled(m.invert);
}

// Repaints first so the menu items' enabled states match the editor when the menu opens; x and y
// are grid coordinates mapped to the screen.
void ImageModeEditor32::popupAt(int x, int y) {
    refresh();
    pclb_->popup(grid_->mapToGlobal(QPoint(x, y)));
}

// Runs on every Show of the form. It turns image mode off without firing the box's handler,
// enables the text controls, brings back the preview strip and hides the grid.
void ImageModeEditor32::formShow() {
    message_.rows32.imageMode = false;
    {
        const QSignalBlocker block(cbImage_);
        cbImage_->setChecked(false);
    }
    enableTools(false);
    form_.pbPrv()->show();
    form_.rEdit()->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{form_.sLeft(), form_.sRight(), form_.cFont(), form_.cSize(),
                                                      form_.cRed()})
        w->setEnabled(true);
    chooseTool(ImageTool32::Select);
    form_.scrollBox()->hide();
    fitWindow();
    // A new stream is created each time the form is shown, and formClosed drops it on Hide.
    message_.addText32Stream.emplace();
}

void ImageModeEditor32::formClosed() { message_.addText32Stream.reset(); }

// Form events are watched but never consumed. For the float label only press, move and release are
// handled: each is sent to the editor's float handlers in grid coordinates and then consumed.
bool ImageModeEditor32::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &form_) {
        if (e->type() == QEvent::Show) formShow();
        if (e->type() == QEvent::Hide) formClosed();
        return false;
    }
    if (watched != float_) return false;
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    // mapToParent converts from float-label to grid coordinates: a click at (3,4) on a float
    // placed at (15,10) becomes (18,14).
    const auto gridPoint = [this, me] { return float_->mapToParent(me->position().toPoint()); };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        editor_.floatMouseDown(pressedButtons(me->buttons()), gridPoint().x(), gridPoint().y());
        break;
    case QEvent::MouseMove:
        editor_.floatMouseMove(gridPoint().x(), gridPoint().y());
        break;
    case QEvent::MouseButtonRelease:
        editor_.floatMouseUp(pressedButtons(me->button()), gridPoint().x(), gridPoint().y());
        break;
    default:
        return false;
    }
    refresh();
    return true;
}

}  // namespace ledshow
