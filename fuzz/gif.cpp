// Any bytes given to the GIF reader either load, and then every frame composes and goes through the
// frame writer onto a small sign, or are refused with a reason; nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/GifImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledshow::GifLoad load = ledshow::decodeGif({data, size});
    if (!load.ok()) {
        if (load.error.empty()) __builtin_trap();
        return 0;
    }
    ledshow::GifAnimation& gif = *load.animation;
    const ledshow::SignGeometry g{7, 5, 5};
    std::vector<uint8_t> record(g.framePixelBytes());
    for (size_t k = 0; k < gif.frameCount(); ++k) {
        const ledshow::Picture& screen = gif.composed(k);
        if (screen.width != gif.width() || screen.height != gif.height()) __builtin_trap();
        ledshow::writeFramePixels(ledshow::gifFrameForSign(gif, k, g.width, g.height), g, {}, record);
    }
    // Going back replays from the first frame.
    if (gif.frameCount() > 1) gif.composed(0);
    return 0;
}
