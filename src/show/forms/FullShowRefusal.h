#pragma once
// A run that adds frames is refused at its click, before any of it starts, when the show cannot take
// even one more frame.
#include "platform/Prompts.h"
#include "show/FrameOps.h"

namespace ledshow {

// Tells the user that nothing was changed and returns true when `show` has no room for one more
// frame; false, and nothing said, when it has.
inline bool refusedAsFull(const Show& show, Prompts& prompts) {
    const std::string full = fullShowRefusal(show);
    if (full.empty()) return false;
    prompts.message(full, Buttons::Ok, Icon::Warning);
    return true;
}

// What a frame dialog's exec() returns when all it did was refuse its run as above (QDialog's
// Rejected is 0, Accepted 1): the main window then leaves the show as it was, modified mark included.
constexpr int kRefusedAsFull = 2;

}  // namespace ledshow
