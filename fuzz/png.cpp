// Any bytes given to the PNG decoder either decode or are refused; nothing reads out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ledshow::PictureResult r = ledshow::decodePng({data, size});
    if (r.ok() && r.picture.pixels.size() != static_cast<size_t>(r.picture.width) * r.picture.height) __builtin_trap();
    return 0;
}
