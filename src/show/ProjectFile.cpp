/*
 * Reads and writes the project file. Reading goes through a ByteSource (a file read with pread, or
 * bytes in memory) wrapped by Reader, which undoes the byte substitution as it advances.
 * parseProjectFile checks the header, then readWiring and readImage fill a ProjectData, and only
 * applyProjectData moves that into the Show, WiringData and palette list, so a refused file
 * changes nothing. Writing builds the encoded prefix in memory, then streams the image in encoded
 * chunks into a ReplacingWrite, which commits with a backup only after every byte is out.
 */
#include "show/ProjectFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/Bytes.h"
#include "platform/FileKind.h"
#include "platform/FileWrite.h"

namespace ledshow {

namespace {

// kOnes times a byte value repeats that byte in all eight lanes, e.g. kOnes * 0xA5 =
// 0xA5A5A5A5A5A5A5A5.
constexpr uint64_t kOnes = 0x0101010101010101ull;

// Byte-wise a + k for eight bytes at once, without carries between bytes.
inline uint64_t addBytes(uint64_t v, uint8_t k) {
    const uint64_t kk = kOnes * k;
    const uint64_t low = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    // The low seven bits of each lane are summed on their own, so no sum passes 0xFE and nothing
    // carries into the next lane; the top bit is then the XOR of both top bits and the carry out
    // of bit 6. Example lane 0xC8 + 0x3B: 0x48 + 0x3B = 0x83, top bits 1 ^ 0 = 1, 0x83 ^ 0x80 =
    // 0x03, which is 0x103 modulo 256.
    return ((v & low) + (kk & low)) ^ ((v ^ kk) & high);
}
// Each lane rotates left by three on its own: the 0xF8 mask drops the bits the shift pushed in
// from the lane below, and the lane's top three bits come back at the bottom through the right
// shift by five.
inline uint64_t rotlBytes3(uint64_t v) { return ((v << 3) & (kOnes * 0xF8)) | ((v >> 5) & (kOnes * 0x07)); }
// The inverse of rotlBytes3, with the shifts and masks mirrored.
inline uint64_t rotrBytes3(uint64_t v) { return ((v >> 3) & (kOnes * 0x1F)) | ((v << 5) & (kOnes * 0xE0)); }

// Applies `word` to each whole 8-byte group and `byte` to the up to seven bytes left over; memcpy
// lets the groups sit at any alignment. Because every lane is handled alone, the host's byte order
// does not matter, and the result equals `byte` on every byte as long as the two functions agree.
template <typename Word, typename Byte>
void transform(std::span<uint8_t> bytes, Word word, Byte byte) {
    uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        v = word(v);
        std::memcpy(p, &v, 8);
    }
    for (; n > 0; --n, ++p) *p = byte(*p);
}

}  // namespace

void encodeFileBytes(std::span<uint8_t> bytes) {
    // Per lane: add 0x3B, rotate left three, XOR 0xA5, the same steps as encodeFileByte.
    transform(
        bytes, [](uint64_t v) { return rotlBytes3(addBytes(v, 0x3B)) ^ (kOnes * 0xA5); }, encodeFileByte);
}

void decodeFileBytes(std::span<uint8_t> bytes) {
    // The encode steps undone in reverse order; adding 0xC5 is subtracting 0x3B modulo 256.
    transform(
        bytes, [](uint64_t v) { return addBytes(rotrBytes3(v ^ (kOnes * 0xA5)), 0xC5); }, decodeFileByte);
}

bool MemorySource::read(uint64_t offset, std::span<uint8_t> out) {
    // Testing offset first keeps size - offset from wrapping below zero; a read ending exactly at
    // the end is allowed, so a zero-length read at offset == size succeeds.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
    std::copy_n(bytes_.data() + offset, out.size(), out.data());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

class FileSource final : public ByteSource {
public:
    // Keeps only the descriptor, so the InputFile must stay open while this source is read.
    explicit FileSource(const InputFile& file) : fd_(file.fd()), size_(file.size()) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, std::span<uint8_t> out) override {
        size_t done = 0;
        while (done < out.size()) {
            // pread uses no shared file position, so each call names its offset; a short read
            // continues where it stopped.
            const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // A return of 0 means the file ended before `out` was full, which fails like an error.
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

// Reads the file front to back, undoing the substitution; every read is checked against the size.
class Reader {
public:
    explicit Reader(ByteSource& src) : src_(src) {}
    uint64_t pos() const { return pos_; }
    // pos_ only grows by amounts already checked against left(), so this does not wrap.
    uint64_t left() const { return src_.size() - pos_; }
    bool bytes(std::span<uint8_t> out) {
        // Nothing is consumed on failure: pos_ moves only after the read and the decode.
        if (out.size() > left() || !src_.read(pos_, out)) return false;
        decodeFileBytes(out);
        pos_ += out.size();
        return true;
    }

    // As bytes(), for the show image: the chunks are read in order while a second thread undoes
    // the substitution of those already read, so a large show opens in little more than the time
    // its bytes take to read.
    bool largeBytes(std::span<uint8_t> out) {
        // Spans of up to two 4 MiB chunks take the plain path.
        constexpr size_t kChunk = size_t(4) << 20;
        if (out.size() > left()) return false;
        if (out.size() <= 2 * kChunk) return bytes(out);
        std::mutex m;
        std::condition_variable cv;
        size_t readEnd = 0;
        bool finished = false;
        std::thread decoder;
        try {
            decoder = std::thread([&] {
                // The decoder copies readEnd under the lock and decodes outside it, so the reading
                // loop is not held up; `done` is how far it has decoded.
                for (size_t done = 0;;) {
                    size_t upTo;
                    {
                        std::unique_lock lock(m);
                        // It wakes when more has been read or reading is over; after `finished` it
                        // still decodes whatever was read before it returns.
                        cv.wait(lock, [&] { return readEnd > done || finished; });
                        upTo = readEnd;
                    }
                    if (upTo == done) return;  // finished, and everything read is decoded
                    decodeFileBytes(out.subspan(done, upTo - done));
                    done = upTo;
                }
            });
        } catch (const std::system_error&) {
            // Thread creation failing throws std::system_error; nothing has been read yet, so the
            // single-thread path starts afresh.
            return bytes(out);  // no thread to be had: read, then decode
        }
        bool ok = true;
        // Reads go to the source at pos_ + o, and pos_ advances only once the whole span is in. A
        // failed read ends the loop and leaves readEnd where it was, so the decoder handles only
        // chunks that arrived.
        for (size_t o = 0; ok && o < out.size(); o += kChunk) {
            const size_t n = std::min(kChunk, out.size() - o);
            ok = src_.read(pos_ + o, out.subspan(o, n));
            if (ok) {
                std::lock_guard lock(m);
                readEnd = o + n;
            }
            cv.notify_one();
        }
        {
            // finished is set under the lock before the notify so the decoder cannot test its
            // predicate, miss the change and wait on. The join must come before any return because
            // the thread refers to locals of this frame and to `out`.
            std::lock_guard lock(m);
            finished = true;
        }
        cv.notify_one();
        decoder.join();
        if (!ok) return false;
        pos_ += out.size();
        return true;
    }

private:
    ByteSource& src_;
    uint64_t pos_ = 0;
};

struct Refusal {
    std::string why;
};

std::string tooShort() { return "the file ends before its data does"; }

std::string range(const char* what, uint64_t v, uint64_t lo, uint64_t hi) {
    return "the " + std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
           std::to_string(hi);
}

// Controller boards 0 and 1 have two sub-boards, every other board six.
uint8_t subBoardCount(uint8_t board) { return board <= 1 ? 2 : 6; }

// Returns "" or the reason for refusal. The board fields are stored before they are checked; on
// refusal the caller does not use `d`.
std::string readWiring(Reader& r, ProjectData& d) {
    std::array<uint8_t, 4> b{};
    if (!r.bytes(b)) return tooShort();
    d.board.board = b[0];
    d.board.subBoard = b[1];
    d.board.sequence = b[2];
    d.board.outputsMax = b[3];
    if (b[0] > 15) return range("controller board", b[0], 0, 15);
    if (b[1] >= subBoardCount(b[0])) return range("sub-board", b[1], 0, subBoardCount(b[0]) - 1);
    // A colour order the encoder does not know reads as RGB, as in the wiring editor.
    if (b[2] > 5) d.board.sequence = 0;
    if (b[3] < 1 || b[3] > kOutputCount) return range("number of outputs", b[3], 1, kOutputCount);

    // One pixel byte per sign position, read in one piece.
    d.pixelBytes.resize(d.geometry.planeBytes());
    if (!r.bytes(d.pixelBytes)) return tooShort();

    // The older layout carries half as many wiring lists and no palette list.
    const int lists = d.newLayout ? kOutputCount : kOutputCount / 2;
    d.lists.assign(lists, WiringList{});
    std::vector<uint8_t> raw(kWiringListBytes);
    for (int i = 0; i < lists; ++i) {
        if (!r.bytes(raw)) return tooShort();
        WiringList& l = d.lists[i];
        for (int w = 0; w < kListWords; ++w) l[w] = getLe32(raw.data() + 4 * w);
        // Word 0 is the chain's pixel count; every other word, counted or not, must be a position
        // inside the map.
        if (l[0] > kMaxChainPixels)
            return "output " + std::to_string(i + 1) + " " + range("pixel count", l[0], 0, kMaxChainPixels);
        for (int w = 1; w < kListWords; ++w)
            if (l[w] >= static_cast<uint32_t>(kMapSide) * kMapSide)
                return "output " + std::to_string(i + 1) + " holds the position " + std::to_string(l[w]) +
                       ", outside the 1024 x 1024 map";
    }
    if (d.newLayout) {
        std::array<uint8_t, 4> len{};
        if (!r.bytes(len)) return tooShort();
        const uint32_t n = getLe32(len.data());
        // Checking against the bytes left before allocating keeps a damaged length field from
        // asking for up to 4 GB.
        if (n > r.left()) return tooShort();
        std::string text(n, '\0');
        if (!r.bytes(std::span(reinterpret_cast<uint8_t*>(text.data()), n))) return tooShort();
        d.paletteList = std::move(text);
    }
    return {};
}

// The 9 bytes read first are image bytes 0..8 (byte 0, FrameCount, UsedSize); the rest of the
// image follows them in the file.
std::string readImage(Reader& r, size_t capacity, ProjectData& d) {
    std::array<uint8_t, 9> head{};
    if (!r.bytes(head)) return tooShort();
    const uint32_t count = getLe32(head.data() + 1);
    const uint32_t used = getLe32(head.data() + 5);
    if (count > kMaxFrames) return range("frame count", count, 0, kMaxFrames);
    // UsedSize must equal exactly the header plus count whole records, e.g. 3 records of 1,202
    // bytes give 20 + 3 * 1,202 = 3,626; the sum is taken in 64 bits so it cannot wrap.
    const uint64_t expected = kShowHeaderSize + uint64_t(count) * d.geometry.recordSize();
    if (used != expected)
        return "the show size " + std::to_string(used) + " does not match " + std::to_string(count) +
               " frames of this sign (" + std::to_string(expected) + ")";
    // Keeping room for Insert's tail also makes used + 1 fit within the capacity, so `take` below
    // never passes it.
    if (uint64_t(used) + kInsertTail > capacity) return "the show is larger than the memory for shows";
    // The image section holds bytes 0 .. UsedSize - 1 at least; the byte at UsedSize is taken from
    // the file when it is there and is 0 otherwise.
    const uint64_t available = r.left() + head.size();
    if (available < used) return tooShort();
    // Example: UsedSize 1,000 with 1,040 image bytes in the file takes 1,001 bytes; with exactly
    // 1,000 it takes 1,000. Padding after that is not read.
    const uint64_t take = std::min<uint64_t>(available, uint64_t(used) + 1);
    d.image = ShowImage(capacity);
    std::copy(head.begin(), head.end(), d.image.data());
    // largeBytes decodes alongside the reading when the span passes 8 MiB.
    if (take > head.size() && !r.largeBytes(d.image.bytes().subspan(head.size(), take - head.size())))
        return tooShort();
    // Records how far the image now holds bytes from the file.
    d.image.markWritten(take);
    return {};
}

}  // namespace

// Each helper returns "" or a reason, and the first reason ends the parse. Allocation failure
// anywhere (pixel bytes, lists, palette text, image) becomes a message instead of an exception.
std::string parseProjectFile(ByteSource& src, size_t imageCapacity, ProjectData& d) {
    try {
        Reader r(src);
        std::array<uint8_t, 2> first{};
        if (!r.bytes(first)) return tooShort();
        // FF FF in the first two bytes marks the current layout; otherwise those two bytes are
        // already the older layout's width.
        d.newLayout = getLe16(first.data()) == 0xFFFF;
        std::array<uint8_t, 8> head{};  // W, H, mode and the marker bytes, in either layout
        if (d.newLayout) {
            // Current layout: W, H, mode and the marker bytes follow FF FF.
            if (!r.bytes(std::span(head).first(8))) return tooShort();
        } else {
            std::copy(first.begin(), first.end(), head.begin());
            // Older layout: the first two bytes are W, so only six more are read.
            if (!r.bytes(std::span(head).subspan(2))) return tooShort();
        }
        const uint16_t w = getLe16(head.data()), h = getLe16(head.data() + 2), mode = getLe16(head.data() + 4);
        if (w < 1 || w > kMaxSignWidth) return range("sign width", w, 1, kMaxSignWidth);
        if (h < 1 || h > kMaxSignHeight) return range("sign height", h, 1, kMaxSignHeight);
        if (mode > 5) return range("colour mode", mode, 0, 5);
        d.geometry = SignGeometry{w, h, static_cast<uint8_t>(mode)};
        // Checked after the fields, so a valid width, height and mode can still be refused when
        // their frame is too large.
        if (d.geometry.framePixelBytes() > kMaxFramePixelBytes)
            return "a frame of this sign holds " + std::to_string(d.geometry.framePixelBytes()) +
                   " bytes, more than " + std::to_string(kMaxFramePixelBytes);
        // Both marker bytes zero means a wiring section follows, in either layout; any other value
        // means the show image comes next.
        d.hasWiring = head[6] == 0 && head[7] == 0;
        if (d.hasWiring) {
            if (std::string why = readWiring(r, d); !why.empty()) return why;
        }
        return readImage(r, imageCapacity, d);
    } catch (const std::bad_alloc&) {
        return "there is not enough memory to read it";
    }
}

std::string readProjectFile(const std::string& path, size_t imageCapacity, ProjectData& out, bool* missing) {
    const InputFile file(path);
    // Set before the open is checked, so it is false after a successful open.
    if (missing) *missing = file.problem() == FileProblem::Missing;
    if (!file.ok()) return cannotOpenText("the show file", path, file.reason());
    FileSource src(file);
    // `out` may be partly filled when this fails; the message can say nothing was changed because
    // nothing is applied before applyProjectData.
    std::string why = parseProjectFile(src, imageCapacity, out);
    if (why.empty()) return {};
    return path + " cannot be opened as a show: " + why + ". Nothing was changed.";
}

// Expects `d` from a successful parse: the clamp of outputs needs outputsMax of at least 1, and
// the pixel loop needs pixelBytes to hold every pixel of the geometry.
void applyProjectData(ProjectData&& d, Show& show, WiringData& wiring, std::string& paletteList) {
    const SignGeometry g = d.geometry;
    show.geometry = g;

    std::fill(wiring.pixelMask.begin(), wiring.pixelMask.end(), 0);
    std::fill(wiring.colorOrderMap.begin(), wiring.colorOrderMap.end(), 0);
    // Every position of the sign starts as an existing pixel of colour order 0, and positions
    // outside it stay 0. A column's height entries are filled from mapIndex(x, 0), so they lie
    // next to each other in the map.
    for (int x = 0; x < g.width; ++x) std::fill_n(wiring.pixelMask.begin() + mapIndex(x, 0), g.height, 1);
    if (d.hasWiring) {
        BoardSettings& b = wiring.board;
        b.board = d.board.board;
        b.subBoard = d.board.subBoard;
        b.sequence = d.board.sequence;
        b.outputsMax = d.board.outputsMax;
        // Keeps the current output count when it lies in 1..outputsMax, otherwise moves it to the
        // nearer end.
        b.outputs = std::clamp<uint8_t>(b.outputs, 1, b.outputsMax);
        for (int x = 0; x < g.width; ++x)
            for (int y = 0; y < g.height; ++y) {
                const uint8_t v = d.pixelBytes[g.pixelIndex(x, y)];
                if ((v & 1) == 0) wiring.pixelMask[mapIndex(x, y)] = 0;
                // Bit 0 says the pixel exists, the rest is the colour order; e.g. 7 is an existing
                // pixel of order 3, and 14 is an absent pixel whose order 7 is out of range and
                // becomes 0.
                wiring.colorOrderMap[mapIndex(x, y)] = v / 2 <= 5 ? v / 2 : 0;
            }
        // Copies as many lists as were read; from an older file only the first half of the lists
        // is replaced and the rest keep their contents.
        std::copy(d.lists.begin(), d.lists.end(), wiring.lists.begin());
    }
    if (d.paletteList) paletteList = std::move(*d.paletteList);

    // Bytes after UsedSize keep what they held.
    const size_t keepFrom = size_t(d.image.usedSize()) + 1;
    // Old bytes past the new UsedSize + 1 are carried into the new image up to where the old one
    // was written, limited to the new capacity.
    const size_t oldEnd = std::min(show.image.highWater(), d.image.capacity());
    if (oldEnd > keepFrom) {
        std::copy(show.image.data() + keepFrom, show.image.data() + oldEnd, d.image.data() + keepFrom);
        d.image.markWritten(oldEnd);
    }
    show.image = std::move(d.image);
    // Leaves `d` holding a small valid image after the move.
    d.image = ShowImage(1);

    // FrameCount was checked against kMaxFrames, so for a parsed file the mask keeps the whole
    // value.
    show.frameCount = static_cast<int32_t>(show.image.frameCount() & 0xFFFF);
    show.nav.setMax(show.frameCount - 1);
    // setMax comes first, so the position is clamped against the new range.
    show.nav.setPosition(0);
    show.exists = true;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string backupPathFor(const std::string& path) {
    // replace_extension appends ".BAK" when the name has no extension.
    std::filesystem::path p(path);
    p.replace_extension(".BAK");
    return p.string();
}

std::vector<uint8_t> encodeProjectPrefix(const Show& show, const WiringData& wiring, const std::string& paletteList) {
    const SignGeometry& g = show.geometry;
    // 14 header and board bytes, the pixel bytes, every wiring list, the 32-bit length and the
    // palette text; the image is written separately.
    std::vector<uint8_t> out(14 + size_t(g.planeBytes()) + size_t(kOutputCount) * kWiringListBytes + 4 +
                             paletteList.size());
    uint8_t* p = out.data();
    // Always the current layout with marker 00 00, so a wiring section and a palette list are
    // always written.
    putLe16(p, 0xFFFF);
    putLe16(p + 2, g.width);
    putLe16(p + 4, g.height);
    putLe16(p + 6, g.colorMode);
    putLe16(p + 8, 0);
    p[10] = wiring.board.board;
    p[11] = wiring.board.subBoard;
    p[12] = wiring.board.sequence;
    p[13] = wiring.board.outputsMax;
    p += 14;
    // x outer, y inner, the order readWiring reads them; e.g. colour order 3 on an existing pixel
    // gives 3 * 2 + 1 = 7.
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y) {
            const size_t i = mapIndex(x, y);
            *p++ = static_cast<uint8_t>(wiring.colorOrderMap[i] * 2 + (wiring.pixelMask[i] != 0 ? 1 : 0));
        }
    for (int l = 0; l < kOutputCount; ++l)
        for (int w = 0; w < kListWords; ++w, p += 4) putLe32(p, wiring.lists[l][w]);
    putLe32(p, static_cast<uint32_t>(paletteList.size()));
    std::copy(paletteList.begin(), paletteList.end(), p + 4);
    // The whole prefix is encoded in one pass once it is built.
    encodeFileBytes(out);
    return out;
}

namespace {

// Reads errno, so it must be called straight after the failing call, before anything else can
// change it.
std::string ioError(const std::string& what, const std::string& path) {
    return "Unable to " + what + " " + path + ": " + std::strerror(errno) + ".";
}

std::string writeContent(int fd, const std::string& path, const Show& show, const WiringData& wiring,
                         const std::string& paletteList, const SaveProgress& progress) {
    const std::vector<uint8_t> prefix = encodeProjectPrefix(show, wiring, paletteList);
    if (!writeAll(fd, prefix.data(), prefix.size())) return ioError("write", path);

    // The image goes out in whole 100-byte blocks: bytes 0 .. UsedSize rounded up to 100.
    const uint64_t used = show.image.usedSize();
    // Example: UsedSize 1,234 gives 1,300 bytes, the last 66 of them past UsedSize.
    const uint64_t total = (used + 99) / 100 * 100;
    constexpr uint64_t kChunk = 1'000'000;  // a multiple of the block size
    std::vector<uint8_t> buf(static_cast<size_t>(std::min(kChunk, total)));
    for (uint64_t o = 0; o < total; o += kChunk) {
        // Percent of the bytes before this chunk, against UsedSize - 1 (against 1 when UsedSize is
        // 0 or 1).
        if (progress) progress(static_cast<int>(o * 100 / (used > 1 ? used - 1 : 1)));
        const uint64_t n = std::min(kChunk, total - o);
        // Bytes the image has are copied; any part of the chunk past the capacity goes out as
        // zeros.
        const uint64_t inImage = o < show.image.capacity() ? std::min<uint64_t>(n, show.image.capacity() - o) : 0;
        std::copy_n(show.image.data() + o, inImage, buf.data());
        std::fill(buf.begin() + inImage, buf.begin() + n, 0);
        // Encoded in the buffer, so the image itself is left as it was.
        encodeFileBytes(std::span(buf).first(n));
        if (!writeAll(fd, buf.data(), n)) return ioError("write", path);
    }
    if (progress) progress(100);
    return {};
}

}  // namespace

std::string writeProjectFile(const std::string& path, const Show& show, const WiringData& wiring,
                             const std::string& paletteList, const SaveProgress& progress,
                             const ReplaceStepHook& onStep) {
    if (path.empty()) return "There is no file name to save to.";
    try {
        struct stat st {};
        // A missing file passes this check and is created; a folder or device under the name is
        // refused before anything is written.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return "Unable to save to " + path + ": it is not a file.";

        ReplacingWrite out(path, onStep);
        if (!out.begin()) return "Unable to save " + path + ": " + out.error() + ".";
        if (std::string why = writeContent(out.fd(), path, show, wiring, paletteList, progress); !why.empty())
            return why;
        // commit makes the backup and puts the new file in place; a failed backup gets its own
        // text.
        if (out.commit(backupPathFor(path))) return {};
        if (out.failure() == ReplacingWrite::Failure::Backup) return kBackupFailedText;
        return "Unable to save " + path + ": " + out.error() + ".";
    } catch (const std::exception& e) {
        // Exceptions, allocation failure among them, become a message.
        return "Unable to save " + path + ": " + e.what() + ".";
    }
}

}  // namespace ledshow
