#pragma once
// The light colour of the manual light effects: a row of 24 swatches, one of them current, and its
// automatic change from frame to frame. Each step either fades the current swatch's colour one
// notch toward black or, after a run of such notches, moves on to the next swatch (forward, or
// backward; at the end of the row either wrapping round or turning back).
//
// The row comes as 24 fixed main colours or as a gradient between two colours ("Snow Bar"), and goes
// to and from palette files: 72 bytes, red, green and blue of each swatch in order, no header.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/TColor.h"

namespace ledshow {

constexpr int kLightSwatches = 24;
constexpr size_t kPaletteFileBytes = 3 * kLightSwatches;
using LightSwatchRow = std::array<TColor, kLightSwatches>;

// The row as the window first shows it, and the 24 main colours of "Main Colors".
extern const LightSwatchRow kDesignLightColors;
extern const LightSwatchRow kMainLightColors;

// The items of the gradient's "From :" and "To :" lists.
enum GradientItem { GBlack, GRed, GGreen, GBlue, GYellow, GAqua, GFuchsia, GWhite, kGradientItems };
extern const std::array<const char*, kGradientItems> kGradientItemNames;
TColor gradientItemColor(int item);

// A caption drawn on a colour is black on light colours (R + G + B above 250), white otherwise.
constexpr bool blackCaptionOn(TColor c) { return redOf(c) + greenOf(c) + blueOf(c) > 250; }

struct LightColors {
    LightSwatchRow swatches = kDesignLightColors;
    int current = 0;        // the swatch captioned "=", -1 when none is
    bool forward = true;    // the direction panel shows ">" (forward) or "<"
    TColor light = kRed;    // the light colour the effects pull in
    TColor directionColor = kRed;  // the direction panel's colour: the current swatch's full colour
    // Caption colours: of each swatch (set only where the row's own rules set them) and of the
    // direction panel.
    std::array<bool, kLightSwatches> captionBlack = filledCaptions();
    bool directionCaptionBlack = true;
    uint8_t fadeCount = 0, holdCount = 0;

    // The controls that steer the stepping.
    int fadeStep = 1;         // "Fade   Step :" 1..32: notches per run
    int changeStep = 3;       // "Change Color Step :" 1..20: runs per swatch
    bool fullWave = false;    // "Full Wave": turn back at the ends of the row instead of wrapping
    bool stepOnMove = false;  // "Color Change" = "Move": the moving effects step the colour too
    bool snowBar = false;     // "Change Color Mode :" = "Snow Bar"
    int firstItem = GBlack, lastItem = GRed;  // "From :" and "To :"

private:
    static std::array<bool, kLightSwatches> filledCaptions() {
        std::array<bool, kLightSwatches> a{};
        a.fill(true);
        return a;
    }
};

// A click on swatch i: it becomes current and gives the light colour.
void selectLightSwatch(LightColors& lc, int i);
// One step of the light colour, once per generated frame.
void stepLightColor(LightColors& lc);
// Fills the row with the 24-step gradient from the "From :" to the "To :" colour; the first swatch
// becomes current.
void fillLightGradient(LightColors& lc);
// "Change Color Mode :" chosen: "Snow Bar" fills the gradient; "Main Colors" puts the main colours
// in the row (the current swatch gives its new colour at once). Either way fading restarts at 1.
void setLightColorMode(LightColors& lc, bool snowBar);

// Palette files. The reader takes at most 72 bytes; swatches the file has no bytes for get 0 in
// the missing channels. Both return why they failed, empty on success; a failed read changes
// nothing, a failed write leaves any old file as it was.
std::array<uint8_t, kPaletteFileBytes> encodePalette(const LightSwatchRow& row);
LightSwatchRow decodePalette(std::span<const uint8_t> bytes);
std::string readPaletteFile(const std::string& path, LightSwatchRow& row);
std::string writePaletteFile(const std::string& path, const LightSwatchRow& row);

}  // namespace ledshow
