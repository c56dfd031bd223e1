#pragma once
// The picture adjustments of the video import, applied to what the view shows and to every
// captured frame alike: brightness, contrast, saturation, hue, greyscale and inversion, and the
// zoom that picks the part of the video's picture to use.
#include "platform/Picture.h"
#include "platform/VideoSource.h"

namespace ledshow {

struct VideoAdjust {
    int brightness = 0;  // -128..128, added to each channel
    int contrast = 0;    // -128..128, channels scaled by (c + 128) / 128 about 128
    int saturation = 0;  // -64..64, colour scaled by (s + 64) / 64 about the pixel's grey
    int hue = 0;         // -180..180 degrees, the colour turned about the grey axis
    bool greyscale = false;
    bool invert = false;

    bool isIdentity() const {
        return brightness == 0 && contrast == 0 && saturation == 0 && hue == 0 && !greyscale && !invert;
    }
    bool operator==(const VideoAdjust&) const = default;
};

struct VideoZoom {
    static constexpr int kMin = 1000, kMax = 20000;
    int coeff = kMin;  // the window is 1000 / coeff of the picture
    int xCenter = 0;   // the window's centre from the middle of the picture, in video pixels
    int yCenter = 0;
    bool operator==(const VideoZoom&) const = default;
};

// The grey of a pixel (ITU-R BT.601 weights), as greyscale and saturation use it.
int greyOf(int r, int g, int b);

// One pixel (0x00BBGGRR) through the adjustments, in the order above, each step clamped to 0..255.
uint32_t adjustPixel(uint32_t c, const VideoAdjust& a);
void adjustPicture(Picture& p, const VideoAdjust& a);

// The part of a width x height picture the zoom shows, kept inside the picture.
CropWindow zoomWindow(const VideoZoom& z, int width, int height);

}  // namespace ledshow
