#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/InputHold.h"
#include "support/QtApp.h"

using namespace ledshow;

namespace {

// A window with one edit that has the focus.
struct EditWindow {
    QDialog window;
    QLineEdit* edit = new QLineEdit(&window);
    explicit EditWindow(bool modal = false) {
        (new QVBoxLayout(&window))->addWidget(edit);
        window.setModal(modal);
        window.show();
        edit->setFocus();
    }
};

}  // namespace

TEST(InputHold, HeldWindowsTakeNoInputButEscStopsAndAMessageOpenedMeanwhileIsAnswered) {
    test::qtApp();
    EditWindow before(true);  // the run's own modal window, up when the hold begins
    EditWindow other;
    int escapes = 0;
    {
        const InputHold hold([&escapes] { ++escapes; });
        for (QLineEdit* edit : {before.edit, other.edit}) {
            QTest::keyClick(edit, Qt::Key_A);
            QTest::mouseDClick(edit, Qt::LeftButton);
            EXPECT_EQ(edit->text(), "");
        }
        QTest::keyClick(other.edit, Qt::Key_Escape);
        EXPECT_EQ(escapes, 1);

        // A message the run shows takes the keyboard and the mouse.
        for (const bool byKey : {true, false}) {
            QMessageBox box(QMessageBox::Warning, "Run", "Only some frames were added.", QMessageBox::Ok,
                            &before.window);
            QTimer::singleShot(0, &box, [&box, byKey] {
                if (byKey)
                    QTest::keyClick(&box, Qt::Key_Return);
                else
                    QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            });
            // A message the answer missed is closed after a while, so the test cannot hang.
            QTimer::singleShot(1000, &box, [&box] { box.done(QMessageBox::Cancel); });
            EXPECT_EQ(box.exec(), QMessageBox::Ok)
                << (byKey ? "Enter" : "a click on OK") << " did not answer it";
        }
        EXPECT_EQ(escapes, 1);
    }
    // Once the run ends, the windows take input again.
    QTest::keyClick(other.edit, Qt::Key_B);
    EXPECT_EQ(other.edit->text(), "b");
}
