/*
 * Routes the main window's module action to one of the two message editors. The shared geometry
 * picks 16 rows, 32 rows or neither. The message module is then entered with that geometry and the
 * chosen dialog runs modally, with the 32-row editor drawing its cell grid first.
 */
#include "message/forms/MessageLauncher.h"

#include <QAction>

#include "message/MessageEntry.h"
#include "message/forms/MainForm16.h"
#include "message/forms/MainForm32.h"
#include "show/forms/MainForm.h"
#include "state/SharedState.h"

namespace ledshow {

void bbOrvinClick(SharedState& state, Prompts& prompts, TMainForm16& rows16, TMainForm32& rows32) {
    const SignGeometry& g = state.geometry();
    const MessageEntry entry = chooseMessageEditor(g);
    // A sign that no editor suits only gets an informational message, and the module is never
    // entered.
    if (entry.editor == MessageEditor::None) {
        prompts.message(entry.refusal, Buttons::Ok, Icon::Information);
        return;
    }
    enterMessageModule(state.message, g, entry.editor);
    if (entry.editor == MessageEditor::Rows16) {
        rows16.exec();
    } else {
        rows32.drawCellGrid();
        rows32.exec();
    }
}

void connectMessageModule(MainForm& main, SharedState& state, Prompts& prompts, TMainForm16& rows16,
                          TMainForm32& rows32) {
    main.connectLauncher(main.actions().orvin,
                         [&state, &prompts, &rows16, &rows32] { bbOrvinClick(state, prompts, rows16, rows32); });
}

}  // namespace ledshow
