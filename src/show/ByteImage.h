#pragma once
// A large zero-filled byte image. The memory is taken with calloc, so pages cost nothing until
// they are written: two 256 MB images leave the program small at start-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace ledshow {

constexpr size_t kImageCapacity = 0x10000000;  // 256 MB

class ByteImage {
public:
    explicit ByteImage(size_t capacity = kImageCapacity);

    size_t capacity() const { return capacity_; }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    std::span<uint8_t> bytes() { return {bytes_.get(), capacity_}; }
    std::span<const uint8_t> bytes() const { return {bytes_.get(), capacity_}; }
    // Reads past the capacity give 0.
    uint8_t at(size_t i) const { return i < capacity_ ? bytes_[i] : 0; }

    // The end of the bytes that may be non-zero; everything from here on is known to be 0.
    size_t highWater() const { return highWater_; }
    void markWritten(size_t end) {
        if (end > highWater_) highWater_ = end < capacity_ ? end : capacity_;
    }
    // Sets bytes [from, to) to 0 (clamped to the capacity).
    void zero(size_t from, size_t to);

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    size_t capacity_;
    std::unique_ptr<uint8_t[], Free> bytes_;
    size_t highWater_ = 0;
};

}  // namespace ledshow
