#pragma once
// GIF files made by outside encoders (ImageMagick, FFmpeg) in a scratch folder, and the RGBA
// pictures they or the reference suite hold, read as TColor pictures with alpha 0 as black (the
// screen we compose on starts black).
#include <algorithm>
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

// One frame of a GIF made here: its rectangle, its disposal and the one colour index of all its
// pixels.
struct SolidGifFrame {
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = 0;
    int color = 1;
};

// The colour map of solidFramesGif: black, red, green, blue.
inline const std::vector<TColor> kSolidGifColors = {makeColor(0, 0, 0), makeColor(255, 0, 0), makeColor(0, 255, 0),
                                                     makeColor(0, 0, 255)};

// LZW data of `pixels` pixels of one colour index, with 2-bit roots: clear, then the strings of
// length 1, 2, 3, ... as each new code is made, then the longest string again once the table is
// full, ending exactly on the last pixel. A 16-million-pixel frame takes about 9 KB.
inline std::vector<uint8_t> solidLzw(uint64_t pixels, int color) {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int nbits = 0;
    auto put = [&](int code, int width) {
        acc |= static_cast<uint32_t>(code) << nbits;
        nbits += width;
        for (; nbits >= 8; nbits -= 8, acc >>= 8) bytes.push_back(static_cast<uint8_t>(acc));
    };
    constexpr int kClear = 4, kEnd = 5;
    std::vector<uint64_t> len(4096, 0);
    len[static_cast<size_t>(color)] = 1;
    int width = 3, next = kEnd + 1, prev = -1;
    put(kClear, width);
    for (uint64_t left = pixels; left > 0;) {
        int code;
        if (prev < 0) code = color;
        else if (next < 4096 && len[static_cast<size_t>(prev)] + 1 <= left) code = next;  // the string grown by one
        else if (left >= 2) code = static_cast<int>(std::min<uint64_t>(left + kEnd - 1, static_cast<uint64_t>(next - 1)));
        else code = color;
        put(code, width);
        if (prev >= 0 && next < 4096) len[static_cast<size_t>(next++)] = len[static_cast<size_t>(prev)] + 1;
        left -= len[static_cast<size_t>(code)];
        prev = code;
        if (next == (1 << width) && width < 12) ++width;
    }
    put(kEnd, width);
    if (nbits > 0) bytes.push_back(static_cast<uint8_t>(acc));
    return bytes;
}

// A GIF89a file of a w x h screen with the four-colour map above and the frames, each with a
// Graphic Control Extension for its disposal.
inline std::vector<uint8_t> solidFramesGif(int w, int h, const std::vector<SolidGifFrame>& frames) {
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&f](int v) {
        f.push_back(static_cast<uint8_t>(v));
        f.push_back(static_cast<uint8_t>(v >> 8));
    };
    le16(w);
    le16(h);
    f.insert(f.end(), {0x81, 0, 0});  // a global map of 4 colours
    for (TColor c : kSolidGifColors) f.insert(f.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8 & 0xFF), uint8_t(c >> 16 & 0xFF)});
    for (const SolidGifFrame& fr : frames) {
        f.insert(f.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(fr.disposal << 2), 0, 0, 0, 0});
        f.push_back(0x2C);
        le16(fr.left);
        le16(fr.top);
        le16(fr.width);
        le16(fr.height);
        f.push_back(0);
        f.push_back(2);  // LZW roots of 2 bits
        const std::vector<uint8_t> data = solidLzw(static_cast<uint64_t>(fr.width) * fr.height, fr.color);
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            f.push_back(static_cast<uint8_t>(n));
            f.insert(f.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
        }
        f.push_back(0);
    }
    f.push_back(';');
    return f;
}

}  // namespace ledshow::test
