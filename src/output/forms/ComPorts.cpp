#include "output/forms/ComPorts.h"

#include <QAction>
#include <QMenu>

#include "platform/SerialPorts.h"

namespace ledshow {

int checkedComItem(MainForm& main) {
    const auto& com = main.actions().com;
    for (int i = 0; i < kComItems; ++i)
        if (com[static_cast<size_t>(i)]->isChecked()) return i;
    return -1;
}

void selectCheckedComDevice(MainForm& main, SharedState& state) {
    int item = checkedComItem(main);
    if (item < 0 || state.serialPort->isOpen()) return;
    state.serialPort->setDevice(comDevice(findSerialPorts(state.serialDeviceFolder), item));
}

void refreshComCaptions(MainForm& main, SharedState& state) {
    auto ports = findSerialPorts(state.serialDeviceFolder);
    for (int i = 0; i < kComItems; ++i)
        main.actions().com[static_cast<size_t>(i)]->setText(QString::fromStdString(comCaption(ports, i)));
}

void installComCaptions(MainForm& main, SharedState& state) {
    refreshComCaptions(main, state);
    if (auto* menu = main.findChild<QMenu*>("SettingComport"))
        QObject::connect(menu, &QMenu::aboutToShow, &main, [&main, &state] { refreshComCaptions(main, state); });
}

}  // namespace ledshow
