#pragma once
// Writing a file that replaces another so that at every instant its name holds the whole old or
// the whole new content, whatever moment the program is killed at.
//
// The new content goes into an unnamed file in the target's folder (O_TMPFILE) where the file
// system has them, else into a named temporary "<name>.tmp<pid>-<n>". On commit it is flushed, an
// optional backup is made as a hard link to the old file (a copy where links are refused), and the
// new file is renamed over the name in one step. A kill can leave at most a named temporary; the
// next write of the same name removes those its own naming left by processes that are gone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace ledshow {

// Called with the number of each step as a write passes it (0 after the temporary is made, 1 after
// its content is flushed, 2 after the backup, 3 once the new file has a name in the folder, 4 after
// it took the target's name), so a test can stop the process at any of them.
using ReplaceStepHook = std::function<void(int step)>;

class ReplacingWrite {
public:
    enum class Failure { None, Create, Write, Backup, Replace };

    ReplacingWrite(std::string target, ReplaceStepHook hook = {});
    ~ReplacingWrite();  // an uncommitted temporary is removed
    ReplacingWrite(const ReplacingWrite&) = delete;
    ReplacingWrite& operator=(const ReplacingWrite&) = delete;

    // Removes stale temporaries and makes the new file; false (and error() set) when it cannot.
    // The new file takes the old file's permission bits where there is an old file.
    bool begin();
    int fd() const { return fd_; }
    bool unnamed() const { return unnamed_; }

    // Flushes the new file, makes `backup` (when not empty and an old file exists) and puts the new
    // file in place. On failure the old file is untouched and no temporary is left.
    bool commit(const std::string& backup = {});

    Failure failure() const { return failure_; }
    const std::string& error() const { return error_; }  // the system's reason

private:
    bool fail(Failure f, int err);
    bool makeBackup(const std::string& backup);
    bool linkIn(std::string& named);
    void step(int n) const {
        if (hook_) hook_(n);
    }

    std::string target_;
    std::string folder_;
    ReplaceStepHook hook_;
    int fd_ = -1;
    bool unnamed_ = false;
    std::string tempPath_;  // the named temporary, while one exists
    Failure failure_ = Failure::None;
    std::string error_;
};

// Removes "<path>.tmp<pid>-<n>" files whose process is gone (or is this one).
void removeStaleTemporaries(const std::string& path);

// Writes all n bytes, retrying short writes and interruptions; false with errno set on failure.
bool writeAll(int fd, const void* data, size_t n);

// Replaces the file's content with bytes as above, keeping the old file's permissions. Returns the
// reason when it could not (the old file is then untouched), empty on success.
std::string replaceFile(const std::string& path, std::span<const uint8_t> bytes, const ReplaceStepHook& onStep = {});

}  // namespace ledshow
