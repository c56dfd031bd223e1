// The transition styles: names, exact ends, determinism, every size the sign allows, and that no
// two styles draw the same.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/Transitions.h"

using namespace ledshow;

namespace {

// Two pictures that differ at every pixel and whose pixels say where they are, so a style that
// moves, mirrors or scales a picture draws something of its own.
Picture fromPicture(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, (x * 7 & 0x7F) | ((y * 5 & 0x7F) << 8) | (((x ^ y) & 0x7F) << 16));
    return p;
}

Picture toPicture(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y, (0x80 | (y * 3 & 0x7F)) | ((0x80 | ((x + y) & 0x7F)) << 8) | ((0x80 | (x * 11 & 0x7F)) << 16));
    return p;
}

uint64_t fingerprint(const Picture& p, uint64_t h) {
    // Each 32-bit pixel is XORed in whole and multiplied by the 64-bit FNV prime; the hash comes
    // in as `h`, so several pictures chain into one fingerprint.
    for (uint32_t c : p.pixels) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

TEST(Transitions, StyleNamesAreUniqueAndNotEmpty) {
    const auto& names = transitionStyleNames();
    std::set<std::string_view> seen;
    for (std::string_view n : names) {
        EXPECT_FALSE(n.empty());
        EXPECT_TRUE(seen.insert(n).second) << n;
    }
    // Style numbers start at 1 and names at 0, so names[43] is the name of style 44.
    EXPECT_EQ(names[0], "Wipe Left");
    EXPECT_EQ(names[43], "Blinds Horizontal 8");
}

// Every style at every size the sign allows: exact ends, the same picture twice, no fault under
// the sanitizers (a one-pixel sign must not divide by zero anywhere).
TEST(Transitions, EveryStyleEndsExactlyAndRepeatsItselfAtEverySize) {
    // One pixel, a two-pixel row, a very wide strip two rows high, a common sign size and an odd
    // width near the limit.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1000, 2}, {384, 128}, {1023, 128}};
    for (auto [w, h] : sizes) {
        const Picture a = fromPicture(w, h), b = toPicture(w, h);
        Picture out, again;
        for (int style = 1; style <= kTransitionStyleCount; ++style) {
            SCOPED_TRACE(std::string(transitionStyleNames()[style - 1]) + " at " + std::to_string(w) + "x" +
                         std::to_string(h));
            renderTransition(style, a, b, 0, out);
            ASSERT_EQ(out.pixels, a.pixels);
            renderTransition(style, a, b, 100, out);
            ASSERT_EQ(out.pixels, b.pixels);
            // Each in-between value is drawn twice into separate pictures, so any state left over
            // from the first call would show as a difference.
            for (int v : {1, 50, 99}) {
                renderTransition(style, a, b, v, out);
                renderTransition(style, a, b, v, again);
                ASSERT_EQ(out.width, w);
                ASSERT_EQ(out.height, h);
                ASSERT_EQ(out.pixels, again.pixels) << v;
            }
        }
    }
}

TEST(Transitions, NoTwoStylesDrawAlike) {
    const Picture a = fromPicture(384, 128), b = toPicture(384, 128);
    std::map<uint64_t, int> seen;
    for (int style = 1; style <= kTransitionStyleCount; ++style) {
        // The 64-bit FNV offset basis; three steps go into one hash so that styles that match at a
        // single step still count as different.
        uint64_t h = 14695981039346656037ull;
        for (int v : {20, 50, 80}) h = fingerprint(renderTransition(style, a, b, v), h);
        // emplace keeps the first style seen with this hash, so `it->second` names the earlier
        // style when `fresh` is false.
        const auto [it, fresh] = seen.emplace(h, style);
        EXPECT_TRUE(fresh) << transitionStyleNames()[style - 1] << " draws as "
                           << transitionStyleNames()[it->second - 1];
    }
}

TEST(Transitions, WipesOnlyEverUncoverTheNewPicture) {
    const Picture a = fromPicture(97, 31), b = toPicture(97, 31);
    for (int style = 1; style <= kTransitionStyleCount; ++style) {
        const std::string_view name = transitionStyleNames()[style - 1];
        if (!name.starts_with("Wipe ")) continue;
        std::vector<bool> shown(a.pixels.size(), false);
        size_t lastCount = 0;
        for (int v = 2; v <= 100; v += 2) {
            const Picture p = renderTransition(style, a, b, v);
            size_t count = 0;
            for (size_t i = 0; i < p.pixels.size(); ++i) {
                // Because the two pictures never share a pixel value, this says each pixel is
                // wholly old or wholly new, never blended.
                ASSERT_TRUE(p.pixels[i] == a.pixels[i] || p.pixels[i] == b.pixels[i]) << name;
                if (shown[i]) {
                    ASSERT_EQ(p.pixels[i], b.pixels[i]) << name << " pixel " << i << " at " << v;
                }
                // `shown` is rebuilt from this frame, so the check above compares each frame only
                // with the one before it.
                shown[i] = p.pixels[i] == b.pixels[i];
                count += shown[i];
            }
            // The uncovered area never shrinks between steps, and at 100 it covers the whole
            // picture.
            EXPECT_GE(count, lastCount);
            lastCount = count;
        }
        EXPECT_EQ(lastCount, a.pixels.size());
    }
}

TEST(Transitions, AnOldPictureOfAnotherSizeIsStretchedAndUnknownStylesShowTheNewOne) {
    const Picture small(2, 1, 0x0000FF), b = toPicture(4, 2);
    const Picture start = renderTransition(173, small, b, 0);  // Cross Fade
    EXPECT_EQ(start.width, 4);
    EXPECT_EQ(start.pixels, std::vector<uint32_t>(8, 0x0000FF));
    // Style 0 and style 177 are both treated as unknown and give the new picture unchanged.
    EXPECT_EQ(renderTransition(0, small, b, 10).pixels, b.pixels);
    EXPECT_EQ(renderTransition(177, small, b, 10).pixels, b.pixels);
    // With an empty new picture, the result is empty too.
    EXPECT_TRUE(renderTransition(5, small, Picture(), 50).empty());
}
