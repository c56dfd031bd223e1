#pragma once
// Writing a file so that its name always holds either the whole old or the whole new content: the
// new bytes go to a temporary file beside the target, are flushed to the medium, and the temporary
// file is renamed over the target in one step.
#include <cstdint>
#include <span>
#include <string>

namespace ledshow {

// The temporary file beside the target; removed again unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool close();
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Flushes the folder entry of path (after a rename), where the file system allows.
void syncFolderOf(const std::string& path);

// Writes all of n bytes; false on any error (errno tells which).
bool writeAll(int fd, const uint8_t* p, size_t n);

// Replaces the file's content with bytes in one step (keeping the old file's permissions). Returns
// the reason when it could not (the old file is then untouched), empty on success.
std::string replaceFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace ledshow
