#pragma once
// The Auto Lighting engine: 37 automatic effects in seven groups and the equalizer bars. Each run
// works on its own copy of the current frame (never the edit buffer or the canvas clipboard), takes
// its colours from the current palette and writes N frames, either appended to the show as far as
// it can grow, or into OutputImage as a preview at speed 8.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/TColor.h"
#include "show/ByteImage.h"
#include "show/Show.h"

namespace ledshow {

// ---- the effect list ----

struct AutoEffectGroup {
    const char* name;
    std::vector<const char*> effects;  // effect k of the group is number group x 10 + k
};
const std::vector<AutoEffectGroup>& autoEffectGroups();
// group x 10 + item, or -1 when either names nothing.
int autoEffectNumber(int group, int item);
bool isAutoEffect(int number);
// The icon of an effect (0..36, in list order over the groups); -1 for no effect.
int autoEffectIcon(int number);
// The effects that take no palette colour.
bool autoEffectNeedsPalette(int number);

// ---- the work picture ----

// W x H cells, column by column, with one hidden row (H) and one hidden column (W) that some
// effects shift through but the sign never shows. Reads beyond these give black and writes are
// dropped, so no effect reaches memory outside the picture however small the sign.
class WorkFrame {
public:
    WorkFrame(int w, int h) : w_(w), h_(h), stride_(h + 1), cells_(size_t(w + 1) * size_t(h + 1), 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool holds(int x, int y) const { return x >= 0 && y >= 0 && x <= w_ && y <= h_; }
    TColor get(int x, int y) const { return holds(x, y) ? cells_[size_t(x) * stride_ + size_t(y)] : kBlack; }
    void set(int x, int y, TColor c) {
        if (holds(x, y)) cells_[size_t(x) * stride_ + size_t(y)] = c;
    }
    // Column x (0..W, the hidden one included): H + 1 cells, the hidden row last.
    TColor* column(int x) { return cells_.data() + size_t(x) * stride_; }
    const TColor* column(int x) const { return cells_.data() + size_t(x) * stride_; }
    // Column a takes column b in rows 0..H-1 (off-picture columns read black, writes dropped).
    void copyColumn(int a, int b);
    void fillColumn(int x, TColor c);
    void clear(TColor c = kBlack);
    // Loads the sign's area from cells laid out as the edit buffer (x * 1024 + y).
    void load(std::span<const TColor> cells);

private:
    int w_, h_, stride_;
    std::vector<TColor> cells_;
};

// ---- where frames go ----

// Writes each finished picture as a frame record: appended to the show (tags 0), or into
// OutputImage after its header. Stops taking frames when the show cannot grow or the preview
// image is full.
class AutoFrameSink {
public:
    static AutoFrameSink toShow(Show& show);
    static AutoFrameSink toPreview(ByteImage& output, const SignGeometry& g);
    // False (nothing written) once no further frame fits.
    bool write(const WorkFrame& f);
    // Show: the frames counted in, the show modified and the last frame current. Preview: the
    // header with the frame count and speed 8.
    void finish();
    uint32_t written() const { return written_; }
    bool full() const { return full_; }

private:
    Show* show_ = nullptr;
    ByteImage* output_ = nullptr;
    SignGeometry g_;
    uint32_t written_ = 0;
    bool full_ = false;
};
constexpr uint8_t kAutoPreviewSpeed = 8;

// ---- one run ----

struct AutoRun {
    int number = 0;     // the effect (0..63), or the equalizer direction 0..3
    int frames = 100;   // N
    int step = 1;       // S
    int cursor = 0;     // PaletteCursor
};

struct AutoEffectResult {
    uint32_t written = 0;
    std::string error;  // why nothing (or not everything) was written; empty when all went well
    bool cursorMoved = false;  // Apply of a palette-walking effect: `cursor` is the new position
    int cursor = 0;
};

// Runs an effect over a copy of `frame` (edit-buffer layout) into the sink.
AutoEffectResult runAutoEffect(const AutoRun& run, int width, int height, std::span<const TColor> frame,
                            const std::string& palette, AutoFrameSink& sink);
// The same with the preview's or Apply's target and end steps.
AutoEffectResult previewAutoEffect(const AutoRun& run, const Show& show, std::span<const TColor> frame,
                                const std::string& palette, ByteImage& output);
AutoEffectResult applyAutoEffect(const AutoRun& run, Show& show, std::span<const TColor> frame,
                              const std::string& palette);

// An Apply into a show that cannot take one more frame, refused before the run starts (the cursor
// left at `cursor`); none when the show has room.
std::optional<AutoEffectResult> refusedWhenFull(const Show& show, int cursor);
// The message of a run of `wanted` frames that stopped because the show could not grow: how many
// were kept, or that nothing was changed (the error left as it was otherwise).
AutoEffectResult withGrowthText(AutoEffectResult r, const AutoFrameSink& sink, const Show& show,
                                uint64_t wanted);

// ---- the equalizer ----

enum class EqualizerScheme { Regular, Rainbow, MoveLeft, MoveRight };
struct EqualizerRun {
    int direction = 0;  // 0 Left, 1 Right, 2 Up, 3 Down
    int frames = 100;
    int step = 1;       // bar thickness
    int moveStep = 1;   // most pixels a bar grows or shrinks per frame
    int colorStep = 1;
    EqualizerScheme scheme = EqualizerScheme::Regular;
};
// N + 1 frames of bars; random numbers are drawn in the order the bars are started and restarted.
AutoEffectResult runEqualizer(const EqualizerRun& run, int width, int height, const std::string& palette,
                           Random& random, AutoFrameSink& sink);
AutoEffectResult previewEqualizer(const EqualizerRun& run, const Show& show, const std::string& palette,
                               Random& random, ByteImage& output);
AutoEffectResult applyEqualizer(const EqualizerRun& run, Show& show, const std::string& palette, Random& random);

// ---- rings in closed form (exposed for the checks against the literal drawing) ----

// For each pixel of a w x h picture (index y * w + x), the smallest radius r >= 1 whose shape
// centred at (w div 2, h div 2) covers it: a filled circle with the box (cx - r, cy - r) .. (cx + r,
// cy + r), or the filled square of that box.
std::vector<int> ringRadii(int w, int h, bool square);

}  // namespace ledshow
