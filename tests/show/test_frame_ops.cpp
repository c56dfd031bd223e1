#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "import/FrameWriter.h"
#include "message/PlayerCapture16.h"
#include "support/ShowFixtures.h"
#include "show/FrameOps.h"
#include "show/Thumbnails.h"

using namespace ledshow;
using test::fillShow;
using test::frameIds;

namespace {

// A 2 x 1 sign with two planes: P = 4, a record is 6 bytes.
const SignGeometry kTiny{2, 1, 4};
constexpr size_t kSmallCapacity = 4096;

// The frame operations exactly as the window describes them, moving whole ranges byte by byte, to
// check the faster moves against.
void referenceInsert(std::vector<uint8_t>& img, uint32_t used, int64_t k, uint32_t r, const uint8_t* content) {
    const int64_t from = 20 + (k + 1) * r;
    for (int64_t i = int64_t(used) + 98; i >= from; --i) img[i + r] = img[i];
    for (uint32_t i = 0; i < r; ++i) img[from + i] = content ? content[i] : 0;
}
void referenceDelete(std::vector<uint8_t>& img, int64_t k, uint32_t r) {
    const int64_t from = 20 + (k + 1) * r;
    for (int64_t i = from; i <= int64_t(img.size()) - 2; ++i) img[i - r] = img[i];
}

}  // namespace

TEST(FrameOps, TableOnTinyShow) {
    struct Case {
        const char* name;
        int frames, current;
        std::function<FrameOp(Show&)> op;
        std::vector<int> ids;  // expected first pixel byte of each frame (0 = a black frame)
        int current_after;
        bool modified;
    };
    const std::vector<Case> cases = {
        {"insert after last of one", 1, 0, insertFrame, {10, 0}, 1, true},
        {"insert in middle", 3, 1, insertFrame, {10, 20, 0, 30}, 2, true},
        {"delete middle", 3, 1, deleteFrame, {10, 30}, 1, true},
        {"delete last moves back", 3, 2, deleteFrame, {10, 20}, 1, true},
        {"delete only frame", 1, 0, deleteFrame, {}, 0, true},
        {"cut first", 2, 0, cutFrame, {20}, 0, true},
        {"frame up", 3, 2, frameUp, {10, 30, 20}, 1, true},
        {"frame up on first does nothing", 3, 0, frameUp, {10, 20, 30}, 0, false},
        {"frame down", 3, 0, frameDown, {20, 10, 30}, 1, true},
        {"frame down on last does nothing", 3, 2, frameDown, {10, 20, 30}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show s(kSmallCapacity);
        fillShow(s, kTiny, c.frames);
        s.nav.setPosition(c.current);
        c.op(s);
        EXPECT_EQ(frameIds(s), c.ids);
        EXPECT_EQ(s.current(), c.current_after);
        EXPECT_EQ(s.modified, c.modified);
        EXPECT_EQ(s.frameCount, int(c.ids.size()));
        EXPECT_EQ(s.image.frameCount(), c.ids.size());
        EXPECT_EQ(s.image.usedSize(), 20 + c.ids.size() * kTiny.recordSize());
        EXPECT_EQ(s.nav.max, std::max<int>(0, int(c.ids.size()) - 1));
    }
}

TEST(FrameOps, CutPasteSwapsAndCarriesTags) {
    Show s(kSmallCapacity);
    fillShow(s, kTiny, 2);
    ASSERT_EQ(cutFrame(s), FrameOp::Done);  // (A, B) -> (B), clipboard A
    ASSERT_EQ(pasteFrame(s), FrameOp::Done);
    EXPECT_EQ(frameIds(s), (std::vector<int>{20, 10}));
    EXPECT_EQ(s.current(), 1);
    const uint8_t* rec1 = s.image.data() + ShowImage::recordOffset(1, kTiny);
    EXPECT_EQ(rec1[0], 0xA0);  // frame A's tags travel with it
    EXPECT_EQ(rec1[1], 0xB0);
    // Frame Up leaves the moved record in the clipboard, as Copy does.
    frameUp(s);
    EXPECT_EQ(s.clipboard[2], 10);
}

TEST(FrameOps, MovesMatchTheByteByByteDefinition) {
    // Random sequences of operations on a small image, compared byte for byte (including the bytes
    // past UsedSize) with moving the whole ranges.
    std::mt19937 rng(7);
    for (int run = 0; run < 40; ++run) {
        Show s(kSmallCapacity);
        fillShow(s, kTiny, 1 + rng() % 6);
        std::vector<uint8_t> ref(s.image.data(), s.image.data() + kSmallCapacity);
        std::vector<uint8_t> clip(kTiny.recordSize(), 0);
        const uint32_t r = kTiny.recordSize();
        for (int step = 0; step < 30; ++step) {
            const uint32_t count = s.image.frameCount();
            const int64_t k = s.current();
            const int op = rng() % 3;
            if (op == 0 && count > 0) {
                std::memcpy(clip.data(), &ref[20 + k * r], r);
                ASSERT_EQ(cutFrame(s), FrameOp::Done);
                referenceDelete(ref, k, r);
            } else if (op == 1 && s.image.fits(count + 1, s.image.usedSize() + r)) {
                const uint32_t used = s.image.usedSize();
                ASSERT_EQ(pasteFrame(s), FrameOp::Done);
                referenceInsert(ref, used, count == 0 ? -1 : k, r, clip.data());
            } else if (op == 2 && count > 0) {
                ASSERT_EQ(deleteFrame(s), FrameOp::Done);
                referenceDelete(ref, k, r);
            } else {
                continue;
            }
            // Headers are written by both; compare everything else.
            std::memcpy(ref.data(), s.image.data(), 20);
            ASSERT_EQ(0, std::memcmp(ref.data(), s.image.data(), kSmallCapacity)) << "run " << run << " step " << step;
            s.nav.setPosition(rng() % (s.nav.max + 1));
        }
    }
}

TEST(FrameOps, GrowthGuardRefusesAndKeepsTheShow) {
    // 20 + 3 records of 6 bytes leaves no room for Insert's 99-byte tail plus a record in 140 bytes.
    Show s(140);
    fillShow(s, kTiny, 3);
    const std::vector<uint8_t> before(s.image.data(), s.image.data() + 140);
    EXPECT_EQ(insertFrame(s), FrameOp::Refused);
    EXPECT_EQ(pasteFrame(s), FrameOp::Refused);
    EXPECT_FALSE(canAppendFrames(s, 1));
    EXPECT_FALSE(appendFrame(s, std::vector<uint8_t>(4, 1), true));
    EXPECT_EQ(0, std::memcmp(before.data(), s.image.data(), 140));
    EXPECT_FALSE(s.modified);
    // The frame limit holds whatever the capacity.
    Show big(1 << 20);
    fillShow(big, SignGeometry{1, 1, 3}, 1);
    EXPECT_TRUE(canAppendFrames(big, kMaxFrames - 1));
    EXPECT_FALSE(canAppendFrames(big, kMaxFrames));
}

TEST(FrameOps, DeleteOnEmptyShowDoesNothing) {
    Show s(kSmallCapacity);
    fillShow(s, kTiny, 1);
    ASSERT_EQ(deleteFrame(s), FrameOp::Done);
    EXPECT_EQ(s.image.frameCount(), 0u);
    EXPECT_EQ(s.image.usedSize(), 20u);
    EXPECT_EQ(deleteFrame(s), FrameOp::Nothing);
    EXPECT_EQ(cutFrame(s), FrameOp::Nothing);
    EXPECT_EQ(s.image.frameCount(), 0u);
    EXPECT_EQ(s.image.usedSize(), 20u);
    // Insert into the empty show makes a black frame 0.
    ASSERT_EQ(insertFrame(s), FrameOp::Done);
    EXPECT_EQ(frameIds(s), std::vector<int>{0});
    EXPECT_EQ(s.current(), 0);
}

TEST(FrameOps, AppendDeleteAllSpeedAndMask) {
    Show s(kSmallCapacity);
    fillShow(s, kTiny, 2);
    ASSERT_TRUE(appendFrame(s, std::vector<uint8_t>{77, 78, 79, 80}, true));
    EXPECT_EQ(frameIds(s), (std::vector<int>{10, 20, 77}));
    EXPECT_EQ(s.current(), 2);

    // Mask out pixel (1, 0): both planes of every frame lose it.
    std::vector<uint8_t> mask(kMapSide * kMapSide, 0);
    mask[0 * kMapSide + 0] = 1;
    s.modified = false;
    applyMaskFilter(s, mask);
    EXPECT_TRUE(s.modified);
    auto px = s.image.framePixels(0, kTiny);
    EXPECT_EQ(px[0], 10);  // (0,0) red
    EXPECT_EQ(px[1], 0);   // (1,0) red
    EXPECT_EQ(px[2], 12);  // (0,0) green
    EXPECT_EQ(px[3], 0);   // (1,0) green

    ByteImage out(kSmallCapacity);
    out.data()[5] = 9;
    out.markWritten(6);
    deleteAllFrames(s, out);
    EXPECT_EQ(s.image.frameCount(), 1u);
    EXPECT_EQ(s.image.usedSize(), kTiny.framePixelBytes() + 22);
    EXPECT_EQ(s.image.speed(), 9);
    EXPECT_EQ(s.nav.max, 0);
    EXPECT_EQ(out.at(5), 0);
    EXPECT_EQ(frameIds(s), std::vector<int>{0});
}

TEST(MemoryUseText, Values) {
    EXPECT_EQ(memoryUseText(6166), "0% memory used (6)KBytse");
    EXPECT_EQ(memoryUseText(200000000), "74% memory used (195312)KBytse");
    EXPECT_EQ(memoryUseText(0x0FFFFFFF), "100% memory used (262143)KBytse");
}

// Whatever layer ran out of room, a run that kept part of its frames is told in one sentence; only the
// verb says where the frames went.
TEST(OutcomeTexts, EveryLayerWordsAPartialRunAlike) {
    const std::string capacity = "the show would pass its 256 MB capacity.";
    const std::string previewCapacity = "the preview would pass its 256 MB capacity.";
    // The message capture, on a show with room for two more frames: the play stops at the third.
    Show show(ShowImage::recordOffset(3, kTiny) + kInsertTail);
    fillShow(show, kTiny, 1);
    PlayerCapture16 capture(show);
    const std::vector<uint16_t> columns(kTiny.width, 0xFFFF);
    while (capture.append(PlayerFrame16{columns, columns, {}})) {}
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"a run into the show (auto runs, scrolling text)", framesKeptText(2, 5, 4),
         "Only 2 of 5 frames were added: " + capacity},
        {"a run at the frame limit", framesKeptText(3, 10, 65536),
         "Only 3 of 10 frames were added: a show holds at most 65535 frames."},
        {"a run that kept nothing", framesKeptText(0, 5, 4), growthRefusedText(4)},
        {"a Demo into the preview (border, scrolling text)", previewKeptText(5, 31),
         "Only 5 of 31 frames were written to the preview: " + previewCapacity},
        {"an import into the show", importOutcomeText({3, 5, false, capacity}, ImportTarget::Appended),
         "Only 3 of 5 frames were added: " + capacity},
        {"an import in place", importOutcomeText({2, 5, false, "there is not enough memory."}, ImportTarget::Changed),
         "Only 2 of 5 frames were changed: there is not enough memory."},
        {"an import into the preview",
         importOutcomeText({65535, 70000, false, previewLimitText(65536)}, ImportTarget::Preview),
         "Only 65535 of 70000 frames were written to the preview: a preview holds at most 65535 frames."},
        {"the message capture, which cannot know its total", capture.fullText(),
         "Only 2 frames were added: " + capacity},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

// One frame is one frame: "1 of 5 frames was added", "1 frame was added", and a run of one frame
// that kept none has no "only" to it.
TEST(OutcomeTexts, OneFrameReadsAsOne) {
    const std::string capacity = "the show would pass its 256 MB capacity.";
    const std::string previewCapacity = "the preview would pass its 256 MB capacity.";
    const std::string noMemory = "there is not enough memory.";
    const auto imported = [](uint32_t done, uint32_t total, bool stopped, const std::string& why,
                             ImportTarget target) {
        return importOutcomeText({done, total, stopped, why}, target);
    };
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {framesKeptText(1, 5, 4), "Only 1 of 5 frames was added: " + capacity},
        {framesKeptText(1, std::nullopt, 4), "Only 1 frame was added: " + capacity},
        {previewKeptText(1, 31), "Only 1 of 31 frames was written to the preview: " + previewCapacity},
        {imported(0, 1, false, noMemory, ImportTarget::Appended), "The frame was not added: " + noMemory},
        {imported(0, 1, false, noMemory, ImportTarget::Changed), "The frame was not changed: " + noMemory},
        {imported(1, 5, true, {}, ImportTarget::Preview),
         "Stopped: 1 of 5 frames was written to the preview; it is kept."},
        // Several frames stay plural.
        {framesKeptText(2, std::nullopt, 4), "Only 2 frames were added: " + capacity},
        {imported(0, 2, false, noMemory, ImportTarget::Changed),
         "Only 0 of 2 frames were changed: " + noMemory},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(ThumbStrip, SelectFrameMovesTheStrip) {
    ThumbStrip t;
    t.firstThumbFrame = 10;
    EXPECT_EQ(t.select(10 + 2, true, 20), 12);  // third box clicked
    EXPECT_EQ(t.firstThumbFrame, 10);
    EXPECT_EQ(t.select(15, false, 20), 15);
    EXPECT_EQ(t.firstThumbFrame, 13);
    EXPECT_EQ(t.select(5, false, 20), 5);
    EXPECT_EQ(t.firstThumbFrame, 5);
    EXPECT_EQ(t.select(5, false, 20), -2);  // already highlighted, not forced
    EXPECT_EQ(t.select(50, true, 20), 19);  // held to the last frame
    // A one-frame show shows one label pair.
    ThumbStrip one;
    one.select(0, true, 1);
    EXPECT_TRUE(one.slotVisible(0, 1));
    EXPECT_FALSE(one.slotVisible(1, 1));
    EXPECT_EQ(one.slotNumber(0), 1);
}

TEST(ThumbStrip, UnpackReadsPastTheShowAndTheCapacityAsImageBytesOrZero) {
    Show s(40);  // room for the header and three 6-byte records, then the capacity ends
    fillShow(s, kTiny, 3);
    ThumbStrip t;
    t.firstThumbFrame = 2;
    t.unpack(s.image, kTiny);
    // Frame 2 pixel (0,0): red 30, green 32.
    EXPECT_EQ(t.buffers[0][0], TColor(30 | 32 << 8));
    // Slot 1 is past the capacity: all zero, no read outside the image (ASan would say).
    EXPECT_EQ(t.buffers[1][0], 0u);
    EXPECT_EQ(t.buffers[2][1], 0u);
}

TEST(FrameOps, InsertRecordsOpensBlackRecordsAfterTheCurrentFrame) {
    Show s(kSmallCapacity);
    fillShow(s, kTiny, 3);
    s.nav.setPosition(1);
    ASSERT_EQ(insertRecords(s, 2), 2);
    EXPECT_EQ(frameIds(s), (std::vector<int>{10, 20, 0, 0, 30}));
    EXPECT_EQ(s.image.usedSize(), 20u + 5 * 6);
    EXPECT_EQ(s.current(), 1);  // the caller moves it
    EXPECT_TRUE(s.modified);
    // The moved frame keeps its tags; the new records have none.
    EXPECT_EQ(s.image.at(ShowImage::recordOffset(4, kTiny)), 0xA2);
    EXPECT_EQ(s.image.at(ShowImage::recordOffset(2, kTiny)), 0);
    // Refused whole when the grown show would not fit.
    Show small(140);
    fillShow(small, kTiny, 3);
    EXPECT_EQ(insertRecords(small, 1), -1);
    EXPECT_EQ(frameIds(small), (std::vector<int>{10, 20, 30}));
    EXPECT_FALSE(small.modified);
}
