#pragma once
// The palette controls of the Auto Lighting and Sound Wave tabs (one panel, "sPanel18", that the
// main window moves between the two tabs): the colour grid to drag colours from, the strip of the
// current palette with its cursor, the colour count, the saved-palette combo, the single-colour
// picker and Clear, Delete, Save, Remove.
#include <QWidget>
#include <string>

#include "platform/Prompts.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ledshow {

class ColorSelectButton;
class MainForm;
class SharedState;

class PalettePanel : public QWidget {
    Q_OBJECT
public:
    PalettePanel(MainForm& main, Prompts& prompts, QWidget* parent = nullptr);

    // Redraws the strip, the colour count and, when the saved list changed since it was last
    // shown, the combo; the cursor's divisor follows the palette.
    void refreshPaletteView();

    // Handlers.
    void gridDrop(int x0, int y0, int x1, int y1);
    void palImageClick();
    void bbClearClick();
    void bbDeleteClick();
    void bbSaveClick();
    void bbRemoveClick();
    void cbPaletteChange(int index);
    // The cursor image follows state.paletteCursor (after a drag or an applied effect).
    void placeCursor();

    QWidget* grid() { return grid_; }
    QWidget* strip() { return strip_; }
    QWidget* cursorImage() { return cursor_; }
    QComboBox* combo() { return combo_; }
    QLineEdit* totalColors() { return total_; }
    ColorSelectButton* picker() { return picker_; }

private:
    SharedState& state_;
    QWidget* grid_ = nullptr;
    QWidget* strip_ = nullptr;
    QWidget* cursor_ = nullptr;
    QLineEdit* total_ = nullptr;
    QComboBox* combo_ = nullptr;
    ColorSelectButton* picker_ = nullptr;
    std::string shownList_;
    bool comboShown_ = false;
};

}  // namespace ledshow
