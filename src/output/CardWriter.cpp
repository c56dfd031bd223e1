/*
 * Writes the controller image to memory-card show files. writeShowFile streams the first length
 * bytes of the image in 64 KiB chunks through a ReplacingWrite, zero-padding past the image's
 * capacity and reporting a gauge. writeCardFiles chooses the files: one for an ordinary board, or
 * one for each wired controller of a synchronised board, with each image rebuilt just before its
 * file is written. cardNothingToWrite lets the caller refuse early when a synchronised board has
 * no wired controller.
 */
#include "output/CardWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "output/Boards.h"
#include "output/ControllerLink.h"
#include "output/OutputEncoder.h"
#include "platform/Bytes.h"
#include "platform/FileWrite.h"
#include "show/ShowImage.h"

namespace ledshow {

namespace {

constexpr size_t kChunk = 64 * 1024;

std::string reason(int err) { return std::strerror(err); }

}  // namespace

std::string showFileName(int programIndex) {
    // Index 0 or below is the first program; index 3 gives Velmar3.bif.
    if (programIndex <= 0) return "Velmar.bif";
    return "Velmar" + std::to_string(programIndex) + ".bif";
}

std::string withTrailingSeparator(const std::string& folder) {
    // An empty folder text becomes "/".
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + "/";
}

void writeShowFile(const std::string& path, const ByteImage& image, uint64_t length, const CardEvents& events,
                   const std::atomic<bool>* cancel, const ReplaceStepHook& onStep) {
    // The file is written under a temporary name (or none) and takes the controller's name only
    // when it is whole and on the medium: a failure or a kill leaves the previous card file.
    ReplacingWrite out(path, onStep);
    if (!out.begin()) throw CardError("Cannot write " + path + ": " + out.error());
    std::vector<uint8_t> chunk(kChunk);
    int shown = -1;
    for (uint64_t offset = 0; offset < length; offset += kChunk) {
        // Cancel is checked before each chunk, so at most one more chunk is written after it is
        // set; the empty message is what marks a cancel.
        if (cancel && cancel->load()) throw CardError(std::string());
        size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, length - offset));
        // Bytes past the capacity are written as zeros: with length 100000 and capacity 70000, the
        // second chunk (offset 65536, 34464 bytes) copies 4464 bytes and zero-fills the rest.
        size_t inside = offset < image.capacity() ? static_cast<size_t>(std::min<uint64_t>(n, image.capacity() - offset)) : 0;
        if (inside) std::memcpy(chunk.data(), image.data() + offset, inside);
        std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(inside), chunk.begin() + static_cast<std::ptrdiff_t>(n), 0);
        if (!writeAll(out.fd(), chunk.data(), n)) throw CardError("Cannot write " + path + ": " + reason(errno));
        // The gauge stops short of 100 until the file is safely on the medium.
        int pct = static_cast<int>(std::min<uint64_t>(99, (offset + n - 1) * 100 / std::max<uint64_t>(1, length - 1)));
        if (pct != shown && events.gauge) events.gauge(pct);
        shown = pct;
    }
    if (!out.commit()) throw CardError("Cannot write " + path + ": " + out.error());
    // With length 0 no chunk is written: the empty file is committed and the gauge goes straight
    // to 100.
    if (events.gauge) events.gauge(100);
}

std::string cardNothingToWrite(const WiringData& wiring) {
    const int row = wiring.board.board;
    if (!isSynchronisedBoard(row)) return {};
    const int k = outputsPerController(row);
    for (int g = 0; g < kOutputCount; g += k)
        if (controllerHasPixels(wiring, g, k)) return {};
    return "No pixel is wired to the outputs this board drives: there is no controller file to write.";
}

std::vector<std::string> writeCardFiles(const std::string& folder, int programIndex, const Show& show,
                                        const WiringData& wiring, ByteImage& image, const CardEvents& events,
                                        const std::atomic<bool>* cancel) {
    const std::string base = withTrailingSeparator(folder);
    auto writeImage = [&](const std::string& path) {
        // The length is taken afresh for each image from the little-endian 32-bit field at image
        // byte 5.
        uint64_t length = outputTransferLength(getLe32(image.data() + 5));
        if (events.status) events.status(memoryUseText(static_cast<uint32_t>(length)));
        writeShowFile(path, image, length, events, cancel);
    };
    std::vector<std::string> written;
    const int row = wiring.board.board;
    if (!isSynchronisedBoard(row)) {
        std::string path = base + showFileName(programIndex);
        writeImage(path);
        written.push_back(path);
        return written;
    }
    const int k = outputsPerController(row);
    for (int g = 0; g < kOutputCount; g += k) {
        if (!controllerHasPixels(wiring, g, k)) continue;
        // Each controller's image overwrites the shared buffer, so its file must be written before
        // the next build. A refused build stops the run with the refusal text.
        EncodeResult built = encodeControllerImage(show, wiring, g, k, image);
        if (!built.ok) throw CardError(built.refusal);
        // Controllers count from 1: with k = 2, the lists starting at 4 go to Controller3.
        std::string sub = base + "Controller" + std::to_string(controllerOfList(g, k));
        // An existing folder is reused. Any other mkdir failure stops the run and leaves the files
        // already written in place.
        if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) throw CardError("Cannot create " + sub + ": " + reason(errno));
        std::string path = sub + "/Velmar.bif";
        writeImage(path);
        written.push_back(path);
    }
    return written;
}

}  // namespace ledshow
