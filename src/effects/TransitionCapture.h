#pragma once
// The custom transition's frames: the current frame is replaced by a 55-frame transition from the
// frame before it to a new picture, and the later frames move up by 54.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/Picture.h"
#include "show/Color.h"
#include "show/Show.h"

namespace ledshow {

constexpr int kTransitionSteps = 50;      // progress 2, 4, .. 100
constexpr int kTransitionEndFrames = 5;   // the end picture held after the steps
constexpr int kTransitionFrames = kTransitionSteps + kTransitionEndFrames;

// The editor's cell size for the sign in a box of the given size: as tall as the box allows
// (less 10 pixels), lowered when W cells would be wider than the box (less 10), at least 1.
int transitionCellSize(int boxWidth, int boxHeight, int signWidth, int signHeight);

// Frame k of the show as a W x H picture (red, plus green and blue as the mode has them); black
// when the show has no such frame.
Picture framePicture(const Show& show, int64_t k);
// The transition starts from the frame before the current one (frame 0 itself when it is current).
Picture previousFramePicture(const Show& show);
// Cells (x * 1024 + y) of the sign as a W x H picture.
Picture cellsPicture(std::span<const TColor> cells, int width, int height);

// The picture at progress 0..100 of a style, into `out` (renderTransition, or a fake in tests).
using TransitionRenderer =
    std::function<void(int style, const Picture& from, const Picture& to, int progress, Picture& out)>;

// Writes the transition of `style` from `previous` to `next` (both W x H) over the current frame
// p: 54 records open after it, records p .. p + 49 take the steps 2, 4, .. 100, records p + 50 ..
// p + 54 the end picture; tags 0, planes by the mode, colours as rendered. A show with no frame
// gets the 55 frames from frame 0. Returns false, with the show untouched, when the frames do not
// fit; the current frame stays where it was.
bool captureTransition(Show& show, int style, const Picture& previous, const Picture& next,
                       const TransitionRenderer& render = {});
// The frame count the capture would leave (for the refusal message).
uint64_t framesAfterTransition(const Show& show);

}  // namespace ledshow
