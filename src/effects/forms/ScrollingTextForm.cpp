/*
 * Builds and runs the scrolling-text dialog TFMove, together with the free helpers it draws with.
 * Every change to the text, font, Shift or colours calls RenderMoveText. That makes the font with
 * moveTextFont, draws the surface with renderMoveSurface, keeps it in surface_ and shows it in
 * PB1. FormShow resets colours, offset and Shift and draws once at each showing. Demo and Apply
 * rasterize the kept surface into strip_ and pass it, with the speed and direction from run(), to
 * renderScrollDemo or appendScrollFrames. While busy_ is set, both buttons, closing and Cancel do
 * nothing.
 */
#include "effects/forms/ScrollingTextForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "output/forms/DemoAnimForm.h"
#include "platform/BusyGuard.h"
#include "platform/qt/PictureImage.h"
#include "show/AddText.h"
#include "show/forms/ColorPanelWidget.h"
#include "show/forms/ColorSelectButton.h"
#include "show/forms/FullShowRefusal.h"
#include "platform/qt/BuddyLabel.h"

namespace ledshow {

namespace {

// The outline of the cells [0, w) x [0, h) in black, one pixel wide.
void outline(QImage& img, int w, int h) {
    // An empty or negative size draws nothing; with h of 1 the top and bottom edges fall on the
    // same row.
    if (w <= 0 || h <= 0) return;
    const QRgb black = 0xFF000000;
    for (int x = 0; x < w; ++x) {
        img.setPixel(x, 0, black);
        img.setPixel(x, h - 1, black);
    }
    for (int y = 0; y < h; ++y) {
        img.setPixel(0, y, black);
        img.setPixel(w - 1, y, black);
    }
}

}  // namespace

// The first button is checked by id 0 at once, so items must not be empty.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& items) {
    auto* group = new QButtonGroup(box);
    auto* col = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i]);
        // The id is the item's index, so checkedId() gives 0 for the first item, 1 for the second
        // and so on; contour() and run() rely on this.
        group->addButton(b, i);
        col->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

QFont moveTextFont(const QString& family, int points, int styleItem, bool underline) {
    QFont f(family);
    // The pixel size is kept at 1 or more, since a font needs a positive pixel size.
    f.setPixelSize(std::max(1, pointsToPixels(points)));
    // styleItem follows MoveFontStyle's order: item 3 (BoldItalic) sets both bold and italic, item
    // 0 sets neither.
    f.setBold(styleItem == Bold || styleItem == BoldItalic);
    f.setItalic(styleItem == Italic || styleItem == BoldItalic);
    f.setUnderline(underline);
    // Smoothed on purpose: Correct Contour is there to clean the edges it leaves.
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

MoveSurface renderMoveSurface(const QFont& font, const QString& text, int height, int offset, TColor textColor,
                              TColor backColor, ContourMode contour) {
    MoveSurface s;
    QString line = text;
    // CRLF is replaced before the single CR and LF, so a Windows line break becomes one space
    // rather than two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QChar('\n'), QChar(' '));
    line.replace(QChar('\r'), QChar(' '));
    const QFontMetrics fm(font);
    // A text wider than the strip is cut at the strip; the surface grows with the text up to there.
    s.textWidth = std::clamp(fm.horizontalAdvance(line), 0, kStripColumns);
    // The surface is never narrower than kMoveSurfaceWidth, even for an empty text whose textWidth
    // is 0.
    const int w = std::max(kMoveSurfaceWidth, s.textWidth);
    // A height of 0 or less still gives one row; a taller sign is cut at kStripRows.
    const int h = std::clamp(height, 1, kStripRows);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(toArgb(backColor)));
    outline(img, w, h);
    // The second pass outlines one row less, so the last two rows are both black: for h 16, rows
    // 0, 14 and 15 and both end columns. The text's background, painted afterwards, covers any of
    // this outline it overlaps.
    outline(img, w, h - 1);
    {
        // The painter lives only in this block, so painting has ended before the scan lines are
        // read below.
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        // The text stands on its own background, as wide as the text and as high as a line.
        p.fillRect(QRect(0, offset, s.textWidth, fm.height()), QColor::fromRgb(toArgb(backColor)));
        p.setPen(QColor::fromRgb(toArgb(textColor)));
        // The baseline sits ascent below offset, so the text's top is at offset; offset -3 (Shift
        // 3) draws it three rows higher, clipped at the top.
        p.drawText(QPointF(0, offset + fm.ascent()), line);
    }
    s.picture = Picture(w, h);
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 scan lines are arrays of QRgb, one per pixel, so each row is copied cell by
        // cell through fromArgb.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) s.picture.set(x, y, fromArgb(row[x]));
    }
    // The colours are passed with their top byte masked off, and the clean-up covers only the
    // first textWidth columns.
    correctContour(s.picture, s.textWidth, textColor & 0xFFFFFF, backColor & 0xFFFFFF, contour);
    return s;
}

DemoApplyCancel addDemoApplyCancel(QBoxLayout* into) {
    // Each button is added to `into` as it is made; autoDefault off keeps Enter from pressing any
    // of them.
    auto make = [into](const char* caption, const char* name) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        into->addWidget(b);
        return b;
    };
    // A braced list evaluates its items left to right, so the buttons land in the layout as Demo,
    // Apply, Cancel.
    return {make("Demo", "BDemo"), make("Apply", "BApply"), make("Cancel", "BCancel")};
}

// Builds the controls top to bottom, connects them, then fills the font list in FormCreate;
// RenderMoveText is first called by FormShow.
TFMove::TFMove(SharedState& state, Prompts& prompts, DemoAnimForm& player, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      prompts_(prompts),
      player_(player),
      strip_(std::make_unique<TextStrip>()) {
    setObjectName("FMove");
    setWindowTitle("Custom Effect");
    resize(769, 277);
    auto* col = new QVBoxLayout(this);

    rEdit_ = new QPlainTextEdit;
    rEdit_->setObjectName("REdit");
    rEdit_->setAccessibleName("Text");
    rEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    rEdit_->setTabChangesFocus(true);  // Tab moves on through the dialog
    rEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rEdit_->setFixedHeight(60);
    col->addWidget(rEdit_);

    scrollBox_ = new QScrollArea;
    scrollBox_->setObjectName("ScrollBox");
    scrollBox_->setAccessibleName("Text preview");
    pb1_ = new QLabel;
    pb1_->setObjectName("PB1");
    pb1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollBox_->setWidget(pb1_);
    // Only horizontal scrolling: FormShow sizes the box from the sign's height plus a fixed
    // margin.
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(scrollBox_);

    auto* controls = new QHBoxLayout;
    auto* font = new QGridLayout;
    cFontName_ = new QComboBox;
    cFontName_->setObjectName("CFontName");
    nameControl(cFontName_, "Font");
    eFontSize_ = new QSpinBox;
    eFontSize_->setObjectName("EFontSize");
    eFontSize_->setAccessibleName("Font size");
    eFontSize_->setRange(1, 200);
    eFontSize_->setValue(16);
    cFontStyle_ = new QComboBox;
    cFontStyle_->setObjectName("CFontstyle");
    nameControl(cFontStyle_, "Font style");
    cFontStyle_->addItems({"Regular", "Italic", "Bold", "Bold Italic"});
    cbUnderline_ = new QCheckBox("&Underline");
    cbUnderline_->setObjectName("CBUnderline");
    auto* lShift = new QLabel("Shift:");
    lShift->setObjectName("LShift");
    seShift_ = new QSpinBox;
    seShift_->setObjectName("SEShift");
    lShift->setBuddy(seShift_);
    // Shift moves the text up to 32 rows either way; SEShiftChange turns it into moveTextOffset_.
    seShift_->setRange(-32, 32);
    font->addWidget(cFontName_, 0, 0, 1, 2);
    font->addWidget(eFontSize_, 0, 2);
    font->addWidget(cFontStyle_, 1, 0);
    font->addWidget(cbUnderline_, 1, 1);
    auto* shiftRow = new QHBoxLayout;
    shiftRow->addWidget(lShift);
    shiftRow->addWidget(seShift_);
    font->addLayout(shiftRow, 1, 2);
    // The lambda reads the colour mode each time it is asked, so the swatches follow the current
    // geometry rather than the one at construction.
    swatches_ = new ColorSwatchRow("CEP", prompts_, [this] { return int(state_.geometry().colorMode); });
    font->addWidget(swatches_, 2, 0, 1, 2);
    colorSelect_ = new ColorSelectButton("Color Select", prompts_, [this] { return int(state_.geometry().colorMode); },
                                         kRed);
    colorSelect_->setObjectName("CEsColorSelect");
    font->addWidget(colorSelect_, 2, 2);
    controls->addLayout(font);

    auto* speedCol = new QVBoxLayout;
    auto* lSpeed = new QLabel("Speed:");
    cbSpeed_ = new QComboBox;
    cbSpeed_->setObjectName("CBSpeed");
    cbSpeed_->addItems({"1/4", "1/3", "1/2", "1", "2", "3", "4"});
    // Index 3 is "1"; run() passes the index, not the text, so the order of the seven items
    // matters.
    cbSpeed_->setCurrentIndex(3);
    tieCaption(lSpeed, cbSpeed_);
    speedCol->addWidget(lSpeed);
    speedCol->addWidget(cbSpeed_);
    speedCol->addStretch();
    controls->addLayout(speedCol);
    auto* moveBox = new QGroupBox("Move");
    moveBox->setObjectName("RGMove");
    rgMove_ = radioGroup(moveBox, {"Left", "Right"});
    controls->addWidget(moveBox);
    auto* contourBox = new QGroupBox("Correct Contour");
    contourBox->setObjectName("RGContour");
    // Ids 0 to 2 are cast straight to ContourMode by contour().
    rgContour_ = radioGroup(contourBox, {"Disable", "Text Color", "Black"});
    controls->addWidget(contourBox);

    auto* buttons = new QVBoxLayout;
    const DemoApplyCancel b = addDemoApplyCancel(buttons);
    bDemo_ = b.demo;
    bApply_ = b.apply;
    bCancel_ = b.cancel;
    controls->addLayout(buttons);
    col->addLayout(controls);

    // Each change to these controls redraws surface_, which Demo and Apply use as drawn.
    connect(rEdit_, &QPlainTextEdit::textChanged, this, &TFMove::RenderMoveText);
    connect(cFontName_, &QComboBox::currentIndexChanged, this, &TFMove::RenderMoveText);
    connect(eFontSize_, &QSpinBox::valueChanged, this, &TFMove::RenderMoveText);
    connect(cFontStyle_, &QComboBox::currentIndexChanged, this, [this] {
        RenderMoveText();
        rEdit_->setFocus();
    });
    connect(cbUnderline_, &QCheckBox::clicked, this, &TFMove::RenderMoveText);
    connect(seShift_, &QSpinBox::valueChanged, this, &TFMove::SEShiftChange);
    connect(swatches_, &ColorSwatchRow::colorsChanged, this, &TFMove::takeColors);
    connect(colorSelect_, &ColorSelectButton::colorChosen, this, [this](TColor c) {
        // The chosen colour goes into the selected swatch first; takeColors then reads both
        // swatches and redraws.
        swatches_->takeSelectedColor(c);
        takeColors();
    });
    connect(cbSpeed_, &QComboBox::currentIndexChanged, this, [this] { rEdit_->setFocus(); });
    connect(rgMove_, &QButtonGroup::idClicked, this, [this] { rEdit_->setFocus(); });
    // Correct Contour has no handler of its own: the choice takes effect at the next redraw.
    connect(bDemo_, &QPushButton::clicked, this, &TFMove::BDemoClick);
    connect(bApply_, &QPushButton::clicked, this, &TFMove::BApplyClick);
    // Cancel goes through reject(), which is ignored while busy_ is set.
    connect(bCancel_, &QPushButton::clicked, this, &TFMove::reject);
    // Called after the connections; its signal blocker keeps the filling of the font list from
    // redrawing before the dialog has shown.
    FormCreate();
}

TFMove::~TFMove() = default;

void TFMove::FormCreate() {
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    // Adding items to the empty combo changes its current index and would call RenderMoveText; the
    // blocker stops that, and FormShow draws instead.
    const QSignalBlocker block(cFontName_);
    cFontName_->addItems(families);
    cFontName_->setCurrentIndex(0);
}

void TFMove::showEvent(QShowEvent* e) {
    // FormShow runs on every show event, spontaneous ones from the window system included, so
    // colours, offset and Shift reset then too.
    QDialog::showEvent(e);
    FormShow();
}

void TFMove::FormShow() {
    const SignGeometry& g = state_.geometry();
    const int h = std::clamp<int>(g.height, 1, kStripRows);
    scrollBox_->setFixedHeight(h + 27);
    // Colours, offset and Shift start afresh at every showing, before the first drawing, so the
    // surface, Demo and Apply all use what the controls show.
    moveTextColor_ = kRed;
    moveBackColor_ = kBlack;
    moveTextOffset_ = 0;
    {
        const QSignalBlocker block(seShift_);
        // Blocked so the reset does not run SEShiftChange; the single redraw follows below.
        seShift_->setValue(0);
    }
    swatches_->applyColorMode(g.colorMode);
    // RenderMoveText draws with the swatch colours; moveTextColor_ and moveBackColor_ change only
    // in takeColors.
    RenderMoveText();
    // A show with no frame has nothing to scroll over.
    const bool haveFrames = state_.show.exists && state_.show.image.frameCount() > 0;
    bDemo_->setEnabled(haveFrames);
    bApply_->setEnabled(haveFrames);
    rEdit_->setFocus();
}

// checkedId() is -1 when no button is checked; that case is read as 0.
ContourMode TFMove::contour() const { return static_cast<ContourMode>(std::max(0, rgContour_->checkedId())); }

ScrollRun TFMove::run() const {
    // Id 1 is Right; any other id, -1 included, is Left. The speed is the combo index, 0 to 6.
    return {cbSpeed_->currentIndex(), rgMove_->checkedId() == 1 ? ScrollDirection::Right : ScrollDirection::Left};
}

void TFMove::RenderMoveText() {
    const QFont font = moveTextFont(cFontName_->currentText(), eFontSize_->value(), cFontStyle_->currentIndex(),
                                    cbUnderline_->isChecked());
    // The surface is kept in surface_; Demo and Apply rasterize this copy rather than drawing
    // again.
    surface_ = renderMoveSurface(font, rEdit_->toPlainText(), state_.geometry().height, moveTextOffset_,
                                 swatches_->left()->color(), swatches_->right()->color(), contour());
    const QImage img = toQImage(surface_.picture);
    pb1_->setPixmap(QPixmap::fromImage(img));
    // The label takes the image's size so the scroll area can scroll over the whole surface.
    pb1_->resize(img.size());
}

void TFMove::SEShiftChange(int v) {
    // The offset is the negated Shift: Shift 5 gives offset -5, five rows higher.
    moveTextOffset_ = -v;
    RenderMoveText();
    rEdit_->setFocus();
}

void TFMove::takeColors() {
    moveTextColor_ = swatches_->left()->color();
    moveBackColor_ = swatches_->right()->color();
    RenderMoveText();
}

void TFMove::setInputsEnabled(bool on) {
    // Widgets placed through the dialog's layouts are its direct children, and a disabled group
    // box also disables the radio buttons inside it.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(on);
}

void TFMove::BDemoClick() {
    // A click while a run is in progress, or with no show, does nothing.
    if (busy_ || !state_.show.exists) return;
    BusyGuard guard(busy_);
    setInputsEnabled(false);
    const SignGeometry& g = state_.geometry();
    // Only the first textWidth columns and the sign's height are taken from the surface.
    strip_->rasterize(surface_.picture, surface_.textWidth, g.height);
    // The demo is written into state_.outputImage at the show's own speed.
    const ScrollResult r = renderScrollDemo(*strip_, g, run(), state_.outputImage, state_.show.image.speed());
    setInputsEnabled(true);
    // A short run warns with the written and wanted counts; the player opens either way.
    if (!r.complete()) prompts_.message(previewKeptText(r.written, r.wanted), Buttons::Ok, Icon::Warning);
    player_.showPreviewPlayer();
}

void TFMove::BApplyClick() {
    if (busy_ || !state_.show.exists) return;
    // Refused before the text is drawn; the dialog closes as after any Apply, but says it refused so
    // that the show is left unmarked.
    if (refusedAsFull(state_.show, prompts_)) return done(kRefusedAsFull);
    BusyGuard guard(busy_);
    setInputsEnabled(false);
    const SignGeometry& g = state_.geometry();
    strip_->rasterize(surface_.picture, surface_.textWidth, g.height);
    const ScrollResult r = appendScrollFrames(*strip_, state_.show, run());
    setInputsEnabled(true);
    if (!r.complete())
        prompts_.message(framesKeptText(r.written, r.wanted, uint64_t(state_.show.image.frameCount()) + 1),
                         Buttons::Ok, Icon::Warning);
    accept();
}

void TFMove::closeEvent(QCloseEvent* e) {
    // While busy_ is set the close is refused and the dialog stays open.
    if (busy_) return e->ignore();
    QDialog::closeEvent(e);
}

void TFMove::reject() {
    if (!busy_) QDialog::reject();
}

}  // namespace ledshow
