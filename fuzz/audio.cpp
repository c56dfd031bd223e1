// Any bytes given to the sound decoder either decode to whole stereo frames or are refused, and
// reading always comes to an end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "platform/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzFile("audio", data, size);
    if (path.empty()) return 0;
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
