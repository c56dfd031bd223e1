// The built-in graphics: seeded procedural animations (a ball, a spinner, a car, rain, fireworks,
// a heartbeat) drawn at whatever columns C and frames F a record gets, and the small solver that
// picks C and F so that each list meets its word total exactly.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Symbols.h"
#include "message/LedGraphics.h"

namespace ledfonts {

namespace {

constexpr int kMinColumns = 8, kMaxColumns = 127;

// A small deterministic generator (the same numbers on every machine, unlike std::rand).
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1) {}
    uint32_t next() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    }
    int below(int k) { return static_cast<int>(next() % static_cast<uint32_t>(k)); }
};

// One frame of C columns in two planes, drawn left to right, stored right to left.
struct Frame {
    int w;
    std::vector<uint16_t> a, b;
    explicit Frame(int width) : w(width), a(width), b(width) {}
    void set(int x, int y, int plane) {
        if (x < 0 || x >= w || y < 0 || y > 15) return;
        (plane == 0 ? a : b)[x] |= static_cast<uint16_t>(1u << y);
    }
    void disc(double cx, double cy, double r, int plane) {
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
            for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, plane);
    }
    void line(double x0, double y0, double x1, double y1, int plane) {
        const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= n; ++i)
            set(int(std::lround(x0 + (x1 - x0) * i / n)), int(std::lround(y0 + (y1 - y0) * i / n)), plane);
    }
    std::vector<uint16_t> stored(int plane) const {
        std::vector<uint16_t> v(plane == 0 ? a : b);
        std::reverse(v.begin(), v.end());  // the right-most column first
        return v;
    }
};

enum Kind { Ball, Spinner, Car, Rain, Fireworks, Heartbeat, kKinds };

void drawBall(Frame& fr, double t, Rng& rng) {
    const double r = 2 + rng.below(2);
    const int bounces = 1 + rng.below(3);
    const double x = r + (fr.w - 2 * r - 1) * (t < 0.5 ? 2 * t : 2 - 2 * t);
    const double y = 14 - r - std::abs(std::sin(std::numbers::pi * bounces * t)) * (12 - 2 * r);
    fr.disc(x, y, r, 0);
    fr.set(int(x - r / 2), int(y - r / 2), 1);  // the shine
    for (int c = 0; c < fr.w; ++c) fr.set(c, 15, 1);
}

void drawSpinner(Frame& fr, double t, Rng& rng) {
    const int spokes = 8 + 4 * rng.below(2);
    const double cx = (fr.w - 1) / 2.0, cy = 7.5;
    const int head = int(t * spokes);
    for (int k = 0; k < spokes; ++k) {
        const double ang = 2 * std::numbers::pi * k / spokes;
        const double ex = cx + 7 * std::cos(ang), ey = cy + 7 * std::sin(ang);
        const int age = (head - k + spokes) % spokes;
        if (age < 3) fr.line(cx + 3 * std::cos(ang), cy + 3 * std::sin(ang), ex, ey, age == 0 ? 0 : 1);
        fr.set(int(std::lround(ex)), int(std::lround(ey)), 1);
    }
}

void drawCar(Frame& fr, double t, Rng& rng) {
    const int len = 14 + rng.below(5);
    const double x0 = (fr.w - len) * (1 - t);  // drives from the right edge to the left
    for (int x = 0; x < len; ++x) {
        const int top = x > 3 && x < len - 3 ? 5 : 8;
        for (int y = top; y <= 11; ++y) fr.set(int(x0) + x, y, 0);
    }
    for (int x = 5; x < len - 4; x += 4) fr.set(int(x0) + x, 6, 1), fr.set(int(x0) + x + 1, 6, 1);  // windows
    for (double wx : {x0 + 3, x0 + len - 4}) fr.disc(wx, 12.5, 1.6, 1);
    for (int c = 0; c < fr.w; ++c)
        if ((c + int(t * 16)) % 6 < 3) fr.set(c, 15, 0);
}

void drawRain(Frame& fr, double t, Rng& rng) {
    const int drops = std::max(3, fr.w / 3);
    for (int d = 0; d < drops; ++d) {
        const int x = rng.below(fr.w), phase = rng.below(18), speed = 1 + rng.below(2);
        const int y = int(phase + t * 18 * speed) % 18 - 1;
        fr.set(x, y, 0);
        fr.set(x, y + 1, 0);
        if (y >= 14) fr.set(x - 1, 15, 1), fr.set(x + 1, 15, 1);  // a splash
    }
    for (int c = 0; c < fr.w; ++c)
        if ((c * 7 + 3) % 5 < 3) fr.set(c, 0, 1);  // the cloud's edge
}

void drawFireworks(Frame& fr, double t, Rng& rng) {
    const int bursts = 1 + fr.w / 30;
    for (int k = 0; k < bursts; ++k) {
        const double cx = 4 + rng.below(std::max(1, fr.w - 8)), cy = 4 + rng.below(5);
        const double age = std::fmod(t + rng.below(100) / 100.0, 1.0);  // bursts at different times
        if (age < 0.2) {  // the rocket climbs
            fr.set(int(cx), int(15 - (15 - cy) * age / 0.2), 1);
            continue;
        }
        const double r = (age - 0.2) * 14;
        for (int ray = 0; ray < 12; ++ray) {
            const double ang = 2 * std::numbers::pi * ray / 12;
            fr.set(int(std::lround(cx + r * std::cos(ang))), int(std::lround(cy + r * std::sin(ang) + age * 3)),
                   r < 4 ? 0 : 1);
        }
    }
}

void drawHeartbeat(Frame& fr, double t, Rng& rng) {
    const int period = 16 + rng.below(8);
    const int shift = int(t * period * 2);
    const auto trace = [&](int c) {  // the ECG trace: a flat line with a beat once a period
        switch ((c + shift) % period) {
            case 2: return 10;
            case 3: return 5;
            case 4: return 15;
            case 5: return 11;
            default: return 12;
        }
    };
    const int heartWidth = fr.w >= 24 ? 12 : 0;  // the heart sits at the left when there is room
    for (int c = heartWidth; c + 1 < fr.w; ++c) fr.line(c, trace(c), c + 1, trace(c + 1), 0);
    if (!heartWidth) return;
    const double r = (int(t * 4) % 2) ? 2.5 : 2.0;  // the heart beats
    const double cx = 5.5, top = 4;
    fr.disc(cx - r, top, r, 1), fr.disc(cx + r, top, r, 1);
    for (int y = 0; y <= int(2 * r + 1); ++y) fr.line(cx - 2 * r + y, top + y, cx + 2 * r - y, top + y, 1);
}

void draw(int kind, Frame& fr, double t, uint32_t seed) {
    Rng rng(seed);  // the same picture elements in every frame
    switch (kind) {
        case Ball: drawBall(fr, t, rng); break;
        case Spinner: drawSpinner(fr, t, rng); break;
        case Car: drawCar(fr, t, rng); break;
        case Rain: drawRain(fr, t, rng); break;
        case Fireworks: drawFireworks(fr, t, rng); break;
        default: drawHeartbeat(fr, t, rng); break;
    }
}

struct Plan {
    int columns, frames, planes;
    bool fixed;  // named by the recipe: the solver leaves it alone
    int payload() const { return planes * frames * columns; }
};

bool contains(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

// Picks C and F for every record so the list takes exactly `words` words.
std::vector<Plan> solve(const GraphicListRecipe& r) {
    std::vector<Plan> plans;
    for (int n = 1; n <= r.records; ++n) {
        Rng rng(r.seed * 7919 + n);
        Plan p{24 + rng.below(80), 3 + rng.below(8), contains(r.twoPlane, n) ? 2 : 1, false};
        if (contains(r.singleFrame, n)) p.frames = 1;
        if (n == 1) p = {r.firstColumns, r.firstFrames, p.planes, true};
        plans.push_back(p);
    }
    const int target = r.words - 2 * r.records;
    auto sum = [&] {
        int s = 0;
        for (const auto& p : plans) s += p.payload();
        return s;
    };
    // Step the columns of free records, in order, while a whole step still fits the difference.
    for (bool moved = true; moved;) {
        moved = false;
        for (auto& p : plans) {
            const int diff = target - sum(), step = p.planes * p.frames;
            if (p.fixed || step > std::abs(diff)) continue;
            if (diff > 0 && p.columns < kMaxColumns) ++p.columns, moved = true;
            if (diff < 0 && p.columns > kMinColumns) --p.columns, moved = true;
        }
    }
    // The rest: the last two free records take whatever C and F close the gap, nearest first.
    std::vector<int> free;
    for (int i = int(plans.size()) - 1; i >= 0 && free.size() < 2; --i)
        if (!plans[i].fixed) free.push_back(i);
    if (free.size() < 2) throw RecipeError("a graphic list needs two free records");
    Plan& A = plans[free[1]];
    Plan& B = plans[free[0]];
    const int rest = target - sum() + A.payload() + B.payload();
    const Plan a0 = A, b0 = B;
    int best = 1 << 30;
    Plan bestA = A, bestB = B;
    const bool singleA = contains(r.singleFrame, free[1] + 1), singleB = contains(r.singleFrame, free[0] + 1);
    for (int fa = singleA ? 1 : std::max(1, a0.frames - 3); fa <= (singleA ? 1 : a0.frames + 3); ++fa)
        for (int ca = kMinColumns; ca <= kMaxColumns; ++ca)
            for (int fb = singleB ? 1 : std::max(1, b0.frames - 3); fb <= (singleB ? 1 : b0.frames + 3); ++fb) {
                const int left = rest - A.planes * fa * ca, step = B.planes * fb;
                if (left <= 0 || left % step) continue;
                const int cb = left / step;
                if (cb < kMinColumns || cb > kMaxColumns) continue;
                const int cost = std::abs(ca - a0.columns) + std::abs(cb - b0.columns) +
                                 8 * (std::abs(fa - a0.frames) + std::abs(fb - b0.frames));
                if (cost < best) best = cost, bestA = {ca, fa, A.planes, false}, bestB = {cb, fb, B.planes, false};
            }
    if (best == 1 << 30) throw RecipeError("no columns and frames meet the graphic list's word total");
    A = bestA, B = bestB;
    return plans;
}

}  // namespace

std::vector<std::vector<uint16_t>> buildGraphics(const GraphicListRecipe& r) {
    std::vector<std::vector<uint16_t>> records;
    const auto plans = solve(r);
    for (size_t i = 0; i < plans.size(); ++i) {
        const Plan& p = plans[i];
        const int kind = static_cast<int>(i) % kKinds;
        const uint32_t seed = r.seed * 100003u + static_cast<uint32_t>(i);
        const ledshow::GraphicHeader h{p.columns, p.frames, p.planes == 2};
        const auto head = ledshow::encodeGraphicHeader(h, r.colour);
        std::vector<uint16_t> rec(head.begin(), head.end());
        for (int f = 0; f < p.frames; ++f) {
            Frame fr(p.columns);
            draw(kind, fr, double(f) / p.frames, seed);
            if (p.planes == 2) {
                const auto a = fr.stored(0), b = fr.stored(1);
                rec.insert(rec.end(), a.begin(), a.end());
                rec.insert(rec.end(), b.begin(), b.end());
            } else {
                auto a = fr.stored(0);
                const auto b = fr.stored(1);
                for (size_t c = 0; c < a.size(); ++c) a[c] |= b[c];  // one plane shows the whole picture
                rec.insert(rec.end(), a.begin(), a.end());
            }
        }
        if (rec.size() != h.words()) throw RecipeError("graphic record length does not match its header");
        records.push_back(std::move(rec));
    }
    size_t words = 0;
    for (const auto& rec : records) words += rec.size();
    if (int(words) != r.words) throw RecipeError("graphic list misses its word total");
    return records;
}

}  // namespace ledfonts
