/*
 * Holds the fixed swatch rows and the stepping of the light colour. stepLightColor darkens the
 * current swatch's full colour notch by notch, and after changeStep completed runs moves to the
 * swatch nextSwatch picks. fillLightGradient and setLightColorMode refill the row, and
 * selectLightSwatch makes one swatch current. Palettes map each swatch to three bytes (red, green,
 * blue) in swatch order, and the file functions return any failure as text.
 */
#include "effects/LightColors.h"

#include <algorithm>

#include "platform/FileKind.h"
#include "platform/FileWrite.h"

namespace ledshow {

namespace {
constexpr TColor rgb(uint8_t r, uint8_t g, uint8_t b) { return makeColor(r, g, b); }
}  // namespace

const LightSwatchRow kDesignLightColors = {
    rgb(255, 0, 0),     rgb(0, 0, 0),       rgb(0, 255, 0),    rgb(255, 255, 0),   rgb(0, 255, 255),
    rgb(0, 0, 255),     rgb(255, 0, 255),   rgb(255, 255, 255), rgb(96, 0, 255),   rgb(0, 128, 128),
    rgb(128, 255, 128), rgb(255, 64, 64),   rgb(128, 64, 0),   rgb(128, 128, 255), rgb(128, 128, 128),
    rgb(128, 0, 0),     rgb(0, 66, 0),      rgb(0, 0, 128),    rgb(64, 128, 0),    rgb(192, 0, 64),
    rgb(255, 128, 255), rgb(0, 160, 255),   rgb(255, 160, 0),  rgb(128, 255, 255)};

const LightSwatchRow kMainLightColors = {
    rgb(255, 0, 0),     rgb(0, 0, 0),       rgb(0, 255, 0),     rgb(255, 255, 0),   rgb(0, 255, 255),
    rgb(0, 0, 255),     rgb(255, 0, 255),   rgb(255, 255, 255), rgb(128, 255, 255), rgb(255, 128, 255),
    rgb(255, 255, 128), rgb(128, 128, 255), rgb(128, 255, 128), rgb(255, 128, 128), rgb(128, 128, 128),
    rgb(128, 0, 0),     rgb(0, 128, 0),     rgb(0, 0, 128),     rgb(128, 128, 0),   rgb(128, 0, 128),
    rgb(0, 128, 128),   rgb(0, 128, 255),   rgb(255, 128, 0),   rgb(128, 0, 255)};

const std::array<const char*, kGradientItems> kGradientItemNames = {"Black", "Red",  "Green",   "Blue",
                                                                     "Yellow", "Aqua", "Fuchsia", "White"};

TColor gradientItemColor(int item) {
    static constexpr TColor colors[kGradientItems] = {rgb(0, 0, 0),     rgb(255, 0, 0),   rgb(0, 255, 0),
                                                      rgb(0, 0, 255),   rgb(255, 255, 0), rgb(0, 255, 255),
                                                      rgb(255, 0, 255), rgb(255, 255, 255)};
    // An item outside the list gives colour 0.
    return item >= 0 && item < kGradientItems ? colors[item] : 0;
}

void selectLightSwatch(LightColors& lc, int i) {
    if (i < 0 || i >= kLightSwatches) return;
    lc.current = i;
    lc.light = lc.swatches[static_cast<size_t>(i)];
    lc.directionColor = lc.light;
    // Only the chosen swatch's caption flag is refreshed; the others keep what they had.
    lc.captionBlack[static_cast<size_t>(i)] = blackCaptionOn(lc.light);
    lc.directionCaptionBlack = blackCaptionOn(lc.directionColor);
}

namespace {

// The swatch that follows the current one; turns the direction at the ends in "Full Wave".
int nextSwatch(LightColors& lc) {
    const int last = kLightSwatches - 1;
    const int i = lc.current;
    // With no current swatch (-1), stepping goes to swatch 1, not 0.
    if (i < 0) return 1;
    if (lc.forward) {
        if (i < last) return i + 1;
        // In Full Wave, reaching the last swatch flips the direction and returns that same swatch,
        // so an end swatch stays current for two changes before the walk turns back.
        if (!lc.fullWave) return 0;
        lc.forward = false;
        return last;
    }
    if (i > 0) return i - 1;
    if (!lc.fullWave) return last;
    lc.forward = true;
    return 0;
}

}  // namespace

void stepLightColor(LightColors& lc) {
    const int f = lc.fadeStep, m = lc.changeStep;
    ++lc.fadeCount;
    // fadeCount counts steps within a run. While it is below fadeStep, the light is the full
    // colour scaled by (f - n) / f. Example: f = 4 on a channel of 200 gives 150, 100 and 50, and
    // the fourth step ends the run. With f = 1 every step ends a run.
    if (f > lc.fadeCount) {
        // One notch darker: (F - n) / F of the swatch's full colour.
        const int n = lc.fadeCount;
        const TColor c = lc.directionColor;
        auto ch = [&](uint8_t v) { return static_cast<uint8_t>((f - n) * v / f); };
        lc.light = makeColor(ch(redOf(c)), ch(greenOf(c)), ch(blueOf(c)));
        return;
    }
    lc.fadeCount = 0;
    ++lc.holdCount;
    // holdCount counts completed runs. After changeStep of them, the next swatch becomes current
    // at its full colour.
    if (m <= lc.holdCount) {
        lc.holdCount = 0;
        const int j = nextSwatch(lc);
        lc.current = j;
        lc.light = lc.swatches[static_cast<size_t>(j)];
        lc.directionColor = lc.light;
    }
    lc.directionCaptionBlack = blackCaptionOn(lc.directionColor);
}

void fillLightGradient(LightColors& lc) {
    const TColor a = gradientItemColor(lc.firstItem), b = gradientItemColor(lc.lastItem);
    for (int k = 0; k + 1 < kLightSwatches; ++k) {
        // k x 255 / 23 to the nearest whole number.
        const int d = (k * 255 * 2 + 23) / 46;
        // Each channel moves d from the From value toward the To value, and equal channels stay
        // put. With list colours (each channel 0 or 255) and d at most 244, the result never
        // passes the To value.
        auto ch = [d](int from, int to) { return static_cast<uint8_t>(to > from ? from + d : to < from ? from - d : from); };
        lc.swatches[static_cast<size_t>(k)] =
            makeColor(ch(redOf(a), redOf(b)), ch(greenOf(a), greenOf(b)), ch(blueOf(a), blueOf(b)));
    }
    // The last swatch is set to the To colour itself rather than computed.
    lc.swatches[kLightSwatches - 1] = b;
    selectLightSwatch(lc, 0);
}

void setLightColorMode(LightColors& lc, bool snowBar) {
    lc.fadeStep = 1;
    lc.snowBar = snowBar;
    if (snowBar) {
        fillLightGradient(lc);
        return;
    }
    lc.swatches = kMainLightColors;
    // With no current swatch, only the row changes and the light keeps its colour.
    if (lc.current >= 0) {
        lc.light = lc.swatches[static_cast<size_t>(lc.current)];
        lc.directionColor = lc.light;
    }
}

// Swatch k takes bytes 3k, 3k + 1 and 3k + 2.
std::array<uint8_t, kPaletteFileBytes> encodePalette(const LightSwatchRow& row) {
    std::array<uint8_t, kPaletteFileBytes> out{};
    for (size_t k = 0; k < row.size(); ++k) {
        out[3 * k] = redOf(row[k]);
        out[3 * k + 1] = greenOf(row[k]);
        out[3 * k + 2] = blueOf(row[k]);
    }
    return out;
}

LightSwatchRow decodePalette(std::span<const uint8_t> bytes) {
    std::array<uint8_t, kPaletteFileBytes> b{};
    // Input longer than 72 bytes is cut, and shorter input is padded with zeros. Example: 6 bytes
    // set swatches 0 and 1, and every other swatch gets 0 in all channels.
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    LightSwatchRow row{};
    for (size_t k = 0; k < row.size(); ++k) row[k] = makeColor(b[3 * k], b[3 * k + 1], b[3 * k + 2]);
    return row;
}

std::string readPaletteFile(const std::string& path, LightSwatchRow& row) {
    InputFile file(path);
    std::array<uint8_t, kPaletteFileBytes> buf{};
    // A file that opens but cannot be read gives the same message as one that will not open. row
    // is written only after a successful read.
    const std::optional<size_t> got = file.ok() ? file.read(buf) : std::nullopt;
    if (!got) return cannotOpenText("the palette file", path, file.reason());
    row = decodePalette(std::span(buf).first(*got));
    return {};
}

std::string writePaletteFile(const std::string& path, const LightSwatchRow& row) {
    const auto bytes = encodePalette(row);
    const std::string why = replaceFile(path, bytes);
    // An empty reason means the save worked and is passed back as it is.
    return why.empty() ? why : "Unable to save the palette " + path + ": " + why + ".";
}

}  // namespace ledshow
