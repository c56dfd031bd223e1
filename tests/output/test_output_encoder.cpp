// Controller images computed by hand. Pixel bytes of the fixtures encode their own plane, column,
// frame and row, so a swapped coordinate or plane shows up as a wrong value.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "output/Boards.h"
#include "output/OutputEncoder.h"
#include "show/FrameOps.h"
#include "show/Show.h"
#include "show/WiringData.h"

namespace ledshow {
namespace {

using Bytes = std::vector<uint8_t>;
using Cells = std::vector<std::pair<int, int>>;

// (plane + 1) << 6 | x << 4 | frame << 2 | y: unique while x, y and frame stay below 4.
uint8_t coded(int plane, int x, int y, int frame) {
    // Example: plane 1, x 2, y 1, frame 0 gives 0x80 | 0x20 | 0x01 = 0xA1, the green byte of (2,
    // 1) in the GRB test; frame 1 adds 0x04, giving 0xA5.
    return static_cast<uint8_t>((plane + 1) << 6 | x << 4 | frame << 2 | y);
}

struct Fixture {
    Show show{1 << 20};
    WiringData wiring;
    ByteImage out{1 << 20};

    Fixture(int w, int h, int mode, int frames, bool codedPixels = true) {
        show.geometry = {static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint8_t>(mode)};
        show.image.resetToNewShow(show.geometry);
        show.image.setSpeed(7);
        // A show reset for a new sign holds one frame, so frames - 1 blank frames are appended.
        for (int f = 1; f < frames; ++f) appendFrame(show, Bytes(show.geometry.framePixelBytes(), 0), false);
        if (!codedPixels) return;
        // Plane bytes lie plane after plane and column by column within a plane, at p·w·h + x·h +
        // y.
        for (int f = 0; f < frames; ++f) {
            auto px = show.image.framePixels(f, show.geometry);
            for (int p = 0; p < show.geometry.planeCount(); ++p)
                for (int x = 0; x < w; ++x)
                    for (int y = 0; y < h; ++y) px[p * w * h + x * h + y] = coded(p, x, y, f);
        }
    }
    void wire(int list, const Cells& cells) {
        auto& l = wiring.lists[list];
        // Word 0 of a list is its length: the pre-increment bumps it and stores the position in
        // the new last word, so entries start at word 1.
        for (auto [x, y] : cells) l[++l[0]] = wiringPosition(x, y);
    }
    void order(int x, int y, uint8_t o) { wiring.colorOrderMap[mapIndex(x, y)] = o; }
    EncodeResult build() { return buildOutputImage(show, wiring, out); }
    Bytes data(uint32_t from, uint32_t to) const { return Bytes(out.data() + from, out.data() + to); }
    Bytes header() const { return data(0, 20); }
};

// The 20-byte header is laid out as follows. Byte 0 is 0, frame count and used size are
// little-endian 32-bit words at bytes 1 and 5, and speed is at 9. Pixels per output is a 16-bit
// word at 10, the chip code is at 12, the colour mode at 13, and six zeros follow.
Bytes headerBytes(uint32_t frames, uint32_t used, uint8_t speed, uint16_t ppo, uint8_t chip, uint8_t mode) {
    return {0,
            uint8_t(frames), uint8_t(frames >> 8), uint8_t(frames >> 16), uint8_t(frames >> 24),
            uint8_t(used), uint8_t(used >> 8), uint8_t(used >> 16), uint8_t(used >> 24),
            speed, uint8_t(ppo), uint8_t(ppo >> 8), chip, mode, 0, 0, 0, 0, 0, 0};
}

// With nothing wired the image is the header alone: used size 20, no pixels per output, chip 0 and
// a warning, while the frame count still says 3.
TEST(OutputEncoder, NoWiringGivesHeaderOnlyWhateverTheFrameCount) {
    Fixture fx(3, 2, 5, 3);
    EncodeResult r = fx.build();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.usedSize, 20u);
    EXPECT_EQ(fx.header(), headerBytes(3, 20, 7, 0, 0, 5));
    EXPECT_FALSE(r.warning.empty());
}

TEST(OutputEncoder, OneOutputInGrbOrderOverTwoFrames) {
    Fixture fx(3, 2, 5, 2);
    fx.wiring.board.board = 2;     // ZAM400, one output
    fx.wiring.board.subBoard = 1;  // WS2801
    fx.wire(0, {{2, 1}, {0, 0}, {1, 1}});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) fx.order(x, y, 2);
    EncodeResult r = fx.build();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warning.empty());
    EXPECT_EQ(r.usedSize, 20u + 2 * 9);
    EXPECT_EQ(fx.header(), headerBytes(2, 38, 7, 3, 3, 5));
    // green, red, blue of (2,1), (0,0), (1,1); frame 1 differs in the frame bits.
    EXPECT_EQ(fx.data(20, 38), (Bytes{0xA1, 0x61, 0xE1, 0x80, 0x40, 0xC0, 0x91, 0x51, 0xD1,  //
                                      0xA5, 0x65, 0xE5, 0x84, 0x44, 0xC4, 0x95, 0x55, 0xD5}));
}

// Pixels per output follow the longest list, here 3. Colour byte k of outputs 1 and 2 alternate,
// so each chain position takes six bytes. The two-pixel output is padded with pixel (0, 0),
// written in that pixel's own BGR order.
TEST(OutputEncoder, TwoOutputsOfDifferentLengthsPadWithPixelZeroInItsOrder) {
    Fixture fx(3, 2, 5, 1);
    fx.wiring.board.board = 6;  // ZAM4000, two outputs
    fx.wire(0, {{1, 0}, {2, 0}});
    fx.wire(1, {{0, 1}, {1, 1}, {2, 1}});
    fx.order(0, 0, 5);  // pixel (0, 0) in BGR: the padding bytes are blue, green, red
    EncodeResult r = fx.build();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pixelsPerOutput, 3);
    EXPECT_EQ(r.usedSize, 20u + 18);
    EXPECT_EQ(fx.data(20, 38), (Bytes{0x50, 0x41, 0x90, 0x81, 0xD0, 0xC1,     // k1: (1,0) / (0,1)
                                      0x60, 0x51, 0xA0, 0x91, 0xE0, 0xD1,     // k2: (2,0) / (1,1)
                                      0xC0, 0x61, 0x80, 0xA1, 0x40, 0xE1}));  // k3: (0,0) pad / (2,1)
}

TEST(OutputEncoder, PortBytesTransposeTheLineBits) {
    struct Case {
        Bytes lines, ports;
    };
    const std::vector<Case> cases = {
        {{0x80, 0, 0, 0, 0, 0, 0, 0}, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0, 0x01}, {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {{0xA0, 0, 0x01, 0, 0, 0, 0, 0x80}, {0x81, 0, 0x01, 0, 0, 0, 0, 0x04}},
        {{0, 0, 0, 0x0F, 0, 0, 0, 0}, {0, 0, 0, 0, 0x08, 0x08, 0x08, 0x08}},
        {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        {{0xFF, 0, 0, 0, 0, 0, 0, 0}, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
    };
    for (const Case& c : cases) {
        uint64_t lines = 0;
        for (int j = 0; j < 8; ++j) lines |= uint64_t(c.lines[j]) << (8 * j);
        const uint64_t ports = transposeLineBytes(lines);
        Bytes got(8);
        for (int i = 0; i < 8; ++i) got[i] = uint8_t(ports >> (8 * i));
        EXPECT_EQ(got, c.ports) << "lines " << testing::PrintToString(c.lines);
    }
}

// On eight outputs each colour byte position becomes eight port bytes, so one pixel per output
// takes 3 × 8 = 24 bytes.
TEST(OutputEncoder, EightOutputsSendPortBytesPerColourByte) {
    Fixture fx(8, 1, 5, 1, false);
    fx.wiring.board.board = 7;  // EX-ZAM2000, eight outputs
    auto px = fx.show.image.framePixels(0, fx.show.geometry);
    const Bytes red = {0xA0, 0, 0x01, 0, 0, 0, 0, 0x80};
    for (int j = 0; j < 8; ++j) {
        // With a height of 1, plane-0 byte j is pixel j's red, and plane 2 starts at byte 16.
        px[j] = red[j];
        fx.wire(j, {{j, 0}});
    }
    px[16 + 7] = 0x40;  // blue of pixel 7, which takes BGR
    fx.order(7, 0, 5);
    EncodeResult r = fx.build();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.usedSize, 20u + 24);
    EXPECT_EQ(fx.data(20, 44), (Bytes{0x01, 0x80, 0x01, 0, 0, 0, 0, 0x04,  // c1: red, pixel 7 blue
                                      0, 0, 0, 0, 0, 0, 0, 0,              // c2: green
                                      0x80, 0, 0, 0, 0, 0, 0, 0}));        // c3: pixel 7 red
}

TEST(OutputEncoder, ColumnMajorPlanesCatchTransposedCoordinates) {
    // A 3 x 4 sign lit at (2, 1) only; wired row by row, (2, 1) is the sixth pixel of the chain.
    Fixture fx(3, 4, 5, 1, false);
    // (2, 1) is byte 2·4 + 1 = 9 of the column-major plane but chain index 1·3 + 2 = 5 when wired
    // row by row, so its red must be output byte 15.
    fx.show.image.framePixels(0, fx.show.geometry)[2 * 4 + 1] = 0xFF;
    Cells rows;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) rows.push_back({x, y});
    fx.wire(0, rows);
    ASSERT_TRUE(fx.build().ok);
    Bytes expected(36, 0);
    expected[5 * 3] = 0xFF;
    EXPECT_EQ(fx.data(20, 56), expected);
}

// Mode 3 gives each pixel one plane-0 byte. Board 2 sends output 1 alone, board 6 alternates the
// two outputs, and board 7 transposes eight line bytes per step. Four zero bytes must follow the
// data.
TEST(OutputEncoder, MonoLayouts) {
    struct Case {
        int board;
        Bytes data;
    };
    // Lists: (1,0) (2,1) on output 1; (0,1) on output 2; levels are plane 0 bytes.
    const std::vector<Case> cases = {
        {2, {0x50, 0x61}},
        {6, {0x50, 0x41, 0x61, 0x40}},  // output 2 padded with pixel (0, 0)
        // lines 0x50, 0x41, then 0x40 (pixel (0, 0)) on the six empty outputs
        {7, {0, 0xFF, 0, 0x01, 0, 0, 0, 0x02,
             0, 0xFF, 0x01, 0, 0, 0, 0, 0x01}},  // 0x61 and seven paddings
    };
    for (const Case& c : cases) {
        Fixture fx(3, 2, 3, 1);
        fx.wiring.board.board = uint8_t(c.board);
        fx.wire(0, {{1, 0}, {2, 1}});
        fx.wire(1, {{0, 1}});
        ASSERT_TRUE(fx.build().ok);
        EXPECT_EQ(fx.header()[13], 3);
        EXPECT_EQ(fx.data(20, 20 + uint32_t(c.data.size()) + 4), [&] {
            Bytes b = c.data;
            b.resize(b.size() + 4, 0);
            return b;
        }()) << "board " << c.board;
    }
}

TEST(OutputEncoder, MissingPlanesBadOrdersAndPositionsOutsideTheSignGiveZero) {
    Fixture fx(3, 2, 4, 1);  // red and green levels only
    fx.wire(0, {{1, 1}, {5, 0}, {0, 7}});
    fx.order(1, 1, 9);  // from a damaged file: taken as RGB
    ASSERT_TRUE(fx.build().ok);
    // Two planes leave blue at 0, order 9 falls back to RGB, and (5, 0) and (0, 7) lie outside the
    // 3 × 2 sign, so each gives three zeros after (1, 1)'s 0x51 and 0x91.
    EXPECT_EQ(fx.data(20, 29), (Bytes{0x51, 0x91, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(OutputEncoder, SixteenOutputsCarryNoPixelDataAndWarn) {
    Fixture fx(3, 2, 5, 2);
    fx.wiring.board.board = kHeaderOnlyBoard;
    fx.wire(0, {{0, 0}});
    fx.wire(15, {{1, 0}, {2, 0}});
    fx.wire(16, {{0, 1}, {1, 1}, {2, 1}});  // not one of the sixteen
    EncodeResult r = fx.build();
    ASSERT_TRUE(r.ok);
    // The image is the header alone, used size 20, yet pixels per output is 2, the longest of
    // lists 0 and 15; list 16's three pixels do not count.
    EXPECT_EQ(fx.header(), headerBytes(2, 20, 7, 2, 2, 5));  // WS2811
    EXPECT_NE(r.warning.find("EX-ZAM16000+"), std::string::npos);
}

// The header's chip byte equals chipCode in every case. Sub-board indices past the table and -1
// (stored as 255 through uint8_t) give 0.
TEST(OutputEncoder, ChipCodeFollowsBoardRowAndSubBoardIndex) {
    struct Case {
        int row, sub;
        uint8_t chip;
    };
    for (Case c : std::vector<Case>{{0, 0, 0}, {1, 1, 1}, {0, 2, 0}, {2, 0, 2}, {5, 1, 3}, {7, 5, 7},
                                    {15, 4, 6}, {3, 6, 0}, {9, -1, 0}}) {
        EXPECT_EQ(chipCode(c.row, c.sub), c.chip) << c.row << "/" << c.sub;
        Fixture fx(2, 2, 5, 1);
        fx.wiring.board.board = uint8_t(c.row);
        fx.wiring.board.subBoard = uint8_t(c.sub);
        fx.build();
        EXPECT_EQ(fx.header()[12], c.chip);
    }
    EXPECT_EQ(subBoardNames(0)[0], "KMR5100");
    EXPECT_EQ(subBoardNames(12)[5], "LX1003");
}

TEST(OutputEncoder, StaleBytesAfterUsedSizeAreCleared) {
    Fixture fx(3, 2, 5, 1);
    std::fill(fx.out.data(), fx.out.data() + 20000, uint8_t{0xEE});
    fx.out.markWritten(20000);
    fx.wire(0, {{1, 0}});
    EncodeResult r = fx.build();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.usedSize, 23u);
    // Everything from the used size 23 to 1024 bytes beyond the transfer length is zeroed, while
    // byte 19999 keeps 0xEE, so the clearing is bounded rather than covering all written bytes.
    EXPECT_EQ(fx.data(23, uint32_t(outputTransferLength(23) + 1024)), Bytes(outputTransferLength(23) + 1024 - 23, 0));
    EXPECT_EQ(fx.out.data()[19999], 0xEE);  // far past anything the controller reads
}

TEST(OutputEncoder, RefusesAnImagePastTheCapacityAndChangesNothing) {
    Fixture fx(3, 2, 5, 100);
    Cells all;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) all.push_back({x, y});
    fx.wire(0, all);
    // 100 frames of six pixels × 3 bytes need 20 + 1800 + kOutputReadTail bytes. One byte fewer is
    // refused with a reason and leaves the image untouched; exactly that many is accepted.
    ByteImage small(20 + 100 * 18 + kOutputReadTail - 1);
    small.data()[0] = 0x5A;
    small.markWritten(1);
    EncodeResult r = buildOutputImage(fx.show, fx.wiring, small);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.refusal.empty());
    EXPECT_EQ(small.data()[0], 0x5A);
    ByteImage enough(20 + 100 * 18 + kOutputReadTail);
    EXPECT_TRUE(buildOutputImage(fx.show, fx.wiring, enough).ok);
}

// Each controller of this board takes eight outputs from a given first one. Only output 8 is
// wired, so the controller from 0 has no pixels and the one from 8 does.
TEST(OutputEncoder, ControllerImagesOfSynchronisedBoards) {
    Fixture fx(3, 2, 5, 1);
    fx.wiring.board.board = 15;  // Tandem8000Exp: eight outputs per controller
    fx.wire(8, {{2, 0}});
    EXPECT_FALSE(controllerHasPixels(fx.wiring, 0, 8));
    EXPECT_TRUE(controllerHasPixels(fx.wiring, 8, 8));
    ASSERT_TRUE(encodeControllerImage(fx.show, fx.wiring, 8, 8, fx.out).ok);
    EXPECT_EQ(fx.header(), headerBytes(1, 44, 7, 1, 2, 5));
    // 0x60 on line 0, pixel (0, 0)'s 0x40 on the seven empty lines.
    EXPECT_EQ(fx.data(20, 28), (Bytes{0, 0xFF, 0x01, 0, 0, 0, 0, 0}));

    // With two or one outputs per controller the bytes are not transposed. With two, output 9 is
    // padded with (0, 0)'s bytes; a first output of 30 is refused.
    ASSERT_TRUE(encodeControllerImage(fx.show, fx.wiring, 8, 2, fx.out).ok);  // two-output controller
    EXPECT_EQ(fx.data(20, 26), (Bytes{0x60, 0x40, 0xA0, 0x80, 0xE0, 0xC0}));
    ASSERT_TRUE(encodeControllerImage(fx.show, fx.wiring, 8, 1, fx.out).ok);
    EXPECT_EQ(fx.data(20, 23), (Bytes{0x60, 0xA0, 0xE0}));
    EXPECT_FALSE(encodeControllerImage(fx.show, fx.wiring, 30, 8, fx.out).ok);
}

}  // namespace
}  // namespace ledshow

namespace ledshow {
namespace {

// Plane p of frame f holds f + p, wrapping at 256, and the one chain runs row by row. Chain pixel
// k of frame f must therefore read f, f + 1, f + 2 whatever its position, and every 97th pixel of
// every frame is checked.
TEST(OutputEncoder, LongShowsKeepEveryFrameInItsPlace) {
    // Large enough to be shared out over threads: 2,000 frames of 6,144 output bytes.
    const int w = 64, h = 32, frames = 2000;
    // Room for the header, 2000 records of 3·w·h + 2 bytes, and 1024 spare.
    Show show(20 + uint64_t(frames) * (3 * w * h + 2) + 1024);
    show.geometry = {w, h, 5};
    show.image.resetToNewShow(show.geometry);
    show.setFrameCount(frames);
    show.image.setUsedSize(20 + frames * show.geometry.recordSize());
    for (int f = 0; f < frames; ++f) {
        auto px = show.image.framePixels(f, show.geometry);
        for (int p = 0; p < 3; ++p) std::fill(px.begin() + p * w * h, px.begin() + (p + 1) * w * h, uint8_t(f + p));
    }
    WiringData wiring;
    auto& list = wiring.lists[0];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) list[++list[0]] = wiringPosition(x, y);
    ByteImage out(20 + uint64_t(frames) * 3 * w * h + kOutputReadTail);
    ASSERT_TRUE(buildOutputImage(show, wiring, out).ok);
    for (int f = 0; f < frames; ++f) {
        const uint8_t* frame = out.data() + 20 + uint64_t(f) * 3 * w * h;
        const Bytes want = {uint8_t(f), uint8_t(f + 1), uint8_t(f + 2)};
        for (int k = 0; k < w * h; k += 97)
            ASSERT_EQ(Bytes(frame + 3 * k, frame + 3 * k + 3), want) << "frame " << f << " pixel " << k;
    }
}

}  // namespace
}  // namespace ledshow
