#pragma once
// What a path names, for readers that must not be handed a named pipe, a device or a folder.
#include <string>

namespace ledshow {

// True when the path names something (after symbolic links) that is not a regular file: reading a
// named pipe would wait for a writer, a device may never end. A missing path is not such a thing;
// its reader reports it when it opens it.
bool isPresentButNotAFile(const std::string& path);

}  // namespace ledshow
