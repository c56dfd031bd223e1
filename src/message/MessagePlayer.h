#pragma once
// What an editor asks of its message player. The 16-row and the 32..96-row player each implement
// it; until one is set, Simulate plays nothing and Apply only closes the editor.
#include <cstdint>
#include <vector>

namespace ledshow {

class MessagePlayer {
public:
    virtual ~MessagePlayer() = default;
    // A Simulate or Apply is playing: the editor starts nothing new meanwhile.
    virtual bool playing() const = 0;
    // Plays a message block (its whole buffer). With capture off it shows the message on the
    // simulated sign and returns at once; with capture on every shown frame is appended to the
    // show, and it returns when the capture has ended. A capture comes after refusesCapture().
    virtual void play(std::vector<uint8_t> block, bool capture) = 0;
    // Asked before a capture: true, once the user has been told why, when the show cannot take one
    // more frame; nothing is played then. A player that writes into no show refuses nothing.
    virtual bool refusesCapture() { return false; }
    // Draws a preview block into the editor's preview strip, scrolled to show the caret. This is
    // the player's own preview state: it never touches a block that is playing.
    virtual void preview(std::vector<uint8_t> block, int caret) = 0;
};

// Where the 16-row player window stands: 2 x W + 38 by 69 pixels, centred on the main window.
struct PlayerWindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PlayerWindowRect&) const = default;
};
inline PlayerWindowRect playerWindowRect16(int signWidth, const PlayerWindowRect& mainWindow) {
    const int w = 2 * signWidth + 38, h = 69;
    return {mainWindow.x + (mainWindow.width - w) / 2, mainWindow.y + (mainWindow.height - h) / 2, w, h};
}

}  // namespace ledshow
