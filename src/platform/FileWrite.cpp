/*
 * Replaces a file's content so that its name always holds either the whole old or the whole new
 * file. ReplacingWrite::begin makes a temporary in the target's folder, either unnamed or named,
 * and the caller writes to fd(). commit() then flushes the temporary, makes the optional backup,
 * gives an unnamed temporary a name, and renames it over the target. fail() and the destructor
 * close the descriptor and unlink any named temporary, so an abandoned write leaves nothing
 * behind. replaceFile drives this sequence for a byte buffer.
 */
#include "platform/FileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace ledshow {

namespace {

// For example, "a/b" gives "a", "/x" gives "/", and "x" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For example, "show.cfg" with pid 412 and attempt 3 gives "show.cfg.tmp412-3", which is exactly
// the form removeStaleTemporaries accepts.
std::string temporaryName(const std::string& path, int attempt) {
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

// Media such as some card readers do not take fsync on folders or files; that is no failure.
bool flushFailed(int fd) { return ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS; }

void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// These are the errors a file system gives when it will not hard-link; makeBackup then falls back
// to copying.
bool linksRefused(int err) {
    return err == EPERM || err == EXDEV || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS;
}

// Copies `from` into the new file `to` (which must not exist) and flushes it.
bool copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    ::fstat(in, &st);
    // O_EXCL never overwrites an existing name, and the EEXIST it leaves in errno lets makeBackup
    // move on to the next attempt.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        // errno is saved because close may change it, and the caller tests errno for EEXIST.
        const int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    std::vector<char> buf(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!writeAll(out, buf.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    if (ok && flushFailed(out)) ok = false;
    // errno is taken before the closes. On failure the partial copy is unlinked, so no half-made
    // backup stays under the staged name.
    const int err = errno;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) {
        ::unlink(to.c_str());
        errno = err;
    }
    return ok;
}

}  // namespace

bool writeAll(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        // A write that returns 0 for a nonzero count is treated as a full disk; otherwise the loop
        // could spin forever.
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string prefix = baseOf(path) + ".tmp";
    const std::string folder = folderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-<n>" and nothing else, so files the user named alike are left alone.
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        // For example, "412-3" passes, while "-3", "412" and "412-" are skipped.
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) continue;
        // Names with other characters, such as "412a-3", or with a second dash, such as "412-3-1",
        // are skipped.
        if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // Files named with this process's own pid are skipped, because this process may still be
        // using them.
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 only probes whether the process exists. Only ESRCH proves it is gone; EPERM
        // means it is alive under another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
        stale.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    // Names are collected first and unlinked after closedir, so the folder is not changed while it
    // is being read.
    for (const std::string& f : stale) ::unlink(f.c_str());
}

ReplacingWrite::ReplacingWrite(std::string target, ReplaceStepHook hook)
    : target_(std::move(target)), folder_(folderOf(target_)), hook_(std::move(hook)) {}

ReplacingWrite::~ReplacingWrite() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

// tempPath_ is cleared after the unlink, so the destructor does not remove the name a second time.
bool ReplacingWrite::fail(Failure f, int err) {
    failure_ = f;
    error_ = std::strerror(err);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
}

bool ReplacingWrite::begin() {
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    // A folder or device at the target name is refused before any temporary is made.
    if (exists && !S_ISREG(old.st_mode)) {
        failure_ = Failure::Create;
        error_ = "it is not a file";
        return false;
    }
    removeStaleTemporaries(target_);
    // Where the file system lacks O_TMPFILE this open fails, and the loop below makes named
    // temporaries instead.
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = fd_ >= 0;
    // Up to 100 names are tried. EEXIST moves on to the next name; any other error stops at once.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        const std::string name = temporaryName(target_, attempt);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) tempPath_ = name;
        else if (errno != EEXIST) break;
    }
    if (fd_ < 0) return fail(Failure::Create, errno);
    if (exists) ::fchmod(fd_, old.st_mode & 07777);
    step(0);
    return true;
}

bool ReplacingWrite::makeBackup(const std::string& backup) {
    if (backup.empty() || backup == target_) return true;
    struct stat old {};
    if (::stat(target_.c_str(), &old) != 0) return true;  // nothing to keep
    // The backup is made under a temporary name and renamed, so the backup name too only ever
    // holds a whole file.
    std::string staged;
    for (int attempt = 0; attempt < 100 && staged.empty(); ++attempt) {
        const std::string name = temporaryName(backup, attempt);
        // A hard link is tried first, and a copy only when links are refused. A copy that fails
        // with EEXIST also falls through to the next attempt.
        if (::link(target_.c_str(), name.c_str()) == 0 || (linksRefused(errno) && copyFile(target_, name))) {
            staged = name;
        } else if (errno != EEXIST) {
            return fail(Failure::Backup, errno);
        }
    }
    if (staged.empty()) return fail(Failure::Backup, EEXIST);
    // The staged name carries this process's pid, so this cleanup does not remove it.
    removeStaleTemporaries(backup);
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        // Whatever holds the backup name is removed and the move tried once more.
        ::unlink(backup.c_str());
        if (::rename(staged.c_str(), backup.c_str()) != 0) {
            const int err = errno;
            ::unlink(staged.c_str());
            return fail(Failure::Backup, err);
        }
    }
    // Where the backup already was a link to the old file the rename did nothing and the staged
    // name is still there.
    ::unlink(staged.c_str());
    return true;
}

bool ReplacingWrite::linkIn(std::string& named) {
    if (!unnamed_) {
        named = tempPath_;
        return true;
    }
    // linkat through /proc/self/fd gives the unnamed file a name. AT_EMPTY_PATH on the descriptor
    // is tried as a second way.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(target_, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            named = tempPath_ = name;
            return true;
        }
        if (errno != EEXIST) break;
    }
    return fail(Failure::Replace, errno);
}

bool ReplacingWrite::commit(const std::string& backup) {
    if (fd_ < 0) return false;
    // The content is flushed before the rename, so the target name never points at data that is
    // not yet on disk.
    if (flushFailed(fd_)) return fail(Failure::Write, errno);
    step(1);
    if (!makeBackup(backup)) return false;
    step(2);
    std::string named;
    if (!linkIn(named)) return false;
    // std::exchange sets fd_ to -1 before the close, so a later fail() does not close the
    // descriptor again.
    if (::close(std::exchange(fd_, -1)) != 0) return fail(Failure::Write, errno);
    step(3);
    if (::rename(named.c_str(), target_.c_str()) != 0) return fail(Failure::Replace, errno);
    // The temporary's name now belongs to the target, so it must no longer be unlinked.
    tempPath_.clear();
    step(4);
    // Flushing the folder makes the rename itself survive a crash.
    flushFolder(folder_);
    return true;
}

std::string replaceFile(const std::string& path, std::span<const uint8_t> bytes, const ReplaceStepHook& onStep) {
    ReplacingWrite out(path, onStep);
    // Each step runs only if the one before it succeeded, and commit() runs with no backup.
    if (out.begin() && writeAll(out.fd(), bytes.data(), bytes.size()) && out.commit()) return {};
    // writeAll sets only errno and leaves error() empty, so its failure is reported through
    // strerror(errno).
    return out.error().empty() ? std::string(std::strerror(errno)) : out.error();
}

}  // namespace ledshow
