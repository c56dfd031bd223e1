/*
 * Tests the border effect: drawing simple and pattern rings into a Picture, filling their corners,
 * turning ring lines clockwise or anticlockwise, and laying a BorderAnimation over a frame range
 * of a Show or into a separate demo image. The helpers build rings whose cells carry distinct
 * colours, so each move can be traced back to its source cell. They also list a ring line's cells
 * in clockwise order, check corners against the edge they copy, and read frames back out of the
 * show's plane bytes. Show tests fill a show through the shared fixture. Cells the border leaves
 * alone are compared against a second show filled the same way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "effects/Border.h"
#include "platform/Bytes.h"
#include "support/ShowFixtures.h"

using namespace ledshow;

namespace {

// The Flash test masks 0xFF0000 to read blue, so blue sits in the high byte and red in the low
// byte.
constexpr TColor kLime = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// Inside the ring of thickness t means within t cells of any edge. For 8 x 5 with t = 1 that is
// columns 0 and 7 and rows 0 and 4.
bool inRing(int x, int y, int w, int h, int t) { return x < t || y < t || x >= w - t || y >= h - t; }

// A ring whose every cell has its own colour (1 + x + 100 y), the inside black.
Picture codedRing(int w, int h, int t) {
    // The picture starts all black, and 1 + x + 100 y is never 0, so black always marks an inside
    // cell. The colours stay distinct only while the width is under 100, and the callers here use
    // widths of at most 48.
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inRing(x, y, w, h, t)) p.set(x, y, TColor(1 + x + 100 * y));
    return p;
}

// The cells of one ring line r, clockwise, corners left out.
std::vector<std::pair<int, int>> lineCells(int w, int h, int t, int r) {
    // Every line r uses the same t-based bounds, so all lines have 2 (w - 2t) + 2 (h - 2t) cells.
    // For 9 x 6 with t = 1 that is 7 + 4 + 7 + 4 = 22.
    std::vector<std::pair<int, int>> c;
    for (int x = t; x <= w - t - 1; ++x) c.push_back({x, r});
    for (int y = t; y <= h - t - 1; ++y) c.push_back({w - 1 - r, y});
    for (int x = w - t - 1; x >= t; --x) c.push_back({x, h - 1 - r});
    for (int y = h - t - 1; y >= t; --y) c.push_back({r, y});
    return c;
}

// What the corner rule gives each corner cell, from the picture's own edges.
void expectCornersFollowTheRule(const Picture& p, int t) {
    // Each corner is a t x t block. A cell copies the nearest non-corner cell of either the
    // horizontal line in its row or the vertical line in its column. Diagonal cells go to the line
    // the clockwise walk enters at that corner: top at top-left, right at top-right, bottom at
    // bottom-right, left at bottom-left.
    const int w = p.width, h = p.height;
    for (int y = 0; y < t; ++y)
        for (int x = 0; x < t; ++x) {
            EXPECT_EQ(p.at(x, y), x >= y ? p.at(t, y) : p.at(x, t));
            const int xr = w - 1 - x;
            EXPECT_EQ(p.at(xr, y), y < x ? p.at(w - t - 1, y) : p.at(xr, t));
            const int yb = h - 1 - y;
            EXPECT_EQ(p.at(xr, yb), y <= x ? p.at(w - t - 1, yb) : p.at(xr, h - t - 1));
            EXPECT_EQ(p.at(x, yb), y >= x ? p.at(x, h - t - 1) : p.at(t, yb));
        }
}

TColor pixelOf(const Show& s, uint32_t k, int x, int y) {
    // The pixel bytes are laid out plane after plane, read here as red, green and blue. A plane
    // past planeCount reads as 0.
    const auto px = s.image.framePixels(k, s.geometry);
    const uint32_t i = s.geometry.pixelIndex(x, y), n = s.geometry.planeBytes();
    return makeColor(px[i], s.geometry.planeCount() > 1 ? px[n + i] : 0, s.geometry.planeCount() > 2 ? px[2 * n + i] : 0);
}

std::vector<uint8_t> record(const Show& s, uint32_t k) {
    // The record is copied whole, including its leading tag bytes (two, as the demo test reads
    // them), so tests can compare tags and pixels byte for byte.
    const uint64_t o = ShowImage::recordOffset(k, s.geometry);
    return {s.image.data() + o, s.image.data() + o + s.geometry.recordSize()};
}

BorderAnimation simpleRing(int w, int h, int t, BorderType type, int step, PenStyle style = PenStyle::Solid) {
    BorderAnimation a;
    a.ring = Picture(w, h);
    // The ring is drawn red with lime as the second pen colour. With the default Solid style only
    // red is expected to appear.
    drawSimpleBorder(a.ring, t, style, kRed, kLime);
    a.thickness = t;
    a.type = type;
    a.step = step;
    return a;
}

}  // namespace

TEST(Border, SimpleSolidFixOverThreeFrames) {
    Show show(1 << 16);
    const SignGeometry g{8, 5, 5};
    test::fillShow(show, g, 6);
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t k = 0; k < 6; ++k) before.push_back(record(show, k));
    BorderAnimation a = simpleRing(8, 5, 1, BorderType::Fix, 1);
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    // The range 1..3 is inclusive, and the callback receives (frames done, frames total) once per
    // frame.
    applyBorder(show, a, 1, 3, [&](uint32_t d, uint32_t n) { progress.push_back({d, n}); });
    EXPECT_EQ(progress, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {2, 3}, {3, 3}}));
    // Frames outside the range stay byte-identical, and the frame count does not change.
    for (uint32_t k : {0u, 4u, 5u}) EXPECT_EQ(record(show, k), before[k]) << k;
    EXPECT_EQ(show.image.frameCount(), 6u);
    // This second show is filled the same way and gives the untouched pixels that the bordered
    // frames must still show inside the ring.
    Show original(1 << 16);
    test::fillShow(original, g, 6);
    for (uint32_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(record(show, k)[0], before[k][0]);  // tags stay
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pixelOf(show, k, x, y), inRing(x, y, 8, 5, 1) ? kRed : pixelOf(original, k, x, y)) << x << y;
    }
}

TEST(Border, DashedLinesRepeatOnePatternWithBrushGaps) {
    Picture p(24, 14);
    // With thickness 3 on 24 x 14, the checks below require each row of a line's band to repeat
    // the row nearest the inside. Rows 0 and 1 match row 2, row 13 matches row 11, and columns 0
    // and 23 match columns 2 and 21.
    drawSimpleBorder(p, 3, PenStyle::Dash, kRed, kLime);
    std::set<TColor> seen;
    for (int x = 3; x <= 20; ++x) {
        EXPECT_EQ(p.at(x, 0), p.at(x, 2)) << x;
        EXPECT_EQ(p.at(x, 1), p.at(x, 2)) << x;
        EXPECT_EQ(p.at(x, 13), p.at(x, 11)) << x;
        seen.insert(p.at(x, 2));
    }
    for (int y = 3; y <= 10; ++y) {
        EXPECT_EQ(p.at(0, y), p.at(2, y));
        EXPECT_EQ(p.at(23, y), p.at(21, y));
    }
    EXPECT_EQ(seen, (std::set<TColor>{kRed, kLime}));
    for (int y = 3; y < 11; ++y)
        for (int x = 3; x < 21; ++x) EXPECT_EQ(p.at(x, y), kBlack);  // the inside
    // Each style has its own dashes; a thickness beyond half the sign is held there.
    Picture dot(24, 14), dashDot(24, 14);
    drawSimpleBorder(dot, 1, PenStyle::Dot, kRed, kLime);
    drawSimpleBorder(dashDot, 1, PenStyle::DashDot, kRed, kLime);
    EXPECT_NE(dot.pixels, dashDot.pixels);
    // Thickness is held at min(w, h) / 2 and never drops below 1. So 14 / 2 = 7, 2 / 2 = 1, and a
    // 1 x 1 sign still gets 1.
    EXPECT_EQ(ringThickness(9, 24, 14), 7);
    EXPECT_EQ(ringThickness(4, 1000, 2), 1);
    EXPECT_EQ(ringThickness(4, 1, 1), 1);
}

TEST(Border, FlashShowsTheRingForStepFramesThenABlackRing) {
    Show show(1 << 16);
    const SignGeometry g{6, 6, 4};
    test::fillShow(show, g, 8);
    BorderAnimation a = simpleRing(6, 6, 1, BorderType::Flash, 2);
    // With step 2 the ring shows for two frames, turns black for two, then shows again. Frames
    // 1..6 therefore read red, red, black, black, red, red at the ring cells (3,0) and (5,4).
    applyBorder(show, a, 1, 6);
    const TColor shown[] = {kRed, kRed, kBlack, kBlack, kRed, kRed};
    for (uint32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(pixelOf(show, k, 0, 0) & 0xFF0000, 0u) << "mode 4 has no blue";
        EXPECT_EQ(pixelOf(show, k, 3, 0), shown[k - 1]) << k;
        EXPECT_EQ(pixelOf(show, k, 5, 4), shown[k - 1]) << k;
    }
}

TEST(Border, ClockMovesTheTopEdgeRightOneCellPerStep) {
    const int w = 9, h = 6;
    Picture p = codedRing(w, h, 1);
    // Corners are filled first, so the rotation starts from a ring that already obeys the corner
    // rule.
    fillBorderCorners(p, 1);
    const Picture before = p;
    rotateBorderClockwise(p, 1);
    for (int x = 2; x <= w - 2; ++x) EXPECT_EQ(p.at(x, 0), before.at(x - 1, 0)) << x;
    // With t = 1, corner (0,0) is not part of any line. The top line's first cell (1,0) therefore
    // takes the left line's top cell (0,1).
    EXPECT_EQ(p.at(1, 0), before.at(0, 1));  // the left edge's cell below the corner
    for (int y = 2; y <= h - 2; ++y) EXPECT_EQ(p.at(w - 1, y), before.at(w - 1, y - 1));
    // Through the overlay: each frame turns the ring once more.
    Show show(1 << 16);
    test::fillShow(show, SignGeometry{w, h, 5}, 3);
    BorderAnimation a;
    a.ring = before;
    a.type = BorderType::Clock;
    // The first frame of the range gets one turn and each later frame one more. Frame 1 shows top
    // cells shifted by two, and frame 2 shows (1,0) moved to (4,0), a shift of three.
    applyBorder(show, a, 0, 2);
    for (int x = 3; x <= w - 2; ++x) EXPECT_EQ(pixelOf(show, 1, x, 0), before.at(x - 2, 0)) << x;
    EXPECT_EQ(pixelOf(show, 2, 4, 0), before.at(1, 0));
}

TEST(Border, RotationProperties) {
    // The sizes cover wide, square and thick rings. 5 x 5 with t = 2 leaves a one-cell inside.
    for (auto [w, h, t] : {std::tuple{9, 6, 1}, {12, 10, 3}, {7, 7, 2}, {16, 10, 4}, {5, 5, 2}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " t" << t);
        Picture p = codedRing(w, h, t);
        fillBorderCorners(p, t);
        const Picture start = p;
        rotateBorderClockwise(p, t);
        expectCornersFollowTheRule(p, t);
        rotateBorderAnticlockwise(p, t);
        // One turn each way restores every cell, corners included, because the start picture
        // already had its corners filled.
        EXPECT_EQ(p.pixels, start.pixels);
        rotateBorderAnticlockwise(p, t);
        expectCornersFollowTheRule(p, t);
        rotateBorderClockwise(p, t);
        EXPECT_EQ(p.pixels, start.pixels);
        // A full turn of each line brings back every cell but the corners.
        const size_t turn = lineCells(w, h, t, 0).size();
        for (size_t i = 0; i < turn; ++i) rotateBorderClockwise(p, t);
        for (int r = 0; r < t; ++r)
            for (auto [x, y] : lineCells(w, h, t, r)) EXPECT_EQ(p.at(x, y), start.at(x, y)) << x << "," << y;
        // The inside is never touched.
        for (int y = t; y < h - t; ++y)
            for (int x = t; x < w - t; ++x) EXPECT_EQ(p.at(x, y), kBlack);
    }
}

TEST(Border, ThickRingsTurnWithoutLosingTheirPattern) {
    // Rings as thick as half the smaller side turn (min(W, H) - 1) div 2 lines, whose loops keep
    // every cell, so the whole ring comes back after one loop, in either direction.
    for (auto [w, h, t] : {std::tuple{48, 16, 8}, {16, 48, 8}, {47, 15, 7}, {40, 17, 8}, {20, 16, 5}}) {
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << w << "x" << h << " t" << t << (clockwise ? " Clock" : " AntiClock"));
            const auto turn = [clockwise, t = t](Picture& p) {
                clockwise ? rotateBorderClockwise(p, t) : rotateBorderAnticlockwise(p, t);
            };
            Picture p = codedRing(w, h, t);
            fillBorderCorners(p, t);
            // The first turn recopies the corners from the turning lines. After that, each loop
            // restores the picture exactly.
            turn(p);  // the corners now follow the lines that turn
            const Picture start = p;
            // Only (min(w, h) - 1) / 2 lines can turn. For 48 x 16 with t = 8 that is 7, and the
            // loop is 2 * 34 + 2 * 2 = 72 turns.
            const int turning = std::min(t, (std::min(w, h) - 1) / 2);
            const size_t loop = lineCells(w, h, turning, 0).size();
            for (size_t i = 0; i < loop; ++i) turn(p);
            EXPECT_EQ(p.pixels, start.pixels);
            const std::set<TColor> colours(start.pixels.begin(), start.pixels.end());
            // More than 2 (w + h) distinct colours shows that the band kept many separate cells
            // and was not flattened into a few repeated ones.
            EXPECT_GT(colours.size(), size_t(2 * (w + h)));
        }
    }
}

TEST(Border, PatternWalkCountsColumnsClockwiseAndSkipsShortEdges) {
    // Tile column i holds colour i + 1 in every row of the band (rows 3..7 for b = 5).
    Picture tile(64, 12, kWhite);
    for (int y = 3; y < 8; ++y)
        for (int x = 0; x < 64; ++x) tile.set(x, y, TColor(x + 1 + 0x10000 * (y - 3)));
    const int w = 80, h = 16, b = 5;
    Picture p(w, h, 0x123456);
    // The arguments are thickness b and tile row offset 3, so ring row j takes tile row 3 + j.
    drawPatternBorder(p, tile, b, 3, BorderMode::Single, {});
    // The tile is 64 columns wide, so the column counter wraps. The top line alone covers 80 - 10
    // = 70 columns, which passes 64.
    auto stripAt = [](int column, int row) { return TColor(column % 64 + 1 + 0x10000 * row); };
    int i = 0;
    // The counter i runs on across all four lines, clockwise from the top line's first cell. Only
    // the outer row is checked on the bottom and left lines.
    for (int x = b; x <= w - b - 1; ++x, ++i)
        for (int j = 0; j < b; ++j) ASSERT_EQ(p.at(x, j), stripAt(i, j)) << x;
    for (int y = b; y <= h - b - 1; ++y, ++i)
        for (int k = 0; k < b; ++k) ASSERT_EQ(p.at(w - 1 - k, y), stripAt(i, k)) << y;
    for (int x = w - b - 1; x >= b; --x, ++i) ASSERT_EQ(p.at(x, h - 1), stripAt(i, 0));
    for (int y = h - b - 1; y >= b; --y, ++i) ASSERT_EQ(p.at(0, y), stripAt(i, 0));
    expectCornersFollowTheRule(p, b);
    // The picture started as 0x123456, so a black inside shows that drawing clears it first.
    EXPECT_EQ(p.at(40, 8), kBlack);  // drawn on a cleared picture

    // A sign 10 high with b = 5: the sides have no steps, the counter runs on from top to bottom.
    Picture q(20, 10);
    drawPatternBorder(q, tile, b, 3, BorderMode::Single, {});
    // Here h - b - 1 = 4 is below b = 5, so the side loops never run. The top covers columns 0..9,
    // and the bottom starts at x = 14 with column 10.
    EXPECT_EQ(q.at(19 - b, 9), stripAt(10, 0));
}

TEST(Border, ColoredTilesTakeThePickedColours) {
    // Keys red, lime, yellow and black; white is no key and leaves the cell as cleared.
    Picture tile(64, 12, 0x777777);
    const TColor keys[] = {0x0000FF, 0x00FF00, 0x00FFFF, 0x000000, 0xFFFFFF};
    // Tile row 5 is the band for b = 1 with offset 5, and its columns cycle through the five keys.
    for (int x = 0; x < 64; ++x) tile.set(x, 5, keys[x % 5]);
    PatternColors colors;
    colors.color1 = kBlue;
    colors.color2 = 0x000011;
    colors.color3 = 0x000022;
    colors.color4 = 0x000033;
    Picture p(20, 10);
    // Colored mode maps red, lime, yellow and black to color1..color4, and white leaves the cell
    // at black. The top line starts at x = 1 with tile column 0.
    drawPatternBorder(p, tile, 1, 5, BorderMode::Colored, colors);
    const TColor expect[] = {kBlue, 0x000011, 0x000022, 0x000033, kBlack};
    for (int x = 1; x <= 18; ++x) EXPECT_EQ(p.at(x, 0), expect[(x - 1) % 5]) << x;
    Picture single(20, 10);
    // Single mode copies tile colours as they are. Column 0 is red, and column 4 at x = 5 is
    // white.
    drawPatternBorder(single, tile, 1, 5, BorderMode::Single, colors);
    EXPECT_EQ(single.at(1, 0), 0x0000FFu);
    EXPECT_EQ(single.at(5, 0), kWhite);
}

TEST(Border, PatternPickerRuleByColourMode) {
    const struct {
        TColor in;
        int mode;
        TColor out;
    } cases[] = {{0x00C09080, 0, 0x0000FF}, {0x00C0907F, 0, 0},        {0x00008080, 1, 0x00FFFF},
                 {0x00008000, 1, 0x00FF00}, {0x00000080, 1, 0x0000FF}, {0x00FF7F7F, 1, 0},
                 {0x00FF8040, 2, 0xFFFF00}, {0x00123456, 3, 0x000056}, {0x00123456, 4, 0x003456},
                 {0x00FFFFFF, 5, 0xFEFFFF}};
    // Each case pairs a colour and a colour mode with the expected picked key. Modes 3 and 4
    // appear to keep only the low one and two bytes of 0x123456.
    for (const auto& c : cases) EXPECT_EQ(patternPickerColor(c.in, c.mode), c.out) << std::hex << c.in << " " << c.mode;
}

TEST(Border, DemoOfARangeWritesItsFramesAndLeavesTheShow) {
    Show show(1 << 16);
    const SignGeometry g{6, 4, 3};
    test::fillShow(show, g, 8);
    const auto kept = record(show, 5);
    ByteImage out(1 << 16);
    // Filling 4096 bytes with 0xEE and marking them written makes stale content visible if the
    // demo fails to overwrite it.
    std::memset(out.data(), 0xEE, 4096);
    out.markWritten(4096);
    BorderAnimation a = simpleRing(6, 4, 1, BorderType::Fix, 1);
    // Show frames 4..6 give three demo frames.
    const BorderDemoResult r = renderBorderDemo(show, a, 4, 6, out);
    EXPECT_EQ(r.written, 3u);
    // The header is 20 bytes: frame count as LE32 at offset 1, total size as LE32 at offset 5, and
    // speed at offset 9. Each record is two tag bytes plus framePixelBytes.
    EXPECT_EQ(getLe32(out.data() + 1), 3u);
    EXPECT_EQ(getLe32(out.data() + 5), 20 + 3 * (g.framePixelBytes() + 2));
    EXPECT_EQ(out.at(9), show.image.speed());
    // The demo renders into out only. The show's own record 5 is unchanged.
    EXPECT_EQ(record(show, 5), kept);
    // Frame 1 of the demo is show frame 5 with the ring; tags 0.
    const uint8_t* rec = out.data() + 20 + g.recordSize();
    EXPECT_EQ(rec[0] | rec[1], 0);
    EXPECT_EQ(rec[2 + g.pixelIndex(0, 0)], 0xFF);
    EXPECT_EQ(rec[2 + g.pixelIndex(2, 1)], kept[2 + g.pixelIndex(2, 1)]);
    // An output image too small for the range takes what fits.
    ByteImage small(20 + 2 * g.recordSize() + 3);
    EXPECT_EQ(renderBorderDemo(show, a, 0, 7, small).written, 2u);
    EXPECT_EQ(getLe32(small.data() + 1), 2u);
}

TEST(Border, TinySignsAndStripsAtEveryThickness) {
    Picture tile(64, 12, 0x0000FF);
    // The sizes cover a single cell, one-row and one-column strips, and a 5 x 3 sign. Thickness
    // runs up to 12, far past half of these sides.
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 2}, {1000, 2}, {3, 128}, {5, 3}}) {
        for (int t = 1; t <= 12; ++t) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " t" << t);
            Show show(1 << 20);
            test::fillShow(show, SignGeometry{uint16_t(w), uint16_t(h), 5}, 3);
            for (BorderType type : {BorderType::Fix, BorderType::Flash, BorderType::Clock, BorderType::AntiClock}) {
                BorderAnimation a = simpleRing(w, h, t, type, 3, PenStyle::DashDotDot);
                applyBorder(show, a, 0, 2);
                a.thickness = t;
                // The pattern ring uses offset 0 on the same ring picture, so the same sweep also
                // covers pattern drawing at every size.
                drawPatternBorder(a.ring, tile, t, 0, BorderMode::Colored, {});
                applyBorder(show, a, 0, 2);
                ByteImage out(1 << 20);
                renderBorderDemo(show, a, 0, 2, out);
            }
            // Apart from these calls completing, the only check is that none of the operations
            // adds or drops frames.
            EXPECT_EQ(show.image.frameCount(), 3u);
        }
    }
}
