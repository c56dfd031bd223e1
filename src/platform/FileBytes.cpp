/*
 * Reads a whole file through InputFile, checking its size against the caller's limit before
 * allocating. Any failure is reported as one worded error, and the bytes are then left empty.
 */
#include "platform/FileBytes.h"

#include "platform/FileKind.h"

namespace ledshow {

FileBytes readFileBytes(const std::string& path, uint64_t maxBytes, std::string_view what) {
    FileBytes r;
    InputFile file(path);
    if (!file.ok()) {
        r.error = cannotOpenText(what, path, file.reason());
        return r;
    }
    if (file.size() > maxBytes) {
        r.error = cannotOpenText(what, path, tooLargeReason(maxBytes));
        return r;
    }
    // The buffer is sized from the size taken at open, so a file over the limit is refused before
    // any memory is allocated.
    r.bytes.resize(static_cast<size_t>(file.size()));
    const std::optional<size_t> got = file.read(r.bytes);
    if (!got) {
        r.bytes.clear();
        r.error = cannotOpenText(what, path, file.reason());
        return r;
    }
    r.bytes.resize(*got);  // the file may have shrunk since its size was taken
    return r;
}

}  // namespace ledshow
