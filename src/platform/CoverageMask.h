#pragma once
// How much of each pixel a filled outline covers, by area: every edge adds the area it leaves to
// its right and the winding it carries into the cells it passes, and one running sum along each row
// turns those into coverage. The work is one step per row an edge crosses plus one per cell it
// passes along a row, however many edges share a row, so an outline of a million edges costs what
// its edges' length costs and no more. Coordinates are pixels, (0, 0) the top left corner of the
// grid; whatever lies outside the grid is cut away, and edges to its left still carry their winding
// into it.
#include <cstdint>
#include <vector>

namespace ledshow {

class CoverageMask {
public:
    CoverageMask(int width, int height);

    // Contours: a move starts one and closes the one before; finish() closes the last.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void quadTo(double cx, double cy, double x, double y);
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

    // The straight pieces a quadratic curve from (x0, y0) is cut into (1 to 1024), wherever it lies.
    static int quadPieces(double x0, double y0, double cx, double cy, double x, double y);

    enum class Rule { NonZero, EvenOdd };
    // The coverage of the pixels the outline reaches, 0..255, in a box of the grid; `stride`
    // bytes a row (a multiple of four). Empty when the outline covers nothing.
    struct Result {
        int x = 0, y = 0, width = 0, height = 0, stride = 0;
        std::vector<uint8_t> alpha;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    Result finish(Rule rule);

    // Rows crossed and cells passed so far by every outline this mask has taken: the work done.
    uint64_t work() const { return work_; }

private:
    void edge(double x0, double y0, double x1, double y1);
    void rowSpans(double x0, double y0, double x1, double y1);
    void closeContour();

    int width_, height_;
    std::vector<float> cells_;  // (width + 2) a row: the column right of the grid takes what is cut there
    int top_, bottom_, left_, right_;  // the cells touched since the last finish
    double startX_ = 0, startY_ = 0, penX_ = 0, penY_ = 0;
    bool open_ = false;
    uint64_t work_ = 0;
};

}  // namespace ledshow
