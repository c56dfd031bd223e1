// The Sound Wave tab's equalizer bars: each bar grows toward its own random height at its own
// random speed, shrinks back and starts again, coloured from the palette in one of four schemes.
#include <algorithm>
#include <utility>

#include "effects/AutoEffects.h"
#include "effects/Palette.h"

namespace ledshow {

// ---- the equalizer ----

namespace {

// The state of one bar. Its length grows by speed toward target, then shrinks back toward zero and
// restarts with a fresh target and speed.
struct Bar {
    int target = 0, length = 0;
    bool growing = false;
    int speed = 1;
};

}  // namespace

AutoEffectResult runEqualizer(const EqualizerRun& run, int width, int height, const std::string& palette,
                           Random& random, AutoFrameSink& sink) {
    AutoEffectResult result;
    // Only directions 0 to 3 are drawn: 0 and 1 lay bars along rows, 2 and 3 along columns. Any
    // other value, or an empty sign, returns a result with no error and no frames.
    if (run.direction < 0 || run.direction > 3 || width <= 0 || height <= 0) return result;
    const PaletteColors table = readPalette(palette);
    if (!table.ok()) {
        result.error = badColorItemText(*table.bad);
        return result;
    }
    // An empty palette must be refused here, because the colour lookup divides by T.
    const int64_t T = int64_t(table.colors.size());
    if (T == 0) {
        result.error = emptyPaletteText();
        return result;
    }
    const int W = width, H = height, dir = run.direction;
    const bool rows = dir <= 1;               // Left and Right: one bar line per row
    const int lines = rows ? H : W;           // across the bars
    const int reach = rows ? W : H;           // along the bars
    // S is the bar thickness in lines. Only every S-th bar is stepped and drawn, each painting S
    // lines, so the bars in between never change.
    const int S = std::max(1, run.step), moveStep = std::max(1, run.moveStep);
    const int64_t C = run.colorStep;
    const auto scheme = run.scheme;

    std::vector<Bar> bars(static_cast<size_t>(lines));
    for (Bar& b : bars) {
        b.target = int(random.below(uint32_t(reach)));
        b.length = int(random.below(uint32_t(b.target)));
        b.growing = random.below(2) != 0;
        b.speed = int(random.below(uint32_t(moveStep))) + 1;
    }
    WorkFrame f(W, H);
    // Maps position p along a bar and line r across the bars to a cell. Direction 0 grows from the
    // right edge, 1 from the left, 2 from the bottom and 3 from the top. mirror reverses the line
    // order.
    auto cell = [&](int p, int r, bool mirror) {
        int x, y;
        switch (dir) {
            case 0: x = W - 1 - p, y = mirror ? H - 1 - r : r; break;
            case 1: x = p, y = mirror ? H - 1 - r : r; break;
            case 2: x = mirror ? W - 1 - r : r, y = H - 1 - p; break;
            default: x = mirror ? W - 1 - r : r, y = p; break;
        }
        return std::pair{x, y};
    };
    // Picks a palette index per cell. Regular colours by distance from the tip (the tip gets index
    // 0, the base length * C). Rainbow gives the whole bar t * C. The other schemes add the frame
    // number, so colours shift every frame.
    auto draw = [&](int t, int fr) {
        const Bar& b = bars[size_t(t)];
        for (int p = 0; p <= b.length; ++p) {
            int64_t idx;
            switch (scheme) {
                case EqualizerScheme::Regular: idx = (b.length - p) * C; break;
                case EqualizerScheme::Rainbow: idx = t * C; break;
                default: idx = (int64_t(fr) + t) * C; break;
            }
            // The double modulo keeps a negative colour step in range. Example: idx -5 with T = 8
            // gives (-5 + 8) % 8 = 3.
            const TColor color = table.colors[size_t(((idx % T) + T) % T)];
            for (int r = t; r < t + S && r < lines; ++r) {
                const auto [x, y] = cell(p, r, scheme == EqualizerScheme::MoveRight);
                if (x >= 0 && x < W && y >= 0 && y < H) f.column(x)[y] = color;
            }
        }
    };
    auto blank = [&] {
        for (int x = 0; x < W; ++x) f.fillColumn(x, kBlack);
    };

    blank();
    // The scrolling schemes start from a black frame; the others show the starting bars.
    if (scheme == EqualizerScheme::Regular || scheme == EqualizerScheme::Rainbow)
        for (int t = 0; t < lines; t += S) draw(t, 0);
    // The starting frame is written before any stepping, so a full run holds frames + 1 frames,
    // the count applyEqualizer reports growth for. A refused first write skips the loop.
    if (sink.write(f)) {
        for (int fr = 0; fr < run.frames; ++fr) {
            blank();
            for (int t = 0; t < lines; t += S) {
                Bar& b = bars[size_t(t)];
                // A growing bar stops one step short of passing its target and then turns.
                // Example: target 10, speed 4, length 1 goes to 5, then 9; 13 is not below 10, so
                // it flips while staying at 9, then shrinks to 5 and 1, and restarts at 0.
                if (b.growing) {
                    if (b.length + b.speed < b.target)
                        b.length += b.speed;
                    else
                        b.growing = false;
                } else if (b.length - b.speed > 0) {
                    b.length -= b.speed;
                } else {
                    b.growing = true;
                    b.target = int(random.below(uint32_t(reach)));
                    b.length = 0;
                    b.speed = int(random.below(uint32_t(moveStep))) + 1;
                }
                draw(t, fr);
            }
            // The sink refusing a frame ends the run early; written then counts only the frames it
            // took.
            if (!sink.write(f)) break;
        }
    }
    result.written = sink.written();
    return result;
}

AutoEffectResult previewEqualizer(const EqualizerRun& run, const Show& show, const std::string& palette,
                               Random& random, ByteImage& output) {
    AutoFrameSink sink = AutoFrameSink::toPreview(output, show.geometry);
    AutoEffectResult r = runEqualizer(run, show.geometry.width, show.geometry.height, palette, random, sink);
    sink.finish();
    return r;
}

AutoEffectResult applyEqualizer(const EqualizerRun& run, Show& show, const std::string& palette, Random& random) {
    // Fullness is checked before any frame is generated, so a full show gets nothing.
    if (auto refused = refusedWhenFull(show, 0)) return *refused;
    AutoFrameSink sink = AutoFrameSink::toShow(show);
    AutoEffectResult r = runEqualizer(run, show.geometry.width, show.geometry.height, palette, random, sink);
    sink.finish();
    return withGrowthText(std::move(r), sink, show, uint64_t(std::max(0, run.frames)) + 1);
}

}  // namespace ledshow
