#include "output/forms/ComPorts.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "platform/SerialPorts.h"

namespace ledshow {

namespace {

// Each item carries the device its caption names; a checked item keeps it until another item is
// checked, so a rescan after an adapter came or went never moves the choice to another device.
std::string boundPath(const QAction& item) { return item.data().toString().toStdString(); }

}  // namespace

int checkedComItem(MainForm& main) {
    const auto& com = main.actions().com;
    for (int i = 0; i < kComItems; ++i)
        if (com[static_cast<size_t>(i)]->isChecked()) return i;
    return -1;
}

void selectCheckedComDevice(MainForm& main, SharedState& state) {
    int item = checkedComItem(main);
    if (item < 0 || state.serialPort->isOpen()) return;
    const QAction& checked = *main.actions().com[static_cast<size_t>(item)];
    state.serialPort->setDevice(SerialDevice{"COM" + std::to_string(item + 1), boundPath(checked)});
}

void refreshComCaptions(MainForm& main, SharedState& state) {
    const auto ports = findSerialPorts(state.serialDeviceFolder);
    for (int i = 0; i < kComItems; ++i) {
        QAction& item = *main.actions().com[static_cast<size_t>(i)];
        const std::string bound = boundPath(item);
        // An item bound to no device takes what is there now: there is nothing to redirect from.
        if (!item.isChecked() || bound.empty()) {
            item.setData(QString::fromStdString(comDevice(ports, i).path));
            item.setText(QString::fromStdString(comCaption(ports, i)));
            continue;
        }
        const bool present = std::find(ports.begin(), ports.end(), bound) != ports.end();
        item.setText(QString("Com%1 (%2%3)").arg(i + 1).arg(QString::fromStdString(bound)).arg(present ? "" : ", gone"));
    }
}

void installComCaptions(MainForm& main, SharedState& state) {
    refreshComCaptions(main, state);
    if (auto* menu = main.findChild<QMenu*>("SettingComport"))
        QObject::connect(menu, &QMenu::aboutToShow, &main, [&main, &state] { refreshComCaptions(main, state); });
}

}  // namespace ledshow
