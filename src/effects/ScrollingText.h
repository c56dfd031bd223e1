#pragma once
// The scrolling-text effect's core: the speed table, the contour clean-up of the drawn text, the
// text strip the frames are cut from, and the frames themselves (Demo into OutputImage, Apply
// appended to the show). The text is drawn by the dialog; everything after that lives here.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Picture.h"
#include "platform/TColor.h"
#include "show/ByteImage.h"
#include "show/Geometry.h"
#include "show/Show.h"

namespace ledshow {

constexpr int kStripRows = 128;
constexpr int kStripColumns = 10001;
constexpr int kMoveSurfaceWidth = 2000;  // the drawing surface's width for texts that fit in it

// CBSpeed's items: "1/4", "1/3", "1/2", "1", "2", "3", "4".
constexpr int kScrollSpeedCount = 7;
struct ScrollSpeed {
    int columns = 1;        // c: columns the text moves per step
    int framesPerStep = 1;  // b: frames each step is shown
};
ScrollSpeed scrollSpeed(int item);
// N, the last frame number, for a sign W wide and a text A wide; 0 for an unknown item.
uint32_t scrollLastFrame(int item, int signWidth, int textWidth);

enum class ScrollDirection { Left, Right };
enum class ContourMode { Disable, TextColor, Black };

// Pixels of the surface's columns 0 .. textWidth-1 that are neither the text nor the background
// colour (the text's smoothed edges) become black or the text colour, or stay.
void correctContour(Picture& surface, int textWidth, TColor text, TColor back, ContourMode mode);

// Three byte planes (red, green, blue) of 128 rows x 10,001 columns. A column's 128 rows lie
// together, so one sign column of a frame is one copy.
class TextStrip {
public:
    TextStrip() : planes_(3 * size_t(kStripRows) * kStripColumns, 0) {}
    uint8_t at(int plane, int row, int column) const { return planes_[index(plane, row, column)]; }
    void set(int plane, int row, int column, uint8_t v) { planes_[index(plane, row, column)] = v; }
    const uint8_t* column(int plane, int q) const { return &planes_[index(plane, 0, q)]; }
    int width() const { return width_; }  // A: the text's columns held, at most 10,001

    // Takes columns 0 .. textWidth-1 (cut at the strip and the surface) of rows 0 .. rows-1 of the
    // surface; the columns taken are cleared first.
    void rasterize(const Picture& surface, int textWidth, int rows);

private:
    static size_t index(int plane, int row, int column) {
        return (size_t(plane) * kStripColumns + size_t(column)) * kStripRows + size_t(row);
    }
    std::vector<uint8_t> planes_;
    int width_ = 0;
};

struct ScrollRun {
    int speedItem = 3;
    ScrollDirection direction = ScrollDirection::Left;
};

// Frame f of the run: every pixel byte of one frame (P planes of W x H), black where no text falls.
void buildScrollFrame(const TextStrip& strip, const SignGeometry& g, const ScrollRun& run, uint32_t f,
                      std::span<uint8_t> pixels);

// How many frames a run made and how many it would have made.
struct ScrollResult {
    uint32_t written = 0;
    uint32_t wanted = 0;
    bool complete() const { return written == wanted; }
};

// Demo: the N + 1 frames into `output` in the show image's layout, with the show's speed; as many
// as the image holds.
ScrollResult renderScrollDemo(const TextStrip& strip, const SignGeometry& g, const ScrollRun& run, ByteImage& output,
                              uint8_t speed);
// Apply: the N + 1 frames appended to the show (as many as it can take), the last new one current.
ScrollResult appendScrollFrames(const TextStrip& strip, Show& show, const ScrollRun& run);

}  // namespace ledshow
