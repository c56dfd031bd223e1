// The area coverage of filled outlines, checked against the exact area each pixel's square shares
// with the outline (the polygon cut to the square, then its area), not against another rasteriser.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/CoverageMask.h"

namespace ledshow {
namespace {

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;
using Rule = CoverageMask::Rule;

// The part of `poly` on the inner side of the line where coordinate `axis` equals `at`.
Poly cut(const Poly& poly, int axis, double at, bool keepBelow) {
    const auto v = [&](const Pt& p) { return axis == 0 ? p.x : p.y; };
    const auto in = [&](const Pt& p) { return keepBelow ? v(p) <= at : v(p) >= at; };
    Poly out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Pt& a = poly[i];
        const Pt& b = poly[(i + 1) % poly.size()];
        if (in(a)) out.push_back(a);
        if (in(a) != in(b)) {
            const double t = (at - v(a)) / (v(b) - v(a));
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

double area(const Poly& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return std::abs(s) / 2;
}

// The exact share of pixel (x, y) that a convex polygon covers.
double exactCover(const Poly& convex, int x, int y) {
    Poly p = cut(cut(cut(cut(convex, 0, x, false), 0, x + 1, true), 1, y, false), 1, y + 1, true);
    return p.size() < 3 ? 0 : area(p);
}

CoverageMask::Result fill(CoverageMask& m, const std::vector<Poly>& polys, Rule rule = Rule::NonZero) {
    for (const Poly& p : polys) {
        m.moveTo(p[0].x, p[0].y);
        for (size_t i = 1; i < p.size(); ++i) m.lineTo(p[i].x, p[i].y);
    }
    return m.finish(rule);
}

int at(const CoverageMask::Result& r, int x, int y) {
    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) return 0;
    return r.alpha[static_cast<size_t>(y - r.y) * r.stride + (x - r.x)];
}

double total(const CoverageMask::Result& r) {
    double s = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) s += r.alpha[static_cast<size_t>(y) * r.stride + x];
    return s / 255;
}

Poly square(double x, double y, double w, double h, bool clockwise = true) {
    Poly p{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    if (!clockwise) std::reverse(p.begin(), p.end());
    return p;
}

// Random triangles and quadrilaterals of either turning, some reaching past every side of the grid:
// every pixel of the grid within one step of 255 of the exact area.
TEST(CoverageMaskTest, EveryPixelMatchesTheExactAreaOfConvexOutlines) {
    constexpr int W = 24, H = 16;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> xs(-8, W + 8), ys(-6, H + 6);
    CoverageMask m(W, H);  // one mask for all: each finish leaves it clean
    for (int k = 0; k < 300; ++k) {
        Poly p;
        if (k % 3 == 0) {
            p = square(xs(rng), ys(rng), xs(rng) / 2, ys(rng) / 2, k % 2);
        } else {
            p = {{xs(rng), ys(rng)}, {xs(rng), ys(rng)}, {xs(rng), ys(rng)}};
        }
        const CoverageMask::Result r = fill(m, {p});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_NEAR(at(r, x, y), exactCover(p, x, y) * 255, 1.01) << "outline " << k << " pixel " << x << "," << y;
    }
}

// Overlaps: the same turning counts twice (one rule fills it, the other leaves it open); opposite
// turnings cancel under both.
TEST(CoverageMaskTest, FillRulesDecideOverlaps) {
    struct Case {
        bool sameTurning;
        Rule rule;
        int overlap;
    };
    for (const Case c : {Case{true, Rule::NonZero, 255}, Case{true, Rule::EvenOdd, 0}, Case{false, Rule::NonZero, 0},
                         Case{false, Rule::EvenOdd, 0}}) {
        CoverageMask m(20, 20);
        const auto r = fill(m, {square(2, 2, 10, 10), square(6, 6, 10, 10, c.sameTurning)}, c.rule);
        EXPECT_EQ(at(r, 8, 8), c.overlap) << c.sameTurning << int(c.rule);
        EXPECT_EQ(at(r, 3, 3), 255);
        EXPECT_EQ(at(r, 14, 14), 255);
        EXPECT_EQ(at(r, 17, 3), 0);
    }
}

// Curves: a parabola's segment covers two thirds of the triangle of its ends and control point; a
// circle from four cubic arcs covers pi r^2, each within a 32nd of a pixel along its outline.
TEST(CoverageMaskTest, CurvesCoverTheirExactArea) {
    CoverageMask m(64, 64);
    m.moveTo(4, 60);
    m.quadTo(32, 4, 60, 60);
    EXPECT_NEAR(total(m.finish(Rule::NonZero)), 2.0 / 3 * (56 * 56 / 2.0), 0.02 * 136);  // a 32nd of a pixel along the curve

    constexpr double k = 0.5522847498, r = 20, c = 32;
    m.moveTo(c + r, c);
    m.cubicTo(c + r, c + k * r, c + k * r, c + r, c, c + r);
    m.cubicTo(c - k * r, c + r, c - r, c + k * r, c - r, c);
    m.cubicTo(c - r, c - k * r, c - k * r, c - r, c, c - r);
    m.cubicTo(c + k * r, c - r, c + r, c - k * r, c + r, c);
    const auto circle = m.finish(Rule::EvenOdd);
    EXPECT_NEAR(total(circle), M_PI * r * r, 0.02 * 2 * M_PI * r);
    EXPECT_EQ(at(circle, 32, 32), 255);
    EXPECT_EQ(at(circle, 32 + 15, 32 + 15), 0);
}

// Fifty thousand outlines over one another sum exactly: squares turning one way and the other,
// one more clockwise, cover what one square covers, to the pixel, and the work grows with the rows
// and cells the edges pass, not with how many share a row.
TEST(CoverageMaskTest, ManyEdgesSharingRowsStayExactAndCostTheirLength) {
    constexpr int kPairs = 25000;
    CoverageMask m(32, 32);
    std::vector<Poly> copies;
    for (int k = 0; k < 2 * kPairs + 1; ++k) copies.push_back(square(4.25, 4.5, 16, 16, k % 2 == 0));
    const auto r = fill(m, copies);
    EXPECT_EQ(at(r, 10, 10), 255);
    EXPECT_EQ(at(r, 4, 10), 191);   // three quarters
    EXPECT_EQ(at(r, 4, 4), 96);     // three eighths
    EXPECT_EQ(at(r, 25, 10), 0);
    EXPECT_EQ(at(r, 10, 25), 0);
    EXPECT_NEAR(total(r), 16 * 16, 64 * 0.5 / 255);  // the edge pixels rounded to 8 bits
    // Two edges of 17 rows a copy, at most two cells a row.
    EXPECT_LE(m.work(), (2 * kPairs + 1) * 2 * 17 * 2u);
}

// Coordinates no transform should make still leave the mask whole: they are skipped, and huge
// ones are cut at the grid like any other.
TEST(CoverageMaskTest, NonFiniteAndHugeCoordinatesAreHandled) {
    CoverageMask m(8, 8);
    m.moveTo(1, 1);
    m.lineTo(NAN, 3);
    m.lineTo(INFINITY, -INFINITY);
    EXPECT_TRUE(m.finish(Rule::NonZero).empty());
    const auto r = fill(m, {square(-1e12, -1e12, 2e12, 2e12)});
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 8);
    EXPECT_NEAR(total(r), 64, 1e-9);
}

}  // namespace
}  // namespace ledshow
