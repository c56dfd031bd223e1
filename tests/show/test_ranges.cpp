/*
 * Tests the frame range tools (delete, thin out, copy, repeat) and the intensity change on a show
 * built from one-pixel frames. Each frame is a record of two tags and a letter, with a marker byte
 * at the used size. A helper reads the letters back, so a byte that is lost, doubled or shifted
 * shows up in the result string. Each table case checks the letters, the frame count in both the
 * image and the Show, the used size, the marker, the speed, the navigation range and the current
 * frame. Each refusal case checks that the whole image buffer and the navigation stay untouched.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "show/FrameRanges.h"

using namespace ledshow;

namespace {

// A 1 x 1 level sign: each frame is one pixel byte, its letter, behind two tag bytes derived from
// the letter, so any lost, doubled or shifted byte shows as a wrong letter or a '?'.
constexpr SignGeometry kDot{1, 1, 3};
// Both tags depend on the letter, so a record whose tag bytes came from another frame fails the
// check in framesOf; for 'A', tag0 is 0x61 and tag1 is 0x80.
uint8_t tag0(char c) { return static_cast<uint8_t>(c + 0x20); }
uint8_t tag1(char c) { return static_cast<uint8_t>(0x80 + c - 'A'); }
constexpr uint8_t kAtUsedSize = '$';

// Writes one record per letter, then sets the frame count, used size, trailing marker, speed 9 and
// current frame, each of which the tests check after the operation.
void fill(Show& s, const std::string& frames, int current) {
    s.geometry = kDot;
    s.exists = true;
    for (size_t k = 0; k < frames.size(); ++k) {
        uint8_t* rec = s.image.data() + ShowImage::recordOffset(k, kDot);
        rec[0] = tag0(frames[k]);
        rec[1] = tag1(frames[k]);
        rec[2] = static_cast<uint8_t>(frames[k]);
    }
    // Marks the record bytes as written up to the end of the last record; the marker byte after
    // them is marked separately below.
    s.image.markWritten(ShowImage::recordOffset(frames.size(), kDot));
    s.setFrameCount(static_cast<uint32_t>(frames.size()));
    // The used size is the offset one past the last record; the tests expect 20 + 3 bytes per
    // frame, e.g. 29 for "ABC".
    s.image.setUsedSize(static_cast<uint32_t>(ShowImage::recordOffset(frames.size(), kDot)));
    // The byte at UsedSize belongs to the range the tools move: it must stay at the end.
    s.image.data()[s.image.usedSize()] = kAtUsedSize;
    s.image.markWritten(s.image.usedSize() + 1);
    s.image.setSpeed(9);
    s.nav.setPosition(current);
}

// Reads back frameCount records and keeps the letter only when both tags match it, so a record
// shifted by even one byte, or left over from another frame, becomes '?'.
std::string framesOf(const Show& s) {
    std::string out;
    for (uint32_t k = 0; k < s.image.frameCount(); ++k) {
        const uint8_t* rec = s.image.data() + ShowImage::recordOffset(k, kDot);
        const char c = static_cast<char>(rec[2]);
        out += rec[0] == tag0(c) && rec[1] == tag1(c) ? c : '?';
    }
    return out;
}

// One table row: the starting letters and current frame, the tool under test (given the show and a
// separate output image, which only copy uses), and the letters and current frame expected after
// it.
struct RangeCase {
    const char* name;
    std::string before;
    int current;
    std::function<RangeResult(Show&, ByteImage&)> op;
    std::string after;
    int currentAfter;
};

}  // namespace

// The expected strings fix each tool's meaning. Thinning keeps both ends of the range and, after
// the start, drops one frame and then keeps step frames in turn: step 1 on A..J keeps A C E G I J,
// and step 2 on B..J drops C, F and I. Copy pastes after the given frame and makes the first
// pasted frame current. Repeat adds count extra copies of each frame and ends on the last frame.
// Delete leaves the start index current, clamped to the new last frame.
TEST(FrameRanges, ReorderFramesWithTagsAndHeader) {
    const std::vector<RangeCase> cases = {
        {"delete first frame", "ABC", 2, [](Show& s, ByteImage&) { return deleteFrameRange(s, 0, 0); }, "BC", 0},
        {"delete middle range", "ABCD", 0, [](Show& s, ByteImage&) { return deleteFrameRange(s, 1, 2); }, "AD", 1},
        {"delete up to the end", "ABCD", 0, [](Show& s, ByteImage&) { return deleteFrameRange(s, 2, 3); }, "AB", 1},
        {"delete everything", "ABC", 1, [](Show& s, ByteImage&) { return deleteFrameRange(s, 0, 2); }, "", 0},
        {"thin out every second", "ABCDEFGHIJ", 9,
         [](Show& s, ByteImage&) { return thinOutFrames(s, 0, 9, 1); }, "ACEGIJ", 5},
        {"thin out step 0", "ABCDEF", 1, [](Show& s, ByteImage&) { return thinOutFrames(s, 0, 4, 0); }, "AEF", 1},
        {"thin out step 2", "ABCDEFGHIJK", 0,
         [](Show& s, ByteImage&) { return thinOutFrames(s, 1, 9, 2); }, "ABDEGHJK", 0},
        {"thin out neighbours", "ABC", 2, [](Show& s, ByteImage&) { return thinOutFrames(s, 1, 2, 0); }, "ABC", 2},
        {"thin out with the largest step", "ABCDE", 0,
         [](Show& s, ByteImage&) { return thinOutFrames(s, 0, 4, INT_MAX); }, "ACDE", 0},
        {"copy after the range", "ABC", 0,
         [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 0, 1, 1); }, "ABABC", 2},
        {"copy one frame before the next", "ABC", 0,
         [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 0, 0, 1); }, "ABAC", 2},
        {"copy into its own range", "ABC", 0,
         [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 0, 2, 0); }, "AABCBC", 1},
        {"copy after the last frame", "ABCD", 0,
         [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 1, 2, 3); }, "ABCDBC", 4},
        {"repeat twice", "ABCD", 0, [](Show& s, ByteImage&) { return repeatFrames(s, 1, 2, 2); }, "ABBBCCCD", 7},
        {"repeat zero times", "AB", 0, [](Show& s, ByteImage&) { return repeatFrames(s, 0, 0, 0); }, "AB", 1},
        {"repeat the last frame", "AB", 0, [](Show& s, ByteImage&) { return repeatFrames(s, 1, 1, 3); }, "ABBBB", 4},
    };
    // Each case starts from a fresh 4096-byte show and output image, so no state carries over
    // between rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show show(4096);
        ByteImage output(4096);
        fill(show, c.before, c.current);
        const RangeResult r = c.op(show, output);
        // The refusal text is streamed only when the check fails, to show why the tool declined.
        EXPECT_TRUE(r.done) << r.refusal;
        EXPECT_EQ(framesOf(show), c.after);
        const auto n = static_cast<uint32_t>(c.after.size());
        EXPECT_EQ(show.image.frameCount(), n);
        EXPECT_EQ(show.frameCount, static_cast<int32_t>(n));
        // The used size must follow the new frame count exactly, and the marker must have moved
        // with it, which shows the tools shift the byte at UsedSize too.
        EXPECT_EQ(show.image.usedSize(), 20 + 3 * n);
        EXPECT_EQ(show.image.at(show.image.usedSize()), kAtUsedSize);
        EXPECT_EQ(show.image.speed(), 9);
        // An empty show reports max 0, not -1.
        EXPECT_EQ(show.nav.max, n ? static_cast<int32_t>(n) - 1 : 0);
        EXPECT_EQ(show.current(), c.currentAfter);
    }
}

// Removing B, C and D one at a time shifts the tail down one record each time; that tail is E's
// record plus the '$' byte. The vacated bytes aren't cleared, so records 2 to 4 each end up
// holding '$' where the first tag was, then E's stale tag1 and letter.
TEST(FrameRanges, ThinOutLeavesCopiesOfTheOldLastFrameAfterTheShow) {
    // What frame-by-frame removal leaves in the freed records, which the thumbnails show past the end.
    Show show(4096);
    fill(show, "ABCDE", 0);
    ASSERT_TRUE(thinOutFrames(show, 0, 4, 0));
    for (uint32_t k = 2; k < 5; ++k) {
        const uint64_t rec = ShowImage::recordOffset(k, kDot);
        EXPECT_EQ(show.image.at(rec), kAtUsedSize) << k;  // moved down with each removal
        EXPECT_EQ(show.image.at(rec + 1), tag1('E')) << k;
        EXPECT_EQ(show.image.at(rec + 2), 'E') << k;
    }
}

// Thinning A..J with step 1 removes four frames (B, D, F, H). The callback gets one report per
// removal, 100 × removed / 4, ending exactly at 100.
TEST(FrameRanges, ThinOutReportsProgressUpTo100) {
    Show show(4096);
    fill(show, "ABCDEFGHIJ", 0);
    std::vector<int> seen;
    ASSERT_TRUE(thinOutFrames(show, 0, 9, 1, [&](int p) { seen.push_back(p); }));
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));
}

TEST(FrameRanges, RefusalsLeaveTheShowUnchanged) {
    struct Refusal {
        const char* name;
        std::string frames;
        size_t capacity;
        std::function<RangeResult(Show&, ByteImage&)> op;
        std::string text;
    };
    const std::string mistake = kParameterMistake;
    // growthRefusedText takes the frame count the operation would reach. Copying three frames onto
    // three, or tripling one, gives 6. INT_MAX repeats of three frames give 3 + 3 × INT_MAX, which
    // is computed in 64 bits because it overflows int.
    const std::vector<Refusal> cases = {
        {"delete end before start", "ABC", 4096, [](Show& s, ByteImage&) { return deleteFrameRange(s, 2, 1); }, mistake},
        {"thin out end before start", "ABC", 4096, [](Show& s, ByteImage&) { return thinOutFrames(s, 2, 0, 0); }, mistake},
        {"copy end before start", "ABC", 4096, [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 1, 0, 0); }, mistake},
        {"repeat end before start", "ABC", 4096, [](Show& s, ByteImage&) { return repeatFrames(s, 1, 0, 1); }, mistake},
        {"delete past the end", "ABC", 4096, [](Show& s, ByteImage&) { return deleteFrameRange(s, 1, 3); }, mistake},
        {"delete on an empty show", "", 4096, [](Show& s, ByteImage&) { return deleteFrameRange(s, 0, 0); }, mistake},
        {"thin out past the end", "ABC", 4096, [](Show& s, ByteImage&) { return thinOutFrames(s, 0, 5, 0); }, mistake},
        {"copy past the end", "ABC", 4096, [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 0, 3, 0); }, mistake},
        {"paste after a missing frame", "ABC", 4096,
         [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 0, 0, 3); }, mistake},
        {"repeat past the end", "ABC", 4096, [](Show& s, ByteImage&) { return repeatFrames(s, 2, 3, 1); }, mistake},
        {"negative start", "ABC", 4096, [](Show& s, ByteImage&) { return deleteFrameRange(s, -1, 0); }, mistake},
        {"negative space", "ABCDE", 4096, [](Show& s, ByteImage&) { return thinOutFrames(s, 0, 4, -1); }, kNegativeSpace},
        {"negative repeat", "ABC", 4096, [](Show& s, ByteImage&) { return repeatFrames(s, 0, 2, -1); }, kNegativeRepeat},
        // 29 bytes used; 9 more and the 99 kept free for Insert pass 130.
        {"copy past the capacity", "ABC", 130,
         [](Show& s, ByteImage& o) { return copyFrameRange(s, o, 0, 2, 2); }, growthRefusedText(6)},
        {"repeat past the capacity", "ABC", 130, [](Show& s, ByteImage&) { return repeatFrames(s, 0, 0, 3); },
         growthRefusedText(6)},
        {"repeat beyond any size", "ABC", 4096, [](Show& s, ByteImage&) { return repeatFrames(s, 0, 2, INT_MAX); },
         growthRefusedText(3 + 3ull * INT_MAX)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show show(c.capacity);
        ByteImage output(4096);
        // The current frame is 1, or 0 for the empty show, so a refusal that moved the position
        // would be caught.
        fill(show, c.frames, c.frames.empty() ? 0 : 1);
        // The snapshot spans the whole capacity, not just the used size, so bytes past the end
        // must also be left alone.
        const std::vector<uint8_t> before(show.image.data(), show.image.data() + show.image.capacity());
        const FrameNav nav = show.nav;
        const RangeResult r = c.op(show, output);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.refusal, c.text);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), show.image.data()));
        EXPECT_EQ(show.frameCount, static_cast<int32_t>(c.frames.size()));
        EXPECT_EQ(show.nav.position, nav.position);
        EXPECT_EQ(show.nav.max, nav.max);
    }
}

// kMaxFrames three-byte records fit well within 1 << 18 bytes, so these refusals come from the
// frame limit, not the capacity: one more frame by copy or by repeat gives 65536.
TEST(FrameRanges, CopyAndRepeatStopAt65535Frames) {
    Show show(1 << 18);
    ByteImage output(1 << 18);
    fill(show, std::string(kMaxFrames, 'A'), 0);
    const uint32_t used = show.image.usedSize();
    const RangeResult copy = copyFrameRange(show, output, 0, 0, 0);
    EXPECT_EQ(copy.refusal, growthRefusedText(65536));
    const RangeResult repeat = repeatFrames(show, 5, 5, 1);
    EXPECT_EQ(repeat.refusal, growthRefusedText(65536));
    // Neither refusal changed the frame count or the used size.
    EXPECT_EQ(show.image.frameCount(), kMaxFrames);
    EXPECT_EQ(show.image.usedSize(), used);
}

TEST(FrameRanges, IntensityScalesOnlyThePlanesTheModeHas) {
    struct Case {
        uint8_t mode;
        std::vector<uint8_t> levels;  // one pixel, one byte per plane
        int red, green, blue;
        std::vector<uint8_t> expected;
    };
    // The expected bytes fit level × value / 100, truncated and capped at 255: 200 × 150 / 100 =
    // 300 gives 255, and 255 × 50 / 100 = 127. Red applies to the first plane, green to the second
    // and blue to the third.
    const std::vector<Case> cases = {
        {3, {200}, 150, 0, 0, {255}},
        {3, {255}, 50, 0, 0, {127}},
        {4, {255, 200}, 50, 150, 0, {127, 255}},
        {5, {10, 255, 200}, 0, 100, 50, {0, 255, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Show show(4096);
        // Each row's level table holds one byte per plane of its mode, so each record is two tags
        // followed by those bytes.
        show.geometry = {1, 1, c.mode};
        const uint32_t r = show.geometry.recordSize();
        // Frames 0..2, each record's bytes set to its level table behind tags 0x11, 0x22.
        for (uint32_t k = 0; k < 3; ++k) {
            uint8_t* rec = show.image.data() + ShowImage::recordOffset(k, show.geometry);
            rec[0] = 0x11;
            rec[1] = 0x22;
            std::copy(c.levels.begin(), c.levels.end(), rec + 2);
        }
        // The header plus three records, marked written before the sizes claim them.
        show.image.markWritten(20 + 3 * r);
        show.setFrameCount(3);
        show.image.setUsedSize(20 + 3 * r);
        // Only frame 1 is in range; frames 0 and 2 are controls that must keep their levels, and
        // every tag must stay as it was.
        changeIntensity(show, 1, 1, c.red, c.green, c.blue);
        for (uint32_t k = 0; k < 3; ++k) {
            const uint8_t* rec = show.image.data() + ShowImage::recordOffset(k, show.geometry);
            EXPECT_EQ(rec[0], 0x11);
            EXPECT_EQ(rec[1], 0x22);
            const auto& want = k == 1 ? c.expected : c.levels;
            EXPECT_EQ(std::vector<uint8_t>(rec + 2, rec + 2 + want.size()), want) << "frame " << k;
        }
        // End before start changes nothing.
        const std::vector<uint8_t> before(show.image.data(), show.image.data() + 20 + 3 * r);
        changeIntensity(show, 2, 0, 200, 200, 200);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), show.image.data()));
    }
}
