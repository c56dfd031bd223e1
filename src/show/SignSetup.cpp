/*
 * Turns the sign setup dialog's inputs into numbers without a window: size ranges per lighting
 * type, typed sizes read by one shared whole-number parser, colour mode codes, canvas cell sizes
 * fitted to a scroll box, a centring offset and a wiring reset. Each function works only from its
 * arguments, and only resetWiringForNewSign changes anything, rewriting the given WiringData in
 * place.
 */
#include "show/SignSetup.h"

#include <algorithm>
#include <charconv>

namespace ledshow {

LightingRanges lightingRanges(LightingType t) {
    switch (t) {
        case LightingType::OneLineStrip:
            return {{1, 1, 1}, {2, 1000, 16}, true};
        case LightingType::TwoLineStrip:
            return {{2, 2, 2}, {2, 1000, 16}, true};
        case LightingType::General:
            break;
    }
    // General signs fall through to here, as does any value that matches no case; these are the
    // only ranges whose height is editable.
    return {{2, 128, 32}, {2, 384, 64}, false};
}

namespace {

// Leading and trailing spaces or tabs and one leading '+' are accepted; a blank text or anything
// left over after the digits gives nullopt.
std::optional<long long> wholeNumber(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    long long v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    // A number too large for long long becomes a large value of its own sign instead of nullopt,
    // so typedSize pins it to the end of the range.
    if (ec == std::errc::result_out_of_range && p == last) return *first == '-' ? -1LL << 40 : 1LL << 40;
    if (ec != std::errc() || p != last) return std::nullopt;
    return v;
}

}  // namespace

std::string capTypedWidth(const std::string& text) {
    const auto v = wholeNumber(text);
    return v && *v > 1000 ? "1000" : text;
}

std::optional<int> typedSize(const std::string& text, const SizeRange& r) {
    const auto v = wholeNumber(text);
    if (!v) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(*v, r.min, r.max));
}

uint8_t colorModeForItem(int item) { return item == 1 ? 5 : 3; }
uint8_t previewColorModeForItem(int item) { return static_cast<uint8_t>(std::clamp(item, 0, 1) * 3 + 2); }

namespace {

int fittedZoom(int boxWidth, int boxHeight, const SignGeometry& g) {
    if (!g.valid()) return 1;
    // Example: a 500 x 300 box and a 96 x 16 sign give 290 div 16 = 18, but 18 x 96 exceeds 490,
    // so the zoom becomes 490 div 96 = 5.
    int z = (boxHeight - 10) / g.height;
    if (boxWidth - 10 < g.width * z) z = (boxWidth - 10) / g.width;
    return z;
}

}  // namespace

int newShowCanvasZoom(int boxWidth, int boxHeight, const SignGeometry& g) {
    int z = fittedZoom(boxWidth, boxHeight, g);
    if (z <= 0) z = 1;
    if (g.width > 384) z = 10;
    return z;
}

int openedShowCanvasZoom(int boxWidth, int boxHeight, const SignGeometry& g) {
    const int z = fittedZoom(boxWidth, boxHeight, g);
    return z < 2 ? 4 : z;
}

int flashPreviewScaleFor(int width) { return width < 401 ? 2 : 1; }

int centredOffset(int box, int size) { return size > box ? 4 : (box - size) / 2; }

void resetWiringForNewSign(WiringData& wiring, int width, int height) {
    for (auto& l : wiring.lists) l.fill(0);
    for (auto& level : wiring.undo)
        for (auto& l : level) l.fill(0);
    wiring.undoDepth = 0;
    std::fill(wiring.pixelMask.begin(), wiring.pixelMask.end(), 0);
    std::fill(wiring.colorOrderMap.begin(), wiring.colorOrderMap.end(), 0);
    // The clamp keeps the mask fill inside the map. mapIndex is column-major, so the height cells
    // of each column are contiguous.
    width = std::clamp(width, 0, kMaxSignWidth);
    height = std::clamp(height, 0, kMaxSignHeight);
    for (int x = 0; x < width; ++x) std::fill_n(wiring.pixelMask.begin() + mapIndex(x, 0), height, 1);
}

}  // namespace ledshow
