/*
 * Allocates the zero-filled image, and clears byte ranges only below the high-water mark.
 */
#include "show/ByteImage.h"

#include <cstring>
#include <new>

namespace ledshow {

ByteImage::ByteImage(size_t capacity)
    : capacity_(capacity), bytes_(static_cast<uint8_t*>(std::calloc(capacity ? capacity : 1, 1))) {
    if (!bytes_) throw std::bad_alloc();
}

void ByteImage::zero(size_t from, size_t to) {
    if (to > capacity_) to = capacity_;
    if (from >= to) return;
    // Nothing past the high-water mark was ever written.
    if (to > highWater_) to = highWater_;
    if (from < to) std::memset(bytes_.get() + from, 0, to - from);
}

}  // namespace ledshow
