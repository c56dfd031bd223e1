#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "import/GifFixtures.h"
#include "platform/GifAnimation.h"

using namespace ledshow;
namespace fs = std::filesystem;

namespace {

const fs::path kSuite = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite";
const fs::path kFail = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/fail";

// The reference suite's .conf: "key = value" lines under [section] heads.
using Conf = std::map<std::string, std::map<std::string, std::string>>;
Conf readConf(const fs::path& p) {
    Conf c;
    std::ifstream in(p);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const auto eq = line.find(" = ");
        if (eq != std::string::npos) c[section][line.substr(0, eq)] = line.substr(eq + 3);
        else if (line.back() == '=') c[section][line.substr(0, line.find(' '))] = "";
    }
    return c;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string item; std::getline(ss, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

std::vector<std::string> enabledSuiteTests() {
    std::vector<std::string> names;
    std::ifstream in(kSuite / "TESTS");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

// Every frame of an animation composed, as the reference decoders give them.
std::vector<Picture> composeAll(GifAnimation& a) {
    std::vector<Picture> out;
    for (size_t i = 0; i < a.frameCount(); ++i) out.push_back(a.composed(i));
    return out;
}

void expectFrames(GifAnimation& a, const std::vector<Picture>& want) {
    ASSERT_EQ(a.frameCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(test::pictureDiff(a.composed(i), want[i]), "") << "frame " << i;
}

}  // namespace

TEST(GifDecoder, ReferenceSuiteCases) {
    const auto names = enabledSuiteTests();
    ASSERT_GT(names.size(), 50u) << "the GIF suite of gdk-pixbuf-tests is missing";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Conf conf = readConf(kSuite / (name + ".conf"));
        const auto& cfg = conf.at("config");
        const auto frames = split(cfg.at("frames"));
        GifLoad load = decodeGif(test::readBytes(kSuite / cfg.at("input")));
        if (name == "max-codes") {
            // Its LZW code size is 11, which GIF does not allow (a pixel code must fit a byte): we say so.
            EXPECT_FALSE(load.ok());
            EXPECT_NE(load.error.find("an LZW code size of 11"), std::string::npos) << load.error;
            continue;
        }
        if (name == "plain-text") {
            // The reference draws no text and shows nothing; the picture that follows the text
            // block is a picture all the same, and we show it.
            ASSERT_TRUE(load.ok()) << load.error;
            EXPECT_EQ(load.animation->frameCount(), 1u);
            continue;
        }
        if (frames.empty()) {
            // The reference refuses these or finds nothing to show: so must we, without a frame.
            EXPECT_TRUE(!load.ok() || load.animation->empty()) << load.warning;
            continue;
        }
        ASSERT_TRUE(load.ok()) << load.error;
        EXPECT_EQ(load.warning, "");
        GifAnimation& a = *load.animation;
        const int w = std::stoi(cfg.at("width")), h = std::stoi(cfg.at("height"));
        EXPECT_EQ(a.width(), w);
        EXPECT_EQ(a.height(), h);
        // The loop flag is the file's own loop block; a GIF87a file has none, whatever the
        // reference plays it as.
        if (cfg.at("loop-count") == "infinite" && name != "gif87a-animation") {
            EXPECT_TRUE(a.loop());
        } else if (cfg.at("loop-count") == "0") {
            EXPECT_FALSE(a.loop());
        }
        std::vector<Picture> want;
        for (const std::string& f : frames) {
            auto pics = test::rgbaPictures(test::readBytes(kSuite / conf.at(f).at("pixels")), w, h);
            ASSERT_EQ(pics.size(), 1u) << f;
            want.push_back(std::move(pics[0]));
        }
        expectFrames(a, want);
        // Going back replays from the start and gives the same screens.
        if (a.frameCount() > 1) {
            EXPECT_EQ(test::pictureDiff(a.composed(0), want[0]), "");
        }
    }
}

TEST(GifDecoder, DamagedFilesAreRefusedWithAReason) {
    std::vector<fs::path> files = {kSuite / "max-size.gif"};
    for (const auto& e : fs::directory_iterator(kFail))
        if (e.path().extension() == ".gif") files.push_back(e.path());
    ASSERT_GT(files.size(), 5u);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        GifLoad load = decodeGif(test::readBytes(f));
        if (load.ok()) {
            // What a damaged file keeps can be composed, and the user is told what was dropped.
            for (size_t i = 0; i < load.animation->frameCount(); ++i) load.animation->composed(i);
            EXPECT_NE(load.warning, "");
        } else {
            EXPECT_NE(load.error, "");
        }
    }
    GifLoad big = decodeGif(test::readBytes(kSuite / "max-size.gif"));
    EXPECT_EQ(big.error, "The GIF picture is 65535 x 65535 pixels; at most 16 million pixels can be imported.");
    std::vector<uint8_t> bmp(40, 0);
    bmp[0] = 'B', bmp[1] = 'M';
    EXPECT_EQ(decodeGif(bmp).error, "The file is not a GIF picture.");
    EXPECT_FALSE(decodeGif({}).ok());
}

TEST(GifDecoder, ImageMagickOffsetsDisposalsAndTransparency) {
    test::ScratchDir dir;
    // Frame 1 is disposed to the background, frame 2 restores what was before it, frame 3 has
    // transparent pixels over what the earlier frames left, frame 4 is drawn at the corner.
    ASSERT_TRUE(dir.run("convert -dispose None -size 10x8 xc:blue"
                        " -dispose Background -page +2+1 -size 4x3 xc:red"
                        " -dispose Previous -page +5+4 -size 3x3 xc:lime"
                        " -dispose None -page +1+2 \\( -size 4x4 xc:none -fill white -draw 'point 1,1' -draw 'point 2,3' \\)"
                        " -page +0+0 -size 2x2 xc:yellow -loop 0 im.gif"
                        " && convert im.gif -coalesce rgba:co.rgba"));
    GifLoad load = loadGif(dir / "im.gif");
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_TRUE(load.animation->loop());
    expectFrames(*load.animation, test::rgbaPictures(test::readBytes(dir / "co.rgba"), 10, 8));
    // Stepping backwards gives the same screens as playing forwards.
    const auto forward = composeAll(*load.animation);
    for (size_t i = forward.size(); i-- > 0;)
        EXPECT_EQ(test::pictureDiff(load.animation->composed(i), forward[i]), "") << "back to " << i;
}

TEST(GifDecoder, FfmpegOptimisedAnimationMatchesItsOwnDecoding) {
    test::ScratchDir dir;
    ASSERT_TRUE(dir.run("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x48:rate=10 -frames:v 8 t.gif"
                        " && ffmpeg -v error -y -i t.gif -f rawvideo -pix_fmt rgba t.rgba"));
    GifLoad load = loadGif(dir / "t.gif");
    ASSERT_TRUE(load.ok()) << load.error;
    expectFrames(*load.animation, test::rgbaPictures(test::readBytes(dir / "t.rgba"), 64, 48));
}

TEST(GifDecoder, FileCutInsideTheThirdFrameKeepsTwo) {
    test::ScratchDir dir;
    ASSERT_TRUE(dir.run("convert -size 32x16 plasma:red-blue plasma:lime-yellow plasma:white-black plasma:aqua-fuchsia"
                        " -loop 0 four.gif"));
    const auto whole = test::readBytes(dir / "four.gif");
    // Find the third image descriptor: ',' followed by a descriptor at offset 0,0 of 32 x 16.
    const std::vector<uint8_t> desc = {',', 0, 0, 0, 0, 32, 0, 16, 0};
    std::vector<size_t> at;
    for (size_t i = 0; i + desc.size() <= whole.size(); ++i)
        if (std::equal(desc.begin(), desc.end(), whole.begin() + static_cast<ptrdiff_t>(i))) at.push_back(i);
    ASSERT_EQ(at.size(), 4u);
    const size_t cut = (at[2] + at[3]) / 2;
    GifLoad load = decodeGif(std::span(whole).first(cut));
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.animation->frameCount(), 2u);
    EXPECT_NE(load.warning.find("2 frames were kept"), std::string::npos) << load.warning;
    GifLoad full = decodeGif(whole);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.animation->frameCount(), 4u);
    EXPECT_EQ(full.warning, "");
    EXPECT_EQ(test::pictureDiff(load.animation->composed(1), full.animation->composed(1)), "");
}

// A 1 x 1 GIF whose one frame has the LZW minimum code size n and holds "clear, 0, end" in codes
// of n + 1 bits (of 12 bits for the sizes above 11, which no decoder reads); cut to `keep` bytes
// when that is given.
std::vector<uint8_t> gifWithCodeSize(int n, size_t keep = SIZE_MAX) {
    // A 1 x 1 screen with the colour table red, black; then the frame's description and code size.
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255};
    file.insert(file.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, uint8_t(n)});
    const int size = std::min(n, 11);
    uint64_t bits = 0;
    int count = 0;
    for (uint64_t code : {uint64_t(1) << size, uint64_t(0), (uint64_t(1) << size) + 1}) {
        bits |= code << count;
        count += size + 1;
    }
    std::vector<uint8_t> data;
    for (; count > 0; count -= 8, bits >>= 8) data.push_back(uint8_t(bits));
    file.push_back(uint8_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), {0, ';'});
    if (keep < file.size()) file.resize(keep);
    return file;
}

TEST(GifDecoder, LzwCodeSizesOutsideTheFormatAreNamed) {
    // The format's pixel codes fit a byte: a frame starts with a code size of 2 to 8.
    for (int n = 2; n <= 8; ++n) {
        GifLoad load = decodeGif(gifWithCodeSize(n));
        ASSERT_TRUE(load.ok()) << n << ": " << load.error;
        EXPECT_EQ(load.animation->composed(0).at(0, 0), makeColor(255, 0, 0)) << n;
    }
    for (int n : {0, 9, 10, 11, 12, 13, 255}) {
        SCOPED_TRACE(n);
        const GifLoad load = decodeGif(gifWithCodeSize(n));
        EXPECT_EQ(load.error, "The GIF file is damaged in its first frame (an LZW code size of " +
                                  std::to_string(n) + ", where GIF allows 2 to 8).");
    }
    // A file that ends before its code size still ends too early.
    EXPECT_EQ(decodeGif(gifWithCodeSize(9, 29)).error,
              "The GIF file is damaged in its first frame (the file ends too early).");
}

TEST(GifDecoder, KeepsAtMost65535Frames) {
    // A 1 x 1 GIF of 65,536 one-pixel frames, each "clear, 0, end" in 3-bit codes.
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255};
    const std::vector<uint8_t> frame = {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    for (int i = 0; i < 65536; ++i) file.insert(file.end(), frame.begin(), frame.end());
    file.push_back(';');
    GifLoad load = decodeGif(file);
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.animation->frameCount(), 65535u);
    EXPECT_EQ(load.warning, "The GIF file is damaged after frame 65535 (more than 65535 frames): 65535 frames were kept.");
    EXPECT_EQ(load.animation->composed(65534).at(0, 0), makeColor(255, 0, 0));
}

TEST(GifDecoder, FramesOffTheScreenCountWholeTowardTheDecodedBytes) {
    // A 1 x 1 screen under frames of 4096 x 4096: each frame is decoded in full although one pixel
    // shows, so the 256 MB budget holds fifteen of them (each 16 MB and its 16-byte colour map).
    const std::vector<test::SolidGifFrame> frames(16, {0, 0, 4096, 4096});
    GifLoad load = decodeGif(test::solidFramesGif(1, 1, frames));
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.animation->frameCount(), 15u);
    EXPECT_EQ(load.warning, "The GIF file is damaged after frame 15 (more than 256 MB of frames): 15 frames were kept.");
    EXPECT_EQ(load.animation->composed(14).at(0, 0), makeColor(255, 0, 0));
}

TEST(GifDecoder, RestoringAFrameKeepsOnlyItsRectangle) {
    // Red over the screen, a green pixel at (1, 0) that restores what was under it, a blue pixel
    // at (2, 0); on a large screen one pixel is held for the restore, not the screen.
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{3, 1}, Case{4096, 4096}}) {
        SCOPED_TRACE(c.width);
        GifLoad load = decodeGif(test::solidFramesGif(
            c.width, c.height, {{0, 0, 3, 1, 0, 1}, {1, 0, 1, 1, 3, 2}, {2, 0, 1, 1, 0, 3}, {0, 0, 1, 1, 3, 2}}));
        ASSERT_TRUE(load.ok()) << load.error;
        GifAnimation& a = *load.animation;
        EXPECT_EQ(a.composed(1).at(1, 0), makeColor(0, 255, 0));
        EXPECT_EQ(a.heldForRestore(), 1u);
        const Picture& third = a.composed(2);
        EXPECT_EQ(third.at(0, 0), makeColor(255, 0, 0));
        EXPECT_EQ(third.at(1, 0), makeColor(255, 0, 0));
        EXPECT_EQ(third.at(2, 0), makeColor(0, 0, 255));
        EXPECT_EQ(a.composed(3).at(0, 0), makeColor(0, 255, 0));
        EXPECT_EQ(a.heldForRestore(), 1u);
    }
}
