/*
 * Runs the modal graphic and symbol pickers. The preview boxes show the entries from the
 * selection's top onward; each has a PreviewStrip that a 10 ms timer steps and draws into one
 * shared bitmap before the box takes it as its preview. The subclasses call prepare before run: it
 * loads the entry source, sets the scroll range, selects the preselected entry and starts the mono
 * or colour timer. Scrolling, clicking a box and select keep the scroll bar, the visible entries
 * and the highlighted box in step. Both subclasses add their option controls through finish and
 * turn the selection and options into item bytes on OK.
 */
#include "message/forms/GraphicPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QSpinBox>
#include <QVBoxLayout>

#include "message/LedFonts16.h"
#include "message/forms/PropertyDialogs.h"
#include "platform/qt/BuddyLabel.h"
#include "platform/qt/PictureImage.h"

namespace ledshow {

PreviewBox::PreviewBox(int tag, QWidget* parent) : QWidget(parent), tag_(tag) {
    // Tags start at 0, so the boxes are named PB1, PB2 and onward.
    setObjectName(QString("PB%1").arg(tag + 1));
    // Reads as "No graphic" until loadEntries names its entry.
    showsEntry("Graphic", 0);
    setFocusPolicy(Qt::TabFocus);
    installAccessibility();
    setFixedSize(170, 26);
}

void PreviewBox::showsEntry(const QString& kind, int number) {
    // Example: ("Symbol", 7) gives "Symbol 7"; a number of 0 or less gives "No symbol".
    setAccessibleName(number > 0 ? QString("%1 %2").arg(kind).arg(number)
                                 : QString("No %1").arg(kind.toLower()));
}

void PreviewBox::setPreview(const QImage& image) {
    image_ = image;
    update();
}

void PreviewBox::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    update();
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The preview sits 5 pixels in from the top-left corner of the fixed 170 by 26 box.
    if (!image_.isNull()) p.drawImage(5, 5, image_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    if (selected_) {
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 5));
        p.setBrush(Qt::NoBrush);
        // Inset so the 5-pixel pen stays inside the box.
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void PreviewBox::mousePressEvent(QMouseEvent* e) {
    // Only the left button counts, and only when a handler is set.
    if (e->button() == Qt::LeftButton && pressed) pressed(tag_);
}

void PreviewBox::keyPressEvent(QKeyEvent* e) {
    // Other keys go to QWidget so Tab and the like keep working.
    if (isPressKey(*e)) press();
    else QWidget::keyPressEvent(e);
}

GraphicPickerForm::GraphicPickerForm(const char* objectName, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setModal(true);
    // Both timers run the same tick at 10 ms; prepare starts only the one for mono or colour.
    timer1_.setInterval(10);
    timer2_.setInterval(10);
    connect(&timer1_, &QTimer::timeout, this, [this] { previewTick(); });
    connect(&timer2_, &QTimer::timeout, this, [this] { previewTick(); });
}

void GraphicPickerForm::finish(QLayout* options) {
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(2);
    for (int k = 0; k < kPickerBoxes; ++k) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString("Frame%1").arg(k + 1));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* fl = new QHBoxLayout(frame);
        fl->setContentsMargins(1, 1, 1, 1);
        boxes_[k] = new PreviewBox(k, frame);
        boxes_[k]->pressed = [this](int tag) { pbMouseDown(tag); };
        fl->addWidget(boxes_[k]);
        boxes->addWidget(frame);
    }
    imageScroll_ = new QScrollBar(Qt::Vertical, this);
    imageScroll_->setObjectName("ImageScroll");
    imageScroll_->setPageStep(4);  // large change 4
    // Disabled until prepare gives it a range.
    imageScroll_->setEnabled(false);
    imageScroll_->setAccessibleName("Graphic");
    connect(imageScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        // scrolling_ marks value changes made by the code itself, so only the user's scrolling
        // reaches imageScrollChange.
        if (!scrolling_) imageScrollChange(v);
    });
    l1_ = new QLabel("1", this);
    l1_->setObjectName("L1");
    QFont big = l1_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    l1_->setFont(big);
    l1_->setMinimumWidth(50);
    l1_->setAlignment(Qt::AlignCenter);

    auto* top = new QHBoxLayout;
    top->addLayout(boxes);
    top->addWidget(imageScroll_);
    auto* side = new QVBoxLayout;
    side->addWidget(l1_);
    side->addLayout(options);
    side->addStretch(1);
    top->addLayout(side);

    bbOk_ = new QPushButton("OK", this);
    bbOk_->setObjectName("BBOK");
    bbOk_->setDefault(true);
    bbCancel_ = new QPushButton("Cancel", this);
    bbCancel_->setObjectName("BBCancel");
    connect(bbOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOk_);
    buttons->addWidget(bbCancel_);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    // Fixed at the size the finished layout asks for.
    setFixedSize(sizeHint());
}

void GraphicPickerForm::prepare(const std::string& caption, Entries kind, int count, int selected,
                                bool colour, std::function<GraphicFrames(int)> entry) {
    setWindowTitle(QString::fromStdString(caption));
    // The symbols come without a caption; a reader still hears what the window is.
    setAccessibleName(caption.empty() && kind == Entries::Symbols ? "Symbols" : "");
    entry_ = std::move(entry);
    kind_ = kind;
    colour_ = colour;
    sel_ = {count, 0, -1};
    // A stop left set from an earlier show would otherwise cancel the picker on its first tick.
    if (stopFlag_) *stopFlag_ = false;
    scrolling_ = true;
    // An empty list still gets the range 0..0. Example: count 12 gives 0..11.
    imageScroll_->setRange(0, std::max(0, count - 1));
    imageScroll_->setValue(0);
    imageScroll_->setEnabled(true);
    scrolling_ = false;
    // Entries are loaded around the top, the preselection is forced (which may move the top), and
    // the strips then restart for the final set of entries.
    resetStrips(true);
    loadEntries();
    select(selected, true);
    resetStrips(true);
    loadEntries();
    timer1_.stop();
    timer2_.stop();
    (colour ? timer2_ : timer1_).start();
    // Only one timer runs; this immediate tick fills the boxes before its first timeout.
    previewTick();
    bbOk_->setFocus();
}

bool GraphicPickerForm::run() { return exec() == QDialog::Accepted; }

void GraphicPickerForm::resetStrips(bool positions) {
    for (PreviewStrip& s : strips_) {
        if (positions) s.position = kPreviewStripStart;
        s.frame = 0;
        s.plane1.fill(0);
        s.plane2.fill(0);
    }
}

void GraphicPickerForm::loadEntries() {
    const QString noun = kind_ == Entries::Symbols ? "Symbol" : "Graphic";
    for (int k = 0; k < kPickerBoxes; ++k) {
        const int n = sel_.top + k;
        // Box k shows entry top + k. Example: count 10, top 8: boxes 0 and 1 show entries 9 and
        // 10, and the others get empty frames and read as none.
        const bool shown = entry_ && n < sel_.count;
        strips_[k].entry = shown ? entry_(n) : GraphicFrames{};
        boxes_[k]->showsEntry(noun, shown ? n + 1 : 0);
    }
}

void GraphicPickerForm::select(int n, bool forced) {
    const int top = sel_.top;
    // SelectGraphic32 decides the new selection and top; false means nothing changed and nothing
    // is redrawn.
    if (!SelectGraphic32(sel_, n, forced)) return;
    if (imageScroll_->value() != sel_.selected) {
        scrolling_ = true;
        imageScroll_->setValue(sel_.selected);
        scrolling_ = false;
    }
    // Entries reload only when the visible window moved; otherwise only the highlight changes.
    if (sel_.top != top) loadEntries();
    for (int k = 0; k < kPickerBoxes; ++k) boxes_[k]->setSelected(sel_.top + k == sel_.selected);
}

void GraphicPickerForm::imageScrollChange(int position) {
    // The strips keep their places; only their frames start again.
    select(position, false);
    resetStrips(false);
    loadEntries();
}

void GraphicPickerForm::pbMouseDown(int tag) {
    // An empty list ignores clicks, and so does a box past the last entry.
    if (sel_.count < 1) return;
    // Focus moves to the enabled scroll bar so the arrow keys go on from the clicked entry.
    if (imageScroll_->isEnabled()) imageScroll_->setFocus();
    if (sel_.top + tag < sel_.count) select(sel_.top + tag, true);
}

void GraphicPickerForm::previewTick() {
    // A set stop flag ends the picker as Cancel.
    if (stopFlag_ && *stopFlag_) {
        timer1_.stop();
        timer2_.stop();
        reject();
        return;
    }
    // The label shows the 1-based position of the scroll bar.
    l1_->setText(QString::number(imageScroll_->value() + 1));
    for (int k = 0; k < kPickerBoxes; ++k) {
        // Graphics step their frames; symbols stand. Each strip is drawn into the one bitmap_ and
        // its box takes it before the next strip reuses it.
        stepPreviewStrip(strips_[k], kind_ == Entries::Graphics);
        drawPreviewStrip(strips_[k], colour_, bitmap_);
        boxes_[k]->setPreview(toQImage(bitmap_));
    }
}

void GraphicPickerForm::formClose() {
    timer1_.stop();
    timer2_.stop();
    imageScroll_->setEnabled(false);
}

void GraphicPickerForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // OK takes focus each time the dialog shows.
    bbOk_->setFocus();
}

void GraphicPickerForm::hideEvent(QHideEvent* e) {
    // Every way of hiding the dialog stops both timers and disables the scroll bar.
    formClose();
    QDialog::hideEvent(e);
}

// ---- 16 rows ----

TGraphic::TGraphic(MessageState& message, QWidget* parent) : GraphicPickerForm("Graphic", parent), message_(message) {
    cSpeed_ = new QCheckBox("Double Speed", this);
    cSpeed_->setObjectName("CSpeed");
    auto* options = new QVBoxLayout;
    options->addWidget(cSpeed_);
    finish(options);
}

void TGraphic::showForGraphic(int code, const std::string& caption, const uint8_t* stored) {
    (void)code;
    // Any non-zero colour mode counts as colour and picks the colour graphic list.
    const bool colour = message_.sign16ColorMode != 0;
    const auto& t = ledTables16();
    const GraphicListView* list = colour ? &t.colourGraphics : &t.monoGraphics;
    int selected = 0;
    cSpeed_->setChecked(false);
    cSpeed_->setVisible(true);
    if (stored) {
        const GraphicProps16 p = decodeGraphic16(stored[1]);
        // A negative stored graphic falls back to the first.
        selected = std::max(0, p.graphic);
        cSpeed_->setChecked(p.doubleSpeed);
    }
    prepare(caption, Entries::Graphics, pickerGraphicCount16(colour), selected, colour,
            [list](int n) { return pickerGraphic(*list, n); });
}

void TGraphic::showForSymbols() {
    cSpeed_->setVisible(false);
    // Symbols have no caption, no speed option and mono previews.
    prepare("", Entries::Symbols, kPickerSymbolCount16, 0, false,
            [](int n) { return pickerSymbol16(ledTables16(), n); });
}

bool TGraphic::pickGraphic(int code, const std::string& caption, std::span<uint8_t> item, bool editing) {
    // Fewer than two bytes cannot hold the code and parameter byte.
    if (item.size() < 2) return false;
    showForGraphic(code, caption, editing ? item.data() : nullptr);
    if (!run()) return false;
    item[0] = static_cast<uint8_t>(code);
    // The parameter byte packs the selected entry and the Double Speed box.
    item[1] = encodeGraphic16({selection().selected, cSpeed_->isChecked()});
    return true;
}

std::optional<int> TGraphic::pickSymbol() {
    showForSymbols();
    if (!run()) return std::nullopt;
    // The index of the selected symbol, counted from 0.
    return selection().selected;
}

// ---- 32 to 96 rows ----

TGraphic32::TGraphic32(MessageState& message, QWidget* parent)
    : GraphicPickerForm("Graphic32", parent), message_(message) {
    // This picker closes as Cancel when the message's pickerPreviewStop32 flag is set.
    stopFlag_ = &message_.pickerPreviewStop32;
    cSize_ = new QCheckBox("Double &Size", this);
    cSize_->setObjectName("CSize");
    cInvert_ = new QCheckBox("Invert &Picture", this);
    cInvert_->setObjectName("CInvert");
    cspeed_ = new QComboBox(this);
    cspeed_->setObjectName("Cspeed");
    cspeed_->addItems({"1", "2", "3", "4"});
    auto* lSpeed = new QLabel("Speed :", this);
    lSpeed->setObjectName("LSpeed");
    tieCaption(lSpeed, cspeed_);
    area_ = new WorkAreaBox(8, this);

    auto* options = new QVBoxLayout;
    options->addWidget(cSize_);
    options->addWidget(cInvert_);
    auto* speed = new QHBoxLayout;
    speed->addWidget(lSpeed);
    speed->addWidget(cspeed_);
    options->addLayout(speed);
    options->addWidget(area_);
    finish(options);
}

QSpinBox* TGraphic32::ex1() const { return area_->x1; }
QSpinBox* TGraphic32::ex2() const { return area_->x2; }
QSpinBox* TGraphic32::ey1() const { return area_->y1; }
QSpinBox* TGraphic32::ey2() const { return area_->y2; }

void TGraphic32::showForGraphic(int code, const std::string& caption, const uint8_t* stored) {
    (void)code;
    // The editor's reset: X1 0..H - 8, X2 8..H at H, Y1 0..W - 8, Y2 8..W at W.
    area_->resetRanges(message_.sign32Height, message_.sign32Width);
    GraphicProps32 p;  // unchecked, speed index 3, the first graphic
    if (stored) {
        // The stored item is 8 bytes: bytes 1 and 6 hold the settings, and the work area is read
        // from the item.
        const std::span<const uint8_t, 8> item(stored, 8);
        p = decodeGraphic32(item[1], item[6]);
        area_->setArea(readWorkArea(item));
    }
    cSize_->setChecked(p.doubleSize);
    cInvert_->setChecked(p.invertPicture);
    // Clamped to the four speed entries, 0..3.
    cspeed_->setCurrentIndex(std::clamp(p.speed, 0, 3));

    const bool colour = message_.sign32ColorMode != 0;
    const auto& t = ledTables32();
    const GraphicListView* list = colour ? &t.colourGraphics : &t.monoGraphics;
    prepare(caption, Entries::Graphics, pickerGraphicCount32(colour), std::max(0, p.graphic), colour,
            [list](int n) { return pickerGraphic(*list, n); });
}

GraphicProps32 TGraphic32::props() const {
    // select keeps the scroll bar at the selection, so its value is the chosen graphic; a combo
    // with no current index reads as speed 0.
    return {imageScroll()->value(), cSize_->isChecked(), cInvert_->isChecked(), std::max(0, cspeed_->currentIndex())};
}

WorkArea TGraphic32::area() const { return area_->area(); }

bool TGraphic32::pickGraphic(int code, const std::string& caption, std::span<uint8_t> item, bool editing) {
    // An item shorter than 8 bytes is refused before the picker shows.
    if (item.size() < 8) return false;
    showForGraphic(code, caption, editing ? item.data() : nullptr);
    if (!run()) return false;
    writeGraphicItem32(item.first<8>(), code, props(), area());  // BBOKClick
    return true;
}

}  // namespace ledshow
