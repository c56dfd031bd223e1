#pragma once
// The border effect's core: the ring drawn along the sign's edges (a simple dashed outline or a
// pattern of tiles), its rotation by one cell, the per-frame overlay (fixed, flashing, running
// either way) and the runs over a frame range (Apply in place, Demo into OutputImage).
//
// Every ring operation reads and writes only cells of the sign (a read outside gives black) and
// holds the ring to half the smaller side of the sign, so thick rings on small signs and strips
// never reach past the pictures. A running ring (Clock, AntiClock) turns at most
// (min(W, H) - 1) div 2 of its lines, so that each of its four edges keeps at least one cell: a
// thicker ring has an empty edge, and what enters a corner square there is lost to the corner rule
// within a few turns. The lines inside those stay where they were drawn.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/Picture.h"
#include "platform/TColor.h"
#include "show/ByteImage.h"
#include "show/Show.h"

namespace ledshow {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };
enum class BorderMode { Simple, Single, Colored };
enum class BorderType { Fix, Flash, Clock, AntiClock };

// The ring's thickness as drawn: t held to 1 .. max(1, min(W, H) div 2).
int ringThickness(int t, int width, int height);
// The lines of a ring t thick that turn: t held to 1 .. max(1, (min(W, H) - 1) div 2).
int turningThickness(int t, int width, int height);

// A simple outline t lines thick: every line carries the pen's dash pattern, the gaps in the brush
// colour; the whole picture is cleared to black first.
void drawSimpleBorder(Picture& ring, int t, PenStyle style, TColor pen, TColor brush);

// The four colours that replace a Colored tile's keys: red, lime, yellow, black.
struct PatternColors {
    TColor color1 = 0x0000FF, color2 = 0x00FF00, color3 = 0x00FFFF, color4 = 0x000000;
};

// A tile pattern b rows thick (strip rows 0 .. b-1 = tile rows rowOffset ..), walked clockwise
// round the cleared picture with a column counter modulo 64, the corners filled by the corner rule.
void drawPatternBorder(Picture& ring, const Picture& tile, int b, int rowOffset, BorderMode mode,
                       const PatternColors& colors);

// Refills the four t x t corner squares from the edges that meet there.
void fillBorderCorners(Picture& ring, int t);
// One cell along the ring, every line of it that turns, then the corners again.
void rotateBorderClockwise(Picture& ring, int t);
void rotateBorderAnticlockwise(Picture& ring, int t);

// What a colour picker of the pattern colours keeps of a colour in each colour mode.
TColor patternPickerColor(TColor c, int colorMode);

// The overlay of one frame after another. Reset() at the start of each run.
struct BorderAnimation {
    Picture ring;  // BorderBitmap: the drawn ring, rotated in place by Clock and AntiClock
    int thickness = 1;
    BorderType type = BorderType::Fix;
    int step = 1;  // UDStep
    uint32_t flashCounter = 0;
    uint32_t flashPeriod = 2;

    void reset() {
        flashCounter = 0;
        flashPeriod = 2 * uint32_t(step < 1 ? 1 : step);
    }
};

// Lays the ring over one frame's pixel bytes (Fix; Flash: the ring for `step` frames, then a black
// ring for as many; Clock / AntiClock: the ring turned `step` cells first) and moves the flash on.
void stepBorderAnimation(BorderAnimation& a, std::span<uint8_t> framePixels, const SignGeometry& g);

// Apply: frames first .. last of the show, in place; progress(done, total) after each frame.
void applyBorder(Show& show, BorderAnimation& a, uint32_t first, uint32_t last,
                 const std::function<void(uint32_t done, uint32_t total)>& progress = {});

struct BorderDemoResult {
    uint32_t written = 0;
    uint32_t wanted = 0;
};
// Demo: the overlaid frames first .. last into `output` in the show image's layout, with the
// show's speed; as many as the image holds.
BorderDemoResult renderBorderDemo(const Show& show, BorderAnimation& a, uint32_t first, uint32_t last,
                                  ByteImage& output, const std::function<void(uint32_t, uint32_t)>& progress = {});

}  // namespace ledshow
