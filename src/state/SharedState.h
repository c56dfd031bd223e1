#pragma once
// What the windows share. Made once in main and handed to each window by reference; there are no
// other mutable globals. The two images take their memory lazily, so a new SharedState is cheap.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/LightColors.h"
#include "effects/Palette.h"
#include "message/MessageState.h"
#include "output/DesignLayout.h"
#include "platform/SerialPort.h"
#include "show/ByteImage.h"
#include "show/Color.h"
#include "show/ColorModes.h"
#include "show/Show.h"
#include "show/WiringData.h"

namespace ledshow {

constexpr size_t kBufferCells = static_cast<size_t>(kMapSide) * kMapSide;  // index x * 1024 + y

// The colours picked on the main window and the Light Effects tab's swatches, which the colour
// mode seeds (their own controls arrive with that tab).
struct ColorState {
    TColor left = kRed;
    TColor right = kBlack;
    TColor pen = kRed;
    TColor colorSelect = kRed;  // the "Color Select" picker's value
    TColor colorDialog = kBlack;  // the colour the main window's colour dialog last held
    std::array<TColor, kColorPanelCount> panels = kStandardPanelColors;
    std::array<bool, kColorPanelCount> panelEnabled{};
    // The Light Effects tab: the light colour with its swatch row and stepping, and the two
    // colours of auto move and fade with their swatch rows.
    LightColors lights;
    TColor autoFore = kRed;
    TColor autoBack = kBlack;
    int foreIndex = 0, backIndex = 1;  // the swatch captioned "="
    std::array<TColor, 8> foreSwatches = kStandardPanelColors;
    std::array<TColor, 8> backSwatches = kStandardPanelColors;
    bool lColorModeEnabled = false;
    bool alFuncEnabled = false;
    int alFuncItem = 0;
};

class SharedState {
public:
    explicit SharedState(size_t imageCapacity = kImageCapacity)
        : show(imageCapacity), outputImage(imageCapacity) {}
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    Show show;
    ByteImage outputImage;
    std::vector<TColor> editBuffer = std::vector<TColor>(kBufferCells, 0);
    std::vector<TColor> backBuffer = std::vector<TColor>(kBufferCells, 0);
    ColorState colors;
    WiringData wiring;
    std::string currentPalette = "/";
    std::string paletteList = "!";
    // The Auto Lighting tab's palette cursor: where the automatic effects start in the palette.
    PaletteCursor paletteCursor;
    std::vector<uint8_t> addTextStream;  // the rendered Add Text bitmap on its way to the canvas
    int canvasZoom = 1;
    int flashPreviewScale = 2;
    std::string projectFileName;
    DesignLayout designLayout;  // where each sign pixel sits on the design view's picture
    bool runViewStop = false;   // ends the run view's play loop; set by its Close and the Auto Lighting lists
    // The serial line to the controller, shared by Send, program select and live mode, and the
    // folder the Com menu looks for ports in.
    std::unique_ptr<SerialPort> serialPort = std::make_unique<PosixSerialPort>();
    std::string serialDeviceFolder = "/dev";

    // The message module (both editor families, their players and pickers).
    MessageState message;

    const SignGeometry& geometry() const { return show.geometry; }

    // Sets the left/right colours, the panels and seeds the swatches for the current colour mode.
    void applyColorModeControls();
};

}  // namespace ledshow
