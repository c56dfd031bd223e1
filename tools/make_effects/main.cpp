// make_effects FOLDER: writes the ready-made effect movies into FOLDER (data/swf in the source tree).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "EffectMovies.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // Failures here are kept in ec and not reported; a folder that could not be made shows up as
    // the first failed write below.
    std::filesystem::create_directories(folder, ec);
    for (const auto& m : ledshow::effects::makeEffectMovies()) {
        std::ofstream out(folder / m.fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m.bytes.data()), static_cast<std::streamsize>(m.bytes.size()));
        // Checked after the write, so a file that could not be opened or written stops the run
        // with status 1, and the movies already written stay on disk.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / m.fileName).c_str());
            return 1;
        }
        std::printf("%s: %d frames, %zu bytes\n", m.fileName.c_str(), m.frames, m.bytes.size());
    }
    return 0;
}
