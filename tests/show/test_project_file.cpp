/*
 * Checks the saved show file: the byte substitution every file goes through, the size and header
 * of a new file, a full save and open round trip, older layouts with and without a wiring section,
 * damaged files, and large files read in chunks. Files are built or damaged in decoded form, then
 * passed through encoded() before being written and decoded() after being read. The backup tests
 * check that each save keeps one previous version as .BAK, and that a save killed or failing at
 * any replace step leaves a whole show under its name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "state/ShowFiles.h"
#include "platform/Bytes.h"
#include "show/PaletteSeeds.h"
#include "show/ProjectFile.h"
#include "show/ProjectFixtures.h"
#include "support/KilledWrites.h"

using namespace ledshow;
using namespace ledshow::test;

// Every saved show depends on these 256 values: they must never change.
TEST(ProjectFileSubstitution, TableIsFrozenAndInverted) {
    // Two hex digits for each input byte from 0 to 255, read in order.
    const char* golden =
        "7C444C545CA7AFB7BF878F979FE7EFF7FFC7CFD7DF272F373F070F171F676F777F474F575FA6AEB6BE868E969EE6EEF6FEC6CED6DE"
        "262E363E060E161E666E767E464E565EA1A9B1B981899199E1E9F1F9C1C9D1D921293139010911196169717941495159A0A8B0B880"
        "889098E0E8F0F8C0C8D0D820283038000810186068707840485058A3ABB3BB838B939BE3EBF3FBC3CBD3DB232B333B030B131B636B"
        "737B434B535BA2AAB2BA828A929AE2EAF2FAC2CAD2DA222A323A020A121A626A727A424A525AA5ADB5BD858D959DE5EDF5FDC5CDD5"
        "DD252D353D050D151D656D757D454D555DA4ACB4BC848C949CE4ECF4FCC4CCD4DC242C343C040C141C646C74";
    // Decoding after encoding must return every byte, which makes the substitution a one-to-one
    // map of 0..255.
    for (int x = 0; x < 256; ++x) {
        unsigned expected = 0;
        std::sscanf(golden + 2 * x, "%2X", &expected);
        ASSERT_EQ(encodeFileByte(static_cast<uint8_t>(x)), expected) << x;
        ASSERT_EQ(decodeFileByte(encodeFileByte(static_cast<uint8_t>(x))), x);
    }
    // The bulk paths agree with the byte rule at every length and alignment.
    std::vector<uint8_t> plain(300);
    // i * 37 + 11 taken mod 256 gives a spread of byte values, not a run.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 37 + 11);
    // Offsets 1, 3 and 7 start off an 8-byte boundary, and lengths 7, 8 and 9 sit either side of
    // 8, so partial chunks at both ends are covered. The largest slice ends at 262, inside the 300
    // bytes.
    for (size_t start : {0u, 1u, 3u, 7u})
        for (size_t len : {0u, 1u, 7u, 8u, 9u, 64u, 255u}) {
            std::vector<uint8_t> v(plain.begin() + start, plain.begin() + start + len);
            encodeFileBytes(v);
            for (size_t i = 0; i < len; ++i) ASSERT_EQ(v[i], encodeFileByte(plain[start + i]));
            decodeFileBytes(v);
            ASSERT_TRUE(std::equal(v.begin(), v.end(), plain.begin() + start));
        }
}

// A new 64 x 32 RGB show pins the whole file size and the header bytes: FF FF, then width 64,
// height 32 and mode 5 as little-endian 16-bit values.
TEST(ProjectFile, NewRgbShowHasGoldenSizeAndHeader) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    createNewShow(s, SignGeometry{64, 32, 5}, {});
    ASSERT_EQ(s.paletteList.size(), 5199u);
    s.projectFileName = dir.file("new.kelt");
    std::vector<int> progress;
    ASSERT_EQ(saveShow(s, [&](int p) { progress.push_back(p); }), "");
    const auto bytes = decoded(fileBytes(s.projectFileName));
    ASSERT_EQ(bytes.size(), 537881u);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 10);
    EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0xFF, 0x40, 0x00, 0x20, 0x00, 0x05, 0x00, 0x00, 0x00}));
    // Fourteen header bytes, 2048 pixel bytes (one per pixel), 32 wiring lists of 16388 bytes, a
    // 4-byte palette length and 5199 palette bytes put the image at 531681. Its used size is 6166
    // = 20 + 2 + 3 * 2048. The file is 537881 bytes, which leaves 6200 for the image: the used
    // size rounded up to a multiple of 100.
    const size_t image = 14 + 2048 + 524416 + 4 + 5199;
    EXPECT_EQ(getLe32(&bytes[image + 1]), 1u);
    EXPECT_EQ(getLe32(&bytes[image + 5]), 6166u);
    EXPECT_EQ(bytes[image + 9], 9);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
}

TEST(ProjectFile, RoundTripKeepsEverything) {
    ScratchFolder dir;
    SharedState a(kTestCapacity);
    fillFixture(a);
    a.projectFileName = dir.file("show.kelt");
    a.show.modified = true;
    ASSERT_EQ(saveShow(a), "");
    EXPECT_FALSE(a.show.modified);

    SharedState b(kTestCapacity);
    // The undo levels are seeded with a marked entry so that any reset by Open would show up.
    b.wiring.undo[0] = std::vector<WiringList>(kOutputCount, WiringList{});
    b.wiring.undo[0][3][0] = 99;  // Open leaves the undo levels alone
    const auto undoBefore = b.wiring.undo;
    b.show.modified = true;
    ASSERT_EQ(openShow(b, a.projectFileName, {}), "");

    const SignGeometry& g = b.show.geometry;
    EXPECT_EQ(g.width, 7);
    EXPECT_EQ(g.height, 5);
    EXPECT_EQ(g.colorMode, 5);
    const uint32_t used = a.show.image.usedSize();
    EXPECT_EQ(b.show.image.usedSize(), used);
    EXPECT_EQ(0, std::memcmp(a.show.image.data(), b.show.image.data(), used));
    EXPECT_EQ(b.show.frameCount, 3);
    EXPECT_EQ(b.show.nav.max, 2);
    EXPECT_EQ(b.wiring.lists, a.wiring.lists);
    EXPECT_EQ(b.wiring.undo, undoBefore);
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            EXPECT_EQ(b.wiring.pixelMask[mapIndex(x, y)], a.wiring.pixelMask[mapIndex(x, y)]) << x << "," << y;
            EXPECT_EQ(b.wiring.colorOrderMap[mapIndex(x, y)], a.wiring.colorOrderMap[mapIndex(x, y)]);
        }
    // A pixel just right of the 7-wide sign must read as no pixel.
    EXPECT_EQ(b.wiring.pixelMask[mapIndex(7, 0)], 0);  // nothing outside the sign
    EXPECT_EQ(b.wiring.board.board, 14);
    EXPECT_EQ(b.wiring.board.subBoard, 5);
    EXPECT_EQ(b.wiring.board.sequence, 3);
    EXPECT_EQ(b.wiring.board.outputsMax, 32);
    EXPECT_EQ(b.paletteList, a.paletteList);
    // The current palette is not taken from the file: it comes back as seed palette 1.
    EXPECT_EQ(b.currentPalette, seedPalette(1));
    EXPECT_EQ(b.projectFileName, a.projectFileName);
    EXPECT_FALSE(b.show.modified);
    EXPECT_EQ(b.flashPreviewScale, 2);
}

namespace {

// An older-layout file: W, H, mode, two marker bytes, then (with markers 00 00) board bytes, pixel
// bytes and 16 lists, and the show image.
std::vector<uint8_t> oldLayoutFile(bool withWiring, const SignGeometry& g, uint32_t frames, uint8_t imageFill) {
    // Eight bytes: width, height and mode as little-endian 16-bit values, then the marker byte and
    // a zero.
    std::vector<uint8_t> f(8);
    putLe16(&f[0], g.width);
    putLe16(&f[2], g.height);
    putLe16(&f[4], g.colorMode);
    // 0 means a wiring section follows, and 1 means the image comes straight after the header.
    f[6] = withWiring ? 0 : 1;
    if (withWiring) {
        // The board, sub-board, colour sequence and output count, in that order. The reader must
        // report board 7 and 8 outputs.
        f.insert(f.end(), {7, 3, 2, 8});
        // Each pixel byte holds the colour order in the bits above bit 0 and "has a pixel" in bit
        // 0. For example, i = 5 gives 5 * 2 + 1 = 11.
        for (uint32_t i = 0; i < g.planeBytes(); ++i) f.push_back(static_cast<uint8_t>((i % 6) * 2 + (i % 3 != 0)));
        for (int l = 0; l < 16; ++l) {
            std::vector<uint8_t> list(kWiringListBytes, 0);
            // A list starts with its count (2 here), followed by one 4-byte position per entry.
            putLe32(&list[0], 2);
            putLe32(&list[4], wiringPosition(l, 0));
            putLe32(&list[8], wiringPosition(l, 1));
            f.insert(f.end(), list.begin(), list.end());
        }
    }
    const uint32_t used = kShowHeaderSize + frames * g.recordSize();
    // The image is padded to a multiple of 100 bytes with the fill value. For example, 6 x 13 red
    // gives a used size of 20 + 80 = 100, so no padding is added.
    std::vector<uint8_t> image((used + 99) / 100 * 100, imageFill);
    // The image header holds byte 0, the frame count at 1, the used size at 5 and the speed (6) at
    // 9.
    image[0] = 0;
    putLe32(&image[1], frames);
    putLe32(&image[5], used);
    image[9] = 6;
    f.insert(f.end(), image.begin(), image.end());
    return encoded(f);
}

}  // namespace

// A 10 x 4 show in mode 3 with the 16-list wiring section. List 20 and the palette are seeded so
// the test can show that the reader leaves them alone.
TEST(ProjectFile, ReadsOlderLayoutWithSixteenLists) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    s.wiring.lists[20][0] = 5;
    s.paletteList = "!/clRed/!";
    const SignGeometry g{10, 4, 3};
    putFile(dir.file("old.kelt"), oldLayoutFile(true, g, 2, 0x33));
    ASSERT_EQ(openShow(s, dir.file("old.kelt"), {}), "");
    EXPECT_EQ(s.show.geometry.width, 10);
    EXPECT_EQ(s.show.geometry.colorMode, 3);
    EXPECT_EQ(s.show.frameCount, 2);
    EXPECT_EQ(s.show.image.speed(), 6);
    EXPECT_EQ(s.wiring.board.board, 7);
    EXPECT_EQ(s.wiring.board.outputsMax, 8);
    EXPECT_EQ(s.wiring.lists[15][2], wiringPosition(15, 1));
    EXPECT_EQ(s.wiring.lists[20][0], 5u);  // lists 17..32 are not in this layout
    EXPECT_EQ(s.paletteList, "!/clRed/!");
    // Pixel byte i (x outer) = order (i % 6) * 2 + exists (i % 3 != 0).
    EXPECT_EQ(s.wiring.pixelMask[mapIndex(0, 0)], 0);
    // Pixel (0, 1) is i = 1, so it has a pixel with order 2.
    EXPECT_EQ(s.wiring.pixelMask[mapIndex(0, 1)], 1);
    EXPECT_EQ(s.wiring.colorOrderMap[mapIndex(1, 1)], 5);  // i = 5
    EXPECT_EQ(s.show.image.data()[kShowHeaderSize + 5], 0x33);
}

// Without a wiring section, the lists and board must survive, while the mask is rebuilt to cover
// the whole sign.
TEST(ProjectFile, WithoutWiringSectionKeepsWiringAndTakesZeroPastImage) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    fillFixture(s);
    const WiringData before = s.wiring;
    // 6 x 13 red levels: one frame makes UsedSize exactly 100, so the byte at 100 is not in the file.
    const SignGeometry g{6, 13, 3};
    // Bytes just past where the file's image will end are marked, so the test can see which ones
    // the reader clears.
    s.show.image.data()[100] = 0xEE;
    s.show.image.data()[101] = 0xDD;
    s.show.image.markWritten(102);
    auto file = decoded(oldLayoutFile(false, g, 1, 0x44));
    ASSERT_EQ(file.size(), 8u + 100u);
    // The same in the current layout: FF FF before the fields.
    file.insert(file.begin(), {0xFF, 0xFF});
    putFile(dir.file("nowiring.kelt"), encoded(file));
    ASSERT_EQ(openShow(s, dir.file("nowiring.kelt"), {}), "");
    EXPECT_EQ(s.show.geometry.height, 13);
    EXPECT_EQ(s.wiring.lists, before.lists);
    EXPECT_EQ(s.wiring.board.board, before.board.board);
    EXPECT_EQ(s.wiring.pixelMask[mapIndex(5, 12)], 1);  // the mask covers the sign, holes gone
    EXPECT_EQ(s.wiring.pixelMask[mapIndex(6, 0)], 0);
    EXPECT_EQ(s.wiring.colorOrderMap[mapIndex(1, 0)], 0);
    EXPECT_EQ(s.show.image.data()[99], 0x44);
    EXPECT_EQ(s.show.image.data()[100], 0);     // the byte after the file's image
    EXPECT_EQ(s.show.image.data()[101], 0xDD);  // past UsedSize: unchanged
}

namespace {

// Offsets in the decoded fixture file (7 x 5 RGB: N = 35, P = 105).
constexpr size_t kN = 35;
// The lists start after the 14 header bytes and one pixel byte per pixel.
constexpr size_t kLists = 14 + kN;
// The palette's 4-byte length follows the 32 wiring lists.
constexpr size_t kPalLen = kLists + 32 * kWiringListBytes;

struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// The image starts after the palette length field and as many palette bytes as that field gives.
size_t imageAt(const std::vector<uint8_t>& f) { return kPalLen + 4 + getLe32(&f[kPalLen]); }

}  // namespace

// Each case damages one field of a good 7 x 5 RGB file. Open must refuse it with the same message
// and leave a different, changed show exactly as it was.
TEST(ProjectFile, DamagedFilesAreRefusedAndChangeNothing) {
    ScratchFolder dir;
    SharedState good(kTestCapacity);
    fillFixture(good);
    good.projectFileName = dir.file("good.kelt");
    ASSERT_EQ(saveShow(good), "");
    const auto pristine = decoded(fileBytes(good.projectFileName));

    const std::vector<Damage> cases = {
        {"empty", [](auto& f) { f.clear(); }},
        {"one byte", [](auto& f) { f.resize(1); }},
        {"header cut", [](auto& f) { f.resize(13); }},
        {"lists cut", [](auto& f) { f.resize(kLists + 5000); }},
        {"image cut", [](auto& f) { f.resize(imageAt(f) + 30); }},
        {"width 0", [](auto& f) { putLe16(&f[2], 0); }},
        {"width 1024", [](auto& f) { putLe16(&f[2], 1024); }},
        {"height 0", [](auto& f) { putLe16(&f[4], 0); }},
        {"height 129", [](auto& f) { putLe16(&f[4], 129); }},
        {"colour mode 6", [](auto& f) { putLe16(&f[6], 6); }},
        {"frame too big", [](auto& f) { putLe16(&f[2], 1000), putLe16(&f[4], 128); }},
        {"board 16", [](auto& f) { f[10] = 16; }},
        {"sub-board 2 on board 0", [](auto& f) { f[10] = 0, f[11] = 2; }},
        {"outputs 0", [](auto& f) { f[13] = 0; }},
        {"outputs 33", [](auto& f) { f[13] = 33; }},
        {"count 4097", [](auto& f) { putLe32(&f[kLists + kWiringListBytes * 5], 4097); }},
        {"position off the map", [](auto& f) { putLe32(&f[kLists + 4 * 9], 1u << 20); }},
        {"palette longer than file", [](auto& f) { putLe32(&f[kPalLen], 0x7FFFFFFF); }},
        {"count does not match size", [](auto& f) { putLe32(&f[imageAt(f) + 1], 4); }},
        {"count 65536", [](auto& f) {
             // The used size is kept consistent with the count, so only the frame limit can refuse
             // it. 107 is one 7 x 5 RGB record: 3 * 35 + 2.
             putLe32(&f[imageAt(f) + 1], 65536);
             putLe32(&f[imageAt(f) + 5], kShowHeaderSize + 65536u * 107u);
         }},
        {"beyond capacity", [](auto& f) {
             putLe32(&f[imageAt(f) + 1], 40000);
             putLe32(&f[imageAt(f) + 5], kShowHeaderSize + 40000u * 107u);
         }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        auto f = pristine;
        d.apply(f);
        putFile(dir.file("bad.kelt"), encoded(f));
        SharedState s(kTestCapacity);
        // The target state is a different show with one marked list, so any partial load would
        // change its fingerprint.
        createNewShow(s, SignGeometry{16, 8, 3}, {});
        s.wiring.lists[2][0] = 1;
        s.show.modified = true;
        const StateFingerprint before(s);
        const std::string why = openShow(s, dir.file("bad.kelt"), {});
        EXPECT_NE(why.find("cannot be opened as a show"), std::string::npos) << why;
        EXPECT_TRUE(StateFingerprint(s) == before);
    }
}

TEST(ProjectFile, UnknownColourOrdersReadAsRgbAndKeepTheMask) {
    ScratchFolder dir;
    SharedState good(kTestCapacity);
    fillFixture(good);
    good.projectFileName = dir.file("good.kelt");
    ASSERT_EQ(saveShow(good), "");
    auto f = decoded(fileBytes(good.projectFileName));
    // Byte 12 is the colour sequence, after the FF FF marker, the three 16-bit fields, and the
    // board and sub-board bytes.
    f[12] = 9;            // colour sequence
    // 13 is order 6 with bit 0 set; 254 below is order 127 with bit 0 clear.
    f[14 + 3] = 12 + 1;   // pixel (0, 3): order 6, has a pixel
    f[14 + 4] = 254;      // pixel (0, 4): order 127, no pixel
    putFile(dir.file("orders.kelt"), encoded(f));
    SharedState s(kTestCapacity);
    ASSERT_EQ(openShow(s, dir.file("orders.kelt"), {}), "");
    EXPECT_EQ(s.wiring.board.sequence, 0);
    EXPECT_EQ(s.wiring.colorOrderMap[mapIndex(0, 3)], 0);
    EXPECT_EQ(s.wiring.pixelMask[mapIndex(0, 3)], 1);
    EXPECT_EQ(s.wiring.colorOrderMap[mapIndex(0, 4)], 0);
    EXPECT_EQ(s.wiring.pixelMask[mapIndex(0, 4)], 0);
}

// A show of many megabytes is read in chunks and decoded alongside: every byte comes back, and a
// file cut short anywhere in the image is refused.
TEST(ProjectFile, LargeShowRoundTripsThroughTheChunkedReader) {
    // 24 MiB of capacity: 800 records of 3 * 8192 + 2 = 24578 bytes come to 19662400 bytes plus
    // the header.
    constexpr size_t kBig = 24u << 20;
    ScratchFolder dir;
    Show show(kBig);
    test::fillShow(show, SignGeometry{128, 64, 5}, 800);  // about 19.7 MB of frames
    for (uint64_t i = kShowHeaderSize; i < show.image.usedSize(); ++i)
        show.image.data()[i] = static_cast<uint8_t>(i * 131 + (i >> 13));
    const std::string path = dir.file("big.kelt");
    ASSERT_EQ(writeProjectFile(path, show, WiringData{}, "!/clRed/!"), "");
    ProjectData data;
    ASSERT_EQ(readProjectFile(path, kBig, data), "");
    const uint32_t used = show.image.usedSize();
    ASSERT_EQ(data.image.usedSize(), used);
    EXPECT_EQ(0, std::memcmp(data.image.data(), show.image.data(), used));

    const auto size = std::filesystem::file_size(path);
    // Each cut removes part of the image, from about half of it down to the last hundred bytes,
    // and every shortened file must be refused.
    for (uint64_t cut : {size - used / 2, size - 5'000'000, size - 100}) {
        std::filesystem::resize_file(path, cut);
        ProjectData shorter;
        EXPECT_NE(readProjectFile(path, kBig, shorter), "") << cut;
    }
}

TEST(ProjectFile, MissingFileIsReportedAsMissingAndOtherThingsAreRefused) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    bool missing = false;
    EXPECT_NE(openShow(s, dir.file("nothing.kelt"), {}, &missing), "");
    EXPECT_TRUE(missing);
    // A folder, or a named pipe nobody writes to: refused at once, never waited on.
    std::filesystem::create_directories(dir.file("folder.kelt"));
    // Opening a FIFO for reading blocks until a writer opens it, so a reader that did not refuse
    // it first would hang here.
    ASSERT_EQ(::mkfifo(dir.file("pipe.kelt").c_str(), 0600), 0);
    for (const char* name : {"folder.kelt", "pipe.kelt"}) {
        EXPECT_NE(openShow(s, dir.file(name), {}, &missing).find("it is not a file"), std::string::npos) << name;
        EXPECT_FALSE(missing);
    }
    // None of the failed opens may leave a show behind.
    EXPECT_FALSE(s.show.exists);
}

// Only one previous version is kept: the third save replaces show.BAK, and no other files appear.
TEST(ProjectFileBackup, SecondSaveKeepsOnePreviousVersionBesideTheFile) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    fillFixture(s);
    s.projectFileName = dir.file("show.kelt");
    ASSERT_EQ(saveShow(s), "");
    const auto first = fileBytes(s.projectFileName);
    s.show.image.setSpeed(2);
    ASSERT_EQ(saveShow(s), "");
    EXPECT_EQ(fileBytes(dir.file("show.BAK")), first);
    EXPECT_NE(fileBytes(s.projectFileName), first);
    s.show.image.setSpeed(3);
    ASSERT_EQ(saveShow(s), "");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"show.BAK", "show.kelt"}));
    // Only the extension of the file name is replaced, not a dot in a folder name, and a name
    // without an extension gets .BAK appended.
    EXPECT_EQ(backupPathFor("/a/b.c/show.kelt"), "/a/b.c/show.BAK");
    EXPECT_EQ(backupPathFor("/a/noext"), "/a/noext.BAK");
}

// A save killed, or failing, at any moment leaves the whole old or the whole new show under its
// name and the old one as .BAK once the backup is made; the next save leaves no temporary behind.
TEST(ProjectFileBackup, KilledOrFailedSaveLeavesAWholeShowUnderItsName) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    fillFixture(s);
    const std::string path = dir.file("show.kelt"), backup = dir.file("show.BAK");
    s.projectFileName = path;
    // Writes the old version and then the new one at the same path, to get the exact bytes of each
    // for the checks that follow.
    ASSERT_EQ(writeProjectFile(path, s.show, s.wiring, s.paletteList), "");
    const auto oldBytes = fileBytes(path);
    std::filesystem::remove(path);
    s.show.image.setSpeed(9);
    ASSERT_EQ(writeProjectFile(path, s.show, s.wiring, s.paletteList), "");
    const auto newBytes = fileBytes(path);
    ASSERT_NE(oldBytes, newBytes);
    // Each step starts from the old file in place and no backup.
    auto restart = [&] {
        std::filesystem::remove(backup);
        putFile(path, oldBytes);
    };
    // Each run is killed at one replace step, or at -1 while the image is still being written.
    for (int step = -1; step < kReplaceSteps; ++step) {
        SCOPED_TRACE(step);
        restart();
        // -1: killed while the image is being written.
        const SaveProgress killMidWrite = [](int) { ::raise(SIGKILL); };
        ASSERT_TRUE(runKilledAt(step, [&](const ReplaceStepHook& hook) {
            writeProjectFile(path, s.show, s.wiring, s.paletteList, step < 0 ? killMidWrite : SaveProgress{}, hook);
        }));
        // Only a kill at step 4 leaves the new bytes under the name. From step 2 on, show.BAK
        // exists and holds the old bytes.
        EXPECT_EQ(fileBytes(path), step == 4 ? newBytes : oldBytes);
        EXPECT_EQ(std::filesystem::exists(backup), step >= 2);
        if (step >= 2) {
            EXPECT_EQ(fileBytes(backup), oldBytes);
        }
        // A normal save after the kill must complete and clear away whatever the killed save left.
        ASSERT_EQ(saveShow(s), "");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"show.BAK", "show.kelt"}));
        EXPECT_EQ(fileBytes(path), newBytes);
    }
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        restart();
        // A write that fails at step 0 to 3 returns an error and leaves the old bytes. The backup
        // stays only once step 2 has been reached.
        EXPECT_NE(writeProjectFile(path, s.show, s.wiring, s.paletteList, {}, failAt(step)), "");
        EXPECT_EQ(fileBytes(path), oldBytes);
        const std::vector<std::string> left = step >= 2 ? std::vector<std::string>{"show.BAK", "show.kelt"}
                                                        : std::vector<std::string>{"show.kelt"};
        EXPECT_EQ(dir.names(), left);
    }
}

TEST(ProjectFileBackup, FailedBackupLeavesOriginalAndModifiedFlag) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    fillFixture(s);
    s.projectFileName = dir.file("show.kelt");
    ASSERT_EQ(saveShow(s), "");
    const auto original = fileBytes(s.projectFileName);
    // A folder that is not empty where the backup must go: neither rename nor delete can clear it.
    std::filesystem::create_directories(dir.file("show.BAK/inside"));
    s.show.image.setSpeed(1);
    s.show.modified = true;
    EXPECT_EQ(saveShow(s), kBackupFailedText);
    // A failed save must keep the show marked as changed, leave the file as it was and add nothing
    // else to the folder.
    EXPECT_TRUE(s.show.modified);
    EXPECT_EQ(fileBytes(s.projectFileName), original);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"show.BAK", "show.kelt"}));  // no temporary left
}

TEST(ProjectFileBackup, UnwritableTargetIsReportedAndKeepsModified) {
    ScratchFolder dir;
    SharedState s(kTestCapacity);
    fillFixture(s);
    s.show.modified = true;
    // The target is a folder, and after that a path under missing folders. Both saves must report
    // an error and keep the changed flag.
    std::filesystem::create_directories(dir.file("adir.kelt"));
    s.projectFileName = dir.file("adir.kelt");
    EXPECT_NE(saveShow(s), "");
    s.projectFileName = dir.file("no/such/folder/x.kelt");
    EXPECT_NE(saveShow(s), "");
    EXPECT_TRUE(s.show.modified);
}
