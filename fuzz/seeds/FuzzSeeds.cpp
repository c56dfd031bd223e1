// The fuzzers' seeds that our own writers make, and the check that every seed of a corpus folder is
// one its fuzzer's reader accepts: a refused seed would leave that fuzzer at the reader's first
// checks, which is where a fuzzer that starts from nothing stays.
//
//     fuzz_seeds write <folder>              project files, SWF movies, layouts and bitmaps into
//                                            <folder>/<fuzzer>/
//     fuzz_seeds check <folder> <fuzzer>...  every file of <folder>/<fuzzer>/ read as that fuzzer
//                                            reads it
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "output/DesignLayout.h"
#include "output/Wiring.h"
#include "platform/AudioDecoder.h"
#include "platform/GifAnimation.h"
#include "platform/Picture.h"
#include "platform/SwfMovie.h"
#include "platform/VideoReader.h"
#include "show/ProjectFile.h"
#include "show/SignSetup.h"
#include "support/ShowFixtures.h"
#include "support/SwfFixtures.h"

using namespace ledshow;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Every seed is small: a fuzzer's inputs grow no longer than its longest seed, and short inputs run
// many times a second.
constexpr size_t kCapacity = 1u << 20;  // the project fuzzer's show

void put(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void putLe16(Bytes& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }

// Project files: the writer's own, with a wired output, a palette list and board settings, and, cut
// from it, the same show without a wiring section in the current layout and in the older one. The
// wiring lists make a file half a megabyte long, which slows every run of the fuzzer down: one such
// file is kept, the RGB one.
void writeProjects(const fs::path& dir) {
    for (uint8_t mode : {0, 4, 5}) {
        Show show(kCapacity);
        const SignGeometry g{8, 4, mode};
        test::fillShow(show, g, 3);
        WiringData wiring;
        resetWiringForNewSign(wiring, g.width, g.height);
        wiring.board = {2, 1, 3, 8, 2};
        Wiring(wiring, g).wireRect({0, 0, 4, 2}, 0, 1 + mode);
        const std::string palettes = "!/clRed/clLime/!/0,0,255/!";
        const fs::path wired = dir / ("mode" + std::to_string(mode) + "_wired.kelt");
        fs::create_directories(dir);
        if (std::string why = writeProjectFile(wired.string(), show, wiring, palettes); !why.empty())
            throw std::runtime_error(why);
        fs::remove(dir / ("mode" + std::to_string(mode) + "_wired.BAK"));
        Bytes file = get(wired);
        if (mode != 5) fs::remove(wired);
        decodeFileBytes(file);
        const Bytes image(file.begin() + std::ptrdiff_t(encodeProjectPrefix(show, wiring, palettes).size()), file.end());
        for (bool current : {true, false}) {
            Bytes plain;
            if (current) putLe16(plain, 0xFFFF);
            putLe16(plain, g.width);
            putLe16(plain, g.height);
            putLe16(plain, g.colorMode);
            putLe16(plain, 1);  // not 00 00: no wiring section, the image follows
            plain.insert(plain.end(), image.begin(), image.end());
            encodeFileBytes(plain);
            put(dir / ("mode" + std::to_string(mode) + (current ? "_plain.kelt" : "_old.kelt")), plain);
        }
    }
}

// SWF movies: the busy movie (gradients, a morph, nested sprites) in each of the three compressions,
// and one of a bitmap fill, lines, text and a clip layer.
void writeMovies(const fs::path& dir) {
    const test::SwfWriter busy = test::busyMovie(4, 2);
    put(dir / "busy.swf", busy.finish(swfw::Compression::None));
    put(dir / "busy_zlib.swf", busy.finish(swfw::Compression::Zlib));
    put(dir / "busy_lzma.swf", busy.finish(swfw::Compression::Lzma));

    test::SwfWriter w(40, 30, 12);
    w.setBackgroundColor({0, 0, 64});
    std::vector<uint32_t> argb(4 * 3);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | uint32_t(i * 0x151515);
    w.defineBitsLossless(1, 4, 3, argb);
    swf::Fill bitmap;
    bitmap.kind = swf::FillKind::Bitmap;
    bitmap.bitmapId = 1;
    bitmap.matrix = swf::Matrix::scale(test::kTw, test::kTw);
    test::ShapeBuilder lined;
    swf::Line line;
    line.color = {255, 255, 0, 255};
    line.width = 40;
    lined.rect(2 * test::kTw, 2 * test::kTw, 20 * test::kTw, 12 * test::kTw, lined.addFill(bitmap), lined.addLine(line));
    w.defineShape(2, lined, 4);
    test::ShapeBuilder glyph = test::rectShape(0, 0, 40, 50, test::solid(0, 0, 0));
    w.tag(10, test::defineFont(3, {glyph}));
    w.tag(11, test::defineText(4, 3, {255, 255, 255, 255}, 200, 0, 400, {{0, 300}, {0, 300}}));
    w.defineShape(5, test::rectShape(10, 10, 20, 10, test::solid(0, 0, 0)));
    test::Place clip = test::placeAt(1, 5);
    clip.clipDepth = 3;
    w.placeObject2(clip);
    w.placeObject2(test::placeAt(2, 2));
    w.placeObject2(test::placeAt(3, 4, 5, 5));
    w.showFrame();
    test::Place moved = test::placeAt(2, 2, 3, 1);
    moved.move = true;
    moved.character.reset();
    w.placeObject2(moved);
    w.showFrame();
    put(dir / "bitmap_lines_text_clip.swf", w.finish(swfw::Compression::Zlib));
}

// Layout files behind the four bytes that pick the fuzzer's sign (1 + byte 0 % 64 columns, 1 + byte
// 1 % 32 rows) and its picture: placed ellipses and rectangles, a pixel left unplaced, a file a
// record short, and one drawn onto a picture smaller than the shapes.
void writeLayouts(const fs::path& dir) {
    const int w = 8, h = 4;
    DesignLayout layout;
    layout.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *layout.at(x, y) = {true, uint8_t((x + y) % 2), uint16_t(2 + x % 3), uint8_t(2 + y % 2), 6 * y + 3, 6 * x + 3};
    const auto seed = [&](const std::string& name, uint8_t picture, uint8_t cropWidth, size_t cut) {
        Bytes b{uint8_t(w - 1), uint8_t(h - 1), picture, cropWidth};
        const Bytes file = encodeLayoutFile(layout);
        b.insert(b.end(), file.begin(), file.end() - std::ptrdiff_t(cut));
        put(dir / name, b);
    };
    seed("placed.pos", 0, 0, 0);
    seed("cropped.pos", 1 | (9 << 1), 15, 0);  // a 16 x 10 picture
    layout.unplace(3, 2);
    seed("one_unplaced.pos", 0, 0, 0);
    seed("record_short.pos", 0, 0, kPosRecordSize);
}

// Bitmaps from our own encoder; the other kinds of bitmap and the JPEGs come from Debian's encoders.
void writePictures(const fs::path& dir) {
    Picture p(5, 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.set(x, y, uint32_t(0x10 * x | 0x2000 * y | 0x400000));
    put(dir / "ours_24bit.bmp", encodeBmp24(p));
}

// Why the reader a fuzzer feeds refuses a file, or "" when it takes it.
using Reader = std::function<std::string(const fs::path&)>;

std::string pictureError(const PictureResult& r) { return r.error; }

const std::map<std::string, Reader>& readers() {
    static const std::map<std::string, Reader> all{
        {"project_reader",
         [](const fs::path& f) {
             const Bytes b = get(f);
             MemorySource src(b);
             ProjectData parsed;
             return parseProjectFile(src, kCapacity, parsed);
         }},
        {"picture", [](const fs::path& f) { return pictureError(decodePicture(get(f))); }},
        {"png", [](const fs::path& f) { return pictureError(decodePng(get(f))); }},
        {"gif",
         [](const fs::path& f) {
             const Bytes b = get(f);
             const GifLoad load = decodeGif(b);
             return load.ok() ? std::string() : load.error;
         }},
        {"swf",
         [](const fs::path& f) {
             const Bytes b = get(f);
             const SwfLoadResult r = SwfMovie::load(b);
             return r.ok() && r.warning.empty() ? std::string() : r.error + r.warning;
         }},
        {"audio",
         [](const fs::path& f) {
             AudioDecoder decoder;
             std::string error;
             std::vector<float> out;
             if (!decoder.open(f.string(), error)) return error;
             return decoder.read(out, 4096) > 0 ? std::string() : "no sound";
         }},
        {"video",
         [](const fs::path& f) {
             VideoReader reader(1);
             std::string error;
             if (!reader.open(f.string(), error)) return error;
             return reader.frameCount() > 1 ? std::string() : "fewer than two frames";
         }},
        {"layout",
         [](const fs::path& f) {
             const Bytes b = get(f);
             if (b.size() < 4) return std::string("no sign");
             DesignLayout layout;
             layout.resize(1 + b[0] % 64, 1 + b[1] % 32);
             const LayoutLoadResult r = decodeLayoutFile(std::span(b).subspan(4), layout);
             return r.recordsRead > 0 ? std::string() : "no records";
         }},
    };
    return all;
}

// Every fuzzer named has seeds, and its reader takes every one of them.
int check(const fs::path& root, const std::vector<std::string>& fuzzers) {
    int refused = 0;
    for (const std::string& fuzzer : fuzzers) {
        const auto reader = readers().find(fuzzer);
        if (reader == readers().end()) {
            std::cerr << "fuzz_seeds: no seeds are made for " << fuzzer << "\n";
            ++refused;
            continue;
        }
        int seeds = 0;
        if (fs::is_directory(root / fuzzer))
            for (const auto& entry : fs::directory_iterator(root / fuzzer)) {
                ++seeds;
                if (const std::string why = reader->second(entry.path()); !why.empty()) {
                    std::cerr << "fuzz_seeds: " << entry.path().string() << " is refused: " << why << "\n";
                    ++refused;
                }
            }
        std::cout << fuzzer << ": " << seeds << " seeds\n";
        if (seeds == 0) {
            std::cerr << "fuzz_seeds: no seeds for " << fuzzer << "\n";
            ++refused;
        }
    }
    return refused == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc >= 3 ? argv[1] : "";
    if (what != "write" && what != "check") {
        std::cerr << "usage: fuzz_seeds write <folder> | fuzz_seeds check <folder> <fuzzer>...\n";
        return 2;
    }
    const fs::path root = argv[2];
    if (what == "check") return check(root, std::vector<std::string>(argv + 3, argv + argc));
    try {
        writeProjects(root / "project_reader");
        writeMovies(root / "swf");
        writeLayouts(root / "layout");
        writePictures(root / "picture");
    } catch (const std::exception& e) {
        std::cerr << "fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
