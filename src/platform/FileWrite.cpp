#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ledshow {

TempFile::TempFile(const std::string& target) {
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        path_ = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
}

TempFile::~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
}

bool TempFile::close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
}

void syncFolderOf(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::string replaceFile(const std::string& path, std::span<const uint8_t> bytes) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return "it is not a file";
    TempFile tmp(path);
    if (tmp.fd() < 0) return std::strerror(errno);
    if (exists) ::fchmod(tmp.fd(), st.st_mode & 07777);
    if (!writeAll(tmp.fd(), bytes.data(), bytes.size()) || ::fsync(tmp.fd()) != 0) return std::strerror(errno);
    if (!tmp.close()) return std::strerror(errno);
    if (::rename(tmp.path().c_str(), path.c_str()) != 0) return std::strerror(errno);
    tmp.keep();
    syncFolderOf(path);
    return {};
}

}  // namespace ledshow
