#pragma once
// The frame player of the import dialogs: which of its six buttons are live, and where Back and
// Next go at the ends of the animation.
namespace ledshow {

struct PlayerButtons {
    bool play = false, stop = false, rewind = false, back = false, next = false, forward = false;
    bool operator==(const PlayerButtons&) const = default;
};

// count frames, showing frameIndex, looping or not, playing or not.
PlayerButtons updatePlayerButtons(int count, int frameIndex, bool loop, bool animating);
// One frame back: below 0 it wraps to the last frame when looping, else stays at 0.
int backFrame(int frameIndex, int count, bool loop);
// One frame on: past the last frame it wraps to 0 when looping, else stays at the last frame.
int nextFrame(int frameIndex, int count, bool loop);

}  // namespace ledshow
