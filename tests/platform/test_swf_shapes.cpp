// How a fill's edges are chained into contours: which contours come out, in which order, and that
// a crafted shape with tens of thousands of edges at one point costs work in proportion to its
// edges.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/SwfShapes.h"

namespace ledshow {
namespace {

using swf::Edge;
using swf::Path;
using swf::Segment;

Edge line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return {x0, y0, x1, y1, 0, 0, false}; }
Edge curve(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1) { return {x0, y0, x1, y1, cx, cy, true}; }

std::string text(const Path& p) {
    std::string s;
    const auto num = [](float v) { return std::to_string(static_cast<int>(v)); };
    for (const Segment& g : p) {
        if (!s.empty()) s += ' ';
        if (g.kind == Segment::QuadTo) s += "Q" + num(g.cx) + "," + num(g.cy) + " " + num(g.x) + "," + num(g.y);
        else s += (g.kind == Segment::Move ? "M" : "L") + num(g.x) + "," + num(g.y);
    }
    return s;
}

TEST(SwfShapes, ChainingTable) {
    const struct {
        const char* what;
        std::vector<Edge> edges;
        const char* contours;
    } cases[] = {
        {"a square in order", {line(0, 0, 9, 0), line(9, 0, 9, 9), line(9, 9, 0, 9), line(0, 9, 0, 0)}, "M0,0 L9,0 L9,9 L0,9 L0,0"},
        {"a square's edges out of order begin at the first listed",
         {line(9, 0, 9, 9), line(0, 9, 0, 0), line(0, 0, 9, 0), line(9, 9, 0, 9)},
         "M9,0 L9,9 L0,9 L0,0 L9,0"},
        {"of two edges leaving a point, the one listed last goes on",
         {line(0, 0, 5, 5), line(5, 5, 9, 0), line(9, 0, 5, 5), line(5, 5, 0, 9), line(0, 9, 0, 0)},
         "M0,0 L5,5 L0,9 L0,0 M5,5 L9,0 L5,5"},
        {"a broken outline stays open", {line(0, 0, 9, 0), line(9, 0, 9, 9)}, "M0,0 L9,0 L9,9"},
        {"an edge begun as a contour is not taken again",
         {line(1, 1, 5, 5), line(5, 5, 9, 9), line(2, 2, 5, 5), line(5, 5, 1, 1)},
         "M1,1 L5,5 L1,1 M5,5 L9,9 M2,2 L5,5"},
        {"one edge over and over", {line(0, 0, 9, 9), line(0, 0, 9, 9), line(9, 9, 0, 0)}, "M0,0 L9,9 L0,0 M0,0 L9,9"},
        {"curves keep their control points, either way round", {curve(0, 0, 5, -5, 9, 0), curve(0, 0, 5, 5, 9, 0).reversed()},
         "M0,0 Q5,-5 9,0 Q5,5 0,0"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(swf::chainContours(c.edges)), c.contours) << c.what;
}

// The rule stated plainly: from a contour's end, the last edge listed that starts there and is not
// used yet.
Path chainByScanning(const std::vector<Edge>& edges) {
    const size_t n = edges.size();
    std::vector<bool> used(n, false);
    Path p;
    for (size_t first = 0; first < n; ++first) {
        if (used[first]) continue;
        p.push_back({Segment::Move, float(edges[first].x0), float(edges[first].y0), 0, 0});
        for (size_t cur = first; cur < n;) {
            used[cur] = true;
            const Edge& e = edges[cur];
            p.push_back({e.curve ? Segment::QuadTo : Segment::LineTo, float(e.x1), float(e.y1), float(e.cx), float(e.cy)});
            if (e.x1 == edges[first].x0 && e.y1 == edges[first].y0) break;
            size_t next = n;
            for (size_t i = n; i-- > 0 && next == n;)
                if (!used[i] && edges[i].x0 == e.x1 && edges[i].y0 == e.y1) next = i;
            cur = next;
        }
    }
    return p;
}

// Small shapes on a 3 x 3 grid of points, so that many edges meet at each point.
TEST(SwfShapes, ChainingFollowsTheRuleOnCrowdedShapes) {
    std::mt19937 rng(34);
    const auto seg = [](const Segment& g) { return std::tuple{g.kind, g.x, g.y, g.cx, g.cy}; };
    for (int shape = 0; shape < 3000; ++shape) {
        std::vector<Edge> edges(rng() % 25);
        for (Edge& e : edges)
            e = {int32_t(rng() % 3), int32_t(rng() % 3), int32_t(rng() % 3), int32_t(rng() % 3), int32_t(rng() % 7), 1, rng() % 2 == 0};
        const Path got = swf::chainContours(edges), want = chainByScanning(edges);
        ASSERT_EQ(got.size(), want.size()) << "shape " << shape;
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(seg(got[i]), seg(want[i])) << "shape " << shape << ", segment " << i;
    }
}

// Crafted fills with one edge held tens of thousands of times: every edge is looked at once, where
// searching a point's list of edges from its start costs a number of looks that grows with the
// square of the edges.
TEST(SwfShapes, ChainingLooksAtEachEdgeOnce) {
    constexpr int n = 60'000;
    std::vector<Edge> arriving, alternating;
    for (int k = 0; k < n; ++k) arriving.push_back(line(0, 0, 400, 400));
    for (int k = 0; k < n; ++k) arriving.push_back(line(-7, 3, 0, 0));  // each finds every edge at (0, 0) used
    for (int k = 0; k < n; ++k) alternating.push_back(k % 2 ? line(400, 400, 0, 0) : line(0, 0, 400, 400));
    const struct {
        const char* what;
        const std::vector<Edge>& edges;
        size_t segments;
    } cases[] = {{"edges arriving at a point whose edges are all used", arriving, 4u * n},
                 {"one edge there and back", alternating, 3u * n / 2}};
    for (const auto& c : cases) {
        size_t looked = 0;
        const Path p = swf::chainContours(c.edges, &looked);
        EXPECT_EQ(p.size(), c.segments) << c.what;
        EXPECT_LE(looked, c.edges.size()) << c.what;
    }
}

}  // namespace
}  // namespace ledshow
