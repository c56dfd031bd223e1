/*
 * Builds the Add Text dialog, where three edit-and-list columns pick the family, style and size,
 * check boxes add underline and strikeout, and arrow buttons shift the text. renderPreview turns
 * these choices into font_. redraw then renders edit_'s text with font_ at the current offsets
 * into preview_, at the size the target reports. okClick hands preview_ to the target as a 24-bit
 * BMP image. The two constructors differ only in the target, which decides where the size comes
 * from and where the bytes go.
 */
#include "show/forms/AddTextDialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/ScreenPlacement.h"
#include "show/Color.h"
#include "show/TextStamp.h"
#include "show/forms/PictureBox.h"

namespace ledshow {
namespace {

// Copies a Picture into a 32-bit Qt image pixel by pixel through toArgb, so the preview label can
// show it.
QImage toQImage(const Picture& p) {
    QImage img(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < p.width; ++x) line[x] = toArgb(p.at(x, y));
    }
    return img;
}

// Gives the list's items as plain strings in row order, for matchListItem.
std::vector<std::string> itemTexts(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

QListWidget* makeList(const QString& name, const QStringList& items) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    list->addItems(items);
    // Row 0 starts out current, which matches the edit that buildFontAttributes fills with the
    // first item's text.
    list->setCurrentRow(0);
    return list;
}

QLineEdit* makeEdit(const QString& name, const QString& text) {
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

}  // namespace

QFont addTextFont(const QString& family, int points, const AddTextStyle& style) {
    QFont f(family);
    // Qt takes the size in pixels here; pointsToPixels does the conversion from points.
    f.setPixelSize(pointsToPixels(points));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setStrikeOut(style.strikeOut);
    // A smoothed pixel is neither text nor background: the stamp would give it the other colour.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

Picture renderAddText(const QFont& font, const QString& text, int w, int h, int x, int y) {
    // A zero or negative sign size gives an empty picture, which redraw shows by clearing the
    // image.
    if (w <= 0 || h <= 0) return {};
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(toArgb(kTextPaper)));
    {
        // The painter lives in its own scope, so it is destroyed and painting ends before the
        // pixels are read back.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(QColor(toArgb(kTextInk)));
        // (x, y) is the top-left corner of the text, not its baseline.
        p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    }
    Picture out(w, h);
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(row));
        for (int col = 0; col < w; ++col) out.set(col, row, fromArgb(line[col]));
    }
    return out;
}

// The size is read through state on every call, so a geometry change between showings is picked
// up. OK replaces addTextStream.
TFAddText::TFAddText(SharedState& state, QWidget* parent)
    : TFAddText(AddTextTarget{[&state] { return std::pair<int, int>(state.geometry().width, state.geometry().height); },
                              [&state](std::vector<uint8_t> bmp) { state.addTextStream = std::move(bmp); }},
                parent) {}

TFAddText32::TFAddText32(MessageState& message, QWidget* parent)
    : TFAddText(AddTextTarget{[&message] { return std::pair<int, int>(message.sign32Width, message.sign32Height); },
                              [&message](std::vector<uint8_t> bmp) {
                                  // With no AddText32 stream present, OK still closes the dialog,
                                  // but the picture goes nowhere.
                                  if (message.addText32Stream) *message.addText32Stream = std::move(bmp);
                              }},
                parent) {
    setObjectName("FAddText32");
}

TFAddText::TFAddText(AddTextTarget target, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), target_(std::move(target)) {
    setObjectName("FAddText");
    setWindowTitle("Add Text");
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildFontAttributes());
    top->addWidget(buildPreviewPanel(), 1);
    col->addLayout(top);
    edit_ = makeEdit("Edit", {});
    edit_->setAccessibleName("Text");
    col->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("OK");
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("CancelBtn");
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    col->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFAddText::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        redraw();
        // An empty text shows the stock sample line instead of a blank panel; the preview is
        // redrawn either way.
        sample_->setText(t.isEmpty() ? kAddTextSample : t);
    });
    // The first font is built here from the first list items. The sign size is known only at show
    // time, so showEvent draws again.
    renderPreview();
}

QWidget* TFAddText::buildFontAttributes() {
    auto* box = new QGroupBox("Font attributes");
    auto* grid = new QGridLayout(box);
    QStringList families = QFontDatabase::families();
    // Families are sorted case-insensitively. Each edit starts with its list's first item, or
    // stays empty when the list has none.
    families.sort(Qt::CaseInsensitive);
    QStringList styles, sizes;
    for (const char* s : kAddTextStyles) styles << s;
    for (const char* s : kAddTextSizes) sizes << s;
    fontName_ = makeList("FontName", families);
    fontName_->setMinimumWidth(200);
    fontStyle_ = makeList("Fontstyle", styles);
    fontSize_ = makeList("fontsize", sizes);
    auto firstText = [](QListWidget* l) { return l->count() ? l->item(0)->text() : QString(); };
    eFontName_ = makeEdit("EFontName", firstText(fontName_));
    eFontStyle_ = makeEdit("EFontstyle", firstText(fontStyle_));
    eFontSize_ = makeEdit("EFontSize", firstText(fontSize_));
    // A size is a whole number of points; anything else never reaches the font.
    eFontSize_->setValidator(new QIntValidator(1, 999, eFontSize_));
    const struct {
        const char* caption;
        QLineEdit* edit;
        QListWidget* list;
    } columns[] = {{"&Name:", eFontName_, fontName_}, {"St&yle:", eFontStyle_, fontStyle_}, {"&Size:", eFontSize_, fontSize_}};
    for (int c = 0; c < 3; ++c) {
        auto* label = new QLabel(columns[c].caption);
        label->setBuddy(columns[c].edit);
        // Example: "&Name:" becomes "Name list".
        columns[c].list->setAccessibleName(QString(columns[c].caption).remove('&').remove(':') + " list");
        grid->addWidget(label, 0, c);
        grid->addWidget(columns[c].edit, 1, c);
        grid->addWidget(columns[c].list, 2, c);
        // The filter turns Up and Down in each edit into moves through its list; see eventFilter.
        columns[c].edit->installEventFilter(this);
        QListWidget* list = columns[c].list;
        QLineEdit* edit = columns[c].edit;
        // Each column's list and edit are captured by value, so each click handler knows which
        // pair it serves.
        connect(list, &QListWidget::itemClicked, this, [this, list, edit] { takeListItem(list, edit); });
    }
    grid->setColumnStretch(0, 3);
    // Only the name and style edits search as they are typed; the size edit reaches the font only
    // when renderPreview next runs.
    connect(eFontName_, &QLineEdit::textEdited, this, [this] { searchList(fontName_, eFontName_); });
    connect(eFontStyle_, &QLineEdit::textEdited, this, [this] { searchList(fontStyle_, eFontStyle_); });
    cbUnderline_ = new QCheckBox("&Underline");
    cbUnderline_->setObjectName("CBUnderline");
    cbStrikeout_ = new QCheckBox("Stri&keout");
    cbStrikeout_->setObjectName("CBStrikeout");
    // Either box rebuilds the font and the preview. The style comes from the style list's current
    // row, not from the style edit's text.
    connect(cbUnderline_, &QCheckBox::clicked, this, &TFAddText::renderPreview);
    connect(cbStrikeout_, &QCheckBox::clicked, this, &TFAddText::renderPreview);
    auto* checks = new QVBoxLayout;
    checks->addWidget(cbUnderline_);
    checks->addWidget(cbStrikeout_);
    grid->addLayout(checks, 3, 0);
    sample_ = new QLabel(kAddTextSample);
    sample_->setObjectName("Panel");
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setMinimumSize(180, 60);
    // The sample is drawn in red, like the text on the sign.
    sample_->setStyleSheet("color: #ff0000");
    grid->addWidget(sample_, 3, 1, 1, 2);
    return box;
}

QWidget* TFAddText::buildPreviewPanel() {
    auto* outer = new QWidget;
    auto* grid = new QGridLayout(outer);
    // A long strip sign scrolls in its box, so the dialog stays on the screen.
    previewPanel_ = new PictureBox(QSize(640, 400), QSize(260, 140));
    previewPanel_->setObjectName("Panel1");
    previewPanel_->setAccessibleName("Text preview");
    image_ = previewPanel_->image();
    image_->setObjectName("Image");
    grid->addWidget(previewPanel_, 2, 2);
    struct Move {
        const char* name;
        Qt::ArrowType arrow;
        int dx, dy, row, col;
        const char* spoken;  // what a screen reader says for the button
    };
    // Arrows move one pixel and the buttons labelled 5 move five pixels. Their rows and columns
    // place them in a cross around the preview in cell (2, 2).
    const Move moves[] = {
        {"SBUp5", Qt::NoArrow, 0, -5, 0, 2, "Up 5"},        {"SBUp", Qt::UpArrow, 0, -1, 1, 2, "Up 1"},
        {"SBDown", Qt::DownArrow, 0, 1, 3, 2, "Down 1"},    {"SBDown5", Qt::NoArrow, 0, 5, 4, 2, "Down 5"},
        {"SBLeft5", Qt::NoArrow, -5, 0, 2, 0, "Left 5"},    {"SBLeft", Qt::LeftArrow, -1, 0, 2, 1, "Left 1"},
        {"SBRight", Qt::RightArrow, 1, 0, 2, 3, "Right 1"}, {"SBRight5", Qt::NoArrow, 5, 0, 2, 4, "Right 5"},
    };
    for (const Move& m : moves) {
        auto* b = new QToolButton;
        b->setObjectName(m.name);
        b->setAccessibleName(m.spoken);
        if (m.arrow == Qt::NoArrow)
            b->setText("5");
        else
            b->setArrowType(m.arrow);
        grid->addWidget(b, m.row, m.col, Qt::AlignCenter);
        // dx and dy are copied into the handler because the table is local to this function.
        connect(b, &QToolButton::clicked, this, [this, dx = m.dx, dy = m.dy] { moveText(dx, dy); });
    }
    return outer;
}

void TFAddText::showEvent(QShowEvent* e) {
    // The size is read at every show, so each opening uses the target's current size.
    const auto [w, h] = target_.pictureSize();
    // The whole sign is visible while the text is placed (a long strip scrolls): the dialog grows
    // around it.
    previewPanel_->setPictureSize(w, h);
    settleLayout(*this);
    adjustSize();
    // Each showing starts with the text at the picture's top-left corner.
    offsetX_ = offsetY_ = 0;
    // Drawn now, so OK without a change hands over this text at this sign's size.
    redraw();
    edit_->setFocus();
    QDialog::showEvent(e);
}

void TFAddText::renderPreview() {
    bool ok = false;
    const int points = eFontSize_->text().toInt(&ok);
    // An empty, unreadable or non-positive size keeps the last good point size, which starts at 8.
    if (ok && points > 0) points_ = points;
    font_ = addTextFont(eFontName_->text(), points_,
                        addTextStyle(fontStyle_->currentRow(), cbUnderline_->isChecked(), cbStrikeout_->isChecked()));
    sample_->setFont(font_);
    redraw();
}

void TFAddText::redraw() {
    const auto [w, h] = target_.pictureSize();
    // OK encodes preview_, so it has to be redrawn after every change that affects the picture.
    preview_ = renderAddText(font_, edit_->text(), w, h, offsetX_, offsetY_);
    if (preview_.empty())
        image_->clear();
    else
        image_->setPixmap(QPixmap::fromImage(toQImage(preview_)));
}

void TFAddText::moveText(int dx, int dy) {
    // Offsets have no limit. Text moved off the picture is cut, and moving it back restores it.
    offsetX_ += dx;
    offsetY_ += dy;
    redraw();
}

void TFAddText::searchList(QListWidget* list, QLineEdit* edit) {
    // The selection is cleared first, so a text that matches nothing leaves no current row, and
    // the arrow keys then do nothing.
    list->setCurrentRow(-1);
    const ListMatch m = matchListItem(itemTexts(list), edit->text().toStdString());
    // The found row is scrolled to the top even when it is not selected; item gives null for a row
    // out of range.
    if (QListWidgetItem* item = list->item(m.top)) list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    if (m.select) {
        list->setCurrentRow(m.top);
        // A selecting match replaces the typed text with the item's full text.
        edit->setText(list->item(m.top)->text());
    }
}

void TFAddText::takeListItem(QListWidget* list, QLineEdit* edit) {
    // With no current item the edit keeps its text; either way, focus returns to the edit and the
    // font is rebuilt.
    if (QListWidgetItem* item = list->currentItem()) edit->setText(item->text());
    edit->setFocus();
    renderPreview();
}

bool TFAddText::eventFilter(QObject* watched, QEvent* e) {
    // A click into the name edit searches the list as typing does.
    if (e->type() == QEvent::MouseButtonPress && watched == eFontName_) searchList(fontName_, eFontName_);
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return QDialog::eventFilter(watched, e);
    // Only the three edits install this filter, so a watched object that is neither the name edit
    // nor the style edit is the size edit.
    QListWidget* list = watched == eFontName_ ? fontName_ : watched == eFontStyle_ ? fontStyle_ : fontSize_;
    QLineEdit* edit = static_cast<QLineEdit*>(watched);
    const int row = list->currentRow();
    // With no item selected (a typed text that matches none) the arrows have nothing to move from.
    if (row < 0) return true;
    // Moves stop at the first and last rows, and at an end the same item is taken again. The key
    // is consumed in every case.
    if (key == Qt::Key_Down && row < list->count() - 1) list->setCurrentRow(row + 1);
    if (key == Qt::Key_Up && row > 0) list->setCurrentRow(row - 1);
    takeListItem(list, edit);
    return true;
}

void TFAddText::okClick() {
    // Hands over preview_ as it was last drawn, so the picture matches what the dialog shows
    // rather than a fresh render.
    target_.deliver(encodeTextStampStream(preview_));
    accept();
}

}  // namespace ledshow
