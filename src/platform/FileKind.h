#pragma once
// Why a file the user picked cannot be read, found the way the readers meet it and worded once for
// every reader and dialog. A named pipe or a device is refused before anything opens it: reading a
// named pipe would wait for a writer, a device may never end (and opening some has effects).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ledshow {

enum class FileProblem {
    None,          // a regular file, open for reading
    Missing,       // nothing by that name
    DanglingLink,  // a symbolic link that leads to no file (its target is gone, or links loop)
    NotAFile,      // a folder, named pipe, device or socket
    NoPermission,  // the user may not read it (or may not enter a folder on its way)
    Unreadable,    // any other failure of the open; its errno says more
};

// What a failed stat() or open() means for the user, from its errno; `isLink` says whether the
// path itself is a symbolic link (a missing target then makes it a dangling link).
FileProblem problemOfError(int error, bool isLink);

// A file opened for reading without waiting, or why it could not be. Closed with the object.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool ok() const { return problem_ == FileProblem::None; }
    FileProblem problem() const { return problem_; }
    int fd() const { return fd_; }
    uint64_t size() const { return size_; }
    // The reason in the words of a message: "it does not exist", "it is not a file", ...
    std::string reason() const;
    // Reads up to out.size() bytes from where the file stands and returns how many came (fewer
    // when it ends first); nothing on a read error, which reason() then words.
    std::optional<size_t> read(std::span<uint8_t> out);

private:
    void fail(int error, const std::string& path);

    int fd_ = -1;
    FileProblem problem_ = FileProblem::None;
    int error_ = 0;
    uint64_t size_ = 0;
};

// The problem of a path without keeping it open.
FileProblem fileProblem(const std::string& path);

// The refusal every reader shows: "Cannot open the <what> <path>: <reason>."
std::string cannotOpenText(std::string_view what, const std::string& path, std::string_view reason);

// The reason for a file larger than a reader takes: "it is larger than 512 MB".
std::string tooLargeReason(uint64_t maxBytes);

// True when the path names something (after symbolic links) that is not a regular file. A missing
// path is not such a thing; its reader reports it when it opens it.
bool isPresentButNotAFile(const std::string& path);

}  // namespace ledshow
