/*
 * Works out why a user-chosen path cannot be read, and opens it only when it is a regular file.
 * InputFile stats the path, opens it without blocking, then checks the opened descriptor again,
 * keeping a FileProblem and errno at each failure. reason() and cannotOpenText turn these into
 * message text, and fileProblem runs the same checks on a temporary InputFile that closes at once.
 */
#include "platform/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ledshow {

FileProblem problemOfError(int error, bool isLink) {
    switch (error) {
        case ENOENT:
        // When the path itself is a link, ENOENT means its target is gone: a link to a deleted
        // file reports DanglingLink rather than Missing.
        case ENOTDIR: return isLink ? FileProblem::DanglingLink : FileProblem::Missing;
        case ELOOP: return FileProblem::DanglingLink;
        case EACCES:
        case EPERM: return FileProblem::NoPermission;
        case EISDIR:
        case ENXIO:
        case ENODEV: return FileProblem::NotAFile;
        default: return FileProblem::Unreadable;
    }
}

InputFile::InputFile(const std::string& path) {
    // What the name leads to is looked at first, so that nothing but a regular file is ever opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        fail(errno, path);
        return;
    }
    // Folders, pipes and devices are refused from the stat alone, so they are never opened.
    if (!S_ISREG(st.st_mode)) {
        problem_ = FileProblem::NotAFile;
        return;
    }
    // Non-blocking: should the name be swapped for a named pipe meanwhile, the open still returns.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        fail(errno, path);
        return;
    }
    // The descriptor is checked again because the name may have been replaced by something else
    // between the stat and the open.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        problem_ = FileProblem::NotAFile;
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void InputFile::fail(int error, const std::string& path) {
    // lstat looks at the path itself, not at what it leads to, so it can tell a link whose target
    // is gone from a missing name.
    struct stat link {};
    error_ = error;
    problem_ = problemOfError(error, ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
}

std::string InputFile::reason() const {
    switch (problem_) {
        case FileProblem::None: return {};
        case FileProblem::Missing: return "it does not exist";
        case FileProblem::DanglingLink: return "it is a link that leads to no file";
        case FileProblem::NotAFile: return "it is not a file";
        case FileProblem::NoPermission: return "you have no permission to read it";
        case FileProblem::Unreadable: break;
    }
    // Unreadable and any other failure fall back to the system's wording of the saved errno.
    return std::strerror(error_);
}

std::optional<size_t> InputFile::read(std::span<uint8_t> out) {
    size_t got = 0;
    while (fd_ >= 0 && got < out.size()) {
        const ssize_t n = ::read(fd_, out.data() + got, out.size() - got);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem_ = FileProblem::Unreadable;
            error_ = errno;
            return std::nullopt;
        }
        // Zero means end of file, so the count so far is returned, possibly fewer than requested.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

FileProblem fileProblem(const std::string& path) { return InputFile(path).problem(); }

std::string cannotOpenText(std::string_view what, const std::string& path, std::string_view reason) {
    std::string text = "Cannot open ";
    text.append(what).append(" ").append(path).append(": ").append(reason).append(".");
    return text;
}

std::string tooLargeReason(uint64_t maxBytes) {
    constexpr uint64_t kMB = 1024 * 1024;
    // Integer division truncates: 512 * 1024 * 1024 gives "512 MB", 1.5 MB gives "1 MB", and 1000
    // gives "1000 bytes".
    return "it is larger than " + (maxBytes >= kMB ? std::to_string(maxBytes / kMB) + " MB" : std::to_string(maxBytes) + " bytes");
}

bool isPresentButNotAFile(const std::string& path) { return fileProblem(path) == FileProblem::NotAFile; }

}  // namespace ledshow
