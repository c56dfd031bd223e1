// Return in the program's dialogs: in an edit box it clicks only the button a dialog made its
// default on purpose (its OK), never the first button of the dialog or one that had the focus
// before; on a push button with the focus it clicks that button.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "show/forms/MainForm.h"
#include "support/ProgramForms.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// The dialogs where Enter means OK, and their OK button.
const std::map<QString, QString> kEnterMeansOk = {
    {"FSign", "BBOK"},     {"FAddText", "OKBtn"}, {"FAddText32", "OKBtn"}, {"FMovProp", "BOK"},
    {"FRotProp", "BOK"},   {"FMovProp32", "BOK"}, {"FRotProp32", "BOK"},   {"Graphic", "BBOK"},
    {"Graphic32", "BBOK"}, {"FScroll", "BBOK"},
};

// The button QDialog clicks for a Return an edit box passes on, if any.
QString returnClicks(QDialog& d) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->window() == &d && b->isDefault() && b->isVisible()) return b->objectName();
    return {};
}

bool isEditBox(QWidget* w) {
    if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) return true;
    // A spin box's or combo box's own line edit is its box.
    return qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
           !qobject_cast<QComboBox*>(w->parentWidget());
}

struct DialogReturnKey : ::testing::Test {
    test::ProgramForms program{1 << 22};
    void SetUp() override { test::fillShow(program.st->show, SignGeometry{64, 16, 5}, 2); }
    QDialog* dialog(const char* name) { return program.forms.main().findChild<QDialog*>(name); }
};

}  // namespace

TEST_F(DialogReturnKey, AnEditBoxPassesReturnOnlyToTheDialogsOwnOk) {
    const QList<QDialog*> dialogs = program.forms.main().findChildren<QDialog*>();
    ASSERT_GT(dialogs.size(), 20);
    for (QDialog* d : dialogs) {
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d)) << d->objectName().toStdString();
        const QString expected =
            kEnterMeansOk.count(d->objectName()) ? kEnterMeansOk.at(d->objectName()) : QString();
        EXPECT_EQ(returnClicks(*d), expected) << d->objectName().toStdString() << " as it shows";
        // A push button that had the focus once does not take Return over.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->window() == d && b->isVisible() && b->isEnabled()) b->setFocus(Qt::MouseFocusReason);
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (w->window() != d || !w->isVisible() || !w->isEnabled() || !isEditBox(w)) continue;
            w->setFocus(Qt::MouseFocusReason);
            EXPECT_EQ(returnClicks(*d), expected)
                << d->objectName().toStdString() << ", Return in " << w->objectName().toStdString();
        }
        d->hide();
    }
}

TEST_F(DialogReturnKey, ReturnOnAFocusedButtonClicksThatButton) {
    // Cancel beside an OK that Enter means, and Cancel in a dialog without a default button.
    for (const char* name : {"FAddText", "FDelete"}) {
        QDialog* d = dialog(name);
        ASSERT_NE(d, nullptr) << name;
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d)) << name;
        QPushButton* cancel =
            d->findChild<QPushButton*>(QString(name) == "FAddText" ? "CancelBtn" : "BCancel");
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible()) << name;
        EXPECT_EQ(d->result(), QDialog::Rejected) << name;
    }
}
