// Any bytes read as a layout file (.Pos) for any sign, then painted onto a picture by the run view:
// the reader fills exactly the sign's records and the painter stays inside the picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "output/DesignLayout.h"
#include "output/RunViewPainter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The first bytes pick the sign and, when they ask for it, a picture smaller than the shapes.
    const int w = 1 + data[0] % 64, h = 1 + data[1] % 32;
    const bool cropped = data[2] & 1;
    const int cropW = 1 + data[3], cropH = 1 + (data[2] >> 1);
    const std::span<const uint8_t> file(data + 4, size - 4);

    ledshow::DesignLayout layout;
    layout.resize(w, h);
    const ledshow::LayoutLoadResult r = ledshow::decodeLayoutFile(file, layout);
    if (r.recordsExpected != static_cast<size_t>(w) * h || r.recordsRead > r.recordsExpected) __builtin_trap();
    if (r.sizeMatches != (file.size() == r.recordsExpected * ledshow::kPosRecordSize)) __builtin_trap();

    const ledshow::PictureSize extent = ledshow::layoutExtent(layout);
    if (extent.width > ledshow::kMaxPlainPictureSide || extent.height > ledshow::kMaxPlainPictureSide) __builtin_trap();
    // Large extents take too long per run; the clipping they exercise is the crop's too.
    const int pw = cropped ? cropW : std::min(extent.width, 512), ph = cropped ? cropH : std::min(extent.height, 512);
    if (pw <= 0 || ph <= 0) return 0;
    std::vector<uint32_t> picture(static_cast<size_t>(pw) * ph, 0xFF000000u);
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    ledshow::RunViewPainter painter;
    painter.prepare(layout, w, h, pw, ph);
    painter.paint(frame, picture);
    // Nothing but frame colours lands on the picture.
    for (uint32_t p : picture)
        if (p != 0xFF000000u && (p & 0x00FFFFFFu) > frame.size()) __builtin_trap();
    return 0;
}
