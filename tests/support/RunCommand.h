#pragma once
// Runs a shell command of a test (an outside encoder or reference tool) and returns its output.
#include <array>
#include <cstdio>
#include <string>

namespace ledshow::test {

inline std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

}  // namespace ledshow::test
