/*
 * Builds a frameless on-screen keyboard dialog and routes both its button clicks and physical key
 * presses through OnScreenKeyboard. Each key button carries an integer tag. A click calls
 * speedButtonClick at once, while a physical key is queued with the shift state it had and typed
 * on a 100 ms timer tick, its button shown pressed until then. speedButtonClick turns the
 * keyboard's KeyAction into an edit of the editor's text box, a language switch or an insert-mode
 * toggle. Key captions are recomputed from the keyboard's character table whenever shift or
 * language changes.
 */
#include "message/forms/KeyboardForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "message/forms/MessageEditorForm.h"
#include "message/forms/MessageTextEdit.h"
#include "platform/Cp1256.h"

namespace ledshow {
namespace {

// The fixed height of every key button.
constexpr int kKeySize = 34;

// What a screen reader says for a key: a letter is read as it is, anything else by its name.
QString spokenKey(QChar c) {
    // A null character, which updateCaptions passes for a tag with no character, is read as an
    // unused key. For example, '%' is read as "Percent sign", and an unlisted symbol such as '§'
    // as "Key §".
    if (c.isNull()) return "Unused key";
    if (c.isLetter()) return c;
    if (c.isDigit()) return QString("Digit %1").arg(c);
    static const std::map<char16_t, const char*> names = {
        {u'`', "Grave accent"},  {u'~', "Tilde"},         {u'!', "Exclamation mark"}, {u'@', "At sign"},
        {u'#', "Number sign"},   {u'$', "Dollar sign"},   {u'%', "Percent sign"},     {u'^', "Caret"},
        {u'&', "Ampersand"},     {u'*', "Asterisk"},      {u'(', "Left parenthesis"}, {u')', "Right parenthesis"},
        {u'-', "Minus"},         {u'_', "Underscore"},    {u'=', "Equals sign"},      {u'+', "Plus sign"},
        {u'[', "Left bracket"},  {u']', "Right bracket"}, {u'{', "Left brace"},       {u'}', "Right brace"},
        {u'\\', "Backslash"},    {u'|', "Vertical bar"},  {u';', "Semicolon"},        {u':', "Colon"},
        {u'\'', "Apostrophe"},   {u'"', "Quotation mark"}, {u',', "Comma"},          {u'<', "Less-than sign"},
        {u'.', "Full stop"},     {u'>', "Greater-than sign"}, {u'/', "Slash"},        {u'?', "Question mark"},
        {u'\u060C', "Arabic comma"}, {u'\u061B', "Arabic semicolon"}, {u'\u061F', "Arabic question mark"},
        {u'\u00AB', "Left guillemet"}, {u'\u00BB', "Right guillemet"}, {u'\u00F7', "Division sign"},
        {u'\u00D7', "Multiplication sign"}, {u'\u0640', "Tatweel"}};
    const auto it = names.find(c.unicode());
    return it != names.end() ? QString(it->second) : QString("Key %1").arg(c);
}

// Gives a letter's tag from its row on a QWERTY layout. The rows start at tags 29, 41 and 52 and
// run left to right: 'Q' gives 29, 'S' gives 42 and 'M' gives 58. key must be an uppercase ASCII
// code, as Qt::Key_A..Key_Z are.
int letterTag(int key) {
    static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int first[] = {29, 41, 52};
    for (int i = 0; i < 3; ++i)
        if (const char* p = std::strchr(rows[i], key)) return first[i] + int(p - rows[i]);
    return 0;
}

}  // namespace

// Digits 1–9 map to tags 15–23 and 0 maps to 24. Shifted symbols share their base key's tag: '!'
// and '1' both give 15, and ':' and ';' both give 50. Any unlisted key gives 0, which means no
// button.
int keyTagForQtKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return letterTag(key);
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return 15 + (key - Qt::Key_1);
    static const std::map<int, int> keys = {
        {Qt::Key_0, 24},           {Qt::Key_Backspace, 28},   {Qt::Key_Space, 70},       {Qt::Key_End, 65},
        {Qt::Key_Home, 63},        {Qt::Key_Left, 67},        {Qt::Key_Up, 66},          {Qt::Key_Right, 69},
        {Qt::Key_Down, 68},        {Qt::Key_Delete, 64},      {Qt::Key_F1, 2},           {Qt::Key_Semicolon, 50},
        {Qt::Key_Colon, 50},       {Qt::Key_Equal, 26},       {Qt::Key_Plus, 26},        {Qt::Key_Comma, 59},
        {Qt::Key_Less, 59},        {Qt::Key_Minus, 25},       {Qt::Key_Underscore, 25},  {Qt::Key_Period, 60},
        {Qt::Key_Greater, 60},     {Qt::Key_Slash, 61},       {Qt::Key_Question, 61},    {Qt::Key_QuoteLeft, 14},
        {Qt::Key_AsciiTilde, 14},  {Qt::Key_BracketLeft, 39}, {Qt::Key_BraceLeft, 39},   {Qt::Key_Backslash, 27},
        {Qt::Key_Bar, 27},         {Qt::Key_BracketRight, 40}, {Qt::Key_BraceRight, 40}, {Qt::Key_Apostrophe, 51},
        {Qt::Key_QuoteDbl, 51},    {Qt::Key_Exclam, 15},      {Qt::Key_At, 16},          {Qt::Key_NumberSign, 17},
        {Qt::Key_Dollar, 18},      {Qt::Key_Percent, 19},     {Qt::Key_AsciiCircum, 20}, {Qt::Key_Ampersand, 21},
        {Qt::Key_Asterisk, 22},    {Qt::Key_ParenLeft, 23},   {Qt::Key_ParenRight, 24},
    };
    const auto it = keys.find(key);
    return it == keys.end() ? 0 : it->second;
}

// Lays out the keyboard rows top to bottom. Tab, Caps, Enter, Ctrl, Alt (tags 73–79) and Ins are
// added disabled, so keyPressEvent ignores any physical key that maps to them.
TFkey::TFkey(MessageEditorForm& editor, MessageEditorState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), editor_(editor), state_(state) {
    setObjectName("Fkey");
    setWindowTitle("Keyboard");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->setSpacing(2);
    auto* panel1 = new QWidget;
    panel1->setObjectName("Panel1");
    auto* keys = new QVBoxLayout(panel1);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(2);
    const auto row = [keys] {
        auto* r = new QHBoxLayout;
        r->setSpacing(2);
        keys->addLayout(r);
        return r;
    };

    QHBoxLayout* top = row();
    addKey(top, kKeyF1, "F1", 44);
    top->addStretch(1);
    sBitBtn1_ = new QPushButton("Close");
    sBitBtn1_->setObjectName("sBitBtn1");
    sBitBtn1_->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sBitBtn1_);
    // Close accepts the dialog.
    connect(sBitBtn1_, &QPushButton::clicked, this, &QDialog::accept);

    QHBoxLayout* digits = row();
    // The digit row uses tags 14–27 with empty captions that updateCaptions fills in; the letter
    // rows use the tag ranges that letterTag assumes.
    for (int t = 14; t <= 27; ++t) addKey(digits, t, {});
    addKey(digits, kKeyBackspace, "Backspace", 80);
    QHBoxLayout* q = row();
    addKey(q, 73, "Tab", 52, false);
    for (int t = 29; t <= 40; ++t) addKey(q, t, {});
    QHBoxLayout* a = row();
    addKey(a, 74, "Caps", 62, false);
    for (int t = 41; t <= 51; ++t) addKey(a, t, {});
    addKey(a, 75, "Enter", 62, false);
    QHBoxLayout* z = row();
    addKey(z, kKeyShiftLeft, "Shift", 80);
    for (int t = 52; t <= 61; ++t) addKey(z, t, {});
    addKey(z, kKeyShiftRight, "Shift", 80);
    QHBoxLayout* bottom = row();
    addKey(bottom, 76, "Ctrl", 50, false);
    addKey(bottom, 77, "Alt", 50, false);
    // Space has no caption and updateCaptions skips it, so its accessible name is set here.
    addKey(bottom, kKeySpace, {}, 250);
    button(kKeySpace)->setAccessibleName("Space");
    addKey(bottom, 78, "Alt", 50, false);
    addKey(bottom, 79, "Ctrl", 50, false);
    bottom->addSpacing(12);
    addKey(bottom, kKeyIns, "Ins", 40, false);
    addKey(bottom, kKeyHome, "Home", 44);
    addKey(bottom, kKeyDel, "Del", 40);
    addKey(bottom, kKeyEnd, "End", 40);
    QHBoxLayout* arrows = row();
    arrows->addStretch(1);
    addKey(arrows, kKeyLeft, QString::fromUtf8("\u2190"));
    addKey(arrows, kKeyUp, QString::fromUtf8("\u2191"));
    addKey(arrows, kKeyDown, QString::fromUtf8("\u2193"));
    addKey(arrows, kKeyRight, QString::fromUtf8("\u2192"));
    for (auto [tag, name] : {std::pair{kKeyLeft, "Left arrow"}, std::pair{kKeyUp, "Up arrow"},
                             std::pair{kKeyDown, "Down arrow"}, std::pair{kKeyRight, "Right arrow"}})
        button(tag)->setAccessibleName(name);
    outer->addWidget(panel1);

    auto* sb1 = new QStatusBar;
    sb1->setObjectName("SB1");
    sb1->setSizeGripEnabled(false);
    // Panel 0 shows the caret position, panel 1 the language and panel 2 the insert mode; the last
    // panel stretches.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setMinimumWidth(90);
        sb1->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    outer->addWidget(sb1);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    // Queued physical keys are typed one per 100 ms tick.
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &TFkey::timer1Tick);
    updateCaptions();
}

// Creates a fixed-size button and stores it in buttons_ under its tag. A Shift button toggles
// shift, and every other button types through speedButtonClick.
void TFkey::addKey(QBoxLayout* row, int tag, const QString& caption, int width, bool enabled) {
    auto* b = new QToolButton;
    b->setObjectName(QString("Key%1").arg(tag));
    b->setProperty("tag", tag);
    b->setText(caption);
    b->setFixedSize(width, kKeySize);
    b->setEnabled(enabled);
    // Keys never take the focus: physical keys belong to the form.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    buttons_[tag] = b;
    if (tag == kKeyShiftLeft || tag == kKeyShiftRight)
        connect(b, &QToolButton::clicked, this, [this] {
            showShift(!kb_.shift);
            shiftClicked_ = kb_.shift;
        });
    else
        connect(b, &QToolButton::clicked, this, [this, tag] {
            speedButtonClick(tag);
            // A clicked Shift types one capital, as a held Shift released after it would.
            if (shiftClicked_ && isCharacterKey(tag)) showShift(false);
        });
}

QToolButton* TFkey::button(int tag) const {
    const auto it = buttons_.find(tag);
    return it == buttons_.end() ? nullptr : it->second;
}

QString TFkey::panel(int i) const { return panels_[i]->text(); }

// Recaptions every character key except Space for the current shift and language. The keyboard's
// Windows-1256 byte is converted to Unicode, and a 0 byte gives an empty caption that is read as
// "Unused key".
void TFkey::updateCaptions() {
    for (auto [tag, b] : buttons_) {
        if (!isCharacterKey(tag) || tag == kKeySpace) continue;
        const uint8_t ch = keyCharacter(tag, kb_.shift, kb_.persian);
        const QChar c = ch ? QChar(cp1256::toUnicode(ch)) : QChar();
        b->setText(c.isNull() ? QString() : QString(c));
        b->setAccessibleName(spokenKey(c));
    }
}

// Setting shift from any source ends a click-set shift; both Shift buttons become checkable and
// show the state.
void TFkey::showShift(bool on) {
    kb_.shift = on;
    shiftClicked_ = false;
    for (int tag : {kKeyShiftLeft, kKeyShiftRight}) {
        buttons_[tag]->setCheckable(true);
        buttons_[tag]->setChecked(on);
    }
    updateCaptions();
}

void TFkey::showCaret() { panels_[0]->setText(QString::number(editor_.rEdit()->cursorPosition())); }

// Each time the dialog is shown, the keyboard takes the editor's language (Persian unless English
// mode is on), shift is released and all panels are refreshed.
void TFkey::showEvent(QShowEvent* e) {
    kb_.show(!state_.englishMode);
    showShift(false);
    panels_[1]->setText(keyboardLanguageText(kb_.persian, true));
    panels_[2]->setText(keyboardModeText(kb_.insertMode));
    showCaret();
    QDialog::showEvent(e);
}

void TFkey::speedButtonClick(int tag) {
    MessageTextEdit* edit = editor_.rEdit();
    // The keyboard decides the action from the tag, the caret position and the text length.
    const KeyAction a = kb_.press(tag, edit->cursorPosition(), static_cast<int>(edit->text().size()));
    using K = KeyAction::Kind;
    switch (a.kind) {
    case K::None:
        return;
    case K::SwitchLanguage:
        // The language switch goes through the editor's own font click; the keyboard then follows
        // the editor's resulting mode instead of toggling on its own.
        editor_.sFontClick();
        kb_.persian = !state_.englishMode;
        panels_[1]->setText(keyboardLanguageText(kb_.persian, false));
        updateCaptions();
        return;
    case K::ToggleInsert:
        kb_.insertMode = !kb_.insertMode;
        panels_[2]->setText(keyboardModeText(kb_.insertMode));
        return;
    case K::Insert:
    case K::Backspace:
    case K::Delete:
        // Through the box's own edit: the editor hears (position, removed, inserted) and re-encodes.
        state_.pendingEdit = a.pendingEdit;
        // The caret is clamped into 0..length before insert, backspace or del act. After the edit
        // the caret moves to the position the keyboard computed.
        edit->setCursorPosition(std::clamp(edit->cursorPosition(), 0, static_cast<int>(edit->text().size())));
        if (a.kind == K::Insert)
            edit->insert(QString(QChar(cp1256::toUnicode(a.character))));
        else if (a.kind == K::Backspace)
            edit->backspace();
        else
            edit->del();
        edit->setCursorPosition(a.caret);
        break;
    case K::MoveCaret:
        edit->setCursorPosition(a.caret);
        break;
    }
    // None and the two mode actions return early, so only edits and caret moves update the caret
    // panel.
    showCaret();
}

// Escape goes to QDialog's handling. Any other key first aligns the shown shift with the
// modifiers: shift is on only when Shift alone is held, so Shift with Ctrl counts as off. The tag
// comes from the native scan code, or else from the Qt key. A key with no enabled button is
// dropped; any other is queued, shown pressed and typed on the timer.
void TFkey::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(e);
        return;
    }
    const bool shiftOnly = e->modifiers() == Qt::ShiftModifier;
    if (shiftOnly != kb_.shift) showShift(shiftOnly);
    int tag = keyTagForKeyCode(e->nativeScanCode());
    if (tag == 0) tag = keyTagForQtKey(e->key());
    if (tag == 0 || !button(tag) || !button(tag)->isEnabled()) return;
    kb_.enqueue(tag, kb_.shift);
    button(tag)->setDown(true);
    timer1_->start();
}

void TFkey::keyReleaseEvent(QKeyEvent* e) {
    // Releasing the physical Shift clears shift, including a shift set by clicking a Shift button.
    if (e->key() == Qt::Key_Shift) showShift(false);
    QDialog::keyReleaseEvent(e);
}

// Types at most one queued key per tick, showing its button released before its character is
// typed.
void TFkey::timer1Tick() {
    if (const auto key = kb_.dequeue()) {
        button(key->tag)->setDown(false);
        // The key types with the shift it was pressed with, even when Shift is up by now.
        const bool shiftNow = kb_.shift;
        kb_.shift = key->shift;
        speedButtonClick(key->tag);
        kb_.shift = shiftNow;
    }
    // The timer runs only while keys are queued.
    if (kb_.queued() == 0) {
        timer1_->stop();
        // A queue emptied by too many keys leaves no key shown pressed.
        for (auto [t, b] : buttons_) b->setDown(false);
    }
}

}  // namespace ledshow
