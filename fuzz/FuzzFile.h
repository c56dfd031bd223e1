#pragma once
// FFmpeg reads files, so the fuzzers' bytes go through one: a file of this process's own, rewritten
// for every input and removed at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The path of the file now holding the bytes, or an empty string when it cannot be written.
inline std::string writeFuzzFile(const char* name, const uint8_t* data, size_t size) {
    static const struct TempFile {
        std::string path;
        explicit TempFile(const char* n) : path("/tmp/ledshow-fuzz-" + std::string(n) + "-" + std::to_string(getpid())) {}
        ~TempFile() { std::remove(path.c_str()); }
    } temp(name);
    FILE* f = std::fopen(temp.path.c_str(), "wb");
    if (!f) return {};
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return temp.path;
}
