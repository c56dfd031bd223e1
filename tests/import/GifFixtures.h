#pragma once
// GIF files made by outside encoders (ImageMagick, FFmpeg) in a scratch folder, and the RGBA
// pictures they or the reference suite hold, read as TColor pictures with alpha 0 as black (the
// screen we compose on starts black).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow::test {

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// RGBA pictures of w x h, one after another.
inline std::vector<Picture> rgbaPictures(const std::vector<uint8_t>& bytes, int w, int h) {
    std::vector<Picture> out;
    const size_t each = static_cast<size_t>(w) * h * 4;
    for (size_t at = 0; each && at + each <= bytes.size(); at += each) {
        Picture p(w, h);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
            const uint8_t* px = &bytes[at + 4 * i];
            p.pixels[i] = px[3] == 0 ? kBlack : makeColor(px[0], px[1], px[2]);
        }
        out.push_back(std::move(p));
    }
    return out;
}

// A fresh scratch folder, removed with the object.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ledshow-gif-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    // Runs a shell command inside the folder; true when it succeeded.
    bool run(const std::string& cmd) const {
        return std::system(("cd '" + path.string() + "' && " + cmd + " >/dev/null 2>&1").c_str()) == 0;
    }
};

// A mismatch as text: the first differing pixel, or empty when both pictures are the same.
inline std::string pictureDiff(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " + std::to_string(b.width) +
               "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.at(x, y)) +
                       " vs " + std::to_string(b.at(x, y));
    return {};
}

}  // namespace ledshow::test
