/*
 * Applies the video import's picture adjustments and works out the zoom's crop window. Adjuster
 * prepares everything that depends only on the settings: a 256-entry brightness and contrast
 * table, a saturation factor and a fixed-point hue matrix. adjustPicture therefore builds one
 * Adjuster per picture, while adjustPixel builds one per call. Each pixel goes through the table,
 * saturation, the hue turn, greyscale and inversion in that order, clamped after each step.
 */
#include "import/VideoProcessing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ledshow {

namespace {

int clampByte(int v) { return std::clamp(v, 0, 255); }

// The adjustments prepared once for a whole picture: brightness and contrast act on each channel
// alone and become one table; the hue turn is a matrix in 1/4096ths.
struct Adjuster {
    std::array<uint8_t, 256> level{};
    bool saturate, turn;
    int satNum;
    std::array<int, 9> m{};
    bool grey, invert;

    explicit Adjuster(const VideoAdjust& a)
        : saturate(a.saturation != 0), turn(a.hue % 360 != 0), satNum(a.saturation + 64), grey(a.greyscale),
          invert(a.invert) {
        for (int v = 0; v < 256; ++v) {
            // Brightness is clamped before contrast; e.g. v = 200, brightness 100 and contrast -64
            // give b = 255, then 128 + 127 * 64 / 128 = 191.
            int b = clampByte(v + a.brightness);
            level[static_cast<size_t>(v)] = static_cast<uint8_t>(clampByte(128 + (b - 128) * (a.contrast + 128) / 128));
        }
        if (turn) {
            // Turning about the grey axis with the luminance weights kept.
            const double rad = a.hue * 3.14159265358979323846 / 180.0, c = std::cos(rad), s = std::sin(rad);
            const std::array<double, 9> f = {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715,
                                             0.072 - c * 0.072 + s * 0.928, 0.213 - c * 0.213 + s * 0.143,
                                             0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283,
                                             0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715,
                                             0.072 + c * 0.928 + s * 0.072};
            // Each row of coefficients sums to 1 before scaling to 4096ths, so grey pixels stay
            // grey up to rounding.
            for (size_t i = 0; i < 9; ++i) m[i] = static_cast<int>(std::lround(f[i] * 4096));
        }
    }

    uint32_t operator()(uint32_t c) const {
        // Pixels are 0x00BBGGRR, so red is the low byte.
        int r = level[c & 0xFF], g = level[(c >> 8) & 0xFF], b = level[(c >> 16) & 0xFF];
        if (saturate) {
            const int y = greyOf(r, g, b);
            // E.g. saturation -64 gives satNum 0, and every channel becomes the grey y.
            r = clampByte(y + (r - y) * satNum / 64);
            g = clampByte(y + (g - y) * satNum / 64);
            b = clampByte(y + (b - y) * satNum / 64);
        }
        if (turn) {
            // Adding 2048 before the 12-bit shift rounds to the nearest value.
            const int r2 = clampByte((m[0] * r + m[1] * g + m[2] * b + 2048) >> 12);
            const int g2 = clampByte((m[3] * r + m[4] * g + m[5] * b + 2048) >> 12);
            const int b2 = clampByte((m[6] * r + m[7] * g + m[8] * b + 2048) >> 12);
            r = r2, g = g2, b = b2;
        }
        if (grey) r = g = b = greyOf(r, g, b);
        if (invert) r = 255 - r, g = 255 - g, b = 255 - b;
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
    }
};

}  // namespace

// Adding 500 rounds, e.g. white gives (255000 + 500) / 1000 = 255.
int greyOf(int r, int g, int b) { return (299 * r + 587 * g + 114 * b + 500) / 1000; }

uint32_t adjustPixel(uint32_t c, const VideoAdjust& a) { return Adjuster(a)(c); }

void adjustPicture(Picture& p, const VideoAdjust& a) {
    if (a.isIdentity()) return;
    const Adjuster adjust(a);
    for (uint32_t& c : p.pixels) c = adjust(c);
}

CropWindow zoomWindow(const VideoZoom& z, int width, int height) {
    // An empty picture gives a default CropWindow.
    if (width <= 0 || height <= 0) return {};
    // The clamp keeps the window between the whole picture and 1/20 of it on each side.
    const int64_t coeff = std::clamp(z.coeff, VideoZoom::kMin, VideoZoom::kMax);
    CropWindow w;
    // E.g. 640 wide with coeff 2000 gives 320; the window is never narrower than 1.
    w.width = static_cast<int>(std::max<int64_t>(1, width * int64_t{VideoZoom::kMin} / coeff));
    w.height = static_cast<int>(std::max<int64_t>(1, height * int64_t{VideoZoom::kMin} / coeff));
    const int64_t cx = width / 2 + int64_t{z.xCenter}, cy = height / 2 + int64_t{z.yCenter};
    // E.g. 640 wide, a 320 window and xCenter 300 give cx = 620, so x = 460, held to 320.
    w.x = static_cast<int>(std::clamp<int64_t>(cx - w.width / 2, 0, width - w.width));
    w.y = static_cast<int>(std::clamp<int64_t>(cy - w.height / 2, 0, height - w.height));
    return w;
}

}  // namespace ledshow
