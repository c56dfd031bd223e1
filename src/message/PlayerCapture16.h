#pragma once
// Apply's side of the 16-row player: every captured frame becomes a show frame, appended through
// the show's growth guard; the first frame that does not fit ends the capture and is not written.
#include <cstdint>
#include <string>

#include "message/PlayerHost.h"
#include "show/Show.h"

namespace ledshow {

class PlayerCapture16 {
public:
    explicit PlayerCapture16(Show& show) : show_(show) {}
    // Appends the frame; false (show unchanged) when the show cannot take one more frame.
    bool append(const PlayerFrame16& frame);
    // The same for a 32..96-row frame.
    bool append(const PlayerFrame32& frame);
    uint32_t added() const { return added_; }
    bool refused() const { return refused_; }
    // What the user is told when the show filled up: how many frames were added and which limit
    // the show met.
    std::string fullText() const;

private:
    template <typename Write>
    bool appendWith(Write write);
    Show& show_;
    uint32_t added_ = 0;
    bool refused_ = false;
};

}  // namespace ledshow
