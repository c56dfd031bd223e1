/*
 * Table tests for the player's controls. updatePlayerButtons derives six enabled flags from the
 * frame count, the current index, the loop flag and whether an animation is playing; backFrame and
 * nextFrame step the index, wrapping around only when looping.
 */
#include <gtest/gtest.h>

#include <vector>

#include "import/PlayerButtons.h"

using namespace ledshow;

TEST(PlayerButtons, WhichButtonsAreLive) {
    struct Case {
        const char* name;
        int count, index;
        bool loop, animating;
        PlayerButtons want;  // play, stop, rewind, back, next, forward
    };
    // With fewer than two frames nothing is live. Play and stop swap with animating, rewind needs
    // an index past 0, back and next also light up when looping, and forward lights only before
    // the last frame.
    const std::vector<Case> cases = {
        {"no frames", 0, 0, false, false, {false, false, false, false, false, false}},
        {"no frames, looping", 0, 0, true, false, {false, false, false, false, false, false}},
        {"one frame", 1, 0, true, false, {false, false, false, false, false, false}},
        {"two frames at the start", 2, 0, false, false, {true, false, false, false, true, true}},
        {"two frames at the end", 2, 1, false, false, {true, false, true, true, false, false}},
        {"looping at the start", 2, 0, true, false, {true, false, false, true, true, true}},
        {"looping at the end", 2, 1, true, false, {true, false, true, true, true, false}},
        {"playing in the middle", 5, 2, false, true, {false, true, true, true, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(updatePlayerButtons(c.count, c.index, c.loop, c.animating), c.want) << c.name;
}

TEST(PlayerButtons, BackAndNextWrapOnlyWhenLooping) {
    struct Case {
        int index, count;
        bool loop;
        int back, next;
    };
    // Without looping the index holds at either end; with fewer than two frames both steps give 0.
    const std::vector<Case> cases = {
        {0, 4, true, 3, 1}, {0, 4, false, 0, 1}, {3, 4, true, 2, 0}, {3, 4, false, 2, 3},
        {0, 1, true, 0, 0}, {0, 0, true, 0, 0},  {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backFrame(c.index, c.count, c.loop), c.back) << c.index << "/" << c.count << " loop " << c.loop;
        EXPECT_EQ(nextFrame(c.index, c.count, c.loop), c.next) << c.index << "/" << c.count << " loop " << c.loop;
    }
}
