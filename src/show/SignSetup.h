#pragma once
// The rules of the sign setup dialog that do not need a window: the size ranges of each lighting
// type, how typed sizes are read, the canvas zoom, the Flash preview scale and the wiring reset
// of the Wiring button.
#include <optional>
#include <string>

#include "show/Geometry.h"
#include "show/WiringData.h"

namespace ledshow {

enum class LightingType { General = 0, OneLineStrip = 1, TwoLineStrip = 2 };

struct SizeRange {
    int min, max, position;
};

struct LightingRanges {
    SizeRange height, width;
    bool heightReadOnly;
};

LightingRanges lightingRanges(LightingType t);

// The width edit holds at most "1000" in every lighting type.
std::string capTypedWidth(const std::string& text);

// A typed size as a whole number held to the range; nullopt when the text is not a whole number.
std::optional<int> typedSize(const std::string& text, const SizeRange& r);

// The colour mode of the colour combo's item: "R      Level" (0) is mode 3, "RGB Level" (1) mode 5.
uint8_t colorModeForItem(int item);
// What the Wiring and Design View buttons store until OK: item x 3 + 2.
uint8_t previewColorModeForItem(int item);

// Cell size of the canvas in a scroll box of the given client size.
//   New: (h - 10) div H, limited to (w - 10) div W; 0 becomes 1; signs wider than 384 get 10.
//   Open: the same limit, then anything below 2 becomes 4.
int newShowCanvasZoom(int boxWidth, int boxHeight, const SignGeometry& g);
int openedShowCanvasZoom(int boxWidth, int boxHeight, const SignGeometry& g);

// The ready-effect Flash preview draws narrow signs at twice their size.
int flashPreviewScaleFor(int width);

// Left (or top) that centres a thing of `size` in a box of `box`; 4 when it does not fit.
int centredOffset(int box, int size);

// The Wiring button starts a new wiring: lists and undo levels emptied, colour order cleared and
// the mask set over the sign.
void resetWiringForNewSign(WiringData& wiring, int width, int height);

}  // namespace ledshow
