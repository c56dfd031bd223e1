#pragma once
// Reads the fields of an SWF file: little-endian bytes and big-endian bit fields. Every read is
// bounded by the reader's span; reading past it returns zeros and marks the reader bad, so a record
// never reaches outside its tag and the caller checks `ok()` once at the end of the record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/SwfTypes.h"

namespace ledshow::swf {

class BitReader {
public:
    BitReader() = default;
    explicit BitReader(std::span<const uint8_t> data) : data_(data) {}

    bool ok() const { return !bad_; }
    void fail() { bad_ = true; }
    size_t position() const { return pos_; }
    size_t remaining() const { return bad_ ? 0 : data_.size() - pos_; }
    bool atEnd() const { return remaining() == 0; }
    std::span<const uint8_t> data() const { return data_; }

    void align() { bit_ = 0; }
    uint8_t u8() {
        align();
        if (!have(1)) return 0;
        return data_[pos_++];
    }
    uint16_t u16() {
        align();
        if (!have(2)) return 0;
        const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    // The next n bytes as a span (empty and bad when they are not all there).
    std::span<const uint8_t> bytes(size_t n) {
        align();
        if (!have(n)) return {};
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const uint8_t> rest() { return bytes(remaining()); }
    // A reader over the next n bytes; this one moves past them.
    BitReader sub(size_t n) {
        const auto s = bytes(n);
        BitReader r(s);
        if (bad_) r.bad_ = true;
        return r;
    }
    std::string string() {
        align();
        std::string s;
        while (ok()) {
            const uint8_t c = u8();
            if (c == 0) break;
            s.push_back(static_cast<char>(c));
        }
        return s;
    }

    uint32_t ub(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (bit_ == 0) {
                if (!have(1)) return 0;
                cur_ = data_[pos_++];
            }
            v = (v << 1) | ((cur_ >> (7 - bit_)) & 1);
            bit_ = (bit_ + 1) & 7;
        }
        return v;
    }
    int32_t sb(int n) {
        if (n <= 0) return 0;
        const uint32_t v = ub(n);
        if (n < 32 && (v >> (n - 1)) & 1) return static_cast<int32_t>(v | (~0u << n));
        return static_cast<int32_t>(v);
    }
    double fb(int n) { return sb(n) / 65536.0; }
    bool flag() { return ub(1) != 0; }

    Rgba rgb() {
        Rgba c;
        c.r = u8(), c.g = u8(), c.b = u8();
        return c;
    }
    Rgba rgba() {
        Rgba c = rgb();
        c.a = u8();
        return c;
    }
    struct Rect {
        int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    };
    Rect rect() {
        align();
        const int n = static_cast<int>(ub(5));
        Rect r;
        r.xmin = sb(n), r.xmax = sb(n), r.ymin = sb(n), r.ymax = sb(n);
        align();
        return r;
    }
    Matrix matrix() {
        align();
        Matrix m;
        if (flag()) {
            const int n = static_cast<int>(ub(5));
            m.a = fb(n), m.d = fb(n);
        }
        if (flag()) {
            const int n = static_cast<int>(ub(5));
            m.b = fb(n), m.c = fb(n);
        }
        const int n = static_cast<int>(ub(5));
        m.tx = sb(n), m.ty = sb(n);
        align();
        return m;
    }
    ColorTransform cxform(bool withAlpha) {
        align();
        ColorTransform t;
        const bool add = flag(), mult = flag();
        const int n = static_cast<int>(ub(4));
        if (mult) {
            t.rm = sb(n) / 256.0, t.gm = sb(n) / 256.0, t.bm = sb(n) / 256.0;
            if (withAlpha) t.am = sb(n) / 256.0;
        }
        if (add) {
            t.ra = sb(n), t.ga = sb(n), t.ba = sb(n);
            if (withAlpha) t.aa = sb(n);
        }
        align();
        return t;
    }

private:
    bool have(size_t n) {
        if (bad_ || data_.size() - pos_ < n) {
            bad_ = true;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    int bit_ = 0;
    uint8_t cur_ = 0;
    bool bad_ = false;
};

}  // namespace ledshow::swf
