#include "output/CardWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "output/Boards.h"
#include "output/ControllerLink.h"
#include "output/OutputEncoder.h"
#include "platform/Bytes.h"
#include "show/ShowImage.h"

namespace ledshow {

namespace {

constexpr size_t kChunk = 64 * 1024;

std::string reason(int err) { return std::strerror(err); }

std::string parentFolder(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Folders on some media do not take fsync; that is no reason to fail the write.
bool fsyncFailed(int fd) { return ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS; }

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

std::string showFileName(int programIndex) {
    if (programIndex <= 0) return "Velmar.bif";
    return "Velmar" + std::to_string(programIndex) + ".bif";
}

std::string withTrailingSeparator(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + "/";
}

void writeShowFile(const std::string& path, const ByteImage& image, uint64_t length, const CardEvents& events,
                   const std::atomic<bool>* cancel) {
    OpenFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) throw CardError("Cannot write " + path + ": " + reason(errno));
    // From here on a failure must not leave a half-written show for the controller to play.
    auto fail = [&](int err, const std::string& what) {
        ::close(file.release());
        ::unlink(path.c_str());
        throw CardError(what.empty() ? std::string() : what + ": " + reason(err));
    };
    std::vector<uint8_t> chunk(kChunk);
    int shown = -1;
    for (uint64_t offset = 0; offset < length; offset += kChunk) {
        if (cancel && cancel->load()) fail(0, {});
        size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, length - offset));
        size_t inside = offset < image.capacity() ? static_cast<size_t>(std::min<uint64_t>(n, image.capacity() - offset)) : 0;
        if (inside) std::memcpy(chunk.data(), image.data() + offset, inside);
        std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(inside), chunk.begin() + static_cast<std::ptrdiff_t>(n), 0);
        size_t done = 0;
        while (done < n) {
            ssize_t w = ::write(file.get(), chunk.data() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) fail(w < 0 ? errno : ENOSPC, "Cannot write " + path);
            done += static_cast<size_t>(w);
        }
        // The gauge stops short of 100 until the file is safely on the medium.
        int pct = static_cast<int>(std::min<uint64_t>(99, (offset + n - 1) * 100 / std::max<uint64_t>(1, length - 1)));
        if (pct != shown && events.gauge) events.gauge(pct);
        shown = pct;
    }
    if (fsyncFailed(file.get())) fail(errno, "Cannot write " + path);
    if (::close(file.release()) != 0) {
        int err = errno;
        ::unlink(path.c_str());
        throw CardError("Cannot write " + path + ": " + reason(err));
    }
    OpenFile folder(::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0 && fsyncFailed(folder.get())) {
        int err = errno;
        ::unlink(path.c_str());
        throw CardError("Cannot write " + path + ": " + reason(err));
    }
    if (events.gauge) events.gauge(100);
}

std::vector<std::string> writeCardFiles(const std::string& folder, int programIndex, const Show& show,
                                        const WiringData& wiring, ByteImage& image, const CardEvents& events,
                                        const std::atomic<bool>* cancel) {
    const std::string base = withTrailingSeparator(folder);
    auto writeImage = [&](const std::string& path) {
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
        EncodeResult built = encodeControllerImage(show, wiring, g, k, image);
        if (!built.ok) throw CardError(built.refusal);
        std::string sub = base + "Controller" + std::to_string(controllerOfList(g, k));
        if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) throw CardError("Cannot create " + sub + ": " + reason(errno));
        std::string path = sub + "/Velmar.bif";
        writeImage(path);
        written.push_back(path);
    }
    return written;
}

}  // namespace ledshow
