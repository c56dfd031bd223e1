#pragma once
// Show files for the controller's memory card. Each file is the first L bytes of the controller
// data image, nothing more. Ordinary boards get one file named after the program slot; each
// controller of a synchronised board gets "Velmar.bif" in its own folder "Controller<c>".
#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileWrite.h"
#include "show/ByteImage.h"
#include "show/Show.h"
#include "show/WiringData.h"

namespace ledshow {

// A file that could not be written; what() names the file and the system's reason.
class CardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Velmar.bif" for P1 (index 0), "Velmar1.bif" .. "Velmar15.bif" for P2..P16.
std::string showFileName(int programIndex);
// The folder text always ends with one separator.
std::string withTrailingSeparator(const std::string& folder);

struct CardEvents {
    std::function<void(const std::string&)> status;  // status panel 3
    std::function<void(int)> gauge;                  // 0..100, per file
};

// Writes image bytes 0 .. length - 1 to path and flushes file and folder to the medium before the
// gauge reaches 100. The bytes go to a temporary file renamed to path when whole, so on any error,
// a kill, or when cancelled, path keeps the previous file (or none) and CardError is thrown
// (cancelled: with an empty message). `onStep` is the tests' seam.
void writeShowFile(const std::string& path, const ByteImage& image, uint64_t length, const CardEvents& events = {},
                   const std::atomic<bool>* cancel = nullptr, const ReplaceStepHook& onStep = {});

// A synchronised board writes one file per controller with wired pixels: with none wired nothing
// would be written, and this is what the user is told. Empty when there is something to write.
std::string cardNothingToWrite(const WiringData& wiring);

// Everything Write to MMC writes into folder. For ordinary boards the image must already be
// built; for synchronised boards each wired controller's image is built here, into image.
// Returns the files written, in order.
std::vector<std::string> writeCardFiles(const std::string& folder, int programIndex, const Show& show,
                                        const WiringData& wiring, ByteImage& image, const CardEvents& events = {},
                                        const std::atomic<bool>* cancel = nullptr);

}  // namespace ledshow
