/*
 * Test helpers for saving and opening project files. A ScratchFolder gives each test its own empty
 * directory, and fileBytes, putFile, decoded and encoded let a test read, tamper with and rewrite
 * the bytes of a saved file. StateFingerprint copies every part of a SharedState that Open may
 * replace, so a test can compare the state before and after an Open that was refused. fillFixture
 * puts non-default content into every one of those parts, so a round trip through a file exercises
 * each field.
 */
#pragma once
// Shared helpers of the project-file tests: a scratch folder, file bytes, a fingerprint of
// everything Open may change, and a small show with content worth saving.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "state/SharedState.h"
#include "show/ProjectFile.h"
#include "support/ShowFixtures.h"

namespace ledshow::test {

// 4u << 20 is 4 × 2^20 = 4,194,304.
constexpr size_t kTestCapacity = 4u << 20;

class ScratchFolder {
public:
    ScratchFolder() {
        // The process id keeps concurrent test processes apart, and this per-process counter keeps
        // several folders in one process apart.
        static int n = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("ledshow-project-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        // Clears anything left under the same name, for example by an earlier process that had the
        // same id, so every folder starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Deletes the whole tree, so paths returned by file() no longer exist once the folder is
    // destroyed.
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // Only joins the path; it does not create the file.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Lists only top-level entries, as bare file names. They are sorted because directory_iterator
    // gives no fixed order, and tests can then compare against a fixed list.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (auto& e : std::filesystem::directory_iterator(path_)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // If the file is missing, the stream has failed and the iterators are equal at once, so the
    // result is an empty vector rather than an error.
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void putFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // trunc replaces any existing content, so the file ends up holding exactly these bytes.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes its argument by value, so decodeFileBytes works in place on a copy and the caller's bytes
// stay as they were.
inline std::vector<uint8_t> decoded(std::vector<uint8_t> v) {
    decodeFileBytes(v);
    return v;
}
inline std::vector<uint8_t> encoded(std::vector<uint8_t> v) {
    encodeFileBytes(v);
    return v;
}

// Everything Open may replace, so a refused file can be shown to leave it all alone.
struct StateFingerprint {
    SignGeometry g;
    // Copies only up to highWater(), so bytes beyond that mark never affect a comparison.
    std::vector<uint8_t> image;
    WiringData wiring;
    std::string palettes, current, name;
    int32_t frameCount;
    bool modified;

    explicit StateFingerprint(const SharedState& s)
        : g(s.show.geometry),
          image(s.show.image.data(), s.show.image.data() + s.show.image.highWater()),
          wiring(s.wiring),
          palettes(s.paletteList),
          current(s.currentPalette),
          name(s.projectFileName),
          frameCount(s.show.frameCount),
          modified(s.show.modified) {}

    bool operator==(const StateFingerprint& o) const {
        // Geometry and wiring are compared member by member, so only the members listed here count
        // toward equality.
        return g.width == o.g.width && g.height == o.g.height && g.colorMode == o.g.colorMode && image == o.image &&
               wiring.lists == o.wiring.lists && wiring.undo == o.wiring.undo &&
               wiring.pixelMask == o.wiring.pixelMask && wiring.colorOrderMap == o.wiring.colorOrderMap &&
               wiring.board.board == o.wiring.board.board && wiring.board.subBoard == o.wiring.board.subBoard &&
               wiring.board.sequence == o.wiring.board.sequence &&
               wiring.board.outputsMax == o.wiring.board.outputsMax && palettes == o.palettes &&
               current == o.current && name == o.name && frameCount == o.frameCount && modified == o.modified;
    }
};

// A 7 x 5 RGB-level show of three frames whose bytes say where they came from, with tag bytes, mask holes, every colour order, a full chain and an empty one.
inline void fillFixture(SharedState& s) {
    // 7 wide, 5 high, colour mode 5, three frames.
    fillShow(s.show, SignGeometry{7, 5, 5}, 3);
    s.show.image.setSpeed(4);
    const SignGeometry& g = s.show.geometry;

    WiringData& w = s.wiring;
    // Clears the whole map first, so every mask cell outside the 7 x 5 sign stays 0.
    std::fill(w.pixelMask.begin(), w.pixelMask.end(), 0);
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            // A hole is any cell whose x + y is a multiple of 4, for example (0, 0), (1, 3) and
            // (4, 0).
            w.pixelMask[mapIndex(x, y)] = (x + y) % 4 != 0;  // holes
            // (x * 5 + y) % 6 takes all six values on this sign: column 0 gives 0 to 4, and (1, 0)
            // gives 5.
            w.colorOrderMap[mapIndex(x, y)] = static_cast<uint8_t>((x * 5 + y) % 6);
        }
    // A fixed seed makes the chain lengths and pixel indices the same on every run.
    std::mt19937 rng(7);
    for (int l = 0; l < kOutputCount; ++l) {
        // Output 0 gets the longest allowed chain, output 1 an empty one, and the rest 0 to 39
        // pixels each.
        const uint32_t n = l == 0 ? kMaxChainPixels : l == 1 ? 0 : rng() % 40;
        // Slot 0 holds the count and pixels sit at 1..n, so with n = kMaxChainPixels each list
        // must hold kMaxChainPixels + 1 entries.
        w.lists[l][0] = n;
        // Indices are drawn from the whole kMapSide × kMapSide map, not only the 7 x 5 sign.
        for (uint32_t i = 1; i <= n; ++i) w.lists[l][i] = rng() % (kMapSide * kMapSide);
    }
    w.board = BoardSettings{14, 5, 3, 32, 7};
    s.paletteList = "!/clRed/$000007FF/!/clBlack/!";
}

}  // namespace ledshow::test
