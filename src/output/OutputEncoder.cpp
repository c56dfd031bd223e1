#include "output/OutputEncoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <bit>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "output/Boards.h"
#include "platform/Bytes.h"

namespace ledshow {

namespace {

// Channel sent as byte 1, 2, 3 for colour orders RGB, RBG, GRB, GBR, BRG, BGR.
constexpr std::array<std::array<uint8_t, 3>, 6> kOrderChannels = {{
    {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};

// A byte source inside a frame record: the byte offset, or this bit set for a constant 0 (a plane
// the colour mode lacks, a position outside the sign). Kept branch-free in the frame loop.
constexpr uint32_t kZeroBit = 0x80000000u;

// Eight line bytes are handled as one 64-bit word, line j in byte j.
static_assert(std::endian::native == std::endian::little);

struct Layout {
    int firstList = 0;
    int outputs = 1;     // 1, 2, 8 or 16
    int channels = 3;    // 3 colour bytes or 1 level per pixel
    bool headerOnly = false;
    bool transposed() const { return outputs == 8; }
};

uint32_t chainLength(const WiringList& list) { return std::min<uint32_t>(list[0], kMaxChainPixels); }

uint32_t sourceOf(uint32_t position, int byteIndex, int channels, const SignGeometry& g,
                  const std::vector<uint8_t>& colorOrders) {
    const int x = static_cast<int>(position % kMapSide);
    const uint32_t y = position / kMapSide;
    if (x >= g.width || y >= g.height) return kZeroBit;
    int channel = 0;  // the level of a mono sign
    if (channels == 3) channel = channelOfByte(colorOrders[mapIndex(x, static_cast<int>(y))], byteIndex);
    if (channel >= g.planeCount()) return kZeroBit;
    return 2 + static_cast<uint32_t>(channel) * g.planeBytes() + g.pixelIndex(x, static_cast<int>(y));
}

// One entry per output byte of a frame, in output order.
std::vector<uint32_t> frameSources(const WiringData& wiring, const Layout& layout, uint32_t pixelsPerOutput,
                                   const SignGeometry& g) {
    std::vector<uint32_t> sources;
    sources.reserve(static_cast<size_t>(pixelsPerOutput) * layout.channels * layout.outputs);
    for (uint32_t k = 1; k <= pixelsPerOutput; ++k) {
        for (int c = 0; c < layout.channels; ++c) {
            for (int j = 0; j < layout.outputs; ++j) {
                const WiringList& list = wiring.lists[layout.firstList + j];
                const uint32_t position = k <= chainLength(list) ? list[k] : 0;  // padding: pixel (0, 0)
                sources.push_back(sourceOf(position, c, layout.channels, g, wiring.colorOrderMap));
            }
        }
    }
    return sources;
}

inline uint8_t sourceByte(const uint8_t* record, uint32_t source) {
    const uint8_t keep = static_cast<uint8_t>((source >> 31) - 1);  // 0xFF for a real byte, 0 for kZeroBit
    return record[source & ~kZeroBit] & keep;
}

// Writes the finished frame bytes past the cache: the image is far larger than any cache and is
// not read again here, so ordinary stores would first read every line of it from memory.
void streamOut(uint8_t* dst, const uint8_t* src, size_t n) {
#if defined(__SSE2__)
    size_t head = (16 - reinterpret_cast<uintptr_t>(dst) % 16) % 16;
    if (head > n) head = n;
    std::memcpy(dst, src, head);
    size_t i = head;
    for (; i + 16 <= n; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    std::memcpy(dst + i, src + i, n - i);
#else
    std::memcpy(dst, src, n);
#endif
}

void encodeFrame(const uint8_t* record, const std::vector<uint32_t>& sources, bool anyZero, bool transposed,
                 uint8_t* work) {
    const size_t n = sources.size();
    const uint32_t* src = sources.data();
    if (anyZero) {
        for (size_t i = 0; i < n; ++i) work[i] = sourceByte(record, src[i]);
    } else {
        for (size_t i = 0; i < n; ++i) work[i] = record[src[i]];
    }
    if (!transposed) return;
    // The line bytes of each group of eight are in place; turn them into port bytes.
    for (size_t i = 0; i < n; i += 8) {
        uint64_t lines;
        std::memcpy(&lines, work + i, 8);
        lines = transposeLineBytes(lines);
        std::memcpy(work + i, &lines, 8);
    }
}

void encodeFrameRange(const uint8_t* showBytes, uint64_t recordSize, uint64_t first, uint64_t last,
                      const std::vector<uint32_t>& sources, bool anyZero, bool transposed, uint8_t* dst) {
    const size_t frameBytes = sources.size();
    std::vector<uint8_t> work(frameBytes);
    for (uint64_t f = first; f < last; ++f) {
        encodeFrame(showBytes + kShowHeaderSize + f * recordSize, sources, anyZero, transposed, work.data());
        streamOut(dst + f * frameBytes, work.data(), frameBytes);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Frames are independent, so a long show is shared out over a few threads in contiguous ranges;
// the result does not depend on how it was split.
void encodeFrames(const uint8_t* showBytes, uint64_t recordSize, uint64_t frames,
                  const std::vector<uint32_t>& sources, bool transposed, uint8_t* dst) {
    const bool anyZero = std::any_of(sources.begin(), sources.end(), [](uint32_t s) { return s & kZeroBit; });
    constexpr uint64_t kBytesPerThread = 8u << 20;
    const uint64_t total = frames * sources.size();
    const uint64_t wanted = std::min<uint64_t>({total / kBytesPerThread + 1, frames,
                                                std::max(1u, std::thread::hardware_concurrency()), 8});
    if (wanted <= 1) {
        encodeFrameRange(showBytes, recordSize, 0, frames, sources, anyZero, transposed, dst);
        return;
    }
    std::vector<std::thread> threads;
    for (uint64_t t = 1; t < wanted; ++t) {
        const uint64_t first = frames * t / wanted, last = frames * (t + 1) / wanted;
        try {
            threads.emplace_back(encodeFrameRange, showBytes, recordSize, first, last, std::cref(sources), anyZero,
                                 transposed, dst);
        } catch (const std::system_error&) {  // no thread to be had: do that range here
            encodeFrameRange(showBytes, recordSize, first, last, sources, anyZero, transposed, dst);
        }
    }
    encodeFrameRange(showBytes, recordSize, 0, frames / wanted, sources, anyZero, transposed, dst);
    for (auto& t : threads) t.join();
}

std::string headerOnlyWarning(const WiringData& wiring, const Layout& layout) {
    if (layout.headerOnly)
        return "The controller board \"" + std::string(boardName(wiring.board.board)) +
               "\" has no data layout for its sixteen outputs: the image holds only the header, "
               "no pixel data.";
    return "No pixel is wired to the outputs this board drives: the image holds only the header, "
           "no pixel data.";
}

EncodeResult encode(const Show& show, const WiringData& wiring, const Layout& layout, uint8_t colorMode,
                    ByteImage& out) {
    EncodeResult result;
    const SignGeometry& g = show.geometry;
    if (!g.valid()) {
        result.refusal = "There is no sign to encode: set up a sign first.";
        return result;
    }
    const uint64_t frames = show.image.frameCount();
    const uint64_t recordSize = g.recordSize();
    if (kShowHeaderSize + frames * recordSize > show.image.capacity()) {
        result.refusal = "The show is damaged: its frame count runs past the show memory.";
        return result;
    }

    uint32_t pixelsPerOutput = 0;
    for (int j = 0; j < layout.outputs; ++j)
        pixelsPerOutput = std::max(pixelsPerOutput, chainLength(wiring.lists[layout.firstList + j]));

    const uint64_t frameBytes =
        layout.headerOnly ? 0 : static_cast<uint64_t>(pixelsPerOutput) * layout.channels * layout.outputs;
    const uint64_t usedSize = kOutputHeaderSize + frames * frameBytes;
    if (usedSize + kOutputReadTail > out.capacity()) {
        result.refusal = "The controller image would take " + std::to_string(usedSize) +
                         " bytes, more than the " + std::to_string(out.capacity() - kOutputReadTail) +
                         " bytes the output memory holds. Shorten the show or wire fewer pixels.";
        return result;
    }

    uint8_t* dst = out.data();
    std::fill(dst, dst + kOutputHeaderSize, uint8_t{0});
    if (frameBytes > 0) {
        const std::vector<uint32_t> sources = frameSources(wiring, layout, pixelsPerOutput, g);
        encodeFrames(show.image.data(), recordSize, frames, sources, layout.transposed(), dst + kOutputHeaderSize);
    }

    std::copy(show.image.data() + 1, show.image.data() + 5, dst + 1);
    putLe32(dst + 5, static_cast<uint32_t>(usedSize));
    dst[9] = show.image.speed();
    putLe16(dst + 10, static_cast<uint16_t>(pixelsPerOutput));
    dst[12] = chipCode(wiring.board.board, wiring.board.subBoard);
    dst[13] = colorMode;
    out.markWritten(usedSize);
    // Whatever an earlier image or preview left after UsedSize must not reach the controller.
    out.zero(usedSize, std::max<uint64_t>(usedSize + kOutputReadTail, 10001));

    result.ok = true;
    result.usedSize = static_cast<uint32_t>(usedSize);
    result.pixelsPerOutput = static_cast<uint16_t>(pixelsPerOutput);
    if (frameBytes == 0) result.warning = headerOnlyWarning(wiring, layout);
    return result;
}

}  // namespace

int channelOfByte(uint8_t order, int byteIndex) { return kOrderChannels[validColorOrder(order)][byteIndex]; }

uint64_t transposeLineBytes(uint64_t x) {
    // Transpose the 8 x 8 bit matrix (line j = byte j, bit b), then reverse the bytes so the most
    // significant bits of the lines come first.
    x = (x & 0xAA55AA55AA55AA55ull) | ((x & 0x00AA00AA00AA00AAull) << 7) | ((x >> 7) & 0x00AA00AA00AA00AAull);
    x = (x & 0xCCCC3333CCCC3333ull) | ((x & 0x0000CCCC0000CCCCull) << 14) | ((x >> 14) & 0x0000CCCC0000CCCCull);
    x = (x & 0xF0F0F0F00F0F0F0Full) | ((x & 0x00000000F0F0F0F0ull) << 28) | ((x >> 28) & 0x00000000F0F0F0F0ull);
    return __builtin_bswap64(x);
}

EncodeResult buildOutputImage(const Show& show, const WiringData& wiring, ByteImage& out) {
    const int row = wiring.board.board;
    if (isSynchronisedBoard(row)) return encodeControllerImage(show, wiring, 0, outputsPerController(row), out);
    Layout layout;
    layout.outputs = encodedOutputs(row);
    layout.headerOnly = layout.outputs == 16;
    layout.channels = show.geometry.colorMode == 3 ? 1 : 3;
    return encode(show, wiring, layout, show.geometry.colorMode, out);
}

EncodeResult encodeControllerImage(const Show& show, const WiringData& wiring, int firstList, int outputs,
                                   ByteImage& out) {
    if ((outputs != 1 && outputs != 2 && outputs != 8) || firstList < 0 || firstList + outputs > kOutputCount) {
        EncodeResult refused;
        refused.refusal = "No such controller.";
        return refused;
    }
    Layout layout;
    layout.firstList = firstList;
    layout.outputs = outputs;
    return encode(show, wiring, layout, show.geometry.colorMode, out);
}

}  // namespace ledshow
