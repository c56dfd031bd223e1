#pragma once
// Videos made by the ffmpeg program for the tests and benchmarks. By default frame k is one solid
// colour that encodes k (red 20 + 20 x (k mod 10), green 20 + 20 x (k div 10 mod 10), blue 40 +
// 40 x (k div 100 mod 5)), so a frame read back names its own number even through a lossy codec.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ledshow::test {

struct Rgb {
    uint8_t r, g, b;
};

inline Rgb frameColour(int k) {
    return {static_cast<uint8_t>(20 + 20 * (k % 10)), static_cast<uint8_t>(20 + 20 * (k / 10 % 10)),
            static_cast<uint8_t>(40 + 40 * (k / 100 % 5))};
}

// The frame number a pixel (0x00BBGGRR) of a solid frame names.
inline int frameOfColour(uint32_t c) {
    auto step = [](int v, int base, int unit) { return (v - base + unit / 2) / unit; };
    int r = step(static_cast<int>(c & 0xFF), 20, 20);
    int g = step(static_cast<int>((c >> 8) & 0xFF), 20, 20);
    int b = step(static_cast<int>((c >> 16) & 0xFF), 40, 40);
    return r + 10 * g + 100 * b;
}

// Largest difference of one channel between a pixel and a colour.
inline int channelDistance(uint32_t c, Rgb want) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    return std::max({d(static_cast<int>(c & 0xFF), want.r), d(static_cast<int>((c >> 8) & 0xFF), want.g),
                     d(static_cast<int>((c >> 16) & 0xFF), want.b)});
}

using PixelFn = std::function<Rgb(int k, int x, int y)>;

// Writes `frames` frames of width x height at 25 frames a second through ffmpeg with the given
// encoder arguments (for example "-c:v mpeg4 -g 12"). False when ffmpeg failed.
inline bool makeVideo(const std::filesystem::path& path, int frames, int width, int height,
                      const std::string& encoder, const PixelFn& pixel = {}, const std::string& source = {}) {
    std::string cmd = "ffmpeg -v error -y ";
    if (source.empty())
        cmd += "-f rawvideo -pix_fmt rgb24 -s " + std::to_string(width) + "x" + std::to_string(height) +
               " -r 25 -i - ";
    else
        cmd += source + " ";
    cmd += encoder + " '" + path.string() + "'";
    FILE* p = popen(cmd.c_str(), "w");
    if (!p) return false;
    if (source.empty()) {
        std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3);
        for (int k = 0; k < frames; ++k) {
            size_t i = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    Rgb c = pixel ? pixel(k, x, y) : frameColour(k);
                    frame[i++] = c.r;
                    frame[i++] = c.g;
                    frame[i++] = c.b;
                }
            if (std::fwrite(frame.data(), 1, frame.size(), p) != frame.size()) break;
        }
    }
    return pclose(p) == 0 && std::filesystem::exists(path);
}

// The encoders the tests make their videos with: key frames every 12 frames, no extra key frames
// where the picture changes (every frame of the solid videos does).
inline std::string gop12(const std::string& codec) { return codec + " -g 12 -sc_threshold 1000000000"; }

// A folder of its own under the temporary folder, removed with the object.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace ledshow::test
