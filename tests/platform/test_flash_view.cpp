// The Flash view as the SWF windows use it, over writer-made movies and movies written by outside
// producers: FFmpeg's swf muxer (MJPEG bitmaps and FLV1 video) and, the other way round, the
// writer's files read back by an outside SWF parser (yaswfp).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Bytes.h"
#include "platform/SwfMovie.h"
#include "platform/qt/FlashView.h"
#include "support/QtApp.h"
#include "support/RunCommand.h"
#include "support/SwfFixtures.h"

namespace ledshow {
namespace {

namespace fs = std::filesystem;
using namespace test;


class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "swf-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void save(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Three frames at 50 per second: red, green, blue over the whole 40 x 20 stage.
std::vector<uint8_t> threeColours() {
    SwfWriter w(40, 20, 50);
    const swf::Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (uint16_t i = 0; i < 3; ++i) {
        w.defineShape(uint16_t(i + 1), rectShape(0, 0, 40, 20, solid(colours[i].r, colours[i].g, colours[i].b)));
        Place p = placeAt(1, uint16_t(i + 1));
        p.move = i > 0;
        w.placeObject2(p);
        w.showFrame();
    }
    return w.finish(swfw::Compression::Zlib);
}

uint32_t centre(FlashView& v) {
    const Picture p = v.snapshot();
    return p.at(p.width / 2, p.height / 2);
}

TEST(FlashView, OpensPlaysLoopsStepsAndZooms) {
    test::qtApp();
    TempDir dir;
    save(dir / "three.swf", threeColours());
    FlashView view;
    view.resize(80, 40);
    EXPECT_EQ(view.snapshot().at(5, 5), 0xFFFFFFu);  // white while empty
    QSignalSpy painted(&view, &FlashView::painted);
    ASSERT_TRUE(view.load((dir / "three.swf").string())) << view.message();
    EXPECT_EQ(view.frameCount(), 3);
    EXPECT_EQ(view.currentFrame(), 0);
    EXPECT_TRUE(view.isPlaying());  // a movie plays once loaded
    EXPECT_TRUE(view.loop());
    EXPECT_EQ(centre(view), 0x0000FFu);

    // Playing at 50 frames a second wraps from the last frame to the first.
    bool wrapped = false;
    int last = 0;
    QElapsedTimer clock;
    clock.start();
    while (!wrapped && clock.elapsed() < 3000) {
        QTest::qWait(5);
        wrapped = view.currentFrame() < last;
        last = view.currentFrame();
    }
    EXPECT_TRUE(wrapped);
    view.stop();
    EXPECT_FALSE(view.isPlaying());
    const int stoppedAt = view.currentFrame();
    QTest::qWait(100);
    EXPECT_EQ(view.currentFrame(), stoppedAt);

    // Each jump is shown at once, announced, and is what a snapshot shows.
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int f : {2, 1, 0, 2}) {
        painted.clear();
        view.gotoFrame(f);
        EXPECT_EQ(view.currentFrame(), f);
        if (f != stoppedAt) {
            ASSERT_EQ(painted.count(), 1);
            EXPECT_EQ(painted.takeFirst().at(0).toInt(), f);
        }
        const Picture snap = view.snapshot();
        EXPECT_EQ(snap.width, 80);
        EXPECT_EQ(snap.height, 40);
        EXPECT_EQ(snap.at(40, 20), colours[f]);
    }
    view.gotoFrame(3);  // past the end: nothing changes
    EXPECT_EQ(view.currentFrame(), 2);

    // Zoom 50 shows the stage at half size with the movie's background around it (white: this
    // movie sets none).
    view.setZoom(50);
    EXPECT_EQ(view.snapshot().at(40, 20), 0xFF0000u);
    EXPECT_EQ(view.snapshot().at(5, 5), 0xFFFFFFu);
    view.setZoom(100);
    EXPECT_EQ(view.snapshot().at(5, 5), 0xFF0000u);

    // A damaged file gives a message naming it, and the old movie stays.
    save(dir / "broken.swf", {'C', 'W', 'S', 10, 0, 0, 0, 0});
    EXPECT_FALSE(view.load((dir / "broken.swf").string()));
    EXPECT_NE(view.message().find("broken.swf"), std::string::npos) << view.message();
    EXPECT_EQ(view.frameCount(), 3);
    EXPECT_EQ(view.snapshot().at(40, 20), 0xFF0000u);
    EXPECT_FALSE(view.load((dir / "missing.swf").string()));
    EXPECT_EQ(view.frameCount(), 3);
}

// The import samples sign pixel (x, y) from a W*s x H*s snapshot at (x*s, y*s): with a movie of
// W x H cells whose colours encode their own coordinates, every sample finds its own cell.
TEST(FlashView, SnapshotsSampleTheirOwnCells) {
    test::qtApp();
    TempDir dir;
    constexpr int W = 12, H = 6;
    SwfWriter w(W, H, 12);
    uint16_t id = 1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x, ++id) {
            w.defineShape(id, rectShape(x, y, 1, 1, solid(uint8_t(x * 20), uint8_t(y * 40), 100)));
            w.placeObject2(placeAt(id, id));
        }
    w.showFrame();
    save(dir / "cells.swf", w.finish());
    for (int s : {1, 2}) {
        FlashView view;
        view.resize(W * s, H * s);
        ASSERT_TRUE(view.load((dir / "cells.swf").string())) << view.message();
        const Picture snap = view.snapshot();
        ASSERT_EQ(snap.width, W * s);
        ASSERT_EQ(snap.height, H * s);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(snap.at(x * s, y * s), uint32_t(x * 20 | (y * 40) << 8 | 100 << 16)) << s << " " << x << "," << y;
    }
}

// Five known colours written by FFmpeg as MJPEG bitmaps (its header then claims 0 frames) and as
// FLV1 video, 64 x 32.
class FfmpegMovies : public ::testing::TestWithParam<const char*> {};

TEST_P(FfmpegMovies, FiveColouredFrames) {
    test::qtApp();
    TempDir dir;
    const uint32_t colours[] = {0xC82828, 0x28C828, 0x2828C8, 0xDCDCDC, 0x1E1E1E};  // 0xRRGGBB
    for (int i = 0; i < 5; ++i) {
        std::string ppm = "P6\n64 32\n255\n";
        for (int k = 0; k < 64 * 32; ++k) ppm += {char(colours[i] >> 16), char(colours[i] >> 8), char(colours[i])};
        save(dir / ("f" + std::to_string(i) + ".ppm"), std::vector<uint8_t>(ppm.begin(), ppm.end()));
    }
    const fs::path file = dir / "movie.swf";
    const std::string cmd = "ffmpeg -v error -framerate 5 -i '" + (dir / "f%d.ppm").string() + "' " + GetParam() +
                            " -f swf '" + file.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    FlashView view;
    view.resize(128, 64);
    ASSERT_TRUE(view.load(file.string())) << view.message();
    EXPECT_EQ(view.message(), "");
    EXPECT_EQ(view.frameCount(), 5);
    view.stop();
    if (std::string(GetParam()).find("mjpeg") != std::string::npos) {
        EXPECT_EQ(view.movie()->declaredFrameCount(), 0);
    }
    for (int f : {0, 1, 2, 3, 4, 2, 0}) {
        view.gotoFrame(f);
        const uint32_t got = centre(view);
        const uint32_t want = colours[f];
        const int gotRgb[3] = {int(got & 0xFF), int((got >> 8) & 0xFF), int((got >> 16) & 0xFF)};
        const int wantRgb[3] = {int(want >> 16), int((want >> 8) & 0xFF), int(want & 0xFF)};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(gotRgb[c], wantRgb[c], 12) << "frame " << f << " channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, FfmpegMovies,
                         ::testing::Values("-c:v mjpeg -q:v 2 -pix_fmt yuvj420p", "-c:v flv1 -q:v 2"));

// A frame of a video is reached by decoding every frame from the key frame before it. A movie of
// 200 frames of 640 x 480 with one key frame: its frame 100 is shown, but its last frame would
// decode more than a frame may and is left out, the frame told as cut, without decoding a frame.
TEST(SwfVideoBudget, AFrameFarFromItsKeyFrameIsLeftOut) {
    TempDir dir;
    const fs::path file = dir / "long.swf";
    const std::string cmd = "ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=25 -frames:v 200 -c:v flv1 -g 1000 "
                            "-f swf '" + file.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    static_assert(640 * 480 * 101 < swf::kMaxFrameVideoPixels && 640 * 480 * 200 > swf::kMaxFrameVideoPixels);
    const struct {
        int frame;
        bool shown;
    } cases[] = {{100, true}, {199, false}};
    for (const auto& c : cases) {
        SwfLoadResult r = SwfMovie::loadFile(file.string());
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.movie->frameCount(), 200);
        r.movie->gotoFrame(c.frame);
        bool cut = false;
        SwfMovie::WalkWork work;
        const std::vector<swf::DrawItem> items = r.movie->drawList(&cut, &work);
        const bool shown = std::any_of(items.begin(), items.end(), [](const swf::DrawItem& i) { return i.kind == swf::DrawItem::Image; });
        EXPECT_EQ(shown, c.shown) << c.frame;
        EXPECT_EQ(cut, !c.shown) << c.frame;
        EXPECT_EQ(work.videoPixels, c.shown ? uint64_t(640 * 480 * (c.frame + 1)) : 0u) << c.frame;
    }
}

// The writer's files as an outside parser reads them: header, tags and the fields meant.
TEST(SwfWriterOutside, YaswfpReadsTheWritersFiles) {
    TempDir dir;
    SwfWriter w(64, 32, 25, 8);
    w.setBackgroundColor({1, 2, 3});
    ShapeBuilder s = rectShape(0, 0, 10, 10, solid(9, 8, 7));
    swf::Line line;
    line.width = 40;
    line.color = {4, 5, 6, 255};
    const int l = s.addLine(line);
    s.moveTo(0, 0, -1, -1, l).curveTo(100, 0, 100, 100);
    w.defineShape(1, s, 3);
    w.defineShape(2, rectShape(0, 0, 5, 5, gradient(swf::FillKind::Radial, 0, 0, 5, 5, {{0, {1, 1, 1, 255}}, {255, {2, 2, 2, 255}}})), 4);
    w.defineMorphShape(3, rectShape(0, 0, 5, 5, solid(1, 1, 1)), rectShape(5, 5, 5, 5, solid(2, 2, 2)), 2);
    w.defineBitsLossless(4, 2, 1, {0xFF102030, 0x80405060});
    swfw::TimelineWriter sprite;
    sprite.placeObject2(placeAt(1, 1));
    sprite.showFrame();
    w.defineSprite(5, sprite);
    Place p = placeAt(7, 5, 3, 4);
    p.cx = swf::ColorTransform{};
    p.cx->am = 0.5;
    w.placeObject2(p);
    Place q = placeAt(8, 3);
    q.ratio = 1000;
    w.placeObject3(q);
    w.showFrame();
    w.removeObject2(7);
    w.showFrame();
    const std::string script =
        "import sys\n"
        "from yaswfp import swfparser\n"
        "p = swfparser.parsefile(sys.argv[1])\n"
        "h = p.header\n"
        "print(h.Signature, h.Version, h.FileLength, h.FrameRate, h.FrameCount)\n"
        "for t in p.tags:\n"
        "    kind = type(t).__name__\n"
        "    extra = ''\n"
        "    if t.name in ('PlaceObject2', 'PlaceObject3'):\n"
        "        extra = ' depth=%d char=%d' % (t.Depth, t.CharacterId)\n"
        "        if t.PlaceFlagHasRatio: extra += ' ratio=%d' % t.Ratio\n"
        "    if t.name == 'DefineSprite':\n"
        "        extra = ' id=%d frames=%d tags=%d' % (t.CharacterID, t.FrameCount, len(t.ControlTags))\n"
        "    if t.name == 'DefineShape3':\n"
        "        extra = ' id=%d fills=%d lines=%d' % (t.ShapeId, t.Shapes.FillStyles.FillStyleCount, t.Shapes.LineStyles.LineStyleCount)\n"
        "    if t.name == 'RemoveObject2':\n"
        "        extra = ' depth=%d' % t.Depth\n"
        "    print(kind, t.name + extra)\n";
    save(dir / "read.py", std::vector<uint8_t>(script.begin(), script.end()));
    for (auto c : {swfw::Compression::None, swfw::Compression::Zlib}) {
        const std::vector<uint8_t> file = w.finish(c);
        save(dir / "w.swf", file);
        const std::string out = runCommand("/usr/bin/python3 '" + (dir / "read.py").string() + "' '" + (dir / "w.swf").string() + "' 2>&1");
        const std::string sig = c == swfw::Compression::None ? "FWS" : "CWS";
        if (c == swfw::Compression::None) {
            EXPECT_EQ(getLe32(&file[4]), file.size());
        }
        const std::string header = sig + " 8 " + std::to_string(getLe32(&file[4])) + " 6400 2\n";
        EXPECT_EQ(out.substr(0, header.size()), header) << out;
        EXPECT_EQ(out.find("FailingObject"), std::string::npos) << out;
        for (const char* want : {"SetBackgroundColor", "DefineShape3 id=1 fills=1 lines=1", "DefineShape4",
                                 "DefineMorphShape2", "DefineBitsLossless2", "DefineSprite id=5 frames=1 tags=2",
                                 "PlaceObject2 depth=7 char=5", "PlaceObject3 depth=8 char=3 ratio=1000",
                                 "RemoveObject2 depth=7"})
            EXPECT_NE(out.find(want), std::string::npos) << want << " in\n" << out;
    }
}

}  // namespace
}  // namespace ledshow
