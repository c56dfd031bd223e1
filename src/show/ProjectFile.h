#pragma once
// The project file (.kelt): sign geometry, board settings, wiring, palette list and the show image,
// every byte passed through a fixed substitution. Layout once the substitution is undone
// (little-endian, N = W x H):
//   0  FF FF            marker of the current layout
//   2  W, 4 H, 6 colour mode (16 bits each)
//   8  00 00            a wiring section follows (always written)
//   10 board, sub-board, colour sequence, outputs maximum (one byte each)
//   14 N pixel bytes, x outer, y inner: colour order * 2 + (1 when the pixel exists)
//   .. 32 wiring lists of 4097 32-bit words (count, then positions)
//   .. L (32 bits) and the L characters of the palette list
//   .. show image bytes 0 .. UsedSize rounded up to a multiple of 100
// The older layout (read only) has no FF FF marker: W at 0, H at 2, mode at 4, marker bytes at 6,
// only 16 wiring lists and no palette list. When the marker bytes are not 00 00 there is no wiring
// section and the show image follows them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileWrite.h"
#include "show/Geometry.h"
#include "show/Show.h"
#include "show/ShowImage.h"
#include "show/WiringData.h"

namespace ledshow {

// The substitution: encode(x) = rotl3(x + 0x3B) ^ 0xA5, decode(y) = rotr3(y ^ 0xA5) - 0x3B (all
// modulo 256). Changing it makes every saved show unreadable.
constexpr uint8_t encodeFileByte(uint8_t x) {
    const uint8_t s = static_cast<uint8_t>(x + 0x3B);
    return static_cast<uint8_t>(((s << 3) | (s >> 5)) ^ 0xA5);
}
constexpr uint8_t decodeFileByte(uint8_t y) {
    const uint8_t r = static_cast<uint8_t>(y ^ 0xA5);
    return static_cast<uint8_t>(((r >> 3) | (r << 5)) - 0x3B);
}
void encodeFileBytes(std::span<uint8_t> bytes);
void decodeFileBytes(std::span<uint8_t> bytes);

constexpr uint32_t kWiringListBytes = kListWords * 4;  // 16,388
constexpr uint32_t kMaxFileFrameBytes = kMaxFramePixelBytes;

// Where a project file's bytes come from: a file on disk, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Reads out.size() bytes at offset; false when they cannot all be read.
    virtual bool read(uint64_t offset, std::span<uint8_t> out) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, std::span<uint8_t> out) override;

private:
    std::span<const uint8_t> bytes_;
};

// A parsed and checked project file, not yet applied to anything.
struct ProjectData {
    SignGeometry geometry;
    bool newLayout = true;
    bool hasWiring = false;
    BoardSettings board;                  // board, subBoard, sequence, outputsMax
    std::vector<uint8_t> pixelBytes;      // N bytes, x outer
    std::vector<WiringList> lists;        // 32, or 16 in the older layout
    std::optional<std::string> paletteList;
    ShowImage image{1};                   // the show image, of the capacity the caller asked for
};

// Parses and checks everything; on success fills `out` and returns "", otherwise returns why the
// file was refused ("the sign width 0 is outside 1..1023") and `out` is not to be used.
std::string parseProjectFile(ByteSource& src, size_t imageCapacity, ProjectData& out);

// Opens and parses a file. Returns "" or the message to show the user. `missing` is set when
// nothing has the name (a link that leads to no file is not missing: its message says so).
std::string readProjectFile(const std::string& path, size_t imageCapacity, ProjectData& out, bool* missing = nullptr);

// Replaces the show with the parsed one: geometry, image (bytes past UsedSize keep their old
// values), the mask and colour order over the sign, and, where the file has them, the wiring lists
// and board settings and the palette list. The wiring undo levels are left alone. The frame count
// the window keeps is the low 16 bits of the header's; the first frame becomes current.
void applyProjectData(ProjectData&& data, Show& show, WiringData& wiring, std::string& paletteList);

// The backup of a project file: the same folder, the extension replaced by ".BAK".
std::string backupPathFor(const std::string& path);

// Receives "Saving=" percentages 0..100 while a file is written.
using SaveProgress = std::function<void(int percent)>;

// Writes the show to `path`: an unnamed (or temporary) file in the same folder is written and
// flushed, the backup becomes a hard link to (or a copy of) the existing file, then the new file is
// renamed over the name, so the name always holds a whole show. Returns "" on success, otherwise
// the message for the user; on failure the old file is untouched. `onStep` is the tests' seam.
std::string writeProjectFile(const std::string& path, const Show& show, const WiringData& wiring,
                             const std::string& paletteList, const SaveProgress& progress = {},
                             const ReplaceStepHook& onStep = {});

// The encoded bytes in front of the show image (header, board, pixel bytes, wiring, palette list).
std::vector<uint8_t> encodeProjectPrefix(const Show& show, const WiringData& wiring, const std::string& paletteList);

inline constexpr const char* kBackupFailedText = "Unable to create backup file.";

}  // namespace ledshow
