// Any bytes given to the sound decoder either decode to whole stereo frames or are refused, and
// reading always comes to an end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // FFmpeg reads files, so the bytes go through one.
    static const struct TempFile {
        std::string path = "/tmp/ledshow-fuzz-audio-" + std::to_string(getpid());
        ~TempFile() { std::remove(path.c_str()); }
    } temp;
    const std::string& path = temp.path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ledshow::AudioDecoder decoder;
    std::string error;
    if (!decoder.open(path, error)) return 0;
    std::vector<float> out;
    size_t total = 0;
    for (int calls = 0;; ++calls) {
        out.clear();
        size_t n = decoder.read(out, 4096);
        if (n == 0) break;
        if (out.size() != 2 * n) __builtin_trap();
        total += n;
        // A file of a few kilobytes holds at most minutes of sound.
        if (calls > 1'000'000) __builtin_trap();
    }
    (void)total;
    return 0;
}
