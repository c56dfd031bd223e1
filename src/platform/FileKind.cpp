#include "platform/FileKind.h"

#include <sys/stat.h>

namespace ledshow {

bool isPresentButNotAFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace ledshow
