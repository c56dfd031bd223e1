#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>

#include "support/Accessibility.h"
#include "message/forms/GraphicPickers.h"
#include "message/forms/MessageEditorForm.h"
#include "message/forms/PropertyDialogs.h"
#include "message/forms/ScrollSlots.h"
#include "show/forms/ColorPanelWidget.h"
#include "support/ProgramForms.h"

using namespace ledshow;

namespace {

// The windows a user can open: every top-level window of the program but popups (menus, the
// lists of combo boxes), which are met through the controls that open them.
QList<QWidget*> programWindows() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !qobject_cast<QMenu*>(w))
            windows << w;
    return windows;
}

// The windows that take their caption when the program opens them, opened as it opens them: the
// property dialogs for Roll Left, Rotate Center and BMP Scroll, the pickers for a symbol and for
// a graphic item.
const std::map<QString, std::function<void(QWidget*)>>& openers() {
    static const std::map<QString, std::function<void(QWidget*)>> open{
        {"FMovProp", [](QWidget* w) { static_cast<TFMovProp*>(w)->prepare(5); }},
        {"FMovProp32", [](QWidget* w) { static_cast<TFMovProp*>(w)->prepare(5); }},
        {"FRotProp", [](QWidget* w) { static_cast<TFRotProp*>(w)->prepare(24); }},
        {"FRotProp32", [](QWidget* w) { static_cast<TFRotProp*>(w)->prepare(24); }},
        {"FScroll", [](QWidget* w) { static_cast<TFScroll*>(w)->prepare("BMP Scroll", nullptr); }},
        {"Graphic", [](QWidget* w) { static_cast<TGraphic*>(w)->showForSymbols(); }},
        {"Graphic32",
         [](QWidget* w) { static_cast<TGraphic32*>(w)->showForGraphic(71, "Text Right", nullptr); }},
    };
    return open;
}

}  // namespace

// Every window of the program, opened as a screen reader's user meets it: each control it can
// operate has a name that says what it is, and the menus its buttons open are there with named
// items.
TEST(ScreenReaderSweep, EveryWindowNamesEveryControl) {
    test::ProgramForms program;
    const QList<QWidget*> windows = programWindows();
    ASSERT_GT(windows.size(), 20);
    std::string report;
    for (QWidget* w : windows) {
        if (auto open = openers().find(w->objectName()); open != openers().end()) open->second(w);
        w->show();
        QApplication::processEvents();
        // The on-screen keyboard's letter keys are named by their letters.
        const bool keyboard = w->objectName() == "Fkey";
        if (const std::string found = test::namelessControls(*w, keyboard); !found.empty())
            report += "[" + w->objectName().toStdString() + "]\n" + found + "\n";
        w->hide();
    }
    EXPECT_EQ(report, "");
}

// A colour swatch is a button a reader hears with its colour, and the keyboard reaches and presses
// it: Space takes its colour as the left colour, Shift+Space as the right.
TEST(ScreenReaderSweep, SwatchesAreNamedKeyboardButtons) {
    test::ProgramForms program;
    QWidget* border = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FBorder") border = w;
    ASSERT_NE(border, nullptr);
    border->show();
    QApplication::setActiveWindow(border);
    auto* swatch = border->findChild<ColorPanelWidget*>("BPGreen");
    auto* left = border->findChild<ColorPanelWidget*>("BPCLeft");
    auto* right = border->findChild<ColorPanelWidget*>("BPCRight");
    ASSERT_TRUE(swatch && left && right);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(swatch);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), "Colour swatch 3: Green");
    EXPECT_TRUE(a->state().focusable);
    swatch->setColor(0x00603010);  // the name follows the colour
    EXPECT_EQ(a->text(QAccessible::Name), "Colour swatch 3: red 16, green 48, blue 96");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(left)->role(), QAccessible::Graphic);  // shows, takes no press

    swatch->setEnabled(true);  // as a colour mode that shows green leaves it
    swatch->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(swatch->hasFocus());
    QTest::keyClick(swatch, Qt::Key_Space);
    EXPECT_EQ(left->color(), 0x00603010u);
    swatch->setColor(0x000000FF);
    QTest::keyClick(swatch, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(right->color(), 0x000000FFu);
    EXPECT_EQ(left->color(), 0x00603010u);
    // A reader's press action does what Space does.
    swatch->setColor(0x0000FF00);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(left->color(), 0x0000FF00u);
    border->hide();
}

// Each effect family's menu hangs under its button, called as the button is, with its effects as
// named items; a reader's "show menu" action opens it.
TEST(ScreenReaderSweep, EffectMenusHangUnderTheirButtons) {
    test::ProgramForms program;
    for (const char* editor : {"MainForm16", "MainForm32"}) {
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == editor) w = top;
        ASSERT_NE(w, nullptr);
        auto* roll = w->findChild<QToolButton*>("SBRoll");
        ASSERT_NE(roll, nullptr);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(roll);
        ASSERT_EQ(button->childCount(), 1) << editor;
        QAccessibleInterface* menu = button->child(0);
        EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
        EXPECT_EQ(menu->text(QAccessible::Name), "Roll");
        EXPECT_EQ(menu->parent()->object(), roll);
        EXPECT_EQ(button->indexOfChild(menu), 0);
        ASSERT_GT(menu->childCount(), 0);
        QAccessibleInterface* item = menu->child(0);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), roll->menu()->actions().first()->text());
        EXPECT_EQ(item->parent()->object(), roll->menu());
        EXPECT_EQ(menu->indexOfChild(item), 0);
    }
}

// The graphic pickers' boxes are buttons the keyboard picks and a reader names by the entry each
// shows, as the entries scroll; the window is named by its caption, the symbols' by what it holds.
TEST(ScreenReaderSweep, PickerBoxesAreNamedKeyboardButtons) {
    test::ProgramForms program;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = w->findChild<PreviewBox*>("PB2");
        if (!box || box->window() != w) continue;
        const std::string window = w->objectName().toStdString();
        auto* picker = static_cast<GraphicPickerForm*>(w);
        std::string noun = "Graphic";
        if (auto* p16 = qobject_cast<TGraphic*>(w)) {
            p16->showForSymbols();
            noun = "Symbol";
            EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString(),
                      "Symbols");
        } else {
            static_cast<TGraphic32*>(w)->showForGraphic(71, "Text Right", nullptr);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString(),
                      "Text Right");
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(a->role(), QAccessible::Button) << window;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), noun + " 2") << window;
        picker->imageScroll()->setValue(30);  // entries 28..31 in the boxes
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), noun + " 29") << window;
        picker->hide();
        EXPECT_TRUE(a->state().focusable);
        int picked = -1;
        auto before = box->pressed;
        box->pressed = [&picked](int tag) { picked = tag; };
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(picked, 1) << w->objectName().toStdString();
        box->pressed = before;
    }
}
