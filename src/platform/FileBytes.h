#pragma once
// Reads a whole file the user chose into memory, refusing what is not a regular file (a named pipe
// would block) and files larger than the caller can use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledshow {

// The error names the file and says why it cannot be read.
struct FileBytes {
    std::vector<uint8_t> bytes;
    std::string error;
    bool ok() const { return error.empty(); }
};
// `what` names the kind of file in the error ("the GIF file").
FileBytes readFileBytes(const std::string& path, uint64_t maxBytes, std::string_view what);

}  // namespace ledshow
