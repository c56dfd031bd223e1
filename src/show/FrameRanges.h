#pragma once
// The frame range tools: delete or thin out a range, copy a range after a frame, repeat every
// frame of a range, and scale the colour levels of a range. Frame numbers are 0-based; a range is
// first .. last inclusive. Each operation checks its numbers against the show as it stands and
// refuses (show unchanged) with the text the user is told.
#include <cstdint>
#include <functional>
#include <string>

#include "show/ByteImage.h"
#include "show/Show.h"

namespace ledshow {

struct RangeResult {
    bool done = true;
    std::string refusal;  // what to tell the user when the operation was refused
    explicit operator bool() const { return done; }
};

// The answer to an end frame before the start frame, or to a frame that does not exist.
inline constexpr const char* kParameterMistake = "Parameter mistake!";
inline constexpr const char* kNegativeSpace = "The number of frames to keep between removed frames must be 0 or more.";
inline constexpr const char* kNegativeRepeat = "The number of repeats must be 0 or more.";

// Removes frames first .. last; `first` becomes the current frame (held to the last frame).
RangeResult deleteFrameRange(Show& show, int64_t first, int64_t last);

// Keeps `first` and `last`; of the frames between them removes the first, then keeps `space`, then
// removes the next, and so on (space 0 removes every frame strictly between them). `progress`
// gets 0..100 as the work goes on.
RangeResult thinOutFrames(Show& show, int64_t first, int64_t last, int space,
                          const std::function<void(int)>& progress = {});

// Inserts a copy of frames first .. last after frame `after`; the first copied frame becomes
// current. `scratch` (the output image) holds the range meanwhile, so a range copied into itself
// lands as it was; its earlier content is lost.
RangeResult copyFrameRange(Show& show, ByteImage& scratch, int64_t first, int64_t last, int64_t after);

// Writes every frame of first .. last `repeats` + 1 times in a row; the last frame of the show
// becomes current.
RangeResult repeatFrames(Show& show, int64_t first, int64_t last, int repeats);

// Scales each level of frames first .. last by percent / 100 (at most 255), red by `red`, green by
// `green` and blue by `blue`, each only where the colour mode has that plane. Nothing happens
// when last < first.
void changeIntensity(Show& show, int64_t first, int64_t last, int red, int green, int blue);

}  // namespace ledshow
