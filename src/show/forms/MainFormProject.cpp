// The main window's side of New, Open and Save: which of its procedures each step runs.
#include <QAction>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTimer>

#include "show/forms/MainForm.h"
#include "show/forms/ProjectCommands.h"
#include "show/forms/SignSetupForm.h"

namespace ledshow {

void connectProjectCommands(MainForm& m, ShowHooks& h, ProjectCommands& p, TFSign& sign) {
    MainForm::Actions& a = m.actions();
    auto enableIfConnected = [&m](QAction* act) { act->setEnabled(m.isConnected(act)); };

    h.setTimer1 = [&m](bool on) { on ? m.timer1()->start() : m.timer1()->stop(); };
    // One size for every show that is loaded (New, Open, a live program), whichever tab is in front
    // and however the window was laid out: the scroll box as the form designs it.
    h.canvasBox = [&m] {
        const QSize s = m.scrollBox()->minimumSize();
        return CanvasBox{s.width(), s.height()};
    };
    h.showReplaced = [&m, &a] {
        // New, Open and a live program all name the window after the show they leave open.
        m.setWindowTitle(QString::fromStdString(showCaption(m.state())));
        m.syncFrameScroll();
        m.syncSpeedBar();
        m.enableShowControls();
        m.selectFrame(0, true);
        m.refresh(MainForm::RefreshStart::ClearThumbnails, true);
        a.pen->setChecked(true);
        a.pen->trigger();
        a.fileSave->setEnabled(false);
        a.saveMenu->setEnabled(false);
    };
    h.colorModeApplied = [&m] { m.applyColorModeControls(); };
    h.enableOutputCommands = [&a, enableIfConnected] {
        for (QAction* act : {a.send, a.writeMmc, a.openWiring}) enableIfConnected(act);
    };
    h.showSaved = [&a] {
        a.fileSave->setEnabled(false);
        a.saveMenu->setEnabled(false);
    };
    h.setCaption = [&m](const std::string& s) { m.setWindowTitle(QString::fromStdString(s)); };
    h.showProgress = [&m](const std::string& s) { m.setStatusText(0, QString::fromStdString(s)); };
    h.pumpEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    p.runSignSetup = [&sign] { return sign.exec() == QDialog::Accepted; };
    m.connectLauncher(a.newShow, [&p] { p.newShow(); });
    m.connectLauncher(a.open, [&p] { p.open(); });
    m.connectLauncher(a.fileSave, [&p] { p.save(); });
    m.connectLauncher(a.saveMenu, [&p] { p.save(); });
    m.connectLauncher(a.saveAs, [&p] { p.saveAs(); });
    m.addCloseGuard([&p] { return p.mayClose(); });
}

}  // namespace ledshow
