#pragma once
// What the GIF and SWF dialogs' players keep between showings, checked on a shown dialog whose
// player is playing a movie of several frames: hidden by a click on Cancel it waits at its frame
// and plays on when the dialog is shown again; a player stopped with its Stop button stays stopped.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace ledshow::test {

inline void expectPlayerKeepsItsStateBetweenShowings(QDialog& dlg, const std::function<bool()>& playing,
                                                     const std::function<int()>& frame) {
    auto* cancel = dlg.findChild<QPushButton*>("BCancel");
    auto* play = dlg.findChild<QToolButton*>("PlayBtn");
    auto* stop = dlg.findChild<QToolButton*>("StopBtn");
    ASSERT_TRUE(cancel && play && stop);
    ASSERT_TRUE(playing());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_FALSE(dlg.isVisible());
    EXPECT_FALSE(playing()) << "nobody watches a hidden player";
    const int at = frame();
    dlg.show();
    EXPECT_TRUE(playing());
    EXPECT_EQ(frame(), at);
    EXPECT_FALSE(play->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    dlg.show();
    EXPECT_FALSE(playing());
    EXPECT_TRUE(play->isEnabled());
}

}  // namespace ledshow::test
