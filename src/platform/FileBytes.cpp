#include "platform/FileBytes.h"

#include <filesystem>
#include <fstream>

namespace ledshow {

FileBytes readFileBytes(const std::string& path, uint64_t maxBytes) {
    FileBytes r;
    std::error_code notRegular;
    if (!std::filesystem::is_regular_file(path, notRegular)) {
        r.error = "Cannot open \"" + path + "\".";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "Cannot open \"" + path + "\".";
        return r;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) {
        r.error = "Cannot read \"" + path + "\".";
        return r;
    }
    in.seekg(0);
    r.bytes.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(r.bytes.data()), size)) {
        r.bytes.clear();
        r.error = "Cannot read \"" + path + "\".";
    }
    return r;
}

}  // namespace ledshow
