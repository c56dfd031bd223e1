// What crafted SWF movies may cost: each is built small in code and made to ask for far more than
// it shows; the reader and the renderer must stay within their budgets and still draw right.
#include <gtest/gtest.h>

#include "platform/SwfMovie.h"
#include "platform/qt/SwfRenderer.h"
#include "support/QtApp.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

std::unique_ptr<SwfMovie> open(const Bytes& bytes) {
    SwfLoadResult r = SwfMovie::load(bytes);
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.movie);
}

Picture renderAt(SwfMovie& m, int frame, SwfRenderer& r) {
    m.gotoFrame(frame);
    return SwfRenderer::toPicture(r.render(m, QSize(m.stage().width() / kTw, m.stage().height() / kTw)));
}

// Three sprites of 160 frames, each with 20 squares in a row; at frame 100 each turns its first
// square from red to blue.
Bytes longSprites() {
    SwfWriter w(80, 40, 12);
    w.setBackgroundColor({255, 255, 255});
    w.defineShape(1, rectShape(0, 0, 3, 3, solid(255, 0, 0)));
    w.defineShape(2, rectShape(0, 0, 3, 3, solid(0, 0, 255)));
    for (uint16_t k = 0; k < 3; ++k) {
        swfw::TimelineWriter s;
        for (uint16_t d = 1; d <= 20; ++d) s.placeObject2(placeAt(d, 1, 4 * (d - 1), 0));
        for (int f = 0; f < 160; ++f) {
            if (f == 100) {
                s.removeObject2(1);
                s.placeObject2(placeAt(1, 2));
            }
            s.showFrame();
        }
        w.defineSprite(static_cast<uint16_t>(10 + k), s);
        w.placeObject2(placeAt(static_cast<uint16_t>(1 + k), static_cast<uint16_t>(10 + k), 0, 10 * k));
    }
    for (int f = 0; f < 160; ++f) w.showFrame();
    return w.finish();
}

TEST(SwfBudget, KeptDisplayListsOfAllTimelinesShareOneBudget) {
    test::qtApp();
    const Bytes file = longSprites();
    auto plain = open(file), tight = open(file);
    ASSERT_TRUE(plain && tight);
    // Each sprite alone would keep ten states of 21 entries: the three must share 100.
    tight->setSavedStateCap(100);
    SwfRenderer r;
    const int frames[] = {159, 40, 120, 99, 100, 0, 158};
    std::vector<Picture> expected;
    for (int f : frames) expected.push_back(renderAt(*plain, f, r));
    for (size_t i = 0; i < std::size(frames); ++i)
        EXPECT_EQ(renderAt(*tight, frames[i], r).pixels, expected[i].pixels) << "frame " << frames[i];
    EXPECT_LE(tight->savedStateEntries(), 100u);
    EXPECT_GT(plain->savedStateEntries(), 300u);
}

}  // namespace
}  // namespace ledshow
