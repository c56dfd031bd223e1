// Any bytes given to the video reader either open as a video whose frames can be sought and read
// to the end, or are refused; reading always comes to an end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "platform/VideoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzFile("video", data, size);
    if (path.empty()) return 0;
    ledshow::VideoReader reader(1);
    std::string error;
    if (!reader.open(path, error)) return 0;
    const int64_t count = reader.frameCount();
    if (count <= 0 || reader.width() <= 0 || reader.height() <= 0) __builtin_trap();
    const ledshow::CropWindow window{reader.width() / 4, reader.height() / 4, reader.width() / 2 + 1,
                                     reader.height() / 2 + 1};
    ledshow::Picture picture;
    // A seek into the middle, then every frame to the end: never more frames than were counted.
    for (int64_t start : {count / 2, int64_t{0}}) {
        if (!reader.seekToFrame(start, error)) continue;
        int64_t frames = 0;
        while (reader.nextFrame(picture, window, 8, 6, error) == ledshow::ReadStatus::Frame) {
            if (picture.width != 8 || picture.height != 6 || picture.pixels.size() != 48) __builtin_trap();
            if (++frames > count) __builtin_trap();
        }
    }
    return 0;
}
