// Feeds arbitrary bytes to the project-file reader as if they were a file on disk; whatever it
// accepts is also applied to a show, so the apply step sees every shape the checks let through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "show/ProjectFile.h"

namespace {
constexpr size_t kCapacity = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ledshow::Show show(kCapacity);
    static ledshow::WiringData wiring;
    static std::string palettes;
    ledshow::MemorySource src({data, size});
    ledshow::ProjectData parsed;
    if (ledshow::parseProjectFile(src, kCapacity, parsed).empty())
        ledshow::applyProjectData(std::move(parsed), show, wiring, palettes);
    return 0;
}
